/*
 * Divides a range into round steps, places marks on them and turns readings into text. RoundStep
 * decides the step; RoundTicks and RoundOutward build on it and take its 0 to mean that the range
 * can't be divided. They count in whole multiples of a step, with a small tolerance wherever a
 * quotient is rounded up or down. The text functions use std::to_chars, so the locale has no
 * influence.
 */
#include "platform/instruments/Scale.h"

#include "platform/system/Decimals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace instruments {
namespace {

constexpr double kTolerance = 1e-9; // of a step: 0.3 / 0.1 is a little less than 3
// No instrument shows a quantity of a billion or more, which would fill no field and show digits that no float holds:
// a sensor that reports 3.4e38 would read as 39 digits, cut to their last few.
constexpr double kLargestShown = 1e9;

double PowerOfTenBelow(double value)
{
    // A logarithm that comes out a hair below a whole number must not fall to the next lower
    // power.
    return std::pow(10, std::floor(std::log10(value) + kTolerance));
}

} // namespace

double Range::Fraction(double value) const
{
    return maximum == minimum ? 0 : (value - minimum) / (maximum - minimum);
}

double Range::ClampedFraction(double value) const
{
    const double fraction = Fraction(value);
    // std::clamp would hand a NaN on, so it is caught first.
    return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
}

double RoundStep(Range range, int maxSteps)
{
    const double least = std::abs(range.maximum - range.minimum) / std::max(maxSteps, 1);
    // Zero, infinite, NaN and denormal widths all end here, before the logarithm sees them.
    if (!std::isnormal(least))
        return 0;
    const double power = PowerOfTenBelow(least);
    for (const int factor : {1, 2, 5}) {
        // For 0 to 100 in at most 8 steps, least is 12.5 and power 10: 10 is too small, 20 is
        // taken.
        if (factor * power >= least * (1 - kTolerance))
            return factor * power;
    }
    // Reached when even 5 is too small: a least of 60 gives 100.
    return 10 * power;
}

Ticks RoundTicks(Range range, int maxSteps)
{
    const double step = RoundStep(range, maxSteps);
    if (step == 0)
        return {};
    const double power = PowerOfTenBelow(step);
    // A step of 20 has 4 parts of 5; steps of 10 and 50 have 5 parts of 2 and 10.
    const int parts = std::lround(step / power) == 2 ? 4 : 5;
    const double part = step / parts;
    const auto [low, high] = std::minmax(range.minimum, range.maximum);
    // The first mark, counted in parts from zero. For 0 to 100 with a step of 20, first is 0 and
    // count 21.
    const double first = std::ceil(low / part - kTolerance);
    const int count = static_cast<int>(std::floor(high / part + kTolerance) - first) + 1;

    // A step of 0.5 has the power 0.1 and needs one decimal; a step of 20 needs none.
    Ticks ticks{.decimals = std::max(0, -static_cast<int>(std::lround(std::log10(power))))};
    // Multiplying anew for each mark keeps rounding errors from adding up.
    for (int i = 0; i < count; ++i)
        (std::fmod(first + i, parts) == 0 ? ticks.major : ticks.minor).push_back((first + i) * part);
    return ticks;
}

Range RoundOutward(Range range, int maxSteps)
{
    const double step = RoundStep(range, maxSteps);
    if (step == 0)
        return range;
    // With a step of 20, 3 to 97 becomes 0 to 100; the tolerance leaves a limit that is already
    // round where it is.
    return {std::floor(range.minimum / step + kTolerance) * step, std::ceil(range.maximum / step - kTolerance) * step};
}

bool CanShow(double value)
{
    // A comparison with NaN is false, so NaN needs no test of its own.
    return std::abs(value) < kLargestShown;
}

std::wstring FormatNumber(double value, int decimals)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, std::end(buffer), sys::HalvesAway(value, decimals), std::chars_format::fixed, decimals);
    // An enormous value overflows the buffer and sets the error, but NaN converts to letters
    // without one, so both tests are needed.
    if (!CanShow(value) || error != std::errc{})
        return L"---";
    std::string_view text(buffer, end);
    // -0.04 with one decimal gives "-0.0", which has no digit but zeros and so loses its sign.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);
    return {text.begin(), text.end()};
}

std::wstring FormatGeneral(double value)
{
    constexpr int kSignificantDigits = 6;
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, kSignificantDigits);
    return error == std::errc{} ? std::wstring(buffer, end) : L"---";
}

} // namespace instruments
