#pragma once

// The ids of the dashboards' windows.
namespace dashboard_id {

enum : int {
    kSetpointBar = 306,
    kPositionBar = 313,
    kPosition = 576,
    kDeviation = 578,
    kTemperature = 579,

    kDtmMode = 801,
    kLocalMode = 799,
    kAutomaticMode = 802,

    kServiceStatus = 402,
    kServiceButton = 483,
    kYes = 403,
    kNo = 404,

    kDiagnostics = 395,
    kCalibration = 397,
    kConfiguration = 253,
    kStatusLine = 1000,

    // Of the full dashboards. Each row of the health status has its own: see FullFace.cpp.
    kAlarms = 396,
    kSetpointEntry = 855,
    kThermometer = 308,
    kSupplyGauge = 303,
    kCPlusGauge = 309,
    kCMinusGauge = 310,
    kBalanceGauge = 311,
    kFirstGaugeTitle = 816,
    kPressureMessage = 956,
    kQuality = 889,
    kTag = 957,

    // Of the basic dashboards
    kBasicAlarms = 846,
    kSetpoint = 577,
    kSupplyPressure = 580,
    kCPlusPressure = 581,
    kCMinusPressure = 582,
    kLogo = 797,
    kDevicePicture = 798,
};

} // namespace dashboard_id
