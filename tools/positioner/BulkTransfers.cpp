#include "tools/positioner/BulkTransfers.h"

#include <algorithm>

namespace positioner {
namespace {

// A frame begins with its frame id, a sequence number and the id of the group or array.
constexpr std::size_t kHeaderSize = 3;
constexpr std::uint8_t kWriteGroup = 3;
constexpr std::uint8_t kReadGroup = 5;
constexpr std::uint8_t kUploadArray = 7;
constexpr std::uint8_t kDownloadArray = 9;
constexpr std::uint8_t kWritten = 1;

constexpr std::size_t kSizeField = 2;
constexpr std::size_t kArrayBytesPerFrame = 23;

constexpr int kFirstOptimizedGroup = 52;

struct GroupRow {
    int id;
    std::string_view layout;
};

constexpr GroupRow kGroups[] = {
    {1, "SetpointValue PositionValue DeviationValue Friction ServiceMode SetpointMode CycleCount"},
    {2, "SupplyPressure CPlusPressure CMinusPressure Temperature MinTemperature MaxTemperature"},
    {3, "SetpointUnit PressureUnit TemperatureUnit PositionUnit DeviationUnit TravelAccumulatorUnit HysteresisUnit "
        "LanguageUnit"},
    {4, "ActuatorType ActuatorSize ActuatorFunction StrokeLength ActuatorDirection StrokeLengthUnit"},
    {5, "ValveManufacturer ValveModel ValveBodySize ValveBodyMaterial EndConnections FlowDirection PressureClass "
        "LeakClass TrimSize TransferFunction TrimType TrimMaterial PackingStyle ShutOffClass PlugMaterial SeatMaterial "
        "SeatConfiguration PackingMaterial Booster StemDiameter StemDiameterUnit"},
    {6, "SoftwareRevision SoftwareRevision HardwareRevision FinalAssemblyNumber"},
    {7,
     "ActuatorManufacturer ActuatorMaterial SpringType AirTo ActuatorArea DeadVolume SpringRangeUpper SpringRangeLower "
     "SpringRangeUnit AreaUnit VolumeUnit StrokeLength StrokeLengthUnit ActuatorDataSheetSize ActuatorType"},
    {8, "AlarmTime AlarmTime AlarmTime AlarmTime AlarmTime AlarmTime"},
    {9, "RampStartPoint RampAmplitude RampDuration RampBreakPoint1 RampBreakPoint2 RampEndPosition RampType "
        "RampPreTestTime RampPauseTime"},
    {10, "MultiStepStartPoint MultiStepAmplitude MultiStepLength MultiStepPreTestTime MultiStepCycles"},
    {11, "SmallStepStartPoint SmallStepAmplitude SmallStepLength SmallStepPreTestTime SmallStepCount SmallStepCycles"},
    {12, "PstInterval PstSetpointChange PstMaxWaitingTime PstType PstPauseTime PstMode PstPosition"},
    {13, "TestCommand TestType TestStatus"},
    {14, "AlarmCode AlarmCategory AlarmPriority AlarmEnabled"},
    {15, "MaxControlEffort EpStressTime MaxEpDrift MaxEpVoltage EpLifetimeLowWord EpLifetimeHighWord MaxDutyCycle "
         "MinPulseTolerance"},
    {16, "MaxPiezoPulsesLowWord MaxPiezoPulsesHighWord MaxCyclesLowWord MaxCyclesHighWord MaxCycleIncrease"},
    {17, "RelativeHysteresis ValidFrictionSamples MaxStiction ValidStictionSamples FrictionChangeMidPosition "
         "FrictionChangeEndPosition MaxFriction MaxRelativeFriction MinFriction MinRelativeFriction"},
    {18, "MaxStrokesLowWord MaxStrokesHighWord PackingLifetimeLowWord PackingLifetimeHighWord ActuatorLifetimeLowWord "
         "ActuatorLifetimeHighWord"},
    {19, "MaxLowCutOffsLowWord MaxLowCutOffsHighWord MaxHighCutOffsLowWord MaxHighCutOffsHighWord"},
    {20, "MaxPressureDifference MaxPressureSumDrop MinRelativeCPlus MaxCPlusDrop MinRelativeCMinus MaxCMinusDrop"},
    {21, "MaxSettlingTime MaxDeadTime MaxOvershoot"},
    {22, "MaxPositionerSupply MaxActuatorSupply MinActuatorSupply MinPositionerSupply"},
    {23, "SpringForceLow SpringForceVeryLow MinAvailableForce MaxOpeningForce MaxClosingForce"},
    {24, "MaxLowerSpringRangeDeviation MaxUpperSpringRangeDeviation MaxSpringSpanDeviation MaxUnseatingForce "
         "NoFailsafeLimit MinFailsafeForce"},
    {25, "MaxLowerTravelDeviation MaxUpperTravelDeviation MaxTravelSpanIncrease MaxTravelSpanDecrease "
         "TravelSpanPressureTolerance"},
    {26, "MaxLowCutOffDeviation MaxHighCutOffDeviation MaxDeviation NoMovementTolerance EndPositionTolerance "
         "CutOffPressureTolerance"},
    {27, "MaxLinkagePlay MaxRelativeLinkagePlay"},
    {28, "MaxSetpoint MinSetpoint SetpointFilterNew SetpointFilterOld SetpointOscillationTolerance "
         "SetpointOscillationCount"},
    {29, "ClockYear ClockMonth ClockDay ClockHour ClockMinute"},
    {30, "TravelCalibrationCommand"},
    {31, "LeakTestCommand"},
    {32, "AutoTuneCommand"},
    {33, "CalibrationStatus"},
    {40, "ClosingTime OpeningTime DeadBand FailFreeze SpringAdjust OvershootProtection MinPulse1Up MinPulse2Up "
         "MinPulse1Down MinPulse2Down"},
    {41, "PidP PidI PidD PidKc PidTi PidTd"},
    {42, "PollingAddress UniversalRevision TransmitterRevision InfoAssemblyNumber"},
    {43,
     "ReleaseDay ReleaseMonth ReleaseYear SerialNumber Capability HardwareVersion SoftwareVersion SoftwareLowVersion"},
    {44, "TransmitterEndPoint TransmitterAction TransmitterLowerCurrent TransmitterUpperCurrent"},
    {45, "ActuatorModelNumber"},
    {46, "ValveTag ValveSerialNumber"},
    {47, "PressureBoardAvailable"},
    {49, "LimpHomeStatus LimpHomeCommand"},
    {50, "PositionerHealth ControlHealth ValveHealth ActuatorHealth PositionerHealthAlarm ControlHealthAlarm "
         "ValveHealthAlarm ActuatorHealthAlarm"},
    {51, "SetpointValue PositionValue DeviationValue Friction SetpointInPositionUnit"},
    {52, "DeviationAlarmOn DeviationAlarmDistance DeviationAlarmTime DeviationAlarmOutput DeviationAlarmValveAction "
         "DeviationAlarmCategory DeviationAlarmPriority"},
    {53, "Limit1AlarmOn Limit1AlarmMin Limit1AlarmMax Limit1AlarmHysteresis Limit1AlarmOutput Limit1AlarmValveAction "
         "Limit1AlarmCategory Limit1AlarmPriority"},
    {54, "Limit2AlarmOn Limit2AlarmMin Limit2AlarmMax Limit2AlarmHysteresis Limit2AlarmOutput Limit2AlarmValveAction "
         "Limit2AlarmCategory Limit2AlarmPriority"},
    {55, "TemperatureAlarmOn TemperatureAlarmMin TemperatureAlarmMax TemperatureAlarmHysteresis TemperatureAlarmOutput "
         "TemperatureAlarmValveAction TemperatureAlarmCategory TemperatureAlarmPriority"},
    {56, "CPlusAlarmOn CPlusAlarmMin CPlusAlarmMax CPlusAlarmHysteresis CPlusAlarmOutput CPlusAlarmValveAction "
         "CPlusAlarmCategory CPlusAlarmPriority"},
    {57, "DifferenceAlarmOn DifferenceAlarmMax DifferenceAlarmOutput DifferenceAlarmValveAction "
         "DifferenceAlarmCategory DifferenceAlarmPriority"},
    {58, "ScaledSetpointInPositionUnit ScaledPosition ScaledDeviation ScaledTemperature ScaledSupplyPressure "
         "ScaledCPlusPressure ScaledCMinusPressure ScaledFriction ActuatorFunction"},
    {59, "StatusBits ScaledSetpoint ScaledPosition ScaledDeviation ScaledTemperature ScaledSupplyPressure "
         "ScaledCPlusPressure ScaledCMinusPressure PositionerHealthPercent ControlHealthPercent ValveHealthPercent "
         "ActuatorHealthPercent PositionerHealthAlarm ControlHealthAlarm ValveHealthAlarm ActuatorHealthAlarm"},
    {60, "StrokeLength StrokeLengthUnit UnitBits OptionBits StatusBits DeviceType Capability SoftwareVersion "
         "SoftwareLowVersion SerialNumber SpareBits"},
    {61, "DeviationAlarmBits ScaledDeviationAlarmDistance ScaledDeviationAlarmTime Limit1AlarmBits "
         "ScaledLimit1AlarmMin ScaledLimit1AlarmMax ScaledLimit1AlarmHysteresis Limit2AlarmBits ScaledLimit2AlarmMin "
         "ScaledLimit2AlarmMax ScaledLimit2AlarmHysteresis"},
    {62, "DifferenceAlarmBits ScaledDifferenceAlarmMax CPlusAlarmBits ScaledCPlusAlarmMin ScaledCPlusAlarmMax "
         "ScaledCPlusAlarmHysteresis TemperatureAlarmBits TemperatureAlarmMin TemperatureAlarmMax "
         "ScaledTemperatureAlarmHysteresis"},
};

} // namespace

Subject BulkTransfers::SubjectOf(std::span<const std::uint8_t> request)
{
    if (request.size() < kHeaderSize)
        return Command(kBulkCommand);
    return request[0] == kUploadArray || request[0] == kDownloadArray ? Array(request[2]) : Group(request[2]);
}

Bytes BulkTransfers::Serve(std::span<const std::uint8_t> request)
{
    if (request.size() < kHeaderSize)
        throw Refusal{kTooFewDataBytes};
    const std::uint8_t frame = request[0];
    const std::uint8_t sequence = request[1];
    const std::uint8_t id = request[2];
    const auto payload = request.subspan(kHeaderSize);

    Bytes body{kWritten};
    switch (frame) {
    case kWriteGroup:
        m_device.Write(Group(id), GroupLayout(id), payload);
        break;
    case kReadGroup:
        body = m_device.Read(Group(id), GroupLayout(id));
        break;
    case kUploadArray:
        body = UploadFrame(id, sequence);
        break;
    case kDownloadArray:
        DownloadFrame(id, sequence, payload);
        break;
    default:
        throw Refusal{kInvalidSelection};
    }
    body.insert(body.begin(), {static_cast<std::uint8_t>(frame + 1), sequence, id});
    return body;
}

std::string_view BulkTransfers::GroupLayout(int id) const
{
    const auto* row = std::ranges::find(kGroups, id, &GroupRow::id);
    if (row == std::end(kGroups) || (m_device.profile == Profile::Older && id >= kFirstOptimizedGroup))
        throw Refusal{kInvalidSelection};
    return row->layout;
}

Bytes BulkTransfers::UploadFrame(int array, std::uint8_t sequence)
{
    if (sequence == 0 && m_device.arrays.contains(array))
        m_upload = Transfer{.array = array, .data = m_device.ReadArray(array)};
    if (!m_upload || m_upload->array != array)
        throw Refusal{kInvalidSelection};

    Transfer& upload = *m_upload;
    if (sequence != upload.sequence)
        upload.offset = std::min(upload.offset + kArrayBytesPerFrame, upload.data.size());
    upload.sequence = sequence;

    const auto rest = std::span(upload.data).subspan(upload.offset);
    const auto chunk = rest.first(std::min(rest.size(), kArrayBytesPerFrame));
    Bytes body;
    AppendWord(body, upload.data.size());
    body.insert(body.end(), chunk.begin(), chunk.end());
    return body;
}

void BulkTransfers::DownloadFrame(int array, std::uint8_t sequence, std::span<const std::uint8_t> payload)
{
    if (payload.size() <= kSizeField)
        throw Refusal{kTooFewDataBytes};
    if (sequence == 0 && m_device.arrays.contains(array))
        m_download = Transfer{.array = array};
    if (!m_download || m_download->array != array)
        throw Refusal{kInvalidSelection};

    Transfer& download = *m_download;
    if (sequence != download.sequence)
        download.offset = download.data.size();
    download.sequence = sequence;
    download.data.resize(download.offset);
    download.data.insert(download.data.end(), payload.begin() + kSizeField, payload.end());

    // The host announces the size modulo 256.
    if (static_cast<std::uint8_t>(download.data.size()) == payload[1])
        m_device.WriteArray(array, download.data);
}

} // namespace positioner
