#pragma once

#include "common/Param.h"
#include "gui/base/ApplicationView.h"
#include "gui/base/Areas.h"
#include "gui/base/IconId.h"
#include "gui/base/UIEvents.h"
#include "gui/base/ViewId.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A write that a page leaves under way: the ticket of its request, and the parameter that it writes, if it writes one.
struct LeftWrite {
    std::wstring ticket;
    std::optional<Param> parameter;
};

// The hub of one control's user interface. It and its areas outlive every view.
class IUIController {
public:
    virtual ~IUIController() = default;

    // Passes the event to the edit model; true when that handled it.
    virtual bool HandleEvent(CUIEventBase& event) = 0;
    virtual void ShowHelp() = 0; // of the active view

    // Creates the view when it is first wanted. The tree doesn't follow: see INavigationArea::SelectView.
    virtual void ActivateView(ViewId viewId) = 0;
    virtual ViewId GetActiveViewId() const = 0;
    virtual IApplicationView* FindView(ViewId viewId) const = 0;
    virtual HWND GetViewParentWindow() const = 0;
    // Where a view is shown in that window, in pixels.
    virtual RECT GetViewArea() const = 0;
    // False, and the view is dropped, when the id is taken.
    virtual bool AddView(ViewId viewId, std::unique_ptr<IApplicationView> view) = 0;
    virtual void RemoveView(ViewId viewId) = 0;
    virtual void RemoveAllViews() = 0;
    virtual void ParseLayout(std::wstring_view layoutDescription) = 0;

    virtual void UpdateViewControls(ViewId viewId, std::wstring_view controlData) = 0;
    virtual void RefreshViewControl(ViewId viewId, std::wstring_view tag) = 0;
    virtual void RefreshViewControls(ViewId viewId, int controlId) = 0; // ViewId::None: of every view
    virtual void UpdateAllViewsAccess() = 0;

    virtual IIdentificationArea& GetIdentificationArea() = 0;
    virtual IToolbarArea& GetToolbarArea() = 0;
    virtual INavigationArea& GetNavigationArea() = 0;
    virtual IActionArea& GetActionArea() = 0;
    virtual IStatusArea& GetStatusArea() = 0;
    // Null when the icon library is missing. The icon stays the controller's.
    virtual HICON GetIcon(IconId icon) const = 0;

    virtual void HideActionArea(bool hide) = 0;
    virtual void HideToolbarArea(bool hide) = 0;
    virtual void HideNavigationTree(bool hide) = 0;
    virtual bool IsNavigationTreeHidden() const = 0;
    virtual bool SetSplitterPosition(int position) = 0; // true when it changed

    // The user is no observer, and the core locked the data set for this control.
    virtual bool CanEdit() const = 0;
    virtual std::wstring GetUserLevel() const = 0;
    virtual bool IsPrivateDialogEnabled() const = 0;

    // Off while a calibration runs: the frame's request to release the control is refused.
    virtual void SetCloseAllowed(bool allowed) = 0;
    virtual bool IsCloseAllowed() const = 0;

    // On while an upload or a time synchronisation runs: the user can't leave the active view.
    virtual void SetNavigationLock(bool locked) = 0;
    virtual bool IsNavigationLocked() const = 0;

    // A test or a calibration that a page of this control runs holds the positioner, until the page lets it go or the
    // control leaves the DTM. Meanwhile the other controls on the same DTM send nothing that changes the device, and
    // the page hears of the end of the line though it is not shown. HoldPositioner answers false, and holds nothing,
    // while a run of another control holds it.
    virtual bool HoldPositioner(const IApplicationView& run, bool held) = 0;
    virtual bool IsPositionerHeldElsewhere() const = 0;

    // The writes that a page leaves under way: the status bar tells of those that fail, and the shared device state
    // takes what those that succeed have written, as the page would have done.
    virtual void FollowLeftWrites(std::vector<LeftWrite> writes) = 0;
};
