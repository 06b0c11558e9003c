#pragma once

#include "common/BulkData.h"
#include "common/Param.h"
#include "gui/base/Units.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class LimitKind { Plain, Hundredths, Pressure, Count, Years };

// One limit of the diagnostic alarms. The positioner keeps it as a whole number, in one 16-bit word or in two.
struct DiagnosticLimit {
    Group group;
    std::wstring_view label;
    LimitKind kind;
    Param lowWord;
    std::optional<Param> highWord = {};

    std::wstring Label(PressureUnit unit) const;
    std::wstring Format(std::uint32_t value, PressureUnit unit) const;
    // None when the entry is no number of this kind, or when one of the words would be out of range.
    std::optional<std::uint32_t> Parse(std::wstring_view entry, PressureUnit unit) const;
};

inline constexpr std::size_t kMostDiagnosticLimits = 6; // of one alarm

bool IsConfigurableAlarm(int code);
// In the order in which they are shown. They are all of one group, which other alarms may share.
std::vector<DiagnosticLimit> LimitsOfAlarm(int code);
