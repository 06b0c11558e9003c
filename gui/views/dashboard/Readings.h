#pragma once

#include "common/BulkData.h"
#include "common/Param.h"

#include <array>
#include <optional>
#include <string>

class CPage;
struct CUnits;

// How the values reach a dashboard: as numbers in several groups, or as scaled integers in one.
enum class Feed { Plain, Optimized };

// A value in the unit that the positioner reports it in.
struct Reading {
    std::optional<double> value;
    bool live = false; // it came with the latest read of its group
};

enum class HealthBlock { Valve, Positioner, Actuator, Control };
inline constexpr std::size_t kHealthBlocks = 4;

struct Health {
    Reading percent;          // of the way to an alarm
    std::optional<int> alarm; // the code of the alarm that is nearest; 0: none

    bool IsInAlarm() const { return percent.value >= 100.0; }
};

// What a dashboard has heard of the positioner, beyond what the shared device state and units hold.
struct DashboardReadings {
    // Takes in an announced value of either feed.
    void Take(const CPage& page, Param parameter);
    // What the group brings is no longer live.
    void MarkStale(Group group);
    // Drops the values that the units since they were taken no longer fit.
    void ForgetWhereUnitsChanged(const CUnits& before, const CUnits& now, Feed feed);

    Reading setpoint;
    Reading position;
    Reading deviation;
    Reading temperature;
    Reading supply;
    Reading cPlus;
    Reading cMinus;
    std::array<Health, kHealthBlocks> health;
    std::wstring tag;

    bool modesKnown = false;
    bool pressureBoardKnown = false;
};
