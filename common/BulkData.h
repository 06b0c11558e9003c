#pragma once

#include <cstdint>

// What a frame of HART command 250 asks for. An answer carries the id of its request plus one.
enum class BulkFrame : std::uint8_t {
    Upload = 1, // accepted, but causes no traffic
    WriteGroup = 3,
    WriteGroupAnswer = 4,
    ReadGroup = 5,
    ReadGroupAnswer = 6,
    UploadArray = 7,
    UploadArrayAnswer = 8,
    DownloadArray = 9,
    DownloadArrayAnswer = 10,
};

// Parameters that travel together in one frame.
enum class Group : std::uint8_t {
    ProcessValues = 1,
    PressuresAndTemperatures = 2,
    Units = 3,
    ActuatorSetup = 4,
    ValveData = 5,
    Revisions = 6,
    ActuatorData = 7,
    AlarmTimes = 8,
    RampTest = 9,
    MultiStepTest = 10,
    SmallStepTest = 11,
    PartialStrokeTest = 12,
    TestControl = 13,
    AlarmClassification = 14,
    EpLimits = 15,
    CycleLimits = 16,
    FrictionLimits = 17,
    WearLimits = 18,
    CutOffCountLimits = 19,
    LeakageLimits = 20,
    StepResponseLimits = 21,
    SupplyLimits = 22,
    ForceLimits = 23,
    SpringLimits = 24,
    TravelLimits = 25,
    CutOffFailureLimits = 26,
    LinkagePlayLimits = 27,
    SetpointOscillationLimits = 28,
    Clock = 29,
    TravelCalibration = 30,
    LeakTest = 31,
    AutoTune = 32,
    CalibrationStatus = 33,
    Tuning = 40,
    Pid = 41,
    HartInformation = 42,
    DeviceInformation = 43,
    TransmitterCalibration = 44,
    ActuatorModel = 45,
    ValveIdentification = 46,
    PressureBoard = 47,
    LimpHome = 49,
    Health = 50,
    LoggerValues = 51,

    // The optimized exchange, which older positioners refuse
    DeviationAlarm = 52,
    Limit1Alarm = 53,
    Limit2Alarm = 54,
    TemperatureAlarm = 55,
    CPlusAlarm = 56,
    DifferenceAlarm = 57,
    ScaledLoggerValues = 58,
    Dashboard = 59,
    StartUp = 60,
    PositionAlarmSummary = 61, // deviation, limit 1, limit 2
    SensorAlarmSummary = 62,   // position versus pressure difference, C+ pressure, temperature
};

// Data that takes several frames.
enum class BulkArray : std::uint8_t {
    PositionHours = 192,
    PositionDays = 193,
    PositionMonths = 194,
    PositionYears = 195,
    DeviationHours = 196,
    DeviationDays = 197,
    DeviationMonths = 198,
    DeviationYears = 199,
    FrictionHours = 200,
    FrictionDays = 201,
    FrictionMonths = 202,
    FrictionYears = 203,
    CyclesHours = 204,
    CyclesDays = 205,
    CyclesMonths = 206,
    CyclesYears = 207,
    TestResults = 210,
    TestPositions = 211,
    Histogram = 212,
    AlarmHistory = 224,
    AlarmEnableMask = 225,
    EventLog = 232,
    Spare = 255, // known to the data service, asked for by no view
};
