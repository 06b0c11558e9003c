#include "gui/views/calibration/PressureSensorCalibrationView.h"

#include "common/ToNumber.h"
#include "gui/views/common/DeviceFacts.h"
#include "gui/views/common/FormInput.h"
#include "platform/instruments/AngularGauge.h"

using namespace layout;
using namespace std::chrono_literals;

namespace {

enum ControlId { kGaugeId = 309, kHintId = 449, kCaptionId = 819 };

constexpr auto kFirstPollDelay = 1s;
constexpr auto kPollPeriod = 2s;

struct Sensor {
    int optionId;
    std::wstring_view option;
    std::wstring_view caption;
    std::wstring_view sentence;
    Param reading;
    Param lowerPoint;
    Param upperPoint;
};

constexpr Sensor kSensors[] = {
    {799, L"Supply Pressure Sensor", L"Supply Pressure", L"Make sure that the physical supply pressure",
     Param::SupplyPressure, Param::SupplyCalibrationLower, Param::SupplyCalibrationUpper},
    {816, L"C+ Pressure Sensor", L"C+ Pressure", L"Make sure that the physical C+ pressure", Param::CPlusPressure,
     Param::CPlusCalibrationLower, Param::CPlusCalibrationUpper},
    {798, L"C- Pressure Sensor", L"C- Pressure", L"Make sure that the physical C- pressure", Param::CMinusPressure,
     Param::CMinusCalibrationLower, Param::CMinusCalibrationUpper},
};
constexpr std::size_t kSupplySensor = 0;
constexpr std::size_t kCMinusSensor = 2;

struct UnitStyle {
    std::wstring_view reference; // seven bar
    int decimals;
};

UnitStyle StyleOf(PressureUnit unit)
{
    switch (unit) {
    case PressureUnit::Psi:
        return {L"101.52", 1};
    case PressureUnit::Kilopascal:
        return {L"700.0", 0};
    default:
        return {L"7.0", 2};
    }
}

constexpr win::Rect kSensorBox = Column(Band(kContentTop, GroupHeight(RowsHeight(3))), 0, 3, 2);
constexpr win::Rect kPointBox = Below(kSensorBox, GroupHeight(RowsHeight(2)));

} // namespace

CPressureSensorCalibrationView::CPressureSensorCalibrationView(const ViewContext& context)
    : CPointCalibrationView(context, L"PRESSURE SENSOR CALIBRATION"), m_poll(AddTimer([this] { Poll(); }))
{
    // The points of all three sensors have the ranges of the supply sensor's.
    constexpr PointRow kLower{L"Lower Value:", Param::SupplyCalibrationLower, 796, 441, win::kNoId, 814};
    constexpr PointRow kUpper{L"Upper Value:", Param::SupplyCalibrationUpper, 797, 442, 699, 220};
    constexpr ProcedureIds kIds{.firstLine = 446,
                                .secondLine = 447,
                                .defaults = 499,
                                .calibrate = 498,
                                .progress = 443,
                                .cancel = 448,
                                .ok = 444,
                                .result = 445};
    constexpr int kValueLength = 6;

    const win::Rect sensors = AddGroup(L"Calibration Selection", kSensorBox);
    for (std::size_t i = 0; i < std::size(kSensors); ++i) {
        m_sensorOptions[i] =
            &AddOption(kSensors[i].optionId, kSensors[i].option, Row(sensors, static_cast<int>(i)), i == 0);
        m_sensorOptions[i]->onClick = [this, i] { SelectSensor(i); };
    }

    AddPoints(AddGroup(L"Endpoint selection", kPointBox), kLower, kUpper, kValueLength, true);
    m_lower.value->SetText(L"0");
    m_lower.value->SetReadOnly(true);

    const win::Rect procedure = AddProcedure(kPointBox, kIds, L"{CALIB_RESET_HELPF}");
    AddHint(procedure, kHintId);

    const win::Rect output =
        AddGroup(L"Sensor Output", Column(Band(kContentTop, procedure.Bottom() - kContentTop), 2, 3));
    const win::Rect dial{output.x, output.y + (output.height - output.width + kRowPitch) / 2, output.width,
                         output.width};
    m_caption = &AddLabel({}, {dial.x, dial.y - kRowPitch, dial.width, kFieldHeight}, SS_CENTER, kCaptionId);
    m_caption->SetFont(win::FontStyle::Bold);
    m_gauge = &Add<instruments::AngularGauge>(kGaugeId, dial);
}

// What other pages have learned counts only of the positioner that answers now.
void CPressureSensorCalibrationView::OnActivate()
{
    const CSharedDeviceState& device = Device();
    const bool fitted = device.pressureBoardKnown && device.pressureBoardPresent && device.actuatorKnown;
    m_board = fitted ? Board::Fitted : Board::Unknown;
    m_poll.StartOnce(m_board == Board::Fitted ? kPollPeriod : kFirstPollDelay);
    SetUpSensorPage();
    CPointCalibrationView::OnActivate();
}

// A new line or another address may lead to another positioner, which may have no board, or one where the last had
// none: the page looks for it anew.
void CPressureSensorCalibrationView::OnDeviceMayHaveChanged()
{
    ++m_deviceChanges;
    Device().pressureBoardPresent = false;
    if (std::exchange(m_board, Board::Unknown) != Board::Unknown)
        SetUpSensorPage();
}

// The unit may change while the page is open, when a write of the units that another page has left ends or a read
// reports it: the core and the positioner give the pressures in the new one from then on. So may the actuator, which
// another control may set up anew; a function that a view has only chosen is not the positioner's.
void CPressureSensorCalibrationView::OnParameter(Param parameter)
{
    if (Units().pressure != m_unit)
        return SetUpSensorPage();
    if (parameter != Param::ActuatorFunction)
        return;
    const CParameterDescriptor& function = Describe(parameter);
    if (!function.IsAvailable() || function.IsModified())
        return;
    NoteDeviceFact(*this, parameter);
    if (m_sensor == kCMinusSensor && !Device().doubleActing)
        return SelectSensor(kSupplySensor);
    ShowState();
}

// The core converts the upper point to a unit that the positioner reports only after it has told of the unit.
void CPressureSensorCalibrationView::OnUpdate(UpdateCode code, std::wstring_view text)
{
    if (code == UpdateCode::UnitChanged && text == std::to_wstring(ToNumber(m_upper.parameter)))
        m_upper.value->SetText(TextOf(m_upper.parameter));
}

// A search for the board that has failed is repeated; one that has found none is not.
void CPressureSensorCalibrationView::Poll()
{
    m_poll.StartOnce(kPollPeriod);
    if (IsBusy() || !CanEdit())
        return;
    if (m_board == Board::Unknown)
        FindBoard();
    else if (m_board == Board::Fitted)
        ReadPressures();
}

void CPressureSensorCalibrationView::FindBoard()
{
    // An answer that a move of the DTM has overtaken may be the last positioner's: the next poll asks again.
    Send(Request::ReadGroup(Group::PressureBoard), [this, changes = m_deviceChanges](const RequestResult& result) {
        if (changes != m_deviceChanges)
            return;
        Report(result);
        if (result && IntegerOf(Param::PressureBoardAvailable) == 1)
            LearnSetup();
        else if (result)
            m_board = Board::Absent;
    });
}

// Nothing is offered before the unit is known, since the reference pressure is entered in it. Whether there is a C-
// chamber is asked of the positioner that answers now, unless a page has learned it since: the last one's actuator may
// have had one.
void CPressureSensorCalibrationView::LearnSetup()
{
    const bool asksActuator = !Device().actuatorKnown || !Device().doubleActing;
    Requests requests{Request::ReadGroup(Group::Units)};
    if (asksActuator)
        requests.push_back(Request::ReadGroup(Group::ActuatorSetup));

    Send(std::move(requests), [this, asksActuator, changes = m_deviceChanges](const RequestResult& result) {
        if (changes != m_deviceChanges)
            return;
        Report(result);
        if (!result)
            return;
        if (asksActuator)
            NoteDeviceFact(*this, Param::ActuatorFunction);
        Device().pressureBoardPresent = true;
        Device().pressureBoardKnown = true;
        m_board = Board::Fitted;
        SetUpSensorPage();
        ReadPressures();
    });
}

void CPressureSensorCalibrationView::SetUpSensorPage()
{
    m_unit = Units().pressure;
    const std::wstring_view unit = UnitText(m_unit);
    m_lower.unit->SetText(unit);
    m_upper.unit->SetText(unit);
    m_upper.value->SetText(TextOf(m_upper.parameter));

    const GaugeScale scale = Units().SensorGaugeScale();
    m_gauge->SetScale({static_cast<double>(scale.minimum), static_cast<double>(scale.maximum)},
                      CUnits::kGaugeMajorTickCount, CUnits::kGaugeMinorTickCount);
    m_gauge->SetSectionEnds(scale.sectionEnds);
    m_gauge->SetUnit(unit, StyleOf(m_unit).decimals);
    m_gauge->SetStale(m_board != Board::Fitted);

    m_hasReadings = false;
    SelectSensor(m_sensor == kCMinusSensor && !Device().doubleActing ? kSupplySensor : m_sensor);
}

void CPressureSensorCalibrationView::ReadPressures()
{
    Send(Request::ReadGroup(Group::PressuresAndTemperatures), [this](const RequestResult& result) {
        Report(result);
        m_hasReadings = m_hasReadings || result;
        m_gauge->SetStale(!result);
        ShowReading();
    });
}

void CPressureSensorCalibrationView::ShowReading()
{
    const std::optional<double> reading =
        m_hasReadings ? ParseNumber(TextOf(kSensors[m_sensor].reading)) : std::nullopt;
    reading ? m_gauge->SetValue(*reading) : m_gauge->SetNotice(L"-");
}

void CPressureSensorCalibrationView::SelectSensor(std::size_t sensor)
{
    m_sensor = sensor;
    for (std::size_t i = 0; i < m_sensorOptions.size(); ++i)
        m_sensorOptions[i]->SetChecked(i == sensor);
    m_caption->SetText(kSensors[sensor].caption);
    ShowReading();
    StopEditing();
}

CPointCalibrationView::Instructions CPressureSensorCalibrationView::GetInstructions() const
{
    if (!IsAvailable())
        return {CanEdit() ? L"NO PRESSURE BOARD AVAILABLE" : L""};
    return {std::wstring(IsEditing() ? L"Make sure that the physical pressure source" : kSensors[m_sensor].sentence),
            m_upper.IsSelected() ? L"is the same as the entered value." : L"is depressurized."};
}

void CPressureSensorCalibrationView::ShowOwnState()
{
    for (std::size_t i = 0; i < m_sensorOptions.size(); ++i)
        m_sensorOptions[i]->Enable(IsOpen() && (i != kCMinusSensor || Device().doubleActing));
    m_caption->Show(IsAvailable());
}

void CPressureSensorCalibrationView::ShowDefaultValue()
{
    m_upper.value->SetText(StyleOf(Units().pressure).reference);
}

Requests CPressureSensorCalibrationView::CalibrationRequests() const
{
    const bool upper = m_upper.IsSelected();
    const Param point = upper ? kSensors[m_sensor].upperPoint : kSensors[m_sensor].lowerPoint;
    return {Request::Set(point, (upper ? m_upper : m_lower).value->Text()), Request::Write(point)};
}

std::wstring_view CPressureSensorCalibrationView::Verdict(bool upper, bool accepted, int responseCode) const
{
    if (accepted)
        return upper ? L"Upper calibration was successful." : L"Lower calibration was successful.";
    switch (responseCode) {
    case kTooLarge:
        return upper ? L"Upper calibration failed, parameter too large."
                     : L"Lower calibration failed, parameter too large.";
    case kTooSmall:
        return upper ? L"Upper calibration failed, parameter too small."
                     : L"Lower calibration failed, parameter too small.";
    default:
        return upper ? L"Upper calibration failed." : L"Lower calibration failed.";
    }
}
