#pragma once

#include "gui/views/diagnostics/valvetests/ValveTestView.h"

// Moves the valve along straight ramps, one way or on a round trip.
class CRampTestView final : public CValveTestView {
public:
    explicit CRampTestView(const ViewContext& context);

private:
    TestPlan MakePlan() const override;
    void OnShowState() override;
};
