/*
 * Starts a thread on a body kept on the heap and joins it with a wait that pumps messages. The
 * constructor hands the body to Run, which destroys it on the new thread. Destruction and move
 * assignment go through Join, which leaves early when IsRunning or IsCurrent leaves nothing to
 * wait for.
 */
#include "platform/system/Thread.h"

#include <process.h>

#include <memory>
#include <tuple>

namespace sys {
namespace {

using Body = std::function<void()>;

unsigned __stdcall Run(void* argument) noexcept
{
    try {
        const std::unique_ptr<Body> body(static_cast<Body*>(argument));
        (*body)();
        return 0;
    } catch (...) {
        OutputDebugStringW(L"An exception ended a thread.\n");
        return 1;
    }
}

} // namespace

Thread::Thread(std::function<void()> body)
{
    auto argument = std::make_unique<Body>(std::move(body));
    unsigned id = 0;
    const auto handle = _beginthreadex(nullptr, 0, Run, argument.get(), 0, &id);
    if (handle == 0)
        ThrowLastError("_beginthreadex");
    // Run owns the body once the thread has started; after a failed start the unique_ptr above
    // still frees it.
    std::ignore = argument.release();
    m_handle = Handle(reinterpret_cast<HANDLE>(handle));
    m_id = id;
}

Thread::Thread(Thread&& other) noexcept : m_handle(std::move(other.m_handle)), m_id(std::exchange(other.m_id, 0)) {}

Thread& Thread::operator=(Thread&& other) noexcept
{
    if (this != &other) {
        Join();
        m_handle = std::move(other.m_handle);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Thread::~Thread()
{
    Join();
}

bool Thread::Join(Timeout timeout) const noexcept
{
    if (!IsRunning())
        return true;
    // A thread waiting for its own end would wait until the timeout, by default forever.
    if (IsCurrent())
        return false;

    // A message that is dispatched during the wait may join as well and close this object's handle.
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), Get(), GetCurrentProcess(), &duplicate, SYNCHRONIZE, FALSE, 0))
        return MessagePumpingWait(Get(), timeout);
    return MessagePumpingWait(Handle(duplicate).Get(), timeout);
}

bool Thread::IsRunning() const
{
    return m_handle && WaitForSingleObject(Get(), 0) == WAIT_TIMEOUT;
}

} // namespace sys
