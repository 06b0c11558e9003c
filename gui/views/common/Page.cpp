#include "gui/views/common/Page.h"

#include "common/Conversions.h"
#include "gui/views/common/RequestTracker.h"
#include "platform/com/Bstr.h"
#include "platform/com/Error.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "platform/window/Dialogs.h"

#include <algorithm>
#include <limits>

using namespace layout;

CStatusLine::CStatusLine(win::Window& parent, int id, const win::Rect& bounds)
    : Label(parent, id, {}, bounds, SS_CENTERIMAGE | SS_ENDELLIPSIS)
{}

void CStatusLine::SetText(std::wstring_view text)
{
    SetTextColor({});
    Label::SetText(text);
}

void CStatusLine::SetError(std::wstring_view text)
{
    SetTextColor(kErrorColor);
    Label::SetText(text);
}

CPage::CPage(const ViewContext& context)
    : CParameterView(context), m_requests(std::make_unique<CRequestTracker>(*this)),
      m_deviceChanges(context.device.deviceChanges)
{}

CPage::~CPage() = default;

void CPage::Activate()
{
    CParameterView::Activate();
    if (ContentSize() == win::Size{})
        FitContent(kMargin);

    const CBlockEvents activating(m_activating);
    if (std::exchange(m_deviceChanges, Device().deviceChanges) != Device().deviceChanges)
        com::Guard([&] { OnDeviceMayHaveChanged(); });
    OnActivate();
}

void CPage::Deactivate()
{
    com::Guard([&] { OnDeactivate(); });
    for (win::Timer& timer : m_timers)
        timer.Stop();
    LeaveRequests();
    if (std::exchange(m_locksNavigation, false))
        Controller().SetNavigationLock(false);
    ForbidClosing(false);
    if (!RunsOnWhenLeft())
        HoldPositioner(false);
    CParameterView::Deactivate();
}

void CPage::OnNotification(UpdateCode code, std::wstring_view text)
{
    com::Guard([&] {
        if (code == UpdateCode::ParameterChanged)
            OnParameter(Param{CConversions::to_long(text)});
        else if (code == UpdateCode::CommunicationEnding)
            OnCommunicationEnding();
        else if (code == UpdateCode::DeviceMayHaveChanged) {
            m_deviceChanges = Device().deviceChanges;
            OnDeviceMayHaveChanged();
        }
        OnUpdate(code, text);
    });
    m_requests->OnNotification(code, text);
}

win::Answer CPage::OnMessage(const win::Message& message)
{
    if (const win::Answer answer = m_requests->OnMessage(message))
        return answer;
    return CParameterView::OnMessage(message);
}

void CPage::UpdateControlsAccess()
{
    CParameterView::UpdateControlsAccess();
    if (IsActive())
        OnAccessChanged();
}

std::wstring CPage::Translate(std::wstring_view text) const
{
    return text.starts_with(L'{') ? Context().texts.GetText(text) : std::wstring(text);
}

bool CPage::GoTo(ViewId view) const
{
    return !Controller().IsNavigationLocked() && Controller().GetNavigationArea().SelectView(view);
}

double CPage::NumberOf(Param parameter) const
{
    return CConversions::to_double(TextOf(parameter));
}

int ClampedToInt(double number)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<double>(number, Limits::min(), Limits::max()));
}

int CPage::IntegerOf(Param parameter) const
{
    return ClampedToInt(NumberOf(parameter));
}

std::optional<std::wstring> CPage::SetValue(Param parameter, std::wstring_view value) const
{
    com::Bstr refusal;
    if (FAILED(Context().core.SetParameterValue(ToNumber(DataSet::Online), ToNumber(parameter), com::Bstr(value),
                                                refusal.Put())))
        return Translate(L"{VALUE_REFUSED_FAILURE}");
    if (!refusal.Text().empty())
        return refusal.Text();
    return {};
}

// The shell drops the queued reads right after it has activated a page, so what a page sends meanwhile must wait.
void CPage::Send(Requests requests, ResultHandler onResult, ProgressHandler onProgress)
{
    if (IsActive()) // only the active page hears the answers
        m_requests->Send(std::move(requests), std::move(onResult), std::move(onProgress), m_activating);
}

void CPage::Send(Request request, ResultHandler onResult, ProgressHandler onProgress)
{
    Send(Requests{std::move(request)}, std::move(onResult), std::move(onProgress));
}

void CPage::CancelRequests()
{
    m_requests->Cancel();
}

std::vector<Requests> CPage::CancelUnstartedRequests(const std::function<bool(const Requests&)>& which)
{
    return m_requests->CancelUnstarted(which);
}

void CPage::LeaveRequests()
{
    Controller().FollowLeftWrites(m_requests->WritesUnderWay());
    CancelRequests();
}

bool CPage::IsBusy() const
{
    return m_requests->IsBusy();
}

bool CPage::Post(const Request& request) const
{
    if (request.kind == Request::Kind::Set)
        return !SetValue(Param{request.id}, request.value);
    if (request.ChangesDevice() && WhyPositionerIsHeld())
        return false;
    const CoreCommand core(request);
    return Execute(core.command, core.text);
}

bool CPage::Execute(ViewCommand command, std::wstring_view text) const
{
    VARIANT_BOOL accepted = VARIANT_FALSE;
    return SUCCEEDED(Context().core.ExecuteCommand(ToNumber(DataSet::Online), ToNumber(command), com::Bstr(text),
                                                   &accepted)) &&
           accepted != VARIANT_FALSE;
}

std::wstring CPage::GetItem(std::wstring_view name) const
{
    com::Variant value;
    return SUCCEEDED(Context().services.GetItem(com::Bstr(name), value.Put())) ? value.ToText() : L"";
}

int CPage::GetNumberItem(std::wstring_view name) const
{
    const std::wstring text = GetItem(name);
    return text.empty() ? 0 : CConversions::to_int(text);
}

bool CPage::SetItem(std::wstring_view name, std::wstring_view value) const
{
    VARIANT_BOOL done = VARIANT_FALSE;
    return SUCCEEDED(Context().services.SetItem(com::Bstr(name), com::Variant(value), &done)) && done != VARIANT_FALSE;
}

int CPage::ShowMessage(std::wstring_view text, std::wstring_view caption, UINT flags) const
{
    return win::ShowMessage(Handle(), text, caption, flags);
}

std::optional<std::wstring> CPage::WhyPositionerIsHeld() const
{
    if (!Controller().IsPositionerHeldElsewhere())
        return std::nullopt;
    return Translate(L"{POSITIONER_HELD_ELSEWHERE}");
}

void CPage::LockNavigation(bool locked)
{
    if (std::exchange(m_locksNavigation, locked) == locked)
        return;
    // The user may have moved the tree's selection. Under the lock, moving it back doesn't activate the page anew.
    if (!locked)
        Controller().GetNavigationArea().SelectView(GetViewId());
    Controller().SetNavigationLock(locked);
}

void CPage::ForbidClosing(bool forbidden)
{
    if (std::exchange(m_forbidsClosing, forbidden) == forbidden)
        return;
    Controller().SetCloseAllowed(!forbidden);
    Controller().GetActionArea().EnableAllButtons(!forbidden);
}

win::Timer& CPage::AddTimer(win::Event onTick)
{
    return m_timers.emplace_back(*this, std::move(onTick));
}

win::Rect CPage::AddGroup(std::wstring_view title, const win::Rect& bounds)
{
    Add<win::GroupBox>(win::kNoId, title, bounds);
    return Inside(bounds);
}

win::Label& CPage::AddLabel(std::wstring_view text, const win::Rect& bounds, DWORD style, int id)
{
    return Add<win::Label>(id, text, bounds, style);
}

win::Button& CPage::AddButton(int id, std::wstring_view text, const win::Rect& bounds, std::wstring_view tip,
                              win::Event onClick, DWORD style)
{
    auto& button = Add<win::Button>(id, text, bounds, style);
    button.onClick = std::move(onClick);
    SetTip(button, tip);
    return button;
}

template <typename Input, typename MakeInput>
FieldRow<Input> CPage::AddRow(std::wstring_view label, const win::Rect& row, const RowOptions& options, int width,
                              MakeInput makeInput)
{
    const RowPlaces places = SplitRow(row, options.labelWidth, options.width != 0 ? options.width : width);
    const FieldRow<Input> added{AddLabel(label, places.label, SS_CENTERIMAGE),
                                Add<win::Picture>(win::kNoId, places.icon), makeInput(places.input),
                                AddLabel(options.unit, places.rest, SS_CENTERIMAGE)};
    SetTip(added.input, options.tip);
    return added;
}

EditRow CPage::AddEditRow(int id, std::wstring_view label, const win::Rect& row, const RowOptions& options)
{
    return AddRow<win::Edit>(label, row, options, kNumberWidth, [&](const win::Rect& bounds) -> win::Edit& {
        return Add<win::Edit>(id, L"", bounds, options.style);
    });
}

ListRow CPage::AddListRow(int id, std::wstring_view label, const win::Rect& row,
                          std::span<const std::wstring_view> entries, const RowOptions& options)
{
    return AddRow<win::ComboBox>(label, row, options, kListWidth, [&](const win::Rect& bounds) -> win::ComboBox& {
        auto& list = Add<win::ComboBox>(id, bounds, options.style);
        for (const std::wstring_view entry : entries)
            list.AddItem(entry);
        return list;
    });
}

void CPage::SetTip(const win::Window& window, std::wstring_view tip)
{
    if (!tip.empty())
        SetToolTip(window.Handle(), Translate(tip));
}
