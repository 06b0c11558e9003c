#pragma once

#include "gui/base/ApplicationView.h"
#include "gui/base/TextResource.h"
#include "gui/base/UIController.h"
#include "gui/generic/controls/FdtControlBase.h"
#include "gui/generic/LayoutManager.h"
#include "platform/window/Controls.h"
#include "platform/window/Panel.h"

#include <map>
#include <memory>

// What every page has: a scrolling window, tooltips, help, and the parameter controls that it owns.
// An override of Activate calls this one first, an override of Deactivate calls it last.
class CApplicationViewBase : public win::Panel, public IApplicationView, public IApplicationViewLayout {
public:
    CApplicationViewBase(ViewId viewId, IUIController& controller, const ITextResource& texts);
    ~CApplicationViewBase() override;

    ViewId GetViewId() const { return m_site.viewId; }
    IUIController& Controller() const { return m_site.controller; }
    const ControlSite& Site() const { return m_site; }

    // False, and the control is dropped, when it is null or its id is taken.
    bool RegisterViewControl(std::unique_ptr<CFdtControlBase> control);
    CFdtControlBase* FindControl(int controlId) const;
    CFdtControlBase* FindControlByParameterId(std::wstring_view tag) const;
    // Every control's validator accepts what the control holds.
    bool AreInputsValid() const;

    win::Window& GetWindow() override { return *this; }
    bool IsActive() const override { return m_active; }
    void Activate() override;
    void Deactivate() override;
    void OnNotification(UpdateCode, std::wstring_view) override {}

    std::wstring GetListOfControls() const override;
    void UpdateControls(std::wstring_view controlData) override;
    void RefreshControl(std::wstring_view tag) override;
    bool RefreshControls(int controlId) override;
    void UpdateControlsAccess() override;

    void SetToolTip(HWND control, std::wstring_view text) override { m_toolTip->Set(control, text, m_tipOwner); }
    void RemoveToolTip(HWND control) override { m_toolTip->Remove(control); }
    std::wstring GetToolTip(HWND control) const { return m_toolTip->TextOf(control); }
    void UpdateStatusLevel() override;
    StatusLevel GetStatusLevel() const override { return m_statusLevel; }

    ILayoutManager* GetLayoutManager() const override { return m_layoutManager.get(); }
    void SetLayoutManager(std::unique_ptr<ILayoutManager> manager) override { m_layoutManager = std::move(manager); }
    void SetViewSize(win::Size size) override { SetContentSize(size); }

protected:
    win::Answer OnMessage(const win::Message& message) override;

private:
    ControlSite m_site;
    const HWND m_tipOwner; // this window, which may go before this object
    std::shared_ptr<win::ToolTip> m_toolTip;
    std::map<int, std::unique_ptr<CFdtControlBase>> m_controls;
    std::unique_ptr<ILayoutManager> m_layoutManager;
    StatusLevel m_statusLevel = StatusLevel::Normal;
    bool m_active = false;
};

// The page that the layout description parser fills.
class CGenericApplicationView final : public CApplicationViewBase {
public:
    using CApplicationViewBase::CApplicationViewBase;
};
