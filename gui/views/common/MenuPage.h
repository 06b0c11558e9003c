#pragma once

#include "gui/views/common/DevicePage.h"

#include <vector>

struct MenuEntry {
    int id;
    std::wstring_view text;
    ViewId target;
    std::wstring_view tip;
    bool hidden = false; // takes no place
};

struct Menu {
    std::wstring_view title;
    std::vector<MenuEntry> entries; // column by column
    int columns = 3;
    std::wstring_view note = {}; // above the buttons
    int top = layout::kContentTop;
};

// A page of buttons that lead to other pages. A page with more on it leaves room for that with Menu::top.
//
//     CCustomView(const ViewContext& context)
//         : CMenuPage(context, {.title = L"CUSTOM", .back = ViewId::Configuration},
//                     {L"Configuration Options",
//                      {{617, L"Positioner", ViewId::Positioner, L"{REDIRECT_POSITIONER}"}}})
//     {}
class CMenuPage : public CDevicePage {
public:
    CMenuPage(const ViewContext& context, const HeaderOptions& header, const Menu& menu);

protected:
    const win::Rect& MenuBox() const { return m_box; }

private:
    win::Rect m_box;
};
