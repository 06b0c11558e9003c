#pragma once

#include "common/UpdateCode.h"
#include "gui/base/StatusLevel.h"
#include "platform/window/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

class ILayoutManager;

namespace win {
class Window;
}

inline constexpr int kAllControls = -1;

// A page in the right pane. It gets its controller and creates its window, hidden, when it is constructed.
class IApplicationView {
public:
    virtual ~IApplicationView() = default;

    virtual win::Window& GetWindow() = 0;

    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // Only the active view is notified.
    virtual void OnNotification(UpdateCode code, std::wstring_view text) = 0;

    // The ListOfControls document for which the core answers the ControlData document that UpdateControls takes.
    virtual std::wstring GetListOfControls() const = 0;
    virtual void UpdateControls(std::wstring_view controlData) = 0;
    // The parameter whose id is the tag has changed.
    virtual void RefreshControl(std::wstring_view tag) = 0;
    virtual bool RefreshControls(int controlId) = 0;
    virtual void UpdateControlsAccess() = 0;

    virtual void SetToolTip(HWND control, std::wstring_view text) = 0;
    virtual void RemoveToolTip(HWND control) = 0;
    virtual void UpdateStatusLevel() = 0;
    virtual StatusLevel GetStatusLevel() const = 0;
};

class IApplicationViewLayout {
public:
    virtual ~IApplicationViewLayout() = default;

    virtual ILayoutManager* GetLayoutManager() const = 0;
    virtual void SetLayoutManager(std::unique_ptr<ILayoutManager> manager) = 0;
    // The size of the content; the view scrolls when its pane is smaller.
    virtual void SetViewSize(win::Size size) = 0;
};
