/*
 * Keeps a list of entries in step with the items of a tree view: AddItem creates both and the
 * delete methods remove both. A selection, made by the user or by SelectView and SelectRoot, comes
 * back as TVN_SELCHANGEDW in OnNotify, and ActivateSelectedView passes the view id from the item
 * data to the controller. With status icons on, a walk down from the first top-level item asks the
 * controller for the views and shows their levels. Without a controller the tree still works but
 * activates nothing.
 */
#include "gui/shell/areas/NavigationArea.h"

#include "common/ToNumber.h"
#include "gui/shell/ShellIds.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kItemHeight = 18;

} // namespace

CNavigationArea::CNavigationArea(win::Window& parent, const CSharedIcons& icons)
    : Window({.parent = parent.Handle(),
              .systemClass = WC_TREEVIEWW,
              .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                       TVS_LINESATROOT | TVS_SHOWSELALWAYS,
              .id = shell_id::kNavigationTree})
{
    Send(TVM_SETITEMHEIGHT, win::ToPixels(kItemHeight));
    // The images go in by ascending level because UpdateStateIcon uses the number of a level as
    // its image index.
    for (int level = 0; level <= ToNumber(StatusLevel::NotAvailable); ++level) {
        if (const HICON icon = icons.GetIcon(IconOf(StatusLevel{level})))
            ImageList_AddIcon(m_images.get(), icon);
    }
}

CNavigationArea::Entry* CNavigationArea::GetEntry(HTREEITEM handle)
{
    const auto entry = std::ranges::find(m_entries, handle, &Entry::handle);
    return entry != m_entries.end() ? &*entry : nullptr;
}

// Compares addresses and never reads through the pointer, so null or an item that is no longer in
// the list gives a null handle.
HTREEITEM CNavigationArea::HandleOf(const NavigationItem* item) const
{
    const auto entry = std::ranges::find_if(m_entries, [&](const Entry& candidate) { return &candidate == item; });
    return entry != m_entries.end() ? entry->handle : nullptr;
}

// Returns a snapshot, so DeleteChildren can remove items while it loops. Callers use the pointers
// unchecked, which relies on each tree item having its entry.
std::vector<CNavigationArea::Entry*> CNavigationArea::ChildrenOf(HTREEITEM handle)
{
    std::vector<Entry*> children;
    for (HTREEITEM child = TreeView_GetChild(Handle(), handle); child; child = TreeView_GetNextSibling(Handle(), child))
        children.push_back(GetEntry(child));
    return children;
}

// True means that an entry for the view exists, not that the view was activated:
// ActivateSelectedView does nothing while navigation is locked. Among duplicate ids the entry
// added first wins.
bool CNavigationArea::SelectView(ViewId viewId)
{
    const auto entry = std::ranges::find(m_entries, viewId, &Entry::viewId);
    if (entry == m_entries.end())
        return false;
    if (GetSelectedEntry() != &*entry)
        Send(TVM_SELECTITEM, TVGN_CARET, entry->handle);
    else if (m_controller && m_controller->GetActiveViewId() != viewId) // the tree would report no change
        ActivateSelectedView();
    return true;
}

void CNavigationArea::SelectRoot()
{
    Send(TVM_SELECTITEM, TVGN_CARET, TreeView_GetRoot(Handle()));
}

NavigationItem* CNavigationArea::GetSelectedEntry()
{
    return GetEntry(TreeView_GetSelection(Handle()));
}

NavigationItem* CNavigationArea::FindEntryByTag(std::wstring_view tag)
{
    const auto entry = std::ranges::find_if(m_entries, [&](const Entry& candidate) { return candidate.tag == tag; });
    return entry != m_entries.end() ? &*entry : nullptr;
}

NavigationItem& CNavigationArea::AddItem(ViewId viewId, std::wstring_view label, const NavigationItem* parent,
                                         const NavigationItem* after)
{
    std::wstring text(label);
    TVINSERTSTRUCTW insertion{};
    insertion.hParent = parent ? HandleOf(parent) : TVI_ROOT;
    insertion.hInsertAfter = after ? HandleOf(after) : TVI_LAST;
    insertion.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insertion.item.pszText = text.data();
    insertion.item.lParam = ToNumber(viewId);
    return m_entries.emplace_back(Entry{{viewId}, TreeView_InsertItem(Handle(), &insertion)});
}

bool CNavigationArea::DeleteItem(const NavigationItem& item)
{
    // The handle is taken first, since item refers to the very entry that the erase destroys. An
    // item that still has children is refused.
    const HTREEITEM handle = HandleOf(&item);
    if (!handle || TreeView_GetChild(Handle(), handle))
        return false;
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.handle == handle; });
    return Send(TVM_DELETEITEM, 0, handle);
}

void CNavigationArea::DeleteChildren(const NavigationItem& item)
{
    const HTREEITEM handle = HandleOf(&item);
    if (!handle)
        return;
    for (const Entry* child : ChildrenOf(handle)) {
        // Depth first, as DeleteItem refuses a child that has children of its own.
        DeleteChildren(*child);
        DeleteItem(*child);
    }
}

void CNavigationArea::DeleteAll()
{
    m_entries.clear(); // first, or the selection would activate each view on its way out
    Send(TVM_DELETEITEM, 0, TVI_ROOT);
}

void CNavigationArea::ExpandAll()
{
    for (const Entry& entry : m_entries)
        Send(TVM_EXPAND, TVE_EXPAND, entry.handle);
    if (const HTREEITEM selected = TreeView_GetSelection(Handle()))
        Send(TVM_ENSUREVISIBLE, 0, selected);
}

void CNavigationArea::CollapseAll()
{
    for (const Entry& entry : m_entries)
        Send(TVM_EXPAND, TVE_COLLAPSE, entry.handle);
}

void CNavigationArea::FocusTree()
{
    if (IsWindowVisible(Handle()) && IsEnabled())
        Focus();
}

void CNavigationArea::EnableStateIcons(bool enabled)
{
    if (std::exchange(m_stateIcons, enabled) == enabled)
        return;
    Send(TVM_SETIMAGELIST, TVSIL_NORMAL, enabled ? m_images.get() : nullptr);
    // Passing true makes each visited entry with a view count as changed, so a parent takes the
    // worst level of its branch even where no stored level differs.
    if (enabled)
        UpdateStateIcon(GetEntry(TreeView_GetRoot(Handle())), true);
}

// Both arguments are unused: the walk reads each level from the view itself, so the view must
// already report its new level.
void CNavigationArea::SetViewStatus(ViewId, StatusLevel)
{
    if (m_stateIcons)
        UpdateStateIcon(GetEntry(TreeView_GetRoot(Handle())), false);
}

// An entry shows the level of its view, or the worst of its branch after a change below it. True when it counts as
// changed.
bool CNavigationArea::UpdateStateIcon(Entry* entry, bool changed)
{
    const IApplicationView* view = entry && m_controller ? m_controller->FindView(entry->viewId) : nullptr;
    if (!view)
        return false;

    bool childChanged = false;
    StatusLevel worst = view->GetStatusLevel();
    for (Entry* child : ChildrenOf(entry->handle)) {
        // The call runs for each child, where a short-circuiting || would skip the siblings after
        // the first change. It also stores child->level, which the next line reads.
        childChanged |= UpdateStateIcon(child, changed);
        worst = std::max(worst, child->level);
    }
    // With an own level of 0 and a child just gone to 2, the child returns true and the entry
    // shows max(0, 2) = 2.
    const StatusLevel level = childChanged ? worst : view->GetStatusLevel();
    if (std::exchange(entry->level, level) == level)
        return changed;

    TVITEMW item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = entry->handle;
    item.iImage = item.iSelectedImage = ToNumber(level);
    Send(TVM_SETITEMW, 0, &item);
    return true;
}

void CNavigationArea::ActivateSelectedView()
{
    TVITEMW item{.mask = TVIF_PARAM, .hItem = TreeView_GetSelection(Handle())};
    // An item whose entry is already gone activates nothing, and neither does an empty selection.
    // While navigation is locked the selection moves but the view stays, a mismatch that
    // SelectView looks for.
    if (GetEntry(item.hItem) && Send(TVM_GETITEMW, 0, &item) && m_controller && !m_controller->IsNavigationLocked())
        m_controller->ActivateView(static_cast<ViewId>(item.lParam));
}

win::Answer CNavigationArea::OnMessage(const win::Message& message)
{
    if (message.id != WM_HELP || !m_controller)
        return {};
    m_controller->ShowHelp();
    return TRUE;
}

win::Answer CNavigationArea::OnNotify(NMHDR& header)
{
    if (header.code == TVN_SELCHANGEDW) {
        ActivateSelectedView();
        return 0;
    }
    if (header.code == NM_RCLICK) {
        const DWORD position = GetMessagePos();
        TVHITTESTINFO hit{.pt = {GET_X_LPARAM(position), GET_Y_LPARAM(position)}};
        ScreenToClient(Handle(), &hit.pt);
        // The tree does not select on a right click by itself. Selecting here raises
        // TVN_SELCHANGEDW, so the view is activated too; a click on empty space keeps the
        // selection.
        if (const HTREEITEM item = TreeView_HitTest(Handle(), &hit))
            Send(TVM_SELECTITEM, TVGN_CARET, item);
        return TRUE;
    }
    return {};
}
