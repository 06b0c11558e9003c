// Random use of the pages while the line fails.

#include "common/ToNumber.h"
#include "gui/base/ViewId.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/soak/Damage.h"
#include "tools/soak/Trials.h"

#include <commctrl.h>

#include <algorithm>

namespace soak {
namespace {

using namespace std::chrono_literals;
using Handling = frame::HartChannel::Handling;
namespace fault = positioner::fault;

// Plays two users, each with a positioner of its own, who click, type, change pages and wait at
// random while their lines go bad. A spell begins on a sound line and draws a fault, which Act
// switches on at some point and Transmit or the channel's options then apply to the exchanges.
// After the actions both lines are restored, and Recover must get each station off its page. Now
// and then, and at the end, Inspect goes through the whole tree on a sound line. Both stations
// share one run, and with it the random numbers, and one dialog responder.
constexpr int kActionsPerSpell = 24;
// Counted in steps of the run, each of which is a spell of 24 actions for both stations together,
// so 960 actions lie between two inspections.
constexpr int kSpellsPerInspection = 40;
constexpr int kInService = 240;
constexpr int kOutOfService = 241;

// These refuse to be closed while they apply, because half an alarm configuration is worse than none.
constexpr ViewId kAlarmSettings[] = {ViewId::AlarmEnablingConfiguration, ViewId::DigitalOutputAlarmConfiguration,
                                     ViewId::DigitalOutputAlarmConfigurationOptimized,
                                     ViewId::DiagnosticAlarmConfiguration};

// These refuse while they run, and may need the user to end.
constexpr ViewId kCalibrationsAndTests[] = {
    ViewId::AutomaticCalibration,   ViewId::SetpointCalibration,
    ViewId::TransmitterCalibration, ViewId::SmallStepTest,
    ViewId::MultiStepTest,          ViewId::RampTest,
    ViewId::PartialStrokeTest,      ViewId::PressureSensorCalibration,
};

// The values index kLineNames, so both must keep the same order, and kCount must stay last because
// it bounds the random choice. Failing is set through the channel's options in SetLine, while the
// other faults are applied to single exchanges in Transmit.
enum class Line { Sound, Garbling, Delaying, Aborting, Refusing, Noisy, Failing, Dropping, kCount };
constexpr const char* kLineNames[] = {"sound",    "garbling", "delaying", "aborting",
                                      "refusing", "noisy",    "failing",  "dropping"};

bool IsUsable(HWND window)
{
    // A child of a disabled window still reports itself as enabled, though it gets no input, so
    // each level above is asked too. IsWindowVisible takes the parents into account by itself, and
    // it is false for a null window.
    for (HWND level = window; level; level = GetParent(level)) {
        if (!IsWindowEnabled(level))
            return false;
    }
    return IsWindowVisible(window);
}

// A scroll bar would wait for the real mouse.
bool TakesInput(HWND window)
{
    // The type of a button is a number in the low bits of the style and not a set of flags, so it
    // is masked out and compared as a whole.
    const bool isGroupBox =
        frame::IsOfClass(window, WC_BUTTONW) && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
    return IsUsable(window) && !isGroupBox && !frame::IsOfClass(window, WC_STATICW) &&
           !frame::IsOfClass(window, WC_SCROLLBARW) && !frame::IsOfClass(window, WC_HEADERW);
}

// One DTM, its line and its user.
class Station {
public:
    Station(Run& run, positioner::Profile profile, std::string name)
        : m_run(run), m_name(std::move(name)), m_bench({.profile = profile})
    {
        m_bench.dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
        // The device keeps a pointer to this object, so a Station must stay where it was
        // constructed.
        m_bench.device.Inject([this](const auto& serve) { return Transmit(serve); });
        m_pages = m_bench.Start().TreePages();
    }

    void BeginSpell()
    {
        m_line = Line::Sound;
        if (!m_run.OneIn(4)) {
            Select(m_run.Pick(m_pages));
            m_bench.Advance(m_run.OneIn(3) ? 0s : 3s, 1s);
        }
        // Draws from 0 to 7. As 0 is Sound, about one spell in eight has no fault at all. The
        // fault is only chosen here and takes effect when Act calls SetLine.
        m_nextLine = static_cast<Line>(m_run.Below(ToNumber(Line::kCount)));
        m_run.Count(std::string("lines ") + kLineNames[ToNumber(m_nextLine)]);
    }

    void Act(frame::DialogResponder& dialogs)
    {
        // Tried before each action, so the fault may come at the first one, later or not at all.
        // When it is set again, the random options of the channel are drawn anew.
        if (m_run.OneIn(5))
            SetLine(m_nextLine);
        // Of a hundred actions, about 62 operate a control, 26 let time pass, 5 select a page, 3
        // change the plant and 4 close and reopen the view.
        const std::size_t percent = m_run.Below(100);
        if (percent < 62)
            Operate(dialogs);
        else if (percent < 88)
            LetTimePass();
        else if (percent < 93)
            Select(m_run.Pick(m_pages));
        else if (percent < 96)
            ChangeThePlant();
        else
            Reopen();
        m_run.Count("actions");

        // The next action comes in the middle of this one's requests, or after them.
        const auto pause = std::chrono::milliseconds(m_run.Below(10));
        // The condition is never true, so this is a plain wait of 0 to 9 ms. On a dropping line an
        // answer may never come, so Settle isn't called there.
        if (m_line == Line::Dropping || m_run.OneIn(2))
            static_cast<void>(frame::WaitUntil([] { return false; }, pause));
        else
            m_bench.Settle();
    }

    void RestoreLine() { SetLine(Line::Sound); }

    // Whatever the page was doing must end, so that the user can leave it.
    void Recover(frame::DialogResponder& dialogs)
    {
        constexpr int kAttempts = 60;
        m_bench.dtm.Frame().calls.clear();
        m_bench.channel->TakeTraffic();
        const int page = Page();
        // Always a page other than the present one, so the loop below runs at least once.
        const int other = ToNumber(page == ToNumber(ViewId::Calibration) ? ViewId::Configuration : ViewId::Calibration);
        // The first attempt lets no time pass, and each of the other 59 advances by 10 s. A page
        // thus has about 590 s of the bench's time to end what it does before it counts as dead.
        for (int attempt = 0; Page() != other; ++attempt) {
            m_run.Require(attempt < kAttempts, "the page is dead: " + Texts());
            Doing("recovering");
            m_bench.Advance(attempt ? 10s : 0s, 5s);
            // Asked after the time has passed, since the page may have ended its work or changed
            // meanwhile.
            const bool needsTheUser = IsCalibrationOrTest() || Page() == ToNumber(ViewId::StartUp);
            if (attempt > 0 && needsTheUser)
                PushAnyButton(dialogs);
            // Does nothing while the tree is disabled, which is why the loop asks for the page
            // again instead of relying on this call.
            Select(other);
            m_bench.Settle();
        }
    }

    // Every page opens, has its requests answered and lets the user go on. These are the pages of the tree as it
    // stands: a control that started on a bad line may not have learned of the device's faster commands, and then
    // shows the standard pages in place of the optimised ones.
    void Inspect(frame::DialogResponder& dialogs)
    {
        for (const int page : m_bench.Start().TreePages()) {
            Doing("inspecting page " + std::to_string(page));
            m_bench.ShowPage(page);
            m_bench.Advance(3s, 3s);
            // An abort sent by the DTM counts as an error here, because the line has been sound
            // since before the inspection.
            for (const frame::HartRequest& request : m_bench.channel->Requests()) {
                const bool isServed = request.kind != frame::HartRequest::Kind::Abort;
                m_run.Require(isServed, "the DTM aborts a sound connection");
            }
            m_run.Require(m_bench.channel->IsConnected(), "the DTM stays offline on a sound line");
            Recover(dialogs);
            m_run.Count("pages inspected");
        }
        // Recover has left the view on Calibration or Configuration. Neither is among the pages
        // that may refuse, so here a refusal is an error. The list of pages is then taken from a
        // new start, as the tree may have changed.
        m_run.Require(m_bench.CloseView(), "the control can't be closed");
        m_pages = m_bench.Start().TreePages();
    }

    frame::DialogResponder& Dialogs() { return m_bench.dialogs; }

private:
    int Page() { return m_bench.GetView().PageId(); }
    bool IsCalibrationOrTest() { return std::ranges::count(kCalibrationsAndTests, ViewId{Page()}) != 0; }

    // Names the page as it is at the time of the call, so it has to come before the action that
    // may change it.
    void Doing(const std::string& activity)
    {
        m_run.Doing(m_name + ", page " + std::to_string(Page()) + ", line " + kLineNames[ToNumber(m_line)] + ": " +
                    activity);
    }

    std::string Texts()
    {
        std::wstring texts;
        for (const std::wstring& text : frame::TextsIn(m_bench.GetView().Page()))
            texts += text + L"|";
        return Printable(texts);
    }

    void SetLine(Line line)
    {
        constexpr Handling kFailures[] = {Handling::Refuse, Handling::Fail, Handling::CommunicationError};
        m_line = line;
        // For lines other than Failing both options become Serve, so a call with Sound also takes
        // back an earlier failure. When connect isn't given the failure, the DTM can connect and
        // fails only at the exchanges. Whether the answer comes inside the call is drawn for each
        // line, the sound one included.
        auto& options = m_bench.channel->options;
        options.exchange = line == Line::Failing ? m_run.Pick(kFailures) : Handling::Serve;
        options.connect = m_run.OneIn(2) ? options.exchange : Handling::Serve;
        options.answerInsideCall = m_run.OneIn(4);
    }

    positioner::Reply Transmit(const std::function<positioner::Reply()>& serve)
    {
        // Even a bad line serves about half of the exchanges properly, so the DTM meets faults in
        // the middle of a sequence and not just at its start.
        if (m_line == Line::Sound || m_run.OneIn(2))
            return serve();
        switch (m_line) {
        case Line::Delaying:
            return fault::Delay(std::chrono::milliseconds(m_run.Below(200)))(serve);
        case Line::Aborting:
            return fault::Abort()(serve);
        case Line::Refusing:
            // Below starts at 0, so the 1 keeps the code from being 0, which in HART stands for
            // success.
            return fault::ResponseCode(static_cast<std::uint8_t>(1 + m_run.Below(positioner::kNotImplemented)))(serve);
        case Line::Noisy:
            return fault::CommunicationStatus()(serve);
        case Line::Dropping:
            return (m_run.OneIn(2) ? fault::Silence() : fault::LostAnswer())(serve);
        // Garbling ends up here: the device answers as usual and the reply is harmed afterwards.
        default:
            positioner::Reply reply = serve();
            Damage(m_run, reply);
            return reply;
        }
    }

    void Select(int page)
    {
        Doing("selecting page " + std::to_string(page));
        frame::View& view = m_bench.GetView();
        // m_pages may be older than the tree that is shown, so the page must still be in it.
        // Otherwise the call has no effect, and callers can't take the change for granted.
        if (IsUsable(view.Tree()) && std::ranges::count(view.TreePages(), page) != 0)
            view.SelectPage(page);
    }

    void LetTimePass()
    {
        // 2 s stands here twice, so it is picked in two cases out of six.
        constexpr std::chrono::milliseconds kTimes[] = {300ms, 1s, 2s, 2s, 5s, 12s};
        const auto time = m_run.Pick(kTimes);
        Doing("waiting " + std::to_string(time.count()) + " ms");
        // On a dropping line the clock of the device and the timers of the window are moved
        // directly, and the bench isn't asked to advance.
        if (m_line != Line::Dropping)
            return m_bench.Advance(time, time);
        m_bench.device.Advance(time);
        win::AdvanceTimers(GetAncestor(m_bench.GetView().Window(), GA_ROOT), time);
    }

    void ChangeThePlant()
    {
        constexpr int kAlarmCodes = 88;
        Doing("changing the plant");
        m_bench.device.Set("LoopPercent", static_cast<double>(m_run.Below(100)));
        // The two codes are drawn separately, so mostly one alarm is raised and another cleared,
        // and alarms pile up over the spells. If both are the same, the alarm is gone again at
        // once.
        m_bench.device.RaiseAlarm(static_cast<std::uint8_t>(m_run.Below(kAlarmCodes)));
        m_bench.device.ClearAlarm(static_cast<std::uint8_t>(m_run.Below(kAlarmCodes)));
    }

    void Reopen()
    {
        Doing("closing");
        if (!m_bench.CloseView()) {
            // The view is still open after a refusal, so Page tells which page refused. On a page
            // in neither list the refusal fails the run.
            const bool mayRefuse = IsCalibrationOrTest() || std::ranges::count(kAlarmSettings, ViewId{Page()}) != 0;
            m_run.Require(mayRefuse, "the control can't be closed: " + Texts());
            return m_run.Count("closings refused");
        }
        m_run.Count("closings");
        // Changed only while the view is closed, so the new one starts with it. After a refusal
        // the mode stays as it was.
        m_bench.device.Set("ServiceMode", m_run.OneIn(4) ? kInService : kOutOfService);
        m_bench.OpenView();
    }

    std::vector<HWND> Controls()
    {
        const HWND page = m_bench.GetView().Page();
        // Collected anew for each action, because the one before may have destroyed or disabled
        // some of these windows. With no page open the list is empty and the action does nothing.
        std::vector<HWND> controls = page ? frame::Descendants(page) : std::vector<HWND>{};
        std::erase_if(controls, [](HWND window) { return !TakesInput(window); });
        return controls;
    }

    std::vector<HWND> PushButtons()
    {
        std::vector<HWND> buttons = Controls();
        // BS_PUSHBUTTON is 0 and BS_DEFPUSHBUTTON is 1, while check boxes, radio buttons and the
        // other types have higher numbers and drop out.
        std::erase_if(buttons, [](HWND window) {
            return !frame::IsOfClass(window, WC_BUTTONW) ||
                   (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) > BS_DEFPUSHBUTTON;
        });
        return buttons;
    }

    void PushAnyButton(frame::DialogResponder& dialogs)
    {
        if (const std::vector<HWND> buttons = PushButtons(); !buttons.empty())
            Push(m_run.Pick(buttons), dialogs);
    }

    // A question is mostly answered with yes. A file dialog is cancelled.
    void Push(HWND button, frame::DialogResponder& dialogs)
    {
        // Read before the click, which may destroy the button.
        const std::wstring text = frame::TextOf(button);
        Doing("clicking " + Printable(text) + " (" + std::to_string(GetDlgCtrlID(button)) + ")");
        if (text.find(L"Save") == text.npos && text.find(L"Load") == text.npos && !m_run.OneIn(4))
            dialogs.answers = {IDYES};
        frame::Click(button);
        // An answer that no question has used must not be left for a later one, perhaps of the
        // other station.
        dialogs.answers.clear();
        dialogs.seen.clear();
    }

    void Operate(frame::DialogResponder& dialogs)
    {
        const std::vector<HWND> controls = Controls();
        // Half of the actions choose among the push buttons alone. The other half choose among all
        // controls, buttons included, so a few buttons on a page full of fields still get their
        // share.
        if (controls.empty() || m_run.OneIn(2))
            return PushAnyButton(dialogs);

        const HWND control = m_run.Pick(controls);
        const std::string id = std::to_string(GetDlgCtrlID(control));
        // Includes check boxes and radio buttons, which PushAnyButton leaves out.
        if (frame::IsOfClass(control, WC_BUTTONW)) {
            Push(control, dialogs);
        } else if (frame::IsOfClass(control, WC_EDITW)) {
            const std::wstring text = m_run.OneIn(2) ? HostileValue(m_run) : std::to_wstring(m_run.Below(100));
            Doing("typing " + Printable(text) + " into " + id);
            // Only the first 40 characters go into the field, though the note above has the whole
            // text.
            m_run.OneIn(2) ? frame::Enter(control, text.substr(0, 40)) : frame::Type(control, text.substr(0, 40));
        } else if (frame::IsOfClass(control, WC_COMBOBOXW)) {
            Doing("choosing in " + id);
            ChooseAny(control);
        } else {
            Doing("pointing at " + id);
            const POINT from = PointIn(control);
            m_run.OneIn(2) ? frame::DoubleClick(control, from) : frame::Drag(control, from, PointIn(control));
        }
    }

    void ChooseAny(HWND comboBox)
    {
        const std::size_t index = m_run.Below(SendMessageW(comboBox, CB_GETCOUNT, 0, 0));
        const LRESULT length = SendMessageW(comboBox, CB_GETLBTEXTLEN, index, 0);
        // The length is CB_ERR, which is -1, if there is no such entry, and 0 if the entry has no
        // text. In both cases the box is left alone.
        if (length <= 0)
            return;
        std::wstring entry(length, L' ');
        // The message also writes a terminating null. It lands behind the last character, where
        // the string keeps its own, so length characters are enough.
        SendMessageW(comboBox, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry.data()));
        frame::Choose(comboBox, entry);
    }

    POINT PointIn(HWND window)
    {
        RECT area{};
        GetClientRect(window, &area);
        // A client area starts at 0,0, so right and bottom are its width and height, and the point
        // lies inside it.
        return {static_cast<LONG>(m_run.Below(area.right)), static_cast<LONG>(m_run.Below(area.bottom))};
    }

    Run& m_run;
    const std::string m_name;
    Line m_line = Line::Sound;
    Line m_nextLine = Line::Sound;
    // Declared after the members that Transmit uses, so it is destroyed before them and an
    // exchange during its end still finds them.
    frame::Bench m_bench;
    std::vector<int> m_pages;
};

} // namespace

void UsePages(Run& run)
{
    Station current(run, positioner::Profile::Current, "current positioner");
    Station older(run, positioner::Profile::Older, "older positioner");
    Station* const stations[] = {&current, &older};
    frame::DialogResponder& dialogs = older.Dialogs(); // the thread's last one answers for both

    while (run.Next()) {
        for (Station* station : stations)
            station->BeginSpell();
        for (int action = 0; action < kActionsPerSpell; ++action)
            run.Pick(stations)->Act(dialogs);
        // Both lines are sound before the first station recovers, since Recover takes a page that
        // can't be left for dead.
        for (Station* station : stations)
            station->RestoreLine();
        for (Station* station : stations)
            station->Recover(dialogs);
        if (run.Step() % kSpellsPerInspection == 0)
            run.Pick(stations)->Inspect(dialogs);
    }
    // Even a run of fewer than 40 spells thus ends with both stations inspected.
    for (Station* station : stations)
        station->Inspect(dialogs);
}

} // namespace soak
