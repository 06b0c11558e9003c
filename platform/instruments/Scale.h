#pragma once

#include <string>
#include <vector>

namespace instruments {

struct Range {
    double minimum = 0;
    double maximum = 100;

    // 0 at the minimum and 1 at the maximum; not limited to that. Always 0 in an empty range.
    double Fraction(double value) const;
    // The same within 0 and 1, and 0 for what is no number.
    double ClampedFraction(double value) const;
    double At(double fraction) const { return minimum + fraction * (maximum - minimum); }
    bool operator==(const Range&) const = default;
};

// The marks of a scale, in rising order.
struct Ticks {
    std::vector<double> major;
    std::vector<double> minor;
    int decimals = 0; // that the labels of the major marks need
};

// The smallest of 1, 2 and 5 times a power of ten that divides the range into at most so many steps; 0 if it is empty.
double RoundStep(Range range, int maxSteps);
// Marks at the round values inside the range; none in an empty or endless one.
Ticks RoundTicks(Range range, int maxSteps);
// The range widened to the next round values.
Range RoundOutward(Range range, int maxSteps);

// False for what is no number, or a number too large for any reading.
bool CanShow(double value);
// With a decimal point and never as "-0.0"; "---" for what it can't show.
std::wstring FormatNumber(double value, int decimals);
// As printf's %g, but with a point in every locale
std::wstring FormatGeneral(double value);

} // namespace instruments
