/*
 * Declares a tree window whose entries live in two places, as tree items and in m_entries, with
 * the handle as the link. Callers see entries only as NavigationItem and hand them back by
 * reference or pointer, so an item must not be used after it was deleted.
 */
#pragma once

#include "gui/base/UIController.h"
#include "gui/shell/SharedIcons.h"
#include "platform/window/ImageList.h"
#include "platform/window/Window.h"

#include <list>
#include <vector>

// The tree in which the user picks a view. The item data of each entry is its view id.
class CNavigationArea final : public win::Window, public INavigationArea {
public:
    CNavigationArea(win::Window& parent, const CSharedIcons& icons);
    ~CNavigationArea() override { Destroy(); } // before its images go

    void SetUIController(IUIController* controller) { m_controller = controller; }

    bool SelectView(ViewId viewId) override;
    void SelectRoot() override;
    NavigationItem* GetSelectedEntry() override;
    NavigationItem* FindEntryByTag(std::wstring_view tag) override;

    NavigationItem& AddItem(ViewId viewId, std::wstring_view label, const NavigationItem* parent,
                            const NavigationItem* after) override;
    bool DeleteItem(const NavigationItem& item) override;
    void DeleteChildren(const NavigationItem& item) override;
    void DeleteAll() override;

    void ExpandAll() override;
    void CollapseAll() override;
    void EnableStateIcons(bool enabled) override;
    void SetViewStatus(ViewId viewId, StatusLevel level) override;
    void EnableTree(bool enabled) override { Enable(enabled); }
    void FocusTree() override;

private:
    struct Entry : NavigationItem {
        HTREEITEM handle = nullptr;
        // The level that the icon last showed, which can come from an entry below.
        StatusLevel level = StatusLevel::Normal;
    };

    win::Answer OnMessage(const win::Message& message) override;
    win::Answer OnNotify(NMHDR& header) override;

    Entry* GetEntry(HTREEITEM handle);
    HTREEITEM HandleOf(const NavigationItem* item) const;
    std::vector<Entry*> ChildrenOf(HTREEITEM handle);
    void ActivateSelectedView();
    bool UpdateStateIcon(Entry* entry, bool changed);

    // Not owned, and null until SetUIController is called; the methods test it before use.
    IUIController* m_controller = nullptr;
    // A list, because AddItem hands out references to its elements, which must stay valid while
    // other entries come and go.
    std::list<Entry> m_entries;
    win::ImageList m_images = win::MakeSmallImageList(); // one for each status level
    bool m_stateIcons = false;
};
