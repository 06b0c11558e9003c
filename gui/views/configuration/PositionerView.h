#pragma once

#include "gui/views/common/FormPage.h"

// What the positioner does at the two ends of the travel, and the characteristic that it applies.
class CPositionerView final : public CFormPage {
public:
    explicit CPositionerView(const ViewContext& context);

private:
    void OnActivate() override;
    void OnValuesRead() override;
    void OnParameter(Param parameter) override;
    bool IsFieldEnabled(Param parameter) const override;
    std::optional<std::wstring> FindFieldError(Param parameter) const override;
    Requests ReadRequests() const override;
    Requests WriteRequests() const override;

    bool MayChangeCharacteristic() const;
    void ShowServiceNote();
};
