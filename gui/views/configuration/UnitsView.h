#pragma once

#include "gui/views/common/FormPage.h"

// The positioner's units and language. The other pages take the units from here, through CUnits.
class CUnitsView final : public CFormPage {
public:
    explicit CUnitsView(const ViewContext& context);

private:
    void OnParameter(Param parameter) override;
    Requests ReadBackAfterFailedApply() const override;
};
