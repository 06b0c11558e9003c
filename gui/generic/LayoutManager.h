#pragma once

#include "platform/window/Geometry.h"

#include <memory>
#include <string_view>
#include <vector>

class IApplicationViewLayout;

// Something that a layout manager measures and places, in the coordinates of its view's content.
class ILayoutItem {
public:
    virtual ~ILayoutItem() = default;

    virtual win::Rect GetBoundingRect() const = 0;
    virtual void MoveTo(win::Point position) = 0;

    // Neighbours whose group type isn't 0 may share a row.
    int GetGroupType() const { return m_groupType; }
    void SetGroupType(int groupType) { m_groupType = groupType; }

private:
    int m_groupType = 0;
};

// Places the items of a view, and tells the view how large its content is.
class ILayoutManager {
public:
    explicit ILayoutManager(IApplicationViewLayout& owner) : m_owner(owner) {}
    virtual ~ILayoutManager() = default;

    void AddItem(ILayoutItem& item) { m_items.push_back(&item); }
    void DoLayout();

private:
    virtual win::Size Arrange(const std::vector<ILayoutItem*>& items) const = 0;

    IApplicationViewLayout& m_owner;
    std::vector<ILayoutItem*> m_items;
};

// One item below the other, grouped ones side by side.
class CSingleColumnLayout : public ILayoutManager {
public:
    using ILayoutManager::ILayoutManager;

private:
    win::Size Arrange(const std::vector<ILayoutItem*>& items) const override;
};

// Leaves every item where it is.
class CDummyLayout : public ILayoutManager {
public:
    using ILayoutManager::ILayoutManager;

private:
    win::Size Arrange(const std::vector<ILayoutItem*>& items) const override;
};

// By the name that a layout description uses; null for an unknown one.
std::unique_ptr<ILayoutManager> CreateLayoutManager(std::wstring_view name, IApplicationViewLayout& owner);
