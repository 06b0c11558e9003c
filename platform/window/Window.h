#pragma once

#include "platform/window/Gdi.h"
#include "platform/window/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class Timer;

struct Message {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The answer to a message; none leaves the message to the default handling.
using Answer = std::optional<LRESULT>;

inline constexpr int kNoId = -1;
inline constexpr wchar_t kPlainWindowClass[] = L"ZarnWindow";

// A control is made shown. Given in its style, this makes it hidden instead: one that is hidden after it was made,
// before its parent is first shown, costs the window system a round of messages for nothing.
inline constexpr DWORD kMadeHidden = WS_VISIBLE;

// The style of a child control from the bits that its maker gave.
constexpr DWORD ChildStyle(DWORD style)
{
    return WS_CHILD | (style ^ kMadeHidden);
}

struct WindowOptions {
    HWND parent = nullptr;
    const wchar_t* systemClass = nullptr; // none: a plain window
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    int id = kNoId;
    std::wstring_view text = {};
    Rect bounds = {};
    std::optional<RECT> area = {}; // in pixels, in place of the bounds
    bool drawsItsText = false;     // takes the font for its own drawing, and never hands it to the system's control
    // An owner-drawn control is measured while it is made, before its object knows its handle: this answers.
    std::function<void(MEASUREITEMSTRUCT&)> measureItem = {};
};

// Owns one window, from construction to destruction. If the window goes first (with its parent), the handle becomes
// null and every operation does nothing. An exception that leaves a handler is dropped, and a handler may destroy the
// object. The notifications of a child are handed back to the child's own object.
class Window {
public:
    // Throws std::system_error when the window can't be created.
    explicit Window(const WindowOptions& options);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    // The object of a window that this module created, else null.
    static Window* From(HWND handle);
    // Its children that are objects of this module, in no particular order.
    std::vector<Window*> Children() const;

    HWND Handle() const { return m_handle; }
    int Id() const;
    void Destroy();

    std::wstring Text() const;
    virtual void SetText(std::wstring_view text);
    void SetFont(HFONT font); // not owned
    void SetFont(FontStyle style) { SetFont(DialogFont(style)); }
    HFONT GetFont() const { return m_font; }
    void SetTextColor(std::optional<COLORREF> color);
    void SetBackground(std::optional<COLORREF> color);
    COLORREF Background() const; // its own, else that of its parent

    // Bounds are in units, relative to the parent's content however far that is scrolled.
    Rect Bounds() const;
    virtual void SetBounds(const Rect& bounds);
    void MoveTo(Point position);
    Size ClientSize() const;

    void Show(bool shown = true);
    bool IsShown() const; // whether or not its parent is
    void Enable(bool enabled = true);
    bool IsEnabled() const;
    void Focus();
    bool HasFocus() const;
    bool HoldsFocus() const; // it or a window inside it has the focus
    void Invalidate();
    void ModifyStyle(DWORD remove, DWORD add);

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    template <typename T>
    LRESULT Send(UINT message, WPARAM wParam, T* data) const
    {
        return Send(message, wParam, reinterpret_cast<LPARAM>(data));
    }
    // May be called from any thread while the window exists.
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

protected:
    virtual Answer OnMessage(const Message&) { return {}; }
    virtual void OnResize() {}
    // This window's own WM_COMMAND, WM_NOTIFY and WM_DRAWITEM, handed back by its parent.
    virtual void OnCommand(int /*code*/, int /*id*/) {}
    virtual Answer OnNotify(NMHDR&) { return {}; }
    virtual Answer OnDrawItem(const DRAWITEMSTRUCT&) { return {}; }
    // How far the content is scrolled, in pixels.
    virtual POINT ScrollOffset() const { return {}; }
    // A window whose tips this one shows is being destroyed.
    virtual void OnToolDestroyed(HWND /*tool*/) {}

    LRESULT Default(const Message& message);

    // Calls a copy of the handler, so that the handler may destroy its window.
    template <typename... Parameters, typename... Arguments>
    static void Raise(std::function<void(Parameters...)> handler, Arguments&&... arguments)
    {
        if (handler)
            handler(std::forward<Arguments>(arguments)...);
    }

private:
    friend class Timer;
    friend class ToolTip;

    static LRESULT CALLBACK Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) noexcept;
    Answer Dispatch(const Message& message);
    static Answer Reflect(const Message& message);
    Answer ApplyColors(HDC dc, bool isField);
    POINT ParentScrollOffset() const;
    bool HasNoFrame() const; // nothing of it lies outside its client area
    void Detach();

    HWND m_handle = nullptr;
    WNDPROC m_defaultProcedure = nullptr;
    HFONT m_font = nullptr;
    std::optional<COLORREF> m_textColor;
    std::optional<COLORREF> m_background;
    Brush m_brush;
    COLORREF m_brushColor = CLR_INVALID;
    std::vector<Timer*> m_timers;
    HWND m_toolTip = nullptr; // which hears of the mouse through this window
};

// The system tells only top-level windows that its colours changed; the common controls inside them keep colours of
// their own and must hear of it from them. Sends the news to every window inside this one, at any depth.
void PassOnNewColours(HWND window);

// An invisible window that only receives messages and owns timers, on the thread that created it.
class MessageWindow : public Window {
public:
    using Handler = std::function<Answer(const Message&)>;

    explicit MessageWindow(Handler handler = {});

protected:
    Answer OnMessage(const Message& message) override;

private:
    Handler m_handler;
};

// A window that paints itself without flicker.
class Canvas : public Window {
public:
    Canvas(Window& parent, int id, const Rect& bounds = {}, DWORD style = 0);

protected:
    // The area is the client rectangle, already filled with the background; the window's font is selected.
    virtual void OnPaint(HDC dc, const RECT& area) = 0;
    Answer OnMessage(const Message& message) override;

private:
    void PaintBuffered(HDC target);
};

} // namespace win
