#pragma once

#include "gui/views/calibration/CurrentCalibrationView.h"

// Tells the positioner which current its setpoint input is being fed.
class CSetpointCalibrationView final : public CCurrentCalibrationView {
public:
    explicit CSetpointCalibrationView(const ViewContext& context);

private:
    void OnActivate() override;
    void OnPointSelected() override { ShowDefaultValues(); }
    Requests CalibrationRequests() const override;
    std::wstring_view Verdict(bool upper, bool accepted, int responseCode) const override;
    void OnAcknowledged() override { ShowDefaultValue(); }
};
