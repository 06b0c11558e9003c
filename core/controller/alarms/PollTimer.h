#pragma once

#include "core/infrastructure/MessageDecoupler.h"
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
        m_running = true;
        m_ownThread.Post([this, period] { m_timer.Start(period); });
    }

    void Stop() { m_running = false; }

private:
    void Tick()
    {
        if (m_running)
            m_onTick();
        else
            m_timer.Stop();
    }

    const std::function<void()> m_onTick;
    std::atomic<bool> m_running = false;
    win::MessageWindow m_window;
    win::Timer m_timer{m_window, [this] { Tick(); }};
    CMessageDecoupler m_ownThread{nullptr};
};
