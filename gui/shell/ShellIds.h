#pragma once

// The window ids of the control's areas, by which accessibility tools and tests find them.
namespace shell_id {

inline constexpr int kControl = 104;
inline constexpr int kActionArea = 105; // its buttons have the ids of their actions
inline constexpr int kIdentificationArea = 107;
inline constexpr int kDeviceType = 108;
inline constexpr int kManufacturer = 109;
inline constexpr int kCategory = 110;
inline constexpr int kToolbar = 0xE800;
inline constexpr int kStatusBar = 0xE801;
inline constexpr int kSplitter = 0xE900;
inline constexpr int kNavigationTree = 0xE901;

} // namespace shell_id
