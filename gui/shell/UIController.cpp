#include "gui/shell/UIController.h"

#include "gui/generic/LayoutDescriptionParser.h"
#include "gui/shell/ControlAreas.h"
#include "gui/shell/EditModel.h"
#include "platform/com/Error.h"
#include "platform/xml/Xml.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::wstring_view kObserver = L"observer";

} // namespace

bool CPositionerHolds::IsHeldByAnotherThan(const void* control) const
{
    return std::ranges::any_of(m_controls, [&](const auto& run) { return run.second != control; });
}

CUIController::CUIController(ControlAreas& areas, const ITextResource& texts) : m_areas(areas), m_texts(texts)
{
    m_areas.navigation.SetUIController(this);
}

CUIController::~CUIController()
{
    Shutdown();
    m_areas.navigation.SetUIController(nullptr);
}

void CUIController::Stop() noexcept
{
    if (IApplicationView* view = FindView(m_activeViewId); view && view->IsActive())
        com::Guard([&] { view->Deactivate(); });
    m_editModel = nullptr;
}

void CUIController::Shutdown() noexcept
{
    Stop();
    RemoveAllViews();
}

bool CUIController::HandleEvent(CUIEventBase& event)
{
    return m_editModel && m_editModel->HandleEvent(event);
}

void CUIController::ShowHelp()
{
    if (m_editModel)
        m_editModel->ShowHelp();
}

void CUIController::OnUpdate(UpdateCode code, std::wstring_view text)
{
    if (code == UpdateCode::RequestDone || code == UpdateCode::RequestFailed || code == UpdateCode::RequestNotSent)
        OnLeftWriteEnded(code, text);
    if (code == UpdateCode::DtmInfo)
        OnDtmInfo(text);
    if (m_editModel)
        m_editModel->OnUpdate(code, text);
    if (IApplicationView* view = FindView(m_activeViewId); view && view->IsActive())
        view->OnNotification(code, text);
    // A run goes on while the user looks at other pages, and must be stopped with the line all the same.
    if (code == UpdateCode::CommunicationEnding)
        TellRunsNotShown(code, text);
}

void CUIController::TellRunsNotShown(UpdateCode code, std::wstring_view text) noexcept
{
    for (const auto& [viewId, view] : m_views) {
        if (!view->IsActive() && m_holds->IsHeldBy(view.get()))
            com::Guard([&] { view->OnNotification(code, text); });
    }
}

bool CUIController::HoldPositioner(const IApplicationView& run, bool held)
{
    if (!held) {
        m_holds->Release(&run);
        return true;
    }
    if (IsPositionerHeldElsewhere())
        return false;
    m_holds->Hold(&run, this);
    return true;
}

void CUIController::JoinHolds(const CUIController& other) noexcept
{
    LeaveHolds();
    m_holds = other.m_holds;
}

// A run that goes on while its page is not shown would be left to drive the valve with nobody to stop it: the control
// stops it as the line's end does before it goes.
void CUIController::LeaveHolds() noexcept
{
    TellRunsNotShown(UpdateCode::CommunicationEnding, {});
    m_holds->ReleaseAll(this);
    m_holds = std::make_shared<CPositionerHolds>();
}

void CUIController::FollowLeftWrites(std::vector<LeftWrite> writes)
{
    for (LeftWrite& write : writes)
        m_leftWrites.emplace(std::move(write.ticket), write.parameter);
}

// The page that sent such a write hears no more, and the user has moved on: the status bar outlives the pages, and the
// shared state learns what the positioner has taken before the active page hears of the end and shows it.
void CUIController::OnLeftWriteEnded(UpdateCode code, std::wstring_view ticket)
{
    const auto left = m_leftWrites.find(ticket);
    if (left == m_leftWrites.end())
        return;
    const std::optional<Param> parameter = left->second;
    m_leftWrites.erase(left);
    if (code == UpdateCode::RequestFailed)
        m_areas.status.SetText(m_texts.GetText(L"LEFT_WRITE_FAILED"));
    else if (code == UpdateCode::RequestNotSent)
        m_areas.status.SetText(m_texts.GetText(L"LEFT_WRITE_NOT_SENT"));
    else if (parameter && m_editModel)
        com::Guard([&] { m_editModel->OnWritten(*parameter); });
}

// An attribute that is missing or empty leaves its state as it is. Every exchange brings two of these, and they come
// into the same document: a new one costs as much as dozens of loads. All is read before anything is shown, for showing
// may let the next one in.
void CUIController::OnDtmInfo(std::wstring_view document)
{
    m_dtmInfo.Load(document);
    const xml::Node info = m_dtmInfo.Root();
    const std::wstring enabled = info.AttributeOr(L"isPrivateDialogEnabled");
    const std::wstring level = info.AttributeOr(L"userLevel");
    const std::wstring state = info.AttributeOr(L"state");
    const std::wstring dataSetState = info.AttributeOr(L"dataSetState");
    const std::wstring communicating = info.AttributeOr(L"isCommunicating");

    if (!enabled.empty())
        m_privateDialogs = enabled == L"1";
    if (!level.empty())
        SetUserLevel(level);
    if (!state.empty()) {
        m_areas.status.ShowState(state);
        if (m_editModel)
            m_editModel->OnDtmState(state);
    }
    if (!dataSetState.empty())
        m_areas.status.ShowDataSetState(dataSetState);
    if (!communicating.empty())
        m_areas.status.SetCommunicating(communicating == L"1");
}

void CUIController::ActivateView(ViewId viewId)
{
    if (!FindView(viewId)) {
        CViewRequestEvent request(viewId);
        HandleEvent(request);
    }
    IApplicationView* view = FindView(viewId);
    if (!view || !view->GetWindow().Handle())
        return;

    SwitchTo(viewId, *view);
    CViewActivatedEvent activated(m_activeViewId);
    HandleEvent(activated);
}

void CUIController::SwitchTo(ViewId viewId, IApplicationView& view)
{
    bool hadFocus = false;
    IApplicationView* const previous = FindView(m_activeViewId);
    if (previous) {
        win::Window& window = previous->GetWindow();
        hadFocus = window.HoldsFocus();
        if (hadFocus)
            window.Focus(); // a field commits its entry while its view is still active
        previous->Deactivate();
        if (previous == &view)
            window.Show(false);
    }

    m_activeViewId = viewId;
    m_areas.splitter.SetRightPane(view.GetWindow().Handle());
    {
        // Still hidden, a view draws none of what it changes as it starts: it is drawn once, as it is shown, which it
        // is even when it fails to start. The view that is left goes once the new one covers it, so that the window
        // system doesn't draw the empty pane first.
        struct ShownAtEnd {
            win::Window& window;
            win::Window* left;
            bool hadFocus;
            ~ShownAtEnd()
            {
                window.Show();
                if (hadFocus)
                    window.Focus();
                if (left != &window)
                    left->Show(false);
            }
        } const shown{view.GetWindow(), previous ? &previous->GetWindow() : &view.GetWindow(), hadFocus};
        view.Activate();
    }
}

IApplicationView* CUIController::FindView(ViewId viewId) const
{
    const auto found = m_views.find(viewId);
    return found != m_views.end() ? found->second.get() : nullptr;
}

HWND CUIController::GetActiveViewWindow() const
{
    IApplicationView* view = FindView(m_activeViewId);
    return view ? view->GetWindow().Handle() : nullptr;
}

HWND CUIController::GetViewParentWindow() const
{
    return m_areas.splitter.Handle();
}

RECT CUIController::GetViewArea() const
{
    return m_areas.splitter.RightPaneArea();
}

bool CUIController::AddView(ViewId viewId, std::unique_ptr<IApplicationView> view)
{
    return view && m_views.try_emplace(viewId, std::move(view)).second;
}

void CUIController::RemoveView(ViewId viewId)
{
    IApplicationView* view = FindView(viewId);
    if (view && view->IsActive())
        com::Guard([&] { view->Deactivate(); }); // it goes even if it fails
    if (const auto removed = m_views.extract(viewId)) {
        if (viewId == m_activeViewId)
            m_areas.splitter.SetRightPane(nullptr);
        removed.mapped()->GetWindow().Destroy();
    }
}

void CUIController::RemoveAllViews()
{
    while (!m_views.empty())
        RemoveView(m_views.begin()->first);
}

void CUIController::ParseLayout(std::wstring_view layoutDescription)
{
    if (!layoutDescription.empty())
        CLayoutDescriptionParser(*this, m_texts).Parse(layoutDescription);
}

void CUIController::UpdateViewControls(ViewId viewId, std::wstring_view controlData)
{
    if (IApplicationView* view = FindView(viewId))
        view->UpdateControls(controlData);
}

void CUIController::RefreshViewControl(ViewId viewId, std::wstring_view tag)
{
    if (IApplicationView* view = FindView(viewId))
        view->RefreshControl(tag);
}

void CUIController::RefreshViewControls(ViewId viewId, int controlId)
{
    for (const auto& [id, view] : m_views) {
        if (viewId == ViewId::None || id == viewId)
            view->RefreshControls(controlId);
    }
}

void CUIController::UpdateAllViewsAccess()
{
    m_areas.actions.EnableButton(ActionId::Apply, CanEdit());
    for (const auto& [id, view] : m_views)
        view->UpdateControlsAccess();
}

void CUIController::SetEditEnabled(bool enabled)
{
    if (std::exchange(m_editEnabled, enabled) != enabled)
        UpdateAllViewsAccess();
}

void CUIController::SetUserLevel(std::wstring_view level)
{
    if (std::exchange(m_userLevel, level) != level)
        UpdateAllViewsAccess();
}

bool CUIController::CanEdit() const
{
    return m_editEnabled && m_userLevel != kObserver;
}

IIdentificationArea& CUIController::GetIdentificationArea()
{
    return m_areas.identification;
}

IToolbarArea& CUIController::GetToolbarArea()
{
    return m_areas.toolbar;
}

INavigationArea& CUIController::GetNavigationArea()
{
    return m_areas.navigation;
}

IActionArea& CUIController::GetActionArea()
{
    return m_areas.actions;
}

IStatusArea& CUIController::GetStatusArea()
{
    return m_areas.status;
}

HICON CUIController::GetIcon(IconId icon) const
{
    return m_areas.icons.GetIcon(icon);
}

void CUIController::HideActionArea(bool hide)
{
    m_areas.actions.Show(!hide);
    m_areas.Layout();
}

void CUIController::HideToolbarArea(bool hide)
{
    m_areas.toolbar.Show(!hide);
    m_areas.Layout();
}

void CUIController::HideNavigationTree(bool hide)
{
    m_areas.splitter.HideLeftPane(hide);
    m_areas.toolbar.SetChecked(ActionId::ToggleNavigationTree, !hide);
}

bool CUIController::IsNavigationTreeHidden() const
{
    return m_areas.splitter.IsLeftPaneHidden();
}

bool CUIController::SetSplitterPosition(int position)
{
    return m_areas.splitter.SetPosition(position);
}
