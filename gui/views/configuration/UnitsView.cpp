/*
 * Sets up a form whose units are read and written as one group, with the device language beside
 * them. The page adds no logic beyond its field lists and the group read that follows a failed
 * apply. Deviation and friction units are shown without an initial value, unlike the other fields.
 */
#include "gui/views/configuration/UnitsView.h"

namespace {

std::vector<FormSection> Sections()
{
    // Pressure and friction share this list, so an entry added here appears in both.
    const FieldEntries pressures{L"bar", L"psi", L"kPa"};
    // The order of the entries differs on purpose between the lists: Deviation has inch before mm,
    // Position has mm before inch. They can't be merged into one. Position also gives its codes
    // explicitly, starting at 1, so % is 1 and mm is 2.
    return {
        {.title = L"Units",
         .fields = {ListField(Param::SetpointUnit, 494, L"Setpoint:", L"{UNITS_SETPOINT_HELP}", L"1",
                              {L"mA", L"%", L"mm", L"inch", L"cm", L"degrees"}),
                    ListField(Param::PressureUnit, 496, L"Pressure:", L"{UNITS_PRESSURE_HELP}", L"0", pressures),
                    ListField(Param::TemperatureUnit, 493, L"Temperature:", L"{UNITS_TEMP_HELP}", L"0",
                              {L"°C", L"°F", L"K"}),
                    ListField(Param::PositionUnit, 495, L"Position:", L"{UNITS_POSITION_HELP}", L"1",
                              {L"%", L"mm", L"inch", L"cm", L"degrees"}, {1, 2, 3, 4, 5}),
                    ShownListField(Param::DeviationUnit, 789, L"Deviation:", L"{UNITS_DEVIATION_HELP}",
                                   {L"%", L"inch", L"mm", L"ma", L"cm", L"degrees"}),
                    ShownListField(Param::HysteresisUnit, 790, L"Friction:", L"{UNITS_HYSTERESIS_HELP}", pressures)},
         .columns = 2},
        {L"Misc",
         {ListField(Param::LanguageUnit, 499, L"Device Language:", L"{UNITS_LANGUAGE_HELP}", L"0",
                    {L"English", L"Svenska", L"Deutsch", L"Français"})}},
    };
}

} // namespace

CUnitsView::CUnitsView(const ViewContext& context)
    : CFormPage(context,
                {.header = {.title = L"UNITS", .back = ViewId::Custom, .backTip = L"Redirect to Main Custom View"},
                 .ids = {.read = 752, .defaults = 751, .apply = 500, .status = 761},
                 .read = {Request::ReadGroup(Group::Units)},
                 .write = {Request::WriteGroup(Group::Units)},
                 .sections = Sections()})
{}

// The core scales pressures and temperatures by the units that it holds, so it must not keep any that were refused.
Requests CUnitsView::ReadBackAfterFailedApply() const
{
    // This is the same request as the page's own read, so the two should be kept alike when the
    // group changes.
    return {Request::ReadGroup(Group::Units)};
}
