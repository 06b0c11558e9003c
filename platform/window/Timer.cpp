#include "platform/window/Timer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace win {
namespace {

constexpr wchar_t kHeldProperty[] = L"Zarn.TimersHeld";

bool IsHeld(HWND window)
{
    return GetPropW(window, kHeldProperty) || GetPropW(GetAncestor(window, GA_ROOT), kHeldProperty);
}

// Asks a window for the milliseconds until its next timer is due, plus one; 0 when none runs.
UINT QueryMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Zarn.QueryTimers");
    return message;
}

// Brings a window's timers nearer by wParam milliseconds.
UINT AdvanceMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Zarn.AdvanceTimers");
    return message;
}

// Lets the first of a window's timers that is due tick.
UINT TickMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Zarn.TickTimer");
    return message;
}

// The windows are listed anew after each tick, which may have made or destroyed some.
void Advance(const std::function<std::vector<HWND>()>& listWindows, Timer::Duration time)
{
    for (auto left = static_cast<LRESULT>(time.count());;) {
        std::vector<HWND> waiting;
        HWND first = nullptr;
        LRESULT step = left;
        for (const HWND window : listWindows()) {
            const LRESULT due = SendMessageW(window, QueryMessage(), 0, 0) - 1;
            if (due < 0)
                continue;
            waiting.push_back(window);
            if (due < step || (due == step && !first)) {
                step = due;
                first = window;
            }
        }
        for (const HWND window : waiting)
            SendMessageW(window, AdvanceMessage(), static_cast<WPARAM>(step), 0);
        if (!first)
            return;
        SendMessageW(first, TickMessage(), 0, 0);
        left -= step;
    }
}

// Of every process, listed at one go: a walk from window to window skips some when others come and go meanwhile.
std::vector<HWND> AllMessageWindows()
{
    HWND parent = nullptr;
    while (!parent) {
        const HWND any = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (!any)
            return {};
        parent = GetAncestor(any, GA_PARENT);
    }

    struct Collector {
        static BOOL CALLBACK Add(HWND window, LPARAM windows)
        {
            reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
            return TRUE;
        }
    };
    std::vector<HWND> windows;
    EnumChildWindows(parent, Collector::Add, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

} // namespace

Timer::Timer(Window& owner, std::function<void()> onTick) : m_owner(owner), m_onTick(std::move(onTick))
{
    m_owner.m_timers.push_back(this);
}

Timer::~Timer()
{
    Stop();
    std::erase(m_owner.m_timers, this);
}

void Timer::Start(Duration period)
{
    m_period = std::max(period, Duration(USER_TIMER_MINIMUM));
    m_repeats = true;
    m_startedAt = std::chrono::steady_clock::now();
    m_advanced = Duration::zero();
    Schedule(m_period);
}

void Timer::StartOnce(Duration delay)
{
    Start(delay);
    m_repeats = false;
}

Timer::Duration Timer::SinceStart() const
{
    if (m_owner.Handle() && IsHeld(m_owner.Handle()))
        return m_advanced;
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_startedAt);
}

void Timer::Stop()
{
    if (std::exchange(m_running, false) && m_owner.Handle())
        KillTimer(m_owner.Handle(), reinterpret_cast<UINT_PTR>(this));
}

void Timer::Schedule(Duration delay)
{
    m_left = delay;
    m_running = m_owner.Handle() &&
                SetTimer(m_owner.Handle(), reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(delay.count()), nullptr);
}

void Timer::Tick()
{
    if (m_repeats)
        Schedule(m_period);
    else
        Stop();
    Window::Raise(m_onTick);
}

Answer Timer::Dispatch(Window& owner, const Message& message)
{
    if (owner.m_timers.empty())
        return {};

    if (message.id == WM_TIMER) {
        const auto timer = std::ranges::find(owner.m_timers, reinterpret_cast<Timer*>(message.wParam));
        if (timer == owner.m_timers.end())
            return {};
        if ((*timer)->m_running && !IsHeld(owner.Handle())) // a tick may have been queued before the timer stopped
            (*timer)->Tick();
        return 0;
    }

    if (message.id == AdvanceMessage()) {
        for (Timer* timer : owner.m_timers) {
            if (timer->m_running) {
                timer->m_advanced += Duration(message.wParam);
                timer->Schedule(std::max(timer->m_left - Duration(message.wParam), Duration::zero()));
            }
        }
        return 0;
    }

    if (message.id != QueryMessage() && message.id != TickMessage())
        return {};
    Timer* next = nullptr;
    for (Timer* timer : owner.m_timers) {
        if (timer->m_running && (!next || timer->m_left < next->m_left))
            next = timer;
    }
    if (!next)
        return 0;
    if (message.id == QueryMessage())
        return static_cast<LRESULT>(next->m_left.count()) + 1;
    if (next->m_left == Duration::zero())
        next->Tick();
    return 0;
}

namespace {

std::vector<HWND> WindowsIn(HWND root)
{
    std::vector<HWND> windows{root};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        for (HWND child = GetWindow(windows[i], GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            windows.push_back(child);
    }
    return windows;
}

} // namespace

void AdvanceTimers(HWND root, Timer::Duration time)
{
    Advance([root] { return WindowsIn(root); }, time);
}

// The system posts no more than one WM_TIMER for each timer: the others that fell due meanwhile are lost.
void OverrunTimers(HWND root, Timer::Duration time)
{
    const std::vector<HWND> windows = WindowsIn(root);
    for (const HWND window : windows)
        SendMessageW(window, AdvanceMessage(), static_cast<WPARAM>(time.count()), 0);
    // A tick starts its timer anew, or stops it: the next one is at least USER_TIMER_MINIMUM away.
    for (const HWND window : windows) {
        while (IsWindow(window) && SendMessageW(window, QueryMessage(), 0, 0) == 1)
            SendMessageW(window, TickMessage(), 0, 0);
    }
}

void AdvanceMessageWindowTimers(Timer::Duration time)
{
    Advance(MessageWindows, time);
}

void HoldTimers(HWND root)
{
    SetPropW(root, kHeldProperty, root);
}

std::vector<HWND> MessageWindows()
{
    std::vector<HWND> windows;
    for (const HWND window : AllMessageWindows()) {
        wchar_t className[32]{};
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        GetClassNameW(window, className, static_cast<int>(std::size(className)));
        if (process == GetCurrentProcessId() && className == std::wstring_view(kPlainWindowClass))
            windows.push_back(window);
    }
    return windows;
}

} // namespace win
