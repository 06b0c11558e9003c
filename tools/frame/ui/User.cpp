/*
 * Plays the user of a window: it sends the messages that mouse, keyboard and clipboard would
 * cause, and answers the dialogs that open meanwhile. Apart from Press, which goes to whatever has
 * the focus, the input functions first make sure that the window could be used by hand, and throw
 * if not. DialogResponder works in steps: a message hook notices a dialog's loop and starts a
 * timer, the timer looks for visible dialogs without a mark, and Respond notes each one's text and
 * pushes a button. All of this happens on the thread that made the responder.
 */
#include "tools/frame/ui/User.h"

#include "tools/frame/ui/Windows.h"

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <stdexcept>

namespace frame {
namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kAnsweredMark[] = L"frame.Answered";

// The hook and timer callbacks get no pointer to the responder, so they find it here. There is
// room for one responder per thread at a time.
thread_local DialogResponder* t_responder = nullptr;

void RequireUsable(HWND window)
{
    bool usable = IsWindowVisible(window);
    // A child of a disabled window doesn't carry the disabled style itself, so every level is
    // asked. IsWindowVisible already takes the parents into account.
    for (HWND level = window; level && usable; level = GetParent(level))
        usable = IsWindowEnabled(level);
    if (!usable)
        throw std::runtime_error("The window " + std::to_string(GetDlgCtrlID(window)) + " is hidden or disabled");
}

void Mouse(HWND window, UINT message, WPARAM buttons, POINT point)
{
    // The point is in the window's client coordinates. The real cursor doesn't move, and the
    // window has handled the message when this returns.
    SendMessageW(window, message, buttons, MAKELPARAM(point.x, point.y));
}

void PushButton(HWND dialog, int id)
{
    // Posted, so that Respond can return to the dialog's own loop before the button closes the
    // dialog.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int MostCautiousButton(HWND dialog)
{
    // A box with only Yes and No has no IDCANCEL, so IDNO is taken. For a missing button
    // GetDlgItem gives null, which counts as not visible.
    for (const int id : {IDCANCEL, IDNO}) {
        if (IsWindowVisible(GetDlgItem(dialog, id)))
            return id;
    }
    return IDOK;
}

} // namespace

void Click(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    Click(window, {area.right / 2, area.bottom / 2});
}

void Click(HWND window, POINT point)
{
    RequireUsable(window);
    Mouse(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    Mouse(window, WM_LBUTTONUP, 0, point);
}

void DoubleClick(HWND window, POINT point)
{
    // Windows reports a double click as down, up, double click, up; the first two come from Click,
    // which also checks the window.
    Click(window, point);
    Mouse(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    Mouse(window, WM_LBUTTONUP, 0, point);
}

void Drag(HWND window, POINT from, POINT to)
{
    RequireUsable(window);
    Mouse(window, WM_LBUTTONDOWN, MK_LBUTTON, from);
    // A stop halfway, so that the window sees movement before the target: from (0, 0) to (100, 40)
    // it is (50, 20).
    Mouse(window, WM_MOUSEMOVE, MK_LBUTTON, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    Mouse(window, WM_MOUSEMOVE, MK_LBUTTON, to);
    Mouse(window, WM_LBUTTONUP, 0, to);
}

void Type(HWND field, std::wstring_view text)
{
    RequireUsable(field);
    SetFocus(field);
    // With everything selected, the first character replaces the old text.
    SendMessageW(field, EM_SETSEL, 0, -1);
    // An empty text would send nothing and leave the old one standing, so a single backspace
    // deletes the selection instead.
    for (const wchar_t character : text.empty() ? L"\b" : text)
        SendMessageW(field, WM_CHAR, character, 0);
}

void Paste(HWND field, std::wstring_view text)
{
    RequireUsable(field);
    // One more for the terminator that CF_UNICODETEXT needs: "abc" takes 8 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        throw std::runtime_error("No memory for the clipboard");
    auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
    std::ranges::copy(text, copy);
    copy[text.size()] = L'\0';
    GlobalUnlock(memory);
    // The clipboard belongs to the window that opened it, and takes the memory only when it is given.
    const bool given = OpenClipboard(field) && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    if (!given) {
        GlobalFree(memory);
        throw std::runtime_error("The clipboard did not take the text");
    }
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, WM_PASTE, 0, 0);
}

void Enter(HWND field, std::wstring_view text)
{
    Type(field, text);
    Press(VK_RETURN);
}

void Press(UINT virtualKey, bool shift)
{
    constexpr BYTE kDown = 0x80;
    BYTE keys[256]{};
    keys[VK_SHIFT] = shift ? kDown : 0;
    keys[virtualKey] = kDown;
    // Sets the key table of this thread, where handlers that call GetKeyState look for Shift and
    // the key.
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, virtualKey, 0);
    // Takes keyboard messages only and leaves the others queued. Without TranslateMessage the key
    // produces no WM_CHAR.
    for (MSG message; PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);)
        DispatchMessageW(&message);
    keys[virtualKey] = 0;
    SetKeyboardState(keys);
    // Asked again, because the key may have moved the focus or closed the window that had it.
    if (const HWND focus = GetFocus())
        SendMessageW(focus, WM_KEYUP, virtualKey, 0);
}

void Choose(HWND comboBox, std::wstring_view entry)
{
    RequireUsable(comboBox);
    // The search starts at the top and wants the whole entry, but ignores case. The copy supplies
    // the terminator that a string_view may lack.
    const LRESULT index = SendMessageW(comboBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(std::wstring(entry).c_str()));
    if (index == CB_ERR)
        throw std::runtime_error("The list " + std::to_string(GetDlgCtrlID(comboBox)) + " has no such entry");
    // CB_SETCURSEL doesn't notify the parent, so the notifications that a user's choice would
    // cause are sent by hand.
    const auto notify = [&](WORD code) {
        SendMessageW(GetParent(comboBox), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(comboBox), code),
                     reinterpret_cast<LPARAM>(comboBox));
    };
    SetFocus(comboBox);
    notify(CBN_DROPDOWN);
    SendMessageW(comboBox, CB_SETCURSEL, index, 0);
    for (const WORD code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
        notify(code);
}

DialogResponder::DialogResponder()
{
    // A dialog's own message loop dispatches the thread's timers. The timer starts with the thread's first dialog: one
    // that looked every few milliseconds while no dialog is open would be counted in what a benchmark measures.
    constexpr UINT kLookEveryMs = 20;
    struct Callbacks {
        static BOOL CALLBACK Visit(HWND window, LPARAM)
        {
            if (IsOfClass(window, kDialogClass) && IsWindowVisible(window) && !GetPropW(window, kAnsweredMark))
                t_responder->Respond(window);
            return TRUE;
        }
        static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD)
        {
            if (t_responder)
                EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
        }
        // Only the loop of a dialog, a message box, a menu or a scroll bar hands its messages to this hook. A hook that
        // heard of every window made would cost each one calls to the window server, which a benchmark would count.
        static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM message)
        {
            // A timer that already runs is kept, so later dialogs don't start another.
            if ((code == MSGF_DIALOGBOX || code == MSGF_MESSAGEBOX) && t_responder && !t_responder->m_timer)
                t_responder->m_timer = SetTimer(nullptr, 0, kLookEveryMs, Look);
            return CallNextHookEx(nullptr, code, wParam, message);
        }
    };
    t_responder = this;
    m_hook = SetWindowsHookExW(WH_MSGFILTER, Callbacks::Filter, nullptr, GetCurrentThreadId());
    if (!m_hook)
        throw std::runtime_error("The dialogs of this thread can't be watched");
}

DialogResponder::~DialogResponder()
{
    UnhookWindowsHookEx(m_hook);
    if (m_timer)
        KillTimer(nullptr, m_timer);
    t_responder = nullptr;
}

void DialogResponder::Respond(HWND dialog)
{
    // Marked before anything else: the functions run below may dispatch messages, and the timer
    // would then find this dialog again.
    SetPropW(dialog, kAnsweredMark, dialog);
    // A dialog titled "Save" with the text "Replace it?" becomes "Save | Replace it?". The
    // reference points into seen, which a nested dialog can extend, so the line is finished before
    // any function runs.
    std::wstring& line = seen.emplace_back(TextOf(dialog));
    for (const HWND child : Children(dialog)) {
        if (IsOfClass(child, WC_STATICW) && !TextOf(child).empty())
            line += L" | " + TextOf(child);
    }

    while (!answers.empty() && std::holds_alternative<std::function<void()>>(answers.front())) {
        // Copied and removed before the call, since the function may open a dialog whose own
        // Respond takes from the same queue.
        const std::function<void()> meanwhile = std::get<std::function<void()>>(answers.front());
        answers.pop_front();
        meanwhile();
    }
    // Stands when no answer is queued.
    Answer answer = MostCautiousButton(dialog);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (const auto* file = std::get_if<std::filesystem::path>(&answer)) {
        for (const int nameField : {cmb13, edt1}) // which of the two depends on the style of the dialog
            SetDlgItemTextW(dialog, nameField, file->c_str());
        // Comes last, because file points into the answer that this overwrites.
        answer = IDOK;
    }
    // Functions and paths have been dealt with above, so a button id is left.
    PushButton(dialog, std::get<int>(answer));
}

} // namespace frame
