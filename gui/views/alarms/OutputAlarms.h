#pragma once

#include "common/BulkData.h"
#include "common/CommandNumber.h"
#include "common/Param.h"
#include "gui/base/AlarmsDescription.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

// One threshold of an alarm that can switch the digital output.
struct OutputAlarmLimit {
    int id;
    int iconId;
    std::wstring_view label;
    Param parameter;
    std::optional<Param> hundredths;           // its form in the optimized summary, if it has one of its own
    std::array<std::wstring_view, 3> defaults; // for a temperature, one in each unit; else in the unit below
    std::wstring_view unit = L"%";
    int temperatureUnitId = 0; // 0: it is no temperature
    // The positioner's unit code that the limit is given in, whose text then stands beside it in place of the unit
    std::optional<Param> unitCode = {};
};

// One of these alarms: its box on the page, its parameters, and how they travel.
struct OutputAlarm {
    struct Ids {
        int on, output, valveAction, category, priority, apply;
    };
    struct Commands {
        CommandNumber write, read;
    };
    struct Optimized {
        Group write, summary;
        Param category, priority, bits;
    };

    std::wstring_view title;
    int code;
    Ids ids;
    Param on, output, valveAction;
    std::span<const OutputAlarmLimit> limits; // of three, the first two are a low and a high one
    Commands commands;
    Optimized optimized;
    bool outputByDefault = false;
    AlarmPriority defaultPriority = AlarmPriority::Medium;
};

// In the order of the page. The first three share a summary, and so do the last three.
std::span<const OutputAlarm> OutputAlarms();
