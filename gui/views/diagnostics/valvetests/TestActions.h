#pragma once

#include "gui/views/common/Page.h"

// The box "Test Actions": a row of buttons of one width that fill it from the left, in the order of Tab. The page's
// state enables them.
class CTestActions {
public:
    CTestActions(CPage& page, int count);

    win::Button& Add(int id, std::wstring_view text, std::wstring_view tip, win::Event onClick);

private:
    CPage& m_page;
    win::Rect m_area;
    int m_count;
    int m_added = 0;
};
