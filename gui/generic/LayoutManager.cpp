#include "gui/generic/LayoutManager.h"

#include "gui/base/ApplicationView.h"

#include <algorithm>

void ILayoutManager::DoLayout()
{
    m_owner.SetViewSize(Arrange(m_items));
}

win::Size CSingleColumnLayout::Arrange(const std::vector<ILayoutItem*>& items) const
{
    constexpr int kGap = 8;
    win::Size size{kGap, kGap};
    win::Rect previous;
    bool inRow = false;
    for (ILayoutItem* item : items) {
        const bool grouped = item->GetGroupType() != 0;
        item->MoveTo(grouped && inRow ? win::Point{previous.Right() + kGap, previous.y}
                                      : win::Point{kGap, previous.Bottom() + kGap});
        inRow = grouped;
        previous = item->GetBoundingRect();
        size.width = std::max(size.width, previous.Right());
        size.height += previous.height + kGap;
    }
    return size;
}

win::Size CDummyLayout::Arrange(const std::vector<ILayoutItem*>& items) const
{
    win::Size size;
    for (const ILayoutItem* item : items) {
        const win::Rect bounds = item->GetBoundingRect();
        size = {std::max(size.width, bounds.Right()), std::max(size.height, bounds.Bottom())};
    }
    return size;
}

std::unique_ptr<ILayoutManager> CreateLayoutManager(std::wstring_view name, IApplicationViewLayout& owner)
{
    if (name == L"SingleColumnLayout")
        return std::make_unique<CSingleColumnLayout>(owner);
    if (name == L"DummyLayout")
        return std::make_unique<CDummyLayout>(owner);
    return nullptr;
}
