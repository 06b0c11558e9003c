/*
 * Supplies the instructions and default values for calibrating at 4 and 20 mA, leaving the
 * procedure itself to the base class and the requests and verdicts to derived pages.
 */
#pragma once

#include "gui/views/calibration/PointCalibrationView.h"

// A calibration whose two points are the ends of a 4-20 mA signal.
class CCurrentCalibrationView : public CPointCalibrationView {
protected:
    using CPointCalibrationView::CPointCalibrationView;

    static constexpr std::wstring_view kLowerDefault = L"4.0";
    static constexpr std::wstring_view kUpperDefault = L"20.0";
    static constexpr int kValueLength = 4;

    Instructions GetInstructions() const final
    {
        if (!MayCalibrate())
            return {};
        // Editing is tested before the selection, because a typed current need no longer be 4 or
        // 20 mA.
        if (IsEditing())
            return {L"Make sure that the physical current", L"is the same."};
        if (m_lower.IsSelected())
            return {L"Make sure that the physical current is 4 mA."};
        if (m_upper.IsSelected())
            return {L"Make sure that the physical current is 20 mA."};
        return {};
    }

    void ShowDefaultValue() final
    {
        // With neither point selected, this falls to the lower one.
        m_upper.IsSelected() ? m_upper.value->SetText(kUpperDefault) : m_lower.value->SetText(kLowerDefault);
    }

    void ShowDefaultValues()
    {
        m_lower.value->SetText(kLowerDefault);
        m_upper.value->SetText(kUpperDefault);
    }
};
