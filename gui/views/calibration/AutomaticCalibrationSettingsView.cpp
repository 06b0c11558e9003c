/*
 * Describes the page of actuator settings as data and leaves its running to CFormPage. The
 * constructor hands the form over; the two overrides then add what the data can't express: which
 * fields depend on the actuator type, and what to pass on after a read. The class keeps no state
 * of its own.
 */
#include "gui/views/calibration/AutomaticCalibrationSettingsView.h"

#include "gui/views/common/DeviceFacts.h"

namespace {

Form SettingsForm()
{
    // The entries stand in the order in which CActuatorSummary indexes its texts by the same
    // parameters, so a change of order here would make the two pages disagree. By that order the
    // initial size, 1, is Medium.
    const FormSection action{
        .title = L"Actuator - Mechanical Action",
        .fields = {
            ListField(Param::ActuatorFunction, 728, L"Function:", L"{AUTOCAL_FUNCTION_HELP}", L"0",
                      {L"Double acting", L"Single acting"}),
            ListField(Param::ActuatorDirection, 729, L"Direction:", L"{AUTOCAL_DIRECTION_HELP}", L"0",
                      {L"Air To Open", L"Air To Close"}),
            ListField(Param::ActuatorSize, 730, L"Size:", L"{AUTOCAL_SIZE_HELP}", L"1",
                      {L"Small", L"Medium", L"Large", L"Very large"}),
            ListField(Param::ActuatorType, 731, L"Type:", L"{AUTOCAL_TYPE_HELP}", L"1", {L"Rotating", L"Linear"})}};
    // The ranges follow the order of the units, mm and then inch, and cover about the same
    // lengths: 50 / 25.4 is roughly 2, and 1570 / 25.4 roughly 62. The initial 250 fits only the
    // first range, so it belongs with the unit's initial 0.
    const FormSection stroke{.title = L"Additional information",
                             .fields = {{.parameter = Param::StrokeLength,
                                         .id = 732,
                                         .label = L"Stroke Length:",
                                         .kind = FieldKind::Tenths,
                                         .tip = L"{ACTUATOR_STROKELENGTH_HELP}",
                                         .initial = L"250",
                                         .maxLength = 5,
                                         .rangeUnit = Param::StrokeLengthUnit,
                                         .ranges = {{50, 1570}, {2, 62}},
                                         .iconId = 811},
                                        ListField(Param::StrokeLengthUnit, 737, {},
                                                  L"{ACTUATOR_STROKELENGTH_UNIT_HELP}", L"0", {L"mm", L"inch"})}};

    // Read and write name the same group, which the calibration page also reads for its summary.
    return {.header = {.title = L"AUTOMATIC CALIBRATION SETTINGS",
                       .back = ViewId::AutomaticCalibration,
                       .backTip = L"{REDIRECT_AUTOCALIB}"},
            .ids = {.read = 734, .defaults = 735, .apply = 736, .status = 758},
            .read = {Request::ReadGroup(Group::ActuatorSetup)},
            .write = {Request::WriteGroup(Group::ActuatorSetup)},
            .sections = {action, stroke},
            .note = L"These are the settings that will be used during Auto Calibration.\n"
                    L"After applying changes, please return to the Auto Calibration to calibrate the device."};
}

} // namespace

CAutomaticCalibrationSettingsView::CAutomaticCalibrationSettingsView(const ViewContext& context)
    : CFormPage(context, SettingsForm())
{}

bool CAutomaticCalibrationSettingsView::IsFieldEnabled(Param parameter) const
{
    const bool isStroke = parameter == Param::StrokeLength || parameter == Param::StrokeLengthUnit;
    // The type is the one entered in the form, so the stroke fields depend on the choice made
    // there. Only Linear enables them: an unknown type leaves them disabled, though the summary
    // would still show the stroke.
    return !isStroke || EnteredNumber(Param::ActuatorType) == ToNumber(ActuatorMotion::Linear);
}

void CAutomaticCalibrationSettingsView::OnValuesRead()
{
    // Of the values read, only the function is noted as a device fact.
    NoteDeviceFact(*this, Param::ActuatorFunction);
}
