#include "gui/views/common/MenuPage.h"

#include <algorithm>

using namespace layout;

namespace {

constexpr int kEntryHeight = 40;

} // namespace

CMenuPage::CMenuPage(const ViewContext& context, const HeaderOptions& header, const Menu& menu)
    : CDevicePage(context, header)
{
    const int shown = static_cast<int>(std::ranges::count(menu.entries, false, &MenuEntry::hidden));
    const int rows = std::max((shown + menu.columns - 1) / menu.columns, 1);
    const int noteHeight = menu.note.empty() ? 0 : kTextHeight + kGap;
    m_box = Band(menu.top, GroupHeight(noteHeight + rows * (kEntryHeight + kGap) - kGap));
    const win::Rect inside = AddGroup(menu.title, m_box);
    if (!menu.note.empty())
        AddLabel(menu.note, {inside.x, inside.y, inside.width, kTextHeight});

    int place = 0;
    for (const MenuEntry& entry : menu.entries) {
        const win::Rect row{inside.x, inside.y + noteHeight + place % rows * (kEntryHeight + kGap), inside.width,
                            kEntryHeight};
        const win::Rect bounds = entry.hidden ? win::Rect{} : Column(row, place++ / rows, menu.columns);
        AddButton(
            entry.id, entry.text, bounds, entry.tip, [this, target = entry.target] { GoTo(target); },
            entry.hidden ? kStartsHidden : 0);
    }
}
