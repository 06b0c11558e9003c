#pragma once

#include "gui/views/common/FormPage.h"

// The stroking times and the controller gain. The rest of the tuning goes back to the positioner as it was read.
class CTuningViewZarn final : public CFormPage {
public:
    explicit CTuningViewZarn(const ViewContext& context);

private:
    Requests WriteRequests() const override;
};
