#pragma once

#include "platform/window/Window.h"

#include <chrono>
#include <functional>

namespace win {

// A window timer. It belongs to the thread of its owner, which must outlive it.
class Timer {
public:
    using Duration = std::chrono::milliseconds;

    Timer(Window& owner, std::function<void()> onTick);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Starting a running timer begins its period anew.
    void Start(Duration period);
    void StartOnce(Duration delay);
    void Stop();
    bool IsRunning() const { return m_running; }
    Duration Period() const { return m_period; }
    // Since the last start, with the ticks that the system's timer folded into one while the thread was busy; a held
    // timer counts only the time that was advanced.
    Duration SinceStart() const;

private:
    friend class Window;

    static Answer Dispatch(Window& owner, const Message& message);
    void Schedule(Duration delay);
    void Tick();

    Window& m_owner;
    std::function<void()> m_onTick;
    Duration m_period{};
    Duration m_left{}; // as of the last start, tick or advance: advancing doesn't depend on how fast a test runs
    std::chrono::steady_clock::time_point m_startedAt{};
    Duration m_advanced{}; // since the last start
    bool m_running = false;
    bool m_repeats = false;
};

// Lets time pass at once for the timers of a window and of all windows inside it: they tick in the order in which they
// fall due. It works through window messages, so it reaches the timers of other modules too.
void AdvanceTimers(HWND root, Timer::Duration time);

// As a thread that was busy for so long finds the timers of a window and of all windows inside it: each that fell due
// meanwhile ticks once, and its next tick is a period after that.
void OverrunTimers(HWND root, Timer::Duration time);

// The same as AdvanceTimers for the timers of all message windows of this process.
void AdvanceMessageWindowTimers(Timer::Duration time);

// From now on the timers of this top-level or message window, and of the windows inside it, tick only when advanced.
void HoldTimers(HWND root);

std::vector<HWND> MessageWindows();

} // namespace win
