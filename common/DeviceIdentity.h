#pragma once

#include <cstdint>

// Who made the positioner and which of the maker's devices it is, as it says in its answer to command 0.
inline constexpr std::uint8_t kZarnManufacturerId = 155;
inline constexpr std::uint8_t kPositionerDeviceType = 211;
