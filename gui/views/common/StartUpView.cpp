/*
 * Shows the progress of the first contact with the device and moves to the dashboard once the
 * device is known and its start-up data is read. Start resets the page and, after a delay,
 * ReadStartUpData asks for the start-up group, with a fallback to older requests. Meanwhile
 * OnParameter judges the device's identity from the arriving values, and MayGoOn combines that
 * verdict with each request's result. Enter is the one place where the state and the controls that
 * depend on it change.
 */
#include "gui/views/common/StartUpView.h"

#include "common/DeviceIdentity.h"
#include "gui/views/common/DeviceFacts.h"

#include <commctrl.h>

using namespace layout;
using namespace std::chrono_literals;

namespace {

enum : int {
    kMessageId = 856,
    kDeviceId = 860,
    kHintId = 862,
    kDeviceLabelId = 936,
    kProgressId = 939,
    kWaitId = 940,
    kRetryId = 966,
};

// The page gives up when the count exceeds this, so at the 16th message without an answer in
// between.
constexpr int kMostUnanswered = 15;
constexpr auto kFirstReadDelay = 1s;
constexpr auto kAnimationPeriod = 200ms;
constexpr int kProgressStep = 10;
constexpr int kProgressEnd = 100;

constexpr win::Rect kBox{kMargin, kMargin, 600, 220};

// Centres across the box, with `y` counted from its top: Centred(176, 240, 14) starts at x = 12 +
// (600 - 240) / 2 = 192 and y = 188.
constexpr win::Rect Centred(int y, int width, int height)
{
    return {kBox.x + (kBox.width - width) / 2, kBox.y + y, width, height};
}

constexpr win::Rect Line(int y, int height = kTextHeight)
{
    return Centred(y, Inside(kBox).width, height);
}

struct Display {
    std::wstring_view message;
    std::wstring_view hint;
};

// In the order of the states.
constexpr Display kDisplays[] = {
    {L"Communication is being established with the device.",
     L"This may take several minutes depending on the network architecture."},
    {L"Communication established.", L""},
    {L"DTM could not establish the communication with the device.",
     L"Make sure that the right device is connected and that it is powered."},
    {L"Device disconnected. Please connect the device to the network.", L""},
    {L"The device id is not valid, please connect to a Zarn HART device and try again.", L""},
};

} // namespace

CStartUpView::CStartUpView(const ViewContext& context)
    : CPage(context), m_wait(AddLabel(L"PLEASE WAIT", Line(28, kButtonSize.height), SS_CENTER, kWaitId)),
      m_message(AddLabel({}, Line(72), SS_CENTER, kMessageId)), m_hint(AddLabel({}, Line(94), SS_CENTER, kHintId)),
      m_deviceLabel(AddLabel(L"Device Id: ", Column(Line(128), 0, 2), SS_RIGHT, kDeviceLabelId)),
      m_device(AddLabel(L"Not Confirmed", Column(Line(128), 1, 2), 0, kDeviceId)),
      m_progress(Add<win::ProgressBar>(kProgressId, Centred(176, 240, 14), PBS_SMOOTH)),
      m_retry(
          AddButton(kRetryId, L"Retry", Centred(170, kButtonSize.width, kButtonSize.height), {}, [this] { Start(); })),
      m_firstRead(AddTimer([this] { ReadStartUpData(); })), m_animation(AddTimer([this] {
          // Runs from 0 to 100 in steps of 10 and then starts over, as (100 + 10) % 110 is 0. A
          // modulus of 100 would never show the full bar.
          m_progress.SetPosition((m_progress.Position() + kProgressStep) % (kProgressEnd + kProgressStep));
      }))
{
    AddGroup({}, kBox);
    m_wait.SetFont(win::FontStyle::Heading);
}

// The navigation tree stays disabled as long as this page is active; OnDeactivate enables it
// again, whether or not the start succeeded.
void CStartUpView::OnActivate()
{
    Controller().GetNavigationArea().EnableTree(false);
    Start();
}

void CStartUpView::OnDeactivate()
{
    Controller().GetNavigationArea().EnableTree(true);
}

void CStartUpView::Start()
{
    // Requests of an earlier attempt go first, so that their results can't change the state of the
    // new one. The device labels stay hidden until the device has told something about its
    // identity.
    CancelRequests();
    m_typeConfirmed = false;
    m_otherMaker = false;
    m_unanswered = 0;
    m_deviceLabel.Show(false);
    m_device.Show(false);
    Enter(State::Connecting);
    m_firstRead.StartOnce(kFirstReadDelay);
}

void CStartUpView::ReadStartUpData()
{
    Enter(State::Connecting);
    Send(Request::ReadGroup(Group::StartUp), [this](const RequestResult& result) {
        // These outcomes may only mean that the device doesn't know the group, so the older way is
        // tried. A lost connection or a silent core would stop that too, so MayGoOn shows them at
        // once.
        if (result.outcome == RequestOutcome::Refused || result.outcome == RequestOutcome::Failed ||
            result.outcome == RequestOutcome::NotTaken)
            ReadOlderStartUpData();
        else if (MayGoOn(result))
            HandOver();
    });
}

// Older positioners don't have the start-up group, and other devices have no groups at all.
void CStartUpView::ReadOlderStartUpData()
{
    // The type is read alone first, so the groups are requested only from a device that has been
    // confirmed.
    Send(Request::Read(Param::DeviceType), [this](const RequestResult& identity) {
        if (!MayGoOn(identity))
            return;
        Send({Request::ReadGroup(Group::DeviceInformation), Request::ReadGroup(Group::ProcessValues)},
             [this](const RequestResult& result) {
                 if (MayGoOn(result))
                     HandOver();
             });
    });
}

// If not, the page says why.
bool CStartUpView::MayGoOn(const RequestResult& result)
{
    // A failed request is reported as such even if the type isn't confirmed, since the type may
    // simply not have arrived. WrongDevice needs a successful read.
    if (!result)
        Enter(result.outcome == RequestOutcome::ConnectionLost ? State::Disconnected : State::Failed);
    else if (!m_typeConfirmed)
        Enter(State::WrongDevice);
    return result && m_typeConfirmed;
}

void CStartUpView::HandOver()
{
    // The animation stops first, or its next tick would move the bar away from its end.
    m_animation.Stop();
    m_progress.SetPosition(kProgressEnd);
    Device().startUpReadAt = Device().deviceChanges;
    GoTo(Device().defaultDashboardViewId);
    Controller().HideNavigationTree(false);
    Controller().GetNavigationArea().ExpandAll();
}

void CStartUpView::OnParameter(Param parameter)
{
    m_unanswered = 0;
    if (parameter == Param::DeviceType || parameter == Param::ManufacturerId) {
        // Another maker may give its device the same type. Only the device's answer of who it is brings the maker,
        // together with the type, so a type that the start-up group brings alone still counts.
        if (parameter == Param::DeviceType)
            m_typeConfirmed = IntegerOf(parameter) == kPositionerDeviceType;
        else
            m_otherMaker = IntegerOf(parameter) != kZarnManufacturerId;
        // The two values may come in either order. A matching type followed by a foreign maker
        // gives true && !true, so the confirmation is withdrawn; if the foreign maker comes first,
        // `m_otherMaker` remembers it and the type can't confirm.
        m_typeConfirmed = m_typeConfirmed && !m_otherMaker;
        m_device.SetText(m_typeConfirmed ? L"Zarn - Confirmed" : L"Not Valid");
        m_deviceLabel.Show();
        m_device.Show();
    } else if (parameter == Param::SerialNumber && IsBusy()) {
        // Only while requests are under way, so a serial number that arrives at another time
        // doesn't restart the progress display.
        Enter(State::Established);
    }
    NoteDeviceFact(*this, parameter);
}

void CStartUpView::OnUpdate(UpdateCode code, std::wstring_view text)
{
    if (code == UpdateCode::DtmInfo)
        OnDtmInfo(text);
    else if (code == UpdateCode::GroupRead || code == UpdateCode::ResponseCodeInfo)
        m_unanswered = 0;
}

void CStartUpView::OnDtmInfo(std::wstring_view document)
{
    const xml::Node info = xml::Document::Parse(document).Root();
    const std::wstring state = info.AttributeOr(L"state");
    const bool hasFailed = m_state == State::Failed || m_state == State::Disconnected;
    if (state == L"Online" && hasFailed)
        IsBusy() ? Enter(State::Connecting) : Start();
    else if (state == L"CommunicationSet" && !hasFailed && !m_firstRead.IsRunning()) // before that, nothing was tried
        Enter(State::Failed);

    // The count rises only for messages that tell about communication while a request is open.
    // Giving up changes just the display: the requests go on, and a late success still leads to
    // the dashboard.
    if (!info.AttributeOr(L"isCommunicating").empty() && IsBusy() && ++m_unanswered > kMostUnanswered) {
        m_unanswered = 0;
        Enter(State::Failed);
    }
}

void CStartUpView::Enter(State state)
{
    m_state = state;
    const bool working = state == State::Connecting || state == State::Established;
    // The state is the index into `kDisplays`, so a new state needs its entry at the same
    // position.
    m_message.SetText(kDisplays[ToNumber(state)].message);
    m_hint.SetText(kDisplays[ToNumber(state)].hint);
    m_wait.Show(state == State::Connecting);
    m_progress.Show(working);
    // The button and the progress bar share the same place in the box, so exactly one of them is
    // shown.
    m_retry.Show(!working);
    working ? m_animation.Start(kAnimationPeriod) : m_animation.Stop();
}
