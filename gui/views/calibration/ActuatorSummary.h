#pragma once

#include "gui/views/common/Page.h"

#include <vector>

// The actuator settings on which the automatic calibration relies, for looking at only.
class CActuatorSummary {
public:
    static constexpr int kRows = 5;

    CActuatorSummary(CPage& page, const win::Rect& area);

    // What the online data set holds.
    void Show();

private:
    CPage& m_page;
    std::vector<win::Label*> m_choices;
    win::Label* m_strokeLabel;
    win::Label* m_stroke;
    win::Label* m_strokeUnit;
};
