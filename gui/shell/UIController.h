#pragma once

#include "gui/base/TextResource.h"
#include "gui/base/UIController.h"
#include "platform/xml/Xml.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEditModel;
struct ControlAreas;

// The runs that hold the positioner of one DTM, whichever of its controls they run in.
class CPositionerHolds {
public:
    bool IsHeldByAnotherThan(const void* control) const;
    bool IsHeldBy(const void* run) const { return m_controls.contains(run); }
    void Hold(const void* run, const void* control) { m_controls[run] = control; }
    void Release(const void* run) { m_controls.erase(run); }
    void ReleaseAll(const void* control)
    {
        std::erase_if(m_controls, [&](const auto& run) { return run.second == control; });
    }

private:
    std::map<const void*, const void*> m_controls; // by run
};

// Owns the views of one control, shows one of them, and spreads events and the core's notifications.
class CUIController final : public IUIController {
public:
    CUIController(ControlAreas& areas, const ITextResource& texts);
    CUIController(const CUIController&) = delete;
    CUIController& operator=(const CUIController&) = delete;
    ~CUIController() override;

    void SetEditModel(CEditModel* model) { m_editModel = model; }
    void SetEditEnabled(bool enabled);
    void SetUserLevel(std::wstring_view level);
    void SetPrivateDialogEnabled(bool enabled) { m_privateDialogs = enabled; }
    void OnUpdate(UpdateCode code, std::wstring_view text);
    HWND GetActiveViewWindow() const;
    // Deactivates the active view and forgets the edit model.
    void Stop() noexcept;
    // Also destroys the views.
    void Shutdown() noexcept;

    bool HandleEvent(CUIEventBase& event) override;
    void ShowHelp() override;

    void ActivateView(ViewId viewId) override;
    ViewId GetActiveViewId() const override { return m_activeViewId; }
    IApplicationView* FindView(ViewId viewId) const override;
    HWND GetViewParentWindow() const override;
    RECT GetViewArea() const override;
    bool AddView(ViewId viewId, std::unique_ptr<IApplicationView> view) override;
    void RemoveView(ViewId viewId) override;
    void RemoveAllViews() override;
    void ParseLayout(std::wstring_view layoutDescription) override;

    void UpdateViewControls(ViewId viewId, std::wstring_view controlData) override;
    void RefreshViewControl(ViewId viewId, std::wstring_view tag) override;
    void RefreshViewControls(ViewId viewId, int controlId) override;
    void UpdateAllViewsAccess() override;

    IIdentificationArea& GetIdentificationArea() override;
    IToolbarArea& GetToolbarArea() override;
    INavigationArea& GetNavigationArea() override;
    IActionArea& GetActionArea() override;
    IStatusArea& GetStatusArea() override;
    HICON GetIcon(IconId icon) const override;

    void HideActionArea(bool hide) override;
    void HideToolbarArea(bool hide) override;
    void HideNavigationTree(bool hide) override;
    bool IsNavigationTreeHidden() const override;
    bool SetSplitterPosition(int position) override;

    bool CanEdit() const override;
    std::wstring GetUserLevel() const override { return m_userLevel; }
    bool IsPrivateDialogEnabled() const override { return m_privateDialogs; }
    void SetCloseAllowed(bool allowed) override { m_closeAllowed = allowed; }
    bool IsCloseAllowed() const override { return m_closeAllowed; }
    void SetNavigationLock(bool locked) override { m_navigationLocked = locked; }
    bool IsNavigationLocked() const override { return m_navigationLocked; }
    bool HoldPositioner(const IApplicationView& run, bool held) override;
    bool IsPositionerHeldElsewhere() const override { return m_holds->IsHeldByAnotherThan(this); }
    // The controls on one DTM share its holds. Joining them, or leaving, lets go of the holds of this control's runs,
    // and stops those that go on while their pages are not shown.
    void JoinHolds(const CUIController& other) noexcept;
    void LeaveHolds() noexcept;
    void FollowLeftWrites(std::vector<LeftWrite> writes) override;
    // Another control on the same DTM, which hears of their ends as well, takes over the writes that were left.
    void HandOverLeftWrites(CUIController& heir) noexcept { heir.m_leftWrites.merge(m_leftWrites); }

private:
    void OnDtmInfo(std::wstring_view document);
    void OnLeftWriteEnded(UpdateCode code, std::wstring_view ticket);
    void TellRunsNotShown(UpdateCode code, std::wstring_view text) noexcept;
    void SwitchTo(ViewId viewId, IApplicationView& view); // leaves the active view, then starts and shows this one

    ControlAreas& m_areas;
    const ITextResource& m_texts;
    CEditModel* m_editModel = nullptr;
    std::map<ViewId, std::unique_ptr<IApplicationView>> m_views;
    ViewId m_activeViewId = ViewId::None;
    std::wstring m_userLevel;
    bool m_editEnabled = false;
    bool m_privateDialogs = false;
    xml::Document m_dtmInfo;
    bool m_closeAllowed = true;
    bool m_navigationLocked = false;
    std::map<std::wstring, std::optional<Param>, std::less<>> m_leftWrites; // by ticket
    std::shared_ptr<CPositionerHolds> m_holds = std::make_shared<CPositionerHolds>();
};
