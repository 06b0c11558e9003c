#pragma once

#include "gui/views/common/FormPage.h"

// The actuator as the automatic calibration is to see it.
class CAutomaticCalibrationSettingsView final : public CFormPage {
public:
    explicit CAutomaticCalibrationSettingsView(const ViewContext& context);

private:
    bool IsFieldEnabled(Param parameter) const override;
    void OnValuesRead() override;
};
