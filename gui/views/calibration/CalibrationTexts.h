#pragma once

#include "gui/views/common/ViewHeader.h"

inline constexpr std::wstring_view kCalibrationHint = L"For information on calibration, please see help (F1).";

// The header of a page that the calibration menu leads to.
constexpr HeaderOptions CalibrationHeader(std::wstring_view title)
{
    return {.title = title, .back = ViewId::Calibration, .backTip = L"{REDIRECT_MAINCALIB}"};
}
