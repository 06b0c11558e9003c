#pragma once

#include "gui/views/common/FormPage.h"

// The actuator's data sheet, which the positioner keeps. Only the spring range has an effect there.
class CActuatorView final : public CFormPage {
public:
    explicit CActuatorView(const ViewContext& context);

private:
    bool IsFieldEnabled(Param parameter) const override;
};
