/*
 * Describes the actuator's data sheet as a table of fields and hands it to CFormPage, together
 * with the requests that read and write it. Fields builds the table with the helpers of
 * data_sheet; a measured field names the parameter of its unit, and the unit's code selects the
 * range that applies. The one rule added to the form is IsFieldEnabled, which ties the stroke
 * fields to the type of actuator.
 */
#include "gui/views/configuration/ActuatorView.h"

#include "common/ToNumber.h"
#include "gui/views/configuration/DataSheet.h"

#include <array>

using namespace data_sheet;

namespace {

// The sizes of ten series of actuators, one series after the other: "Series A, size 1", ...
Entries Sizes()
{
    // Built on the first call and kept until the program ends, so entries that only refer to these
    // strings stay valid.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> all{std::wstring(kNotDefined)};
        wchar_t series = L'A';
        // The counts fix the stored numbers: "not defined" is 0, series A takes 1 to 13, series B
        // starts at 14 and series C at 25. The ten counts add up to 96, so "Other" is 97. A
        // changed count would shift every later entry and give sizes already stored another
        // meaning.
        for (const int count : {13, 11, 19, 11, 11, 3, 8, 11, 6, 3}) {
            for (int size = 1; size <= count; ++size)
                all.push_back(std::wstring(L"Series ") + series + L", size " + std::to_wstring(size));
            ++series;
        }
        all.emplace_back(L"Other");
        return all;
    }();
    return {names.begin(), names.end()};
}

std::vector<FormField> Fields()
{
    // Room for the longest value that the ranges below allow, such as 5000.0 with its decimal
    // point.
    constexpr int kDigits = 6;
    // The ranges are in the order of the unit's list entries and describe the same limit in each
    // unit: 50000 tenths are 5000.0 sq cm, which is 775.0 sq in. Likewise 1000.0 cu dm is about
    // 35.3 cu ft, and 10.0 bar is about 145.0 psi or 1000.0 kPa. A new unit needs an entry and a
    // range at the same position.
    const Unit area{Param::AreaUnit, {{0, 50000}, {0, 7750}}};
    const Unit volume{Param::VolumeUnit, {{0, 10000}, {0, 353}}};
    const Unit pressure{Param::SpringRangeUnit, {{0, 100}, {0, 1450}, {0, 10000}}};
    // Both limits of the spring range share one unit parameter: the list beside the lower limit
    // edits it, and the one beside the upper limit only shows it. Sharing the names keeps the two
    // alike.
    const Entries pressureUnits{L"bar", L"psi", L"kPa"};
    return {
        List(Param::ActuatorManufacturer, 465, L"Manufacturer:", L"{ACTUATOR_MFG_HELP}",
             {L"not defined", L"Manufacturer 1", L"Manufacturer 2", L"Manufacturer 3", L"Manufacturer 4",
              L"Manufacturer 5", L"Manufacturer 6", L"Manufacturer 7", L"Other"}),
        List(Param::ActuatorDataSheetSize, 467, L"Size:", L"{ACTUATOR_SIZE_HELP}", Sizes()),
        List(Param::ActuatorMaterial, 466, L"Material:", L"{ACTUATOR_MATERIAL_HELP}",
             {L"not defined", L"Aluminum", L"Carbon steel", L"Ductile iron", L"Engineered resin", L"Stainless steel",
              L"Other"}),
        List(Param::SpringType, 463, L"Spring Type:", L"{ACTUATOR_SPRINGTYPE_HELP}",
             {L"not defined", L"Single", L"Heavy duty", L"Dual", L"None", L"Other"}),
        List(Param::AirTo, 464, L"Air To:", L"{ACTUATOR_AIRTO_HELP}", {L"not defined", L"Open", L"Closed"}),
        ShownListField(Param::ActuatorType, 215, L"Type:", L"{ACTUATOR_TYPE_HELP}", {L"Rotating", L"Linear"}, L"other"),

        Text(Param::ActuatorModelNumber, 214, 810, L"Model Number:", L"{ACTUATOR_MODEL_NUMBER_HELP}"),
        Measure(Param::ActuatorArea, 483, 812, L"Active Area:", L"{ACTUATOR_AREA_HELP}", area, kDigits),
        List(area.parameter, 471, {}, L"{ACTUATOR_AREA_HELP}", {L"sq cm", L"sq in"}),
        Measure(Param::DeadVolume, 482, 816, L"Dead Volume:", L"{ACTUATOR_DEAD_VOLUME_HELP}", volume, kDigits),
        List(volume.parameter, 470, {}, L"{ACTUATOR_VOLUME_UNIT_HELP}", {L"cu dm", L"cu ft"}),
        Measure(Param::SpringRangeLower, 484, 817, L"Lower Spring Range:", L"{ACTUATOR_SPRING_RANGE_LOWER_HELP}",
                pressure, kDigits),
        List(pressure.parameter, 472, {}, L"{ACTUATOR_SPRING_RANGE_UNIT1_UNIT_HELP}", pressureUnits),
        Measure(Param::SpringRangeUpper, 485, 818, L"Upper Spring Range:", L"{ACTUATOR_SPRING_RANGE_UPPER_HELP}",
                pressure, kDigits),
        ShownListField(pressure.parameter, 486, {}, L"{ACTUATOR_SPRING_RANGE_UNIT2_HELP}", pressureUnits),
        {.parameter = Param::StrokeLength,
         .id = 481,
         .label = L"Stroke Length:",
         .kind = FieldKind::Tenths,
         .tip = L"{ACTUATOR_STROKELENGTH_HELP}",
         .readOnly = true},
        ShownListField(Param::StrokeLengthUnit, 487, {}, L"{ACTUATOR_STROKELENGTH_UNIT_HELP}", {L"mm", L"inch"}),
    };
}

} // namespace

// While the base constructor runs, virtual calls don't reach this class yet, so IsFieldEnabled has
// no say until the form has been built. The named initializers must keep the order in which the
// members are declared.
CActuatorView::CActuatorView(const ViewContext& context)
    : CFormPage(context,
                {.header = {.title = L"ACTUATOR", .back = ViewId::Information, .backTip = L"{REDIRECT_MAININFO}"},
                 .ids = {.read = 716, .defaults = 717, .apply = 718, .status = 756},
                 .read = {Request::ReadGroup(Group::ActuatorData), Request::ReadGroup(Group::ActuatorModel)},
                 // The sheet carries the actuator's type and stroke, which the page only shows: they are read anew
                 // first, so that the sheet writes back no old ones over those that a calibration or another master
                 // has set since the page read them.
                 .write = {Request::ReadGroup(Group::ActuatorSetup), Request::WriteGroup(Group::ActuatorData),
                           Request::WriteGroup(Group::ActuatorModel)},
                 .sections = {{.title = L"Actuator", .fields = Fields(), .columns = 2}},
                 .note = L"This configuration is for informational purposes only, except if a non-zero value "
                         L"is set for either the Lower Spring Range or the Upper Spring Range field."})
{}

bool CActuatorView::IsFieldEnabled(Param parameter) const
{
    const bool isStroke = parameter == Param::StrokeLength || parameter == Param::StrokeLengthUnit;
    // With a rotating actuator both stroke fields are disabled; with any other type, even one that
    // the list doesn't name, they are enabled. For other fields the first half is already true, so
    // the type isn't looked up.
    return !isStroke || EnteredNumber(Param::ActuatorType) != ToNumber(ActuatorMotion::Rotating);
}
