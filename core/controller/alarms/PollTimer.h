#pragma once

#include "core/infrastructure/Guard.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <utility>

// A timer that ticks on the thread that made it, and that any thread may start and stop without waiting for that one.
class CPollTimer {
public:
    explicit CPollTimer(std::function<void()> onTick) : m_onTick(std::move(onTick)) {}

    // Starting a running timer begins its period anew.
    void Start(std::chrono::milliseconds period)
    {
        m_period = period.count();
        m_running = true;
        m_window.Post(kStart);
    }

    void Stop() { m_running = false; }

private:
    // The timer's own window takes the start to its thread: a window of its own would cost as much as this one.
    static constexpr UINT kStart = WM_APP;

    win::Answer OnMessage(const win::Message& message)
    {
        if (message.id != kStart)
            return {};
        Guard([&] { m_timer.Start(std::chrono::milliseconds(m_period.load())); });
        return 0;
    }

    void Tick()
    {
        if (m_running)
            m_onTick();
        else
            m_timer.Stop();
    }

    const std::function<void()> m_onTick;
    std::atomic<bool> m_running = false;
    std::atomic<std::chrono::milliseconds::rep> m_period = 0;
    win::MessageWindow m_window{[this](const win::Message& message) { return OnMessage(message); }};
    win::Timer m_timer{m_window, [this] { Tick(); }};
};
