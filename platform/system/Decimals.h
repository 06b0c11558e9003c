#pragma once

namespace sys {

// The number, one step further from zero when its decimal is a half of the last of so many places: a rounding of the
// binary number then takes that half away from zero, as on paper. 0.15 lies a little below its decimal and 1.05 a
// little above, and an exact half such as 2.25 goes to the even digit, so they would show as 0.1, 1.1 and 2.2.
double HalvesAway(double value, int places);

// The whole number nearest to the value when the value lies within the error of a product or quotient from it, which
// truncation or a range's limit would otherwise judge: 2.3 / 0.01 comes out as 229.99999999999997, and 0.41 times
// 157680000 a hair below 64648800. Any other value as it is.
double WholeIfWithinRounding(double value);

} // namespace sys
