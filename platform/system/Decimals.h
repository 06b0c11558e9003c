#pragma once

namespace sys {

// The number, one step further from zero when its decimal is a half of the last of so many places: a rounding of the
// binary number then takes that half away from zero, as on paper. 0.15 lies a little below its decimal and 1.05 a
// little above, and an exact half such as 2.25 goes to the even digit, so they would show as 0.1, 1.1 and 2.2.
double HalvesAway(double value, int places);

} // namespace sys
