#pragma once

#include "platform/system/Event.h"
#include "platform/system/Thread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

// Reports an estimated progress from a thread of its own, for operations whose real progress is unknown.
// Every run begins with 0 and ends with 100 and `show` false. One thread at a time controls a ticker.
class CProgressTicker {
public:
    enum class State { TimedRun, SteppedRun, Stopped, Idle };
    using Sink = std::function<void(const std::wstring& title, short percent, bool show)>;

    ~CProgressTicker() { Stop(); }

    // Starts the thread. `onElapsed` is called when a timed run reaches its duration.
    bool Start(Sink sink, std::function<void()> onElapsed = {}, bool show = true);
    void Stop();

    // Both answer false during another run and throw NotInitialized before Start.
    // A stepped run cycles from 0 to 100 until it is ended; a timed one reaches 100 after `duration`.
    bool RunProgress(std::chrono::milliseconds interval, int percentStep, std::wstring title);
    bool RunProgress(std::chrono::milliseconds interval, std::chrono::milliseconds duration, std::wstring title);

    // Ends the run and waits for its last report.
    State WaitFinished(bool pumpMessages = true);
    State GetState() const { return m_state; }

private:
    struct Pace {
        std::wstring title;
        std::chrono::milliseconds interval{};
        std::chrono::milliseconds duration{};
        int percentStep = 0;
    };

    struct Run {
        Sink sink;
        std::function<void()> onElapsed;
        bool show = true;
        Pace pace;

        void Report(int percent) const { sink(pace.title, static_cast<short>(percent), show); }
    };

    bool Begin(State kind, Pace pace);
    void Serve();
    void TickSteps(const Run& run);
    void TickTime(const Run& run);
    bool EndsWithin(std::chrono::milliseconds time);

    std::mutex m_mutex;
    Run m_next;
    std::atomic<State> m_state = State::Stopped;
    sys::Event m_begin;
    sys::Event m_end;
    sys::Event m_finished;
    sys::Event m_stop{sys::Event::Mode::ManualReset};
    sys::Thread m_thread;
};
