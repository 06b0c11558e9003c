/*
 * Runs a DTM, a simulated positioner and the user interface on one thread, and moves time for them
 * in steps. The constructors start the DTM and collect the message windows whose timers are to be
 * held. AdvanceUntil then moves the devices' clocks, ticks those timers and settles, over and
 * over. Two benches on one line point to each other, so settling or advancing either one covers
 * both.
 */
#include "tools/frame/Bench.h"

#include "platform/com/Error.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "platform/window/Timer.h"
#include "tools/frame/Pump.h"

#include <algorithm>
#include <stdexcept>

namespace frame {

Bench::Bench(const BenchOptions& options)
    : device(options.profile), channel(com::Make<HartChannel>(device)), m_patience(options.patience),
      m_realTime(options.realTime),
      m_window({.style = WS_POPUP | WS_CLIPCHILDREN, .bounds = {0, 0, kViewSize.width, kViewSize.height}})
{
    // Only windows that appear between this snapshot and the call to HoldTimersOfNewWindows are
    // added as new.
    const std::vector<HWND> others = win::MessageWindows();
    if (options.configured) {
        dtm.StartNew(options.userLevel);
        dtm.Connect(channel.Get());
    } else {
        dtm.Create();
    }
    HoldTimersOfNewWindows(others);
    if (m_realTime)
        device.RunClock();
}

Bench::Bench(Bench& line, std::uint8_t address, const BenchOptions& options)
    : device(options.profile), channel(line.channel), m_patience(options.patience), m_realTime(options.realTime),
      m_window({.style = WS_POPUP | WS_CLIPCHILDREN, .bounds = {0, 0, kViewSize.width, kViewSize.height}}),
      m_beside(&line), m_addressOnASharedLine(address)
{
    // Both benches of a pair have m_beside set, so neither of them can take a third.
    if (line.m_beside)
        throw std::logic_error("A line takes two benches at most");
    line.m_beside = this;
    // The handler captures this bench, so the destructor has to remove it from the shared channel
    // before the device goes.
    channel->AddDevice(address, [this](std::uint8_t command, std::span<const std::uint8_t> request) {
        return device.Exchange(command, request);
    });
    const std::vector<HWND> others = win::MessageWindows();
    dtm.StartNew(options.userLevel);
    dtm.Connect(channel.Get());
    dtm.MoveTo(std::to_wstring(address));
    HoldTimersOfNewWindows(others);
    if (m_realTime)
        device.RunClock();
}

// This bench's positioner leaves the line once its DTM has let go of it.
Bench::~Bench()
{
    if (m_beside)
        m_beside->m_beside = nullptr;
    // A bench with its own line leaves the rest to its members, which go in reverse order of
    // declaration: the view, the window, the DTM, the channel, then the device.
    if (!m_addressOnASharedLine)
        return;
    m_view.reset();
    // Disconnect throws when the DTM refuses, and an exception that leaves a destructor ends the
    // program.
    if (dtm.IsConnected())
        com::Guard([&] { dtm.Disconnect(); });
    channel->RemoveDevice(*m_addressOnASharedLine);
}

std::vector<Bench*> Bench::Benches()
{
    if (m_beside)
        return {this, m_beside};
    return {this};
}

void Bench::Configure(std::wstring_view userLevel)
{
    const std::vector<HWND> others = win::MessageWindows();
    dtm.Configure(userLevel);
    dtm.Connect(channel.Get());
    HoldTimersOfNewWindows(others);
}

// The window of the user interface stays the last, whose timers tick after those of the DTM.
void Bench::HoldTimersOfNewWindows(const std::vector<HWND>& others)
{
    // Taken out here and put back at the end: with A and the bench's window W listed, a new window
    // B makes the order A, B, W.
    std::erase(m_timerOwners, m_window.Handle());
    for (const HWND window : win::MessageWindows()) {
        if (std::ranges::count(others, window) == 0 && std::ranges::count(m_timerOwners, window) == 0)
            m_timerOwners.push_back(window);
    }
    m_timerOwners.push_back(m_window.Handle());
    if (!m_realTime)
        std::ranges::for_each(m_timerOwners, win::HoldTimers);
}

View& Bench::OpenView(Function function)
{
    m_window.Show();
    SetActiveWindow(m_window.Handle());
    // An open view is destroyed first, so references to it from earlier calls no longer hold.
    return m_view.emplace(dtm, m_window.Handle(), function);
}

View& Bench::Start()
{
    if (!m_view)
        OpenView();
    if (!AdvanceUntil([&] { return IsWindowVisible(m_view->Tree()) && !m_view->TreePages().empty(); }))
        throw std::runtime_error("The user interface did not start up");
    return *m_view;
}

void Bench::ShowPage(int viewId)
{
    Start().SelectPage(viewId);
    Settle();
    if (m_view->PageId() != viewId)
        throw std::runtime_error("The page " + std::to_string(viewId) + " did not open");
}

bool Bench::CloseView()
{
    // Without a view there is nobody to refuse, and the answer is true.
    if (m_view && !m_view->PrepareToRelease())
        return false;
    m_view.reset();
    return true;
}

bool Bench::IsIdle() const
{
    constexpr UINT kWork = QS_POSTMESSAGE | QS_SENDMESSAGE;
    com::Variant idle;
    com::Check(dtm.Object().Query<IDTMBaseServices>()->GetItem(com::Bstr(L"IsIdle"), idle.Put()));
    // The high word tells what is in the queue now, the low word only what came since the last
    // call. Timer messages don't count as work.
    return idle.ToBool() && (HIWORD(GetQueueStatus(kWork)) & kWork) == 0;
}

void Bench::Settle()
{
    const std::vector<Bench*> benches = Benches();
    const auto allIdle = [&] { return std::ranges::all_of(benches, &Bench::IsIdle); };
    // The patience is this bench's own, even when the other one keeps it waiting.
    if (!WaitUntil(allIdle, m_patience))
        throw std::runtime_error("The DTM did not come to rest");
}

void Bench::Advance(std::chrono::milliseconds time, std::chrono::milliseconds step)
{
    static_cast<void>(AdvanceUntil([] { return false; }, time, step));
}

bool Bench::AdvanceUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                         std::chrono::milliseconds step)
{
    // The condition is tested before the limit, so it gets a last chance when time is up. A limit
    // of 600 ms with steps of 250 advances by 250, 250 and 100, tests once more and returns false.
    for (Settle(); !condition(); limit -= step) {
        if (limit <= limit.zero())
            return false;
        step = std::min(step, limit);
        // Every device reaches the new time before any timer ticks, so what a timer sets off meets
        // devices that are already there.
        for (Bench* bench : Benches())
            bench->device.Advance(step);
        for (Bench* bench : Benches()) {
            for (const HWND owner : bench->m_timerOwners)
                win::AdvanceTimers(owner, step);
        }
        Settle();
    }
    return true;
}

} // namespace frame
