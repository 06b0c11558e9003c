#pragma once

// The pages of the user interface. A layout description may bring views with other numbers. The help file's topics
// have the same numbers.
enum class ViewId : int {
    None = -1,
    Root = 0, // the root of the navigation tree, which has no page

    StartUp = 2001,
    Advertisement = 6000,

    Dashboard = 2003,
    DashboardOptimized = 3003,
    DashboardBasic = 5000,
    DashboardBasicOptimized = 3004,

    Alarms = 2004,
    AlarmInformation = 2005,
    AlarmEnablingConfiguration = 6666,
    DigitalOutputAlarmConfiguration = 2002,
    DigitalOutputAlarmConfigurationOptimized = 6665,
    DiagnosticAlarmConfiguration = 3001,

    Diagnostics = 2007,
    Histogram = 3000,
    Trends = 2040,
    SmallStepTest = 2071,
    MultiStepTest = 2070,
    RampTest = 2080,
    PartialStrokeTest = 2090,
    DataLogger = 2030,
    EventLog = 5001,

    Calibration = 2098,
    AutomaticCalibration = 2008,
    AutomaticCalibrationSettings = 2063,
    PressureSensorCalibration = 2010,
    SetpointCalibration = 2009,
    TransmitterCalibration = 2011,

    Configuration = 2006,
    Custom = 2060,
    Positioner = 2016,
    Tuning = 2061,
    Units = 2062,
    Information = 2020,
    Actuator = 2013,
    Valve = 2014,
    HartInformation = 2015,
    Wizards = 4000,
    FailureMode = 4001,
};
