#include "core/infrastructure/ProgressTicker.h"

#include "core/infrastructure/Guard.h"
#include "platform/com/Apartment.h"

#include <algorithm>

using std::chrono::milliseconds;

namespace {

constexpr int kComplete = 100;

} // namespace

bool CProgressTicker::Start(Sink sink, std::function<void()> onElapsed, bool show)
{
    const std::scoped_lock lock(m_mutex);
    m_next.sink = std::move(sink);
    m_next.onElapsed = std::move(onElapsed);
    m_next.show = show;
    if (m_state != State::Stopped)
        return true;

    for (sys::Event* event : {&m_begin, &m_end, &m_stop})
        event->Reset();
    return Guard([&] {
        m_thread = sys::Thread([this] { Serve(); });
        m_state = State::Idle;
    });
}

void CProgressTicker::Stop()
{
    m_stop.Set();
    m_thread = {};
    m_state = State::Stopped;
}

bool CProgressTicker::RunProgress(milliseconds interval, int percentStep, std::wstring title)
{
    if (m_state == State::Stopped)
        throw CBaseException(ErrorCode::NotInitialized);
    if (percentStep > kComplete)
        throw CBaseException(ErrorCode::InvalidArgument, L"dwPercentStep=" + std::to_wstring(percentStep));
    return Begin(State::SteppedRun, {std::move(title), interval, {}, std::max(percentStep, 0)});
}

bool CProgressTicker::RunProgress(milliseconds interval, milliseconds duration, std::wstring title)
{
    if (m_state == State::Stopped)
        throw CBaseException(ErrorCode::NotInitialized);
    return duration < sys::kForever && Begin(State::TimedRun, {std::move(title), interval, duration, 0});
}

CProgressTicker::State CProgressTicker::WaitFinished(bool pumpMessages)
{
    m_end.Set();
    const auto wait = pumpMessages ? sys::MessagePumpingWaitAny : sys::WaitAny;
    while ((m_state == State::SteppedRun || m_state == State::TimedRun) && m_thread.IsRunning())
        wait({m_finished.Get(), m_thread.Get()}, sys::kForever);
    return m_state;
}

bool CProgressTicker::Begin(State kind, Pace pace)
{
    const std::scoped_lock lock(m_mutex);
    if (m_state != State::Idle)
        return false;
    m_next.pace = std::move(pace);
    m_state = kind;
    m_begin.Set();
    return true;
}

void CProgressTicker::Serve()
{
    const com::Apartment apartment;
    while (sys::WaitAny({m_stop.Get(), m_begin.Get()}) == 1U) {
        Guard([&] {
            std::unique_lock lock(m_mutex);
            const Run run = m_next;
            lock.unlock();

            run.Report(0);
            if (m_state == State::SteppedRun)
                TickSteps(run);
            else
                TickTime(run);
            run.sink(run.pace.title, kComplete, false);
        });
        m_state = State::Idle;
        m_finished.Set();
    }
}

void CProgressTicker::TickSteps(const Run& run)
{
    for (int percent = 0; !EndsWithin(run.pace.interval); percent %= kComplete) {
        percent = std::min(percent + run.pace.percentStep, kComplete);
        run.Report(percent);
    }
}

void CProgressTicker::TickTime(const Run& run)
{
    const milliseconds duration = run.pace.duration;
    const auto start = std::chrono::steady_clock::now();
    for (milliseconds elapsed{}; !EndsWithin(std::min(run.pace.interval, duration - elapsed));) {
        elapsed = std::chrono::ceil<milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed >= duration) {
            if (run.onElapsed)
                run.onElapsed();
            return;
        }
        run.Report(static_cast<int>((elapsed * kComplete + duration / 2) / duration));
    }
}

bool CProgressTicker::EndsWithin(milliseconds time)
{
    return sys::WaitAny({m_stop.Get(), m_end.Get()}, time).has_value();
}
