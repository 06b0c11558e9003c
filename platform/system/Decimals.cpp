/*
 * Corrects binary floating-point values where their decimal form, or a whole number close by, is
 * what counts.
 */
#include "platform/system/Decimals.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace sys {

double HalvesAway(double value, int places)
{
    constexpr std::size_t kLongestFixedDecimal = 400; // of any double, the smallest denormal with its 324 places
    std::array<char, kLongestFixedDecimal> text{};
    // Without a precision, to_chars writes the shortest decimal that reads back as the same
    // number, so 0.15 is "0.15" and not its long binary expansion.
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    const std::string_view decimal(text.data(), error == std::errc{} ? end : text.data());
    const std::size_t point = decimal.find('.');
    // A half has exactly one digit more than the places, and that digit is 5: 0.15 for one place,
    // but not 0.151.
    const bool half = point != std::string_view::npos && places >= 0 &&
                      decimal.size() - point - 1 == static_cast<std::size_t>(places) + 1 && decimal.back() == '5';
    return half ? std::nextafter(value, std::copysign(HUGE_VAL, value)) : value;
}

double WholeIfWithinRounding(double value)
{
    constexpr double kRelativeError = 1e-14;
    const double nearest = std::round(value);
    // The margin grows with the number: about 2.3e-12 at 230. At zero it is nothing, so tiny
    // values are not swallowed.
    return std::abs(value - nearest) <= std::abs(nearest) * kRelativeError ? nearest : value;
}

} // namespace sys
