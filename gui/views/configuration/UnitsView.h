#pragma once

#include "gui/views/common/FormPage.h"

// The positioner's units and language. The shell keeps the units that it reports in CUnits, for the other pages.
class CUnitsView final : public CFormPage {
public:
    explicit CUnitsView(const ViewContext& context);

private:
    Requests ReadBackAfterFailedApply() const override;
};
