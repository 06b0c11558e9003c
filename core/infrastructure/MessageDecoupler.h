#pragma once

#include <functional>
#include <memory>

// A hidden window that runs calls later, from the message loop of the thread that created it.
class CMessageDecoupler {
public:
    // `onClosed` answers PostClose. It may destroy the decoupler.
    explicit CMessageDecoupler(std::function<void()> onClosed);
    // On the creating thread. Drops the calls that have not run, and does not call `onClosed`.
    ~CMessageDecoupler();

    // From any thread; false once the window has closed. What the call throws is logged.
    bool Post(std::function<void()> call);

    // Closes the window after the calls posted so far. `onClosed` runs once, and never inside a posted call, even if
    // that call pumps messages.
    void PostClose();

private:
    class Window;
    std::shared_ptr<Window> m_window;
};
