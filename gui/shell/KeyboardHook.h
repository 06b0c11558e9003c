#pragma once

#include <windows.h>

#include <array>

// A window whose areas the keyboard visits as if they were one dialog.
class IKeyboardAreas {
public:
    // In the order in which Tab visits them; null for one that is missing.
    virtual std::array<HWND, 3> GetKeyboardAreas() const = 0;

protected:
    ~IKeyboardAreas() = default;
};

// The frame owns the message loop, so the keys for a control are caught with a message hook on the control's thread.
// The hook has no state: it finds the IKeyboardAreas among the ancestors of a key's window.
class CKeyboardHook {
public:
    CKeyboardHook();
    CKeyboardHook(const CKeyboardHook&) = delete;
    CKeyboardHook& operator=(const CKeyboardHook&) = delete;
    ~CKeyboardHook();

private:
    HHOOK m_hook;
};
