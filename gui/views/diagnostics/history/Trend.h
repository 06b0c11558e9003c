#pragma once

#include "common/BulkData.h"
#include "common/Bytes.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The range that the four charts of a trend share.
struct TrendAxis {
    int minimum;
    int span;

    // Moves each end that the values pass, so that there is this margin beyond them. Moving the lower end grows the
    // span by as much as the new minimum lies below zero, which leaves room above the values too.
    void Widen(std::span<const float> values, int margin);
    bool operator==(const TrendAxis&) const = default;
};

struct TrendVariable {
    std::wstring_view name;
    std::wstring_view title;
    std::string_view fileTitle;
    BulkArray firstArray; // followed by those of the other periods
    bool inPercent;       // signed hundredths; otherwise unsigned whole numbers
    TrendAxis axis;
    int margin;
};

inline constexpr TrendVariable kTrendVariables[] = {
    {L"Position", L"POSITION TREND [%]", "Position Trend [%]", BulkArray::PositionHours, true, {-10, 120}, 5},
    {L"Deviation", L"DEVIATION TREND [%]", "Deviation Trend [%]", BulkArray::DeviationHours, true, {-10, 120}, 5},
    {L"Friction", L"FRICTION TREND [kPa]", "Friction Trend [kPa]", BulkArray::FrictionHours, false, {0, 5}, 1},
    {L"Cycles per hour",
     L"NUMBER OF CYCLES PER HOUR TREND",
     "Number of Cycles per Hour Trend",
     BulkArray::CyclesHours,
     false,
     {0, 100},
     5},
};

struct TrendPeriod {
    std::wstring_view unit;
    std::wstring_view units;
    std::size_t kept;  // values in the positioner
    std::size_t shown; // of these, the ones that are drawn and saved
};

inline constexpr std::array<TrendPeriod, 4> kTrendPeriods{{
    {L"hour", L"Hours", 24, 24},
    {L"day", L"Days", 31, 31},
    {L"month", L"Months", 12, 12},
    {L"year", L"Years", 25, 5},
}};

// The shown values of each period.
using Trend = std::array<std::vector<float>, kTrendPeriods.size()>;

Trend ZeroTrend();

// All values that the positioner keeps for the period; none if the array is too short.
std::optional<std::vector<float>> DecodeTrend(ByteSpan data, const TrendVariable& variable, const TrendPeriod& period);
