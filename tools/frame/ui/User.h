#pragma once

#include <windows.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What a user does, as the window messages that mouse and keyboard send. Like a user, it can do nothing with a window
// that is hidden or disabled: that throws std::runtime_error.
namespace frame {

// Points are pixels of the window's client area.
void Click(HWND window);
void Click(HWND window, POINT point);
void DoubleClick(HWND window, POINT point);
void Drag(HWND window, POINT from, POINT to);

// Replaces the text of a field. It keeps the focus.
void Type(HWND field, std::wstring_view text);
// Replaces the text of a field with what the clipboard holds, as a user who pastes a text copied from elsewhere,
// which may hold characters that no key types. It keeps the focus.
void Paste(HWND field, std::wstring_view text);
// Types, and presses Enter.
void Enter(HWND field, std::wstring_view text);
// Goes to the window that has the focus, through the message queue.
void Press(UINT virtualKey, bool shift = false);
void Choose(HWND comboBox, std::wstring_view entry);

// Answers the message boxes and file dialogs that open on this thread while it lives. One to a thread.
class DialogResponder {
public:
    // A button (IDYES, IDCANCEL, ...), or the file to name in a file dialog; or what else happens while the next dialog
    // is open, before the answer after it is given to that dialog.
    using Answer = std::variant<int, std::filesystem::path, std::function<void()>>;

    DialogResponder();
    DialogResponder(const DialogResponder&) = delete;
    DialogResponder& operator=(const DialogResponder&) = delete;
    ~DialogResponder();

    // For the next dialogs, in order. When they are used up, a dialog gets Cancel, else No, else OK.
    std::deque<Answer> answers;
    // The texts of each dialog that has opened, on one line: its caption comes first.
    std::vector<std::wstring> seen;

private:
    void Respond(HWND dialog);

    HHOOK m_hook;
    UINT_PTR m_timer = 0; // from the thread's first dialog on
};

} // namespace frame
