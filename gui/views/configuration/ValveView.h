#pragma once

#include "gui/views/common/FormPage.h"

// The valve's data sheet, which the positioner keeps but doesn't act on.
class CValveView final : public CFormPage {
public:
    explicit CValveView(const ViewContext& context);
};
