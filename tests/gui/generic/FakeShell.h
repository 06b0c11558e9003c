/*
 * Stands in for the shell around a view, so that controls can be driven through real windows
 * without the application. Events from controls arrive in HandleEvent, which answers requests from
 * values and writes commits, commands and actions to log. The navigation methods keep a flat list
 * of items with one selection, and the view methods own the views by id. Type and Enter play the
 * user at an edit field.
 */
#pragma once

#include "gui/base/TextProvider.h"
#include "gui/base/UIController.h"
#include "platform/window/Controls.h"

#include <gmock/gmock.h>

#include <list>
#include <map>
#include <string>
#include <vector>

// What stands around a view: a top window, the tree as a list, and an edit model that keeps values by tag.
struct FakeShell : IUIController, INavigationArea {
    // Declared first and so destroyed last, after the views whose windows have it as their parent.
    win::Window top{{.style = WS_POPUP | WS_VISIBLE, .bounds = {0, 0, 640, 640}}};
    CTextProvider texts;
    std::map<std::wstring, std::wstring> values; // a request for any other tag isn't handled
    std::vector<std::wstring> log;               // commits as "tag=value", commands and actions
    // Stays in force for later commits until a test resets it.
    std::optional<std::wstring> refusal;
    bool canEdit = true;
    bool treeHidden = false;
    // A list, because selected and the references that AddItem returns point into it: adding items
    // doesn't move the others.
    std::list<NavigationItem> tree;
    std::vector<std::wstring> treeLabels; // a child's begins with "-"
    NavigationItem* selected = nullptr;
    std::map<ViewId, StatusLevel> viewStatus;
    std::map<ViewId, std::unique_ptr<IApplicationView>> views;

    bool HandleEvent(CUIEventBase& event) override
    {
        const auto same = [](const std::wstring& text) { return text; };
        switch (event.GetType()) {
        case UIEventType::TextDataGet:
            return Get(event.As<CTextDataGetEvent>(), [](auto& value, auto& text) { value = text; });
        case UIEventType::BitEnumGet:
            // The text has to be a decimal number, otherwise std::stoul throws out of the request.
            return Get(event.As<CBitEnumGetEvent>(), [](auto& value, auto& text) { value = std::stoul(text); });
        case UIEventType::ComboBoxGet:
            return Get(event.As<CComboBoxGetEvent>(), [](auto& value, auto& text) { value.SelectByTag(text); });
        case UIEventType::TextDataSet:
            return Set(event.As<CTextDataSetEvent>(), same);
        case UIEventType::GenericSet:
            return Set(event.As<CGenericSetEvent>(), same);
        case UIEventType::BitEnumSet:
            return Set(event.As<CBitEnumSetEvent>(), [](std::uint32_t bits) { return std::to_wstring(bits); });
        case UIEventType::ComboBoxSet:
            return Set(event.As<CComboBoxSetEvent>(), [](const CChoice& choice) { return choice.tag; });
        case UIEventType::Command:
            log.push_back(L"command " + event.As<CCommandEvent>().source.tag);
            return true;
        // A type without a case of its own is taken for an action.
        default:
            log.push_back(L"action " + std::to_wstring(static_cast<int>(event.As<CActionEvent>().actionId)));
            return true;
        }
    }

    bool Get(auto& event, auto convert)
    {
        // The check comes first because operator[] would add an empty value for an unknown tag,
        // and the next request for it would count as answered. Without a value the event stays as
        // it was and is reported as not handled.
        event.hasValue = values.contains(event.source.tag);
        if (event.hasValue)
            convert(event.value, values[event.source.tag]);
        return event.hasValue;
    }

    bool Set(auto& event, auto convert)
    {
        // Events that are no commit leave no trace in the log and count as not handled.
        if (event.isCommit) {
            log.push_back(event.source.tag + L"=" + convert(event.value));
            // Set after the log entry: a refused commit is logged like an accepted one.
            event.error = refusal;
        }
        return event.isCommit;
    }

    HICON GetIcon(IconId icon) const override
    {
        // These are shared system icons: the same id gives the same handle, so tests can compare
        // handles, and nobody has to destroy them.
        return icon == IconId::ValueNormal ? nullptr
                                           : LoadIconW(nullptr, icon == IconId::ValueInvalid ? IDI_ERROR : IDI_WARNING);
    }
    bool CanEdit() const override { return canEdit; }
    HWND GetViewParentWindow() const override { return top.Handle(); }
    RECT GetViewArea() const override { return {}; }
    IApplicationView* FindView(ViewId id) const override { return views.contains(id) ? views.at(id).get() : nullptr; }
    bool AddView(ViewId id, std::unique_ptr<IApplicationView> view) override
    {
        // If the id is taken, the view that is there stays, the new one is destroyed and the
        // result is false.
        return views.emplace(id, std::move(view)).second;
    }
    void RemoveView(ViewId id) override { views.erase(id); }
    void HideNavigationTree(bool hide) override { treeHidden = hide; }
    INavigationArea& GetNavigationArea() override { return *this; }

    NavigationItem& AddItem(ViewId id, std::wstring_view label, const NavigationItem* parent,
                            const NavigationItem*) override
    {
        // Items go to the end whatever place is asked for, and depth shows only as one "-" for
        // items with a parent.
        treeLabels.push_back((parent ? L"-" : L"") + std::wstring(label));
        // Only the id is filled in. The rest, such as the tag, is set by the caller through the
        // reference.
        return tree.emplace_back(NavigationItem{.viewId = id});
    }
    void DeleteAll() override
    {
        tree.clear();
        treeLabels.clear();
        // The pointer would otherwise refer to an item that was just destroyed.
        selected = nullptr;
    }
    bool SelectView(ViewId id) override
    {
        // Takes the first item with this id. If there is none, the selection stays and the result
        // is false.
        const auto found = std::ranges::find(tree, id, &NavigationItem::viewId);
        if (found != tree.end())
            selected = &*found;
        return found != tree.end();
    }
    // Needs at least one item, since front() of an empty list is undefined.
    void SelectRoot() override { selected = &tree.front(); }
    NavigationItem* GetSelectedEntry() override { return selected; }
    void SetViewStatus(ViewId id, StatusLevel level) override { viewStatus[id] = level; }
    void FocusTree() override {}

    // Of no concern to controls.
    MOCK_METHOD(NavigationItem*, FindEntryByTag, (std::wstring_view), (override));
    MOCK_METHOD(bool, DeleteItem, (const NavigationItem&), (override));
    MOCK_METHOD(void, DeleteChildren, (const NavigationItem&), (override));
    MOCK_METHOD(void, ExpandAll, (), (override));
    MOCK_METHOD(void, CollapseAll, (), (override));
    MOCK_METHOD(void, EnableStateIcons, (bool), (override));
    MOCK_METHOD(void, EnableTree, (bool), (override));
    MOCK_METHOD(void, ShowHelp, (), (override));
    MOCK_METHOD(void, ActivateView, (ViewId), (override));
    MOCK_METHOD(ViewId, GetActiveViewId, (), (const, override));
    MOCK_METHOD(void, RemoveAllViews, (), (override));
    MOCK_METHOD(void, ParseLayout, (std::wstring_view), (override));
    MOCK_METHOD(void, UpdateViewControls, (ViewId, std::wstring_view), (override));
    MOCK_METHOD(void, RefreshViewControl, (ViewId, std::wstring_view), (override));
    MOCK_METHOD(void, RefreshViewControls, (ViewId, int), (override));
    MOCK_METHOD(void, UpdateAllViewsAccess, (), (override));
    // gMock has no default for a returned reference, so a test that gets here has to set an action
    // first. The mocks that return values give zero, null or empty.
    MOCK_METHOD(IIdentificationArea&, GetIdentificationArea, (), (override));
    MOCK_METHOD(IToolbarArea&, GetToolbarArea, (), (override));
    MOCK_METHOD(IActionArea&, GetActionArea, (), (override));
    MOCK_METHOD(IStatusArea&, GetStatusArea, (), (override));
    MOCK_METHOD(void, HideActionArea, (bool), (override));
    MOCK_METHOD(void, HideToolbarArea, (bool), (override));
    MOCK_METHOD(bool, IsNavigationTreeHidden, (), (const, override));
    MOCK_METHOD(bool, SetSplitterPosition, (int), (override));
    MOCK_METHOD(std::wstring, GetUserLevel, (), (const, override));
    MOCK_METHOD(bool, IsPrivateDialogEnabled, (), (const, override));
    MOCK_METHOD(void, SetCloseAllowed, (bool), (override));
    MOCK_METHOD(bool, IsCloseAllowed, (), (const, override));
    MOCK_METHOD(void, SetNavigationLock, (bool), (override));
    MOCK_METHOD(bool, IsNavigationLocked, (), (const, override));
    MOCK_METHOD(void, FollowLeftWrites, (std::vector<LeftWrite>), (override));
    // The only control on its DTM
    bool HoldPositioner(const IApplicationView&, bool) override { return true; }
    bool IsPositionerHeldElsewhere() const override { return false; }
};

// Replaces the text key by key, as a user does.
inline void Type(win::Edit& edit, std::wstring_view text)
{
    // The first key replaces the selection. An empty text sends no key and therefore leaves the
    // old text in place.
    edit.SelectAll();
    for (const wchar_t character : text)
        edit.Send(WM_CHAR, character);
}

// Return is sent as key down and key up without a WM_CHAR, after the text has gone through the
// field's own filter and length limit.
inline void Enter(win::Edit& edit, std::wstring_view text)
{
    Type(edit, text);
    edit.Send(WM_KEYDOWN, VK_RETURN);
    edit.Send(WM_KEYUP, VK_RETURN);
}
