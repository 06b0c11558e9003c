#include "core/infrastructure/MessageDecoupler.h"

#include "core/infrastructure/Guard.h"
#include "platform/window/Window.h"

#include <deque>
#include <mutex>
#include <utility>

namespace {

constexpr UINT WM_DECOUPLER_CLOSE = WM_APP + 0x63;
constexpr UINT WM_DECOUPLED_CALL = WM_APP + 0x64;

} // namespace

// The calls wait in a queue and not in the messages, so a lost message leaks nothing and a stray one does no harm.
class CMessageDecoupler::Window : public win::MessageWindow, public std::enable_shared_from_this<Window> {
public:
    explicit Window(std::function<void()> onClosed) : m_onClosed(std::move(onClosed)) {}

    bool PostCall(std::function<void()> call)
    {
        const std::scoped_lock lock(m_mutex);
        if (m_closed || !Post(WM_DECOUPLED_CALL))
            return false;
        m_calls.push_back(std::move(call));
        return true;
    }

    void Abandon()
    {
        m_onClosed = nullptr;
        Close();
    }

private:
    win::Answer OnMessage(const win::Message& message) override
    {
        if (message.id != WM_DECOUPLED_CALL && message.id != WM_DECOUPLER_CLOSE)
            return {};

        const auto self = shared_from_this(); // a call may destroy the decoupler
        if (message.id == WM_DECOUPLED_CALL)
            RunNextCall();
        else
            Close();
        if (m_closed && m_runningCalls == 0 && m_onClosed)
            Guard(std::exchange(m_onClosed, nullptr));
        return 1;
    }

    void RunNextCall()
    {
        std::unique_lock lock(m_mutex);
        if (m_calls.empty())
            return;
        const auto call = std::move(m_calls.front());
        m_calls.pop_front();
        lock.unlock();

        ++m_runningCalls;
        Guard(call);
        --m_runningCalls;
    }

    void Close()
    {
        if (const std::scoped_lock lock(m_mutex); std::exchange(m_closed, true))
            return;
        Destroy();
    }

    std::function<void()> m_onClosed;
    int m_runningCalls = 0;

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
    bool m_closed = false;
};

CMessageDecoupler::CMessageDecoupler(std::function<void()> onClosed)
    : m_window(std::make_shared<Window>(std::move(onClosed)))
{}

CMessageDecoupler::~CMessageDecoupler()
{
    m_window->Abandon();
}

bool CMessageDecoupler::Post(std::function<void()> call)
{
    return m_window->PostCall(std::move(call));
}

void CMessageDecoupler::PostClose()
{
    m_window->Post(WM_DECOUPLER_CLOSE);
}
