#pragma once

#include <windows.h>

// The colours of all instruments. Strong colours are kept for state and for measured values.
namespace instruments::palette {

inline constexpr COLORREF kFace = RGB(255, 255, 255);
inline constexpr COLORREF kTrack = RGB(228, 232, 236); // the empty part of a bar or an arc
inline constexpr COLORREF kGrid = RGB(222, 226, 230);
inline constexpr COLORREF kFrame = RGB(160, 168, 176);
inline constexpr COLORREF kScale = RGB(84, 94, 104);
inline constexpr COLORREF kText = RGB(0, 0, 0);
inline constexpr COLORREF kStale = RGB(181, 181, 181); // a value that is no longer known to be current

inline constexpr COLORREF kValue = RGB(0, 102, 179);
inline constexpr COLORREF kSetpoint = RGB(70, 82, 94);

inline constexpr COLORREF kGood = RGB(46, 174, 78);
inline constexpr COLORREF kWarning = RGB(245, 190, 20);
inline constexpr COLORREF kAlarm = RGB(220, 44, 40);
inline constexpr COLORREF kUnlit = RGB(196, 200, 204);

// From 0, all of the first colour, to 1, all of the second.
constexpr COLORREF Blend(COLORREF first, COLORREF second, double share)
{
    const auto mix = [&](int shift) {
        const int from = first >> shift & 0xFF;
        const int to = second >> shift & 0xFF;
        return static_cast<COLORREF>(from + (to - from) * share + 0.5) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

} // namespace instruments::palette
