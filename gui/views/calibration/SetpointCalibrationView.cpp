/*
 * Builds a page with a lower and an upper point and supplies the parts in which it differs from
 * its base class: the texts the fields start with, the requests that calibrate the selected point,
 * and the wording of the outcome. One point is calibrated at a time.
 */
#include "gui/views/calibration/SetpointCalibrationView.h"

using namespace layout;

CSetpointCalibrationView::CSetpointCalibrationView(const ViewContext& context)
    : CCurrentCalibrationView(context, L"SETPOINT CALIBRATION")
{
    constexpr PointRow kLower{L"Lower value:", Param::SetpointCalibrationLower, 794, 208, 804, 812};
    constexpr PointRow kUpper{L"Upper value:", Param::SetpointCalibrationUpper, 795, 209, 806, 813};
    constexpr ProcedureIds kIds{.firstLine = 450,
                                .secondLine = 451,
                                .defaults = 503,
                                .calibrate = 502,
                                .progress = 447,
                                .cancel = 489,
                                .ok = 449,
                                .result = 448};
    constexpr int kHintId = 453;
    constexpr win::Rect kSelection = Band(kContentTop, GroupHeight(RowsHeight(2)));

    AddPoints(AddGroup(L"Calibration Selection", kSelection), kLower, kUpper, kValueLength, true);
    AddHint(AddProcedure(kSelection, kIds, L"{CALIB_RESET_HELP}"), kHintId);
}

void CSetpointCalibrationView::OnActivate()
{
    // Both fields are filled before the base class activates the page, so its activation already
    // finds the parameters' texts in them.
    for (const CalibrationPoint& point : {m_lower, m_upper})
        point.value->SetText(TextOf(point.parameter));
    CCurrentCalibrationView::OnActivate();
}

Requests CSetpointCalibrationView::CalibrationRequests() const
{
    const CalibrationPoint& point = m_upper.IsSelected() ? m_upper : m_lower;
    // Set puts the entered text into the parameter before Write names that parameter. The other
    // point's field is not sent, whatever it holds.
    return {Request::Set(point.parameter, point.value->Text()), Request::Write(point.parameter)};
}

std::wstring_view CSetpointCalibrationView::Verdict(bool upper, bool accepted, int responseCode) const
{
    if (accepted)
        return L"Calibration was successful.";
    // The same code reads differently for each point: kTooSmall blames the input current too at
    // the upper point, but only the parameter at the lower one.
    switch (responseCode) {
    case kTooLarge:
        return upper ? L"Calibration failed, parameter too large."
                     : L"Calibration failed, parameter or real input current is too large.";
    case kTooSmall:
        return upper ? L"Calibration failed, parameter or real input current too small."
                     : L"Calibration failed, parameter too small.";
    default:
        return upper ? L"Upper calibration failed." : L"Lower calibration failed.";
    }
}
