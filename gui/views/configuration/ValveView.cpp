/*
 * Describes a long form as data: two functions return the fields of the valve's body and trim, and
 * the constructor hands them to CFormPage with the requests that fill and write them. The fields
 * come from two parameter groups, which are read and written together. The page overrides nothing,
 * so the form does all the work at run time. The one dependency between fields is the stem
 * diameter, whose range follows its unit.
 */
#include "gui/views/configuration/ValveView.h"

#include "gui/views/configuration/DataSheet.h"

using namespace data_sheet;

namespace {

// Returns the fields in the order in which the form is to lay them out, in two columns. The first
// two are free texts; the rest are choices from fixed lists.
std::vector<FormField> Body()
{
    // These lists carry no explicit codes, so an entry is known by its place alone. An entry put
    // in the middle would shift the ones behind it, and a value that the positioner already holds
    // would then show as a different text. The same goes for sorting a list or removing an entry,
    // and also for the lists of the trim.
    return {
        Text(Param::ValveTag, 524, 797, L"Valve Tag:", L"{VALVE_TAG_HELP}"),
        Text(Param::ValveSerialNumber, 525, 815, L"Order Serial Number:", L"{VALVE_SERIAL_NUMBER_HELP}"),
        List(Param::ValveManufacturer, 519, L"Manufacturer:", L"{VALVE_MANUFACTURE_HELP}",
             {L"not defined", L"Manufacturer 1", L"Manufacturer 2", L"Manufacturer 3", L"Manufacturer 4",
              L"Manufacturer 5", L"Other"}),
        List(Param::ValveModel, 526, L"Model:", L"{VALVE_MODEL_HELP}",
             {L"not defined", L"Model 1", L"Model 2", L"Model 3", L"Model 4", L"Model 5", L"Model 6", L"Model 7",
              L"Model 8", L"Model 9", L"Model 10", L"Model 11", L"Model 12", L"Other"}),
        List(Param::ValveBodySize, 527, L"Body Size:", L"{VALVE_BODY_SIZE_HELP}",
             {L"not defined", L".5 INCH",  L".75 INCH", L"1.0 INCH",  L"1.5 INCH",  L"2.0 INCH",  L"3.0 INCH",
              L"4.0 INCH",    L"6.0 INCH", L"8.0 INCH", L"10.0 INCH", L"12.0 INCH", L"14.0 INCH", L"18.0 INCH",
              L"DN10",        L"DN15",     L"DN20",     L"DN25",      L"DN32",      L"DN40",      L"DN50",
              L"DN65",        L"DN80",     L"DN100",    L"DN125",     L"DN150",     L"DN200",     L"DN250",
              L"DN300",       L"DN350",    L"DN400",    L"DN450",     L"DN500",     L"DN600",     L"DN700",
              L"DN800",       L"DN900",    L"DN1000",   L"Other"}),

        List(Param::ValveBodyMaterial, 520, L"Body Material:", L"{VALVE_MATERIAL_HELP}",
             {L"not defined",     L"Alloy 20",   L"Aluminum",      L"Bronze",       L"Carbon .5 Mly",
              L"Carbon steel",    L"Cast iron",  L"Ductile iron",  L"Hastelloy B2", L"Hastelloy C",
              L"Inconel",         L"Monel 400",  L"Nickel",        L"Titanium",     L"Type 304",
              L"Type 304L",       L"Type 316",   L"Type 316L",     L"Type 347",     L"1.25 Chrm-.5 Mly",
              L"2.25 Chrm-1 Mly", L"3.5 Nickel", L"5 Chrm-.5 Mly", L"9 Chrm-1 Mly", L"Other"}),
        List(Param::EndConnections, 528, L"End Connections:", L"{VALVE_END_CONNECTIONS_HELP}",
             {L"not defined", L"CS Sep. Flange", L"316 SS Sep Flange", L"Integral Flange", L"RTJ", L"NPT",
              L"Socket Weld", L"Butt Weld", L"Gray loc.", L"Other"}),
        List(Param::FlowDirection, 529, L"Flow Direction:", L"{VALVE_FLOW_DIRECTION_HELP}",
             {L"not defined", L"Flow Over", L"Flow Under", L"Unknown"}),
        List(Param::PressureClass, 530, L"Pressure Class:", L"{VALVE_PRESSURE_CLASS_HELP}",
             {L"not defined", L"150 PSI", L"300 PSI", L"600 PSI", L"900 PSI", L"1500 PSI", L"2500 PSI", L"PN10",
              L"PN16", L"PN25", L"PN40", L"PN63", L"PN100", L"PN160", L"PN250", L"PN400", L"Other"}),
        List(Param::LeakClass, 531, L"Leak Class:", L"{VALVE_LEAK_CLASS_HELP}",
             {L"not defined", L"IEC534-4 Class V", L"IEC534-4 Class IV", L"IEC534-4 Class IV-S1", L"ISO5208-2 Rate A",
              L"DIN 3230 BN Leckrate 1", L"Class I", L"Class II", L"Class III", L"Class IV", L"Class V", L"Class VI",
              L"~2% Rate", L"Other"}),
    };
}

// The characteristic travels in the same group, and goes back as the positioner holds it: it belongs to the positioner
// page.
std::vector<FormField> Trim()
{
    // The limit on the length of the diameter's entry, passed to Measure() below.
    constexpr int kDigits = 5;
    // The ranges stand in the order of the unit list below, mm first and inch second: 500 is
    // within the range for mm but outside the one for inch. The two cover nearly the same lengths,
    // as 40 inches are 1016 mm. A unit added to that list needs its range here, in the same place.
    const Unit length{Param::StemDiameterUnit, {{0, 1000}, {0, 40}}};
    // The stem's unit is a field in its own right, with no label, listed directly after the number
    // it belongs to. Both take the parameter from the same Unit, so the range and the list can't
    // come to refer to different units.
    return {
        List(Param::TrimSize, 532, L"Number/Size:", L"{VALVE_TRIM_SIZE_HELP}",
             {L"not defined", L".12a", L".12b", L".12c", L".12d", L".12e", L".25a", L".25b", L".21",  L".28",
              L".5",          L".62",  L".72",  L".81",  L"1.0",  L"1.25", L"1.62", L"2.0",  L"2.25", L"2.62",
              L"3.0",         L"3.5",  L"5.0",  L"6.25", L"7.28", L"8.0",  L"9.5",  L"11.0", L"Other"}),
        List(Param::TrimType, 521, L"Type:", L"{VALVE_TYPE_HELP}",
             {L"not defined", L"Standard", L"Cage guided", L"Pressure balanced", L"Low noise", L"Anti-cavitation",
              L"Multi-stage", L"Low flow", L"Soft seated", L"Other"}),
        List(Param::TrimMaterial, 522, L"Material:", L"{VALVE_TRIM_MATERIAL_HELP}",
             {L"not defined", L"316 SS", L"316 SS w/ Stellite", L"416 SS", L"Monel", L"K-Monel", L"17-4 PH",
              L"Alloy 20", L"440-C", L"Hastelloy B", L"Hastelloy c", L"Other"}),

        List(Param::PackingStyle, 534, L"Packing Style:", L"{VALVE_PACKING_STYLE_HELP}",
             {L"not defined", L"PTFE V-ring", L"PTFE V-ring, twin", L"PTFE braided", L"PTFE braided, twin",
              L"PTFE, live loaded", L"Graphite ring", L"Graphite ring, twin", L"Graphite braided",
              L"Graphite braided, twin", L"Graphite, live loaded", L"Bellows seal", L"Unknown"}),
        Measure(Param::StemDiameter, 536, 817, L"Stem Diameter:", L"{VALVE_STEM_DIAMETER_HELP}", length, kDigits),
        List(length.parameter, 537, {}, L"{VALVE_STEM_UNIT_HELP}", {L"mm", L"inch"}),
    };
}

} // namespace

// Both groups stand in the read list and in the write list. A field taken from a third group would
// need that group in both, or it would be neither filled nor applied. The order of the writes
// matters as well: if the page was opened with characteristic 0 and another master has since set
// 3, the leading read fetches 3, and the group write that follows sends 3 back. With the read
// placed last, the group would carry the old 0. The identification group doesn't take part in
// this, so it can go at the end.
CValveView::CValveView(const ViewContext& context)
    : CFormPage(context,
                {.header = {.title = L"VALVE", .back = ViewId::Information, .backTip = L"{REDIRECT_MAININFO}"},
                 .ids = {.read = 466, .defaults = 715, .apply = 465, .status = 757},
                 .read = {Request::ReadGroup(Group::ValveData), Request::ReadGroup(Group::ValveIdentification)},
                 // The sheet carries the characteristic, which may not change while the valve is in service: it is
                 // read anew first, so that the sheet writes back no old one over what another master has set since.
                 .write = {Request::Read(Param::TransferFunction), Request::WriteGroup(Group::ValveData),
                           Request::WriteGroup(Group::ValveIdentification)},
                 .sections = {{.title = L"Valve Body", .fields = Body(), .columns = 2},
                              {.title = L"Valve Trim", .fields = Trim(), .columns = 2}},
                 .note = L"This configuration is for informational purposes only."})
{}
