#include "platform/window/Window.h"

#include "platform/window/HandlerScope.h"
#include "platform/window/Timer.h"

#include <commctrl.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace win {
namespace {

// The class of all plain windows. It is unregistered when the module unloads.
class PlainClass {
public:
    PlainClass()
    {
        WNDCLASSW windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ThisModule();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kPlainWindowClass;
        RegisterClassW(&windowClass);
    }
    PlainClass(const PlainClass&) = delete;
    PlainClass& operator=(const PlainClass&) = delete;
    ~PlainClass() { UnregisterClassW(kPlainWindowClass, ThisModule()); }
};

const wchar_t* PrepareClass(const wchar_t* systemClass)
{
    if (!systemClass) {
        static const PlainClass registered;
        return kPlainWindowClass;
    }
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&classes);
    return systemClass;
}

// The objects of this module's windows. Several modules of a process may hold this code, and none may take another's
// objects for its own. Every message and every colour asks for an object, so the answer must not cost a call to the
// system, as a window property would. Windows live on several threads.
class Objects {
public:
    void Add(HWND handle, Window* object)
    {
        const std::scoped_lock lock(m_mutex);
        m_objects.insert_or_assign(handle, object);
    }

    void Remove(HWND handle)
    {
        const std::scoped_lock lock(m_mutex);
        m_objects.erase(handle);
    }

    Window* Find(HWND handle)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_objects.find(handle);
        return found != m_objects.end() ? found->second : nullptr;
    }

    // Asks the system nothing, where walking the children would cost a call for each.
    std::vector<Window*> ChildrenOf(HWND parent)
    {
        const std::scoped_lock lock(m_mutex);
        std::vector<Window*> children;
        for (const auto& [handle, object] : m_objects) {
            if (GetAncestor(handle, GA_PARENT) == parent)
                children.push_back(object);
        }
        return children;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<HWND, Window*> m_objects;
};

Objects& TheObjects()
{
    static Objects objects;
    return objects;
}

WNDPROC ExchangeProcedure(HWND handle, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

DWORD StyleOf(HWND handle)
{
    return static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
}

// The window that this thread is making, while the system sends the first messages about it to its parent.
thread_local const WindowOptions* t_making = nullptr;

// Answers the measure of an owner-drawn control that this thread is making, when its options tell how.
bool MeasureWhileMaking(MEASUREITEMSTRUCT& item)
{
    if (item.CtlType == ODT_MENU || !t_making || !t_making->measureItem ||
        item.CtlID != static_cast<UINT>(t_making->id))
        return false;
    t_making->measureItem(item);
    return true;
}

class Making {
public:
    explicit Making(const WindowOptions& options) : m_outer(std::exchange(t_making, &options)) {}
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
    ~Making() { t_making = m_outer; }

private:
    const WindowOptions* m_outer;
};

} // namespace

Window::Window(const WindowOptions& options)
{
    const bool isChild = options.style & WS_CHILD;
    RECT area = options.area.value_or(ToPixels(options.bounds));
    if (const Window* parent = isChild && !options.area ? From(options.parent) : nullptr) {
        const POINT offset = parent->ScrollOffset();
        OffsetRect(&area, -offset.x, -offset.y);
    }
    {
        const Making making(options);
        m_handle = CreateWindowExW(
            options.exStyle, PrepareClass(options.systemClass), std::wstring(options.text).c_str(), options.style,
            area.left, area.top, area.right - area.left, area.bottom - area.top, options.parent,
            isChild ? reinterpret_cast<HMENU>(INT_PTR{options.id}) : nullptr, ThisModule(), nullptr);
    }
    if (!m_handle)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "A window could not be created");
    TheObjects().Add(m_handle, this);
    m_defaultProcedure = ExchangeProcedure(m_handle, Procedure);
    if (options.parent != HWND_MESSAGE) { // a new window is painted in full anyway
        m_font = DialogFont();
        if (!options.drawsItsText)
            Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
}

Window::~Window()
{
    Destroy();
    if (const HWND handle = m_handle) { // it is another thread's, which alone may destroy it
        Detach();
        PostMessageW(handle, WM_CLOSE, 0, 0);
    }
}

Window* Window::From(HWND handle)
{
    return handle ? TheObjects().Find(handle) : nullptr;
}

std::vector<Window*> Window::Children() const
{
    return TheObjects().ChildrenOf(m_handle);
}

int Window::Id() const
{
    return GetDlgCtrlID(m_handle);
}

void Window::Destroy()
{
    if (m_handle)
        DestroyWindow(m_handle);
}

void Window::Detach()
{
    if (Window* tip = m_toolTip ? From(m_toolTip) : nullptr)
        tip->OnToolDestroyed(m_handle);
    TheObjects().Remove(m_handle);
    ExchangeProcedure(m_handle, m_defaultProcedure);
    m_handle = nullptr;
}

std::wstring Window::Text() const
{
    std::wstring text(GetWindowTextLengthW(m_handle), L'\0');
    text.resize(GetWindowTextW(m_handle, text.data(), static_cast<int>(text.size()) + 1));
    return text;
}

void Window::SetText(std::wstring_view text)
{
    if (text != Text())
        SetWindowTextW(m_handle, std::wstring(text).c_str());
}

void Window::SetFont(HFONT font)
{
    m_font = font;
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Invalidate();
}

void Window::SetTextColor(std::optional<COLORREF> color)
{
    if (std::exchange(m_textColor, color) != color)
        Invalidate();
}

void Window::SetBackground(std::optional<COLORREF> color)
{
    if (std::exchange(m_background, color) != color)
        Invalidate();
}

COLORREF Window::Background() const
{
    if (m_background)
        return *m_background;
    const Window* parent = From(GetParent(m_handle));
    return parent ? parent->Background() : GetSysColor(COLOR_BTNFACE);
}

POINT Window::ParentScrollOffset() const
{
    const Window* parent = From(GetAncestor(m_handle, GA_PARENT));
    return parent ? parent->ScrollOffset() : POINT{};
}

Rect Window::Bounds() const
{
    RECT area{};
    if (!GetWindowRect(m_handle, &area))
        return {};
    MapWindowPoints(nullptr, GetAncestor(m_handle, GA_PARENT), reinterpret_cast<POINT*>(&area), 2);
    const POINT offset = ParentScrollOffset();
    OffsetRect(&area, offset.x, offset.y);
    return ToUnits(area);
}

void Window::SetBounds(const Rect& bounds)
{
    const RECT area = ToPixels(bounds);
    const POINT offset = ParentScrollOffset();
    SetWindowPos(m_handle, nullptr, area.left - offset.x, area.top - offset.y, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Window::MoveTo(Point position)
{
    const Rect bounds = Bounds();
    SetBounds({position.x, position.y, bounds.width, bounds.height});
}

Size Window::ClientSize() const
{
    RECT area{};
    GetClientRect(m_handle, &area);
    return {ToUnits(area.right), ToUnits(area.bottom)};
}

void Window::Show(bool shown)
{
    if (shown != IsShown())
        ShowWindow(m_handle, shown ? SW_SHOWNA : SW_HIDE);
}

bool Window::IsShown() const
{
    return StyleOf(m_handle) & WS_VISIBLE;
}

void Window::Enable(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    // A window that is disabled with the focus leaves the keyboard dead; with the focus on a window inside, the keys
    // would still work that window, which a click can no longer reach.
    if (!enabled && HoldsFocus())
        SetFocus(GetParent(m_handle));
    EnableWindow(m_handle, enabled);
}

bool Window::IsEnabled() const
{
    return IsWindowEnabled(m_handle);
}

void Window::Focus()
{
    if (m_handle)
        SetFocus(m_handle);
}

bool Window::HasFocus() const
{
    return m_handle && GetFocus() == m_handle;
}

// Each question for the focus is a call to the window server.
bool Window::HoldsFocus() const
{
    const HWND focus = m_handle ? GetFocus() : nullptr;
    return focus && (focus == m_handle || IsChild(m_handle, focus));
}

// A window that isn't on the screen, such as one of a page that is being built, is drawn in full when it is shown:
// asking the system to redraw it would cost a call to the window server for nothing.
void Window::Invalidate()
{
    if (m_handle && IsWindowVisible(m_handle))
        RedrawWindow(m_handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool Window::HasNoFrame() const
{
    RECT outer{};
    RECT inner{};
    return GetWindowRect(m_handle, &outer) && GetClientRect(m_handle, &inner) &&
           outer.right - outer.left == inner.right && outer.bottom - outer.top == inner.bottom;
}

void Window::ModifyStyle(DWORD remove, DWORD add)
{
    SetWindowLongW(m_handle, GWL_STYLE, static_cast<LONG>((StyleOf(m_handle) & ~remove) | add));
    Invalidate();
}

LRESULT Window::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_handle ? SendMessageW(m_handle, message, wParam, lParam) : 0;
}

bool Window::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_handle && PostMessageW(m_handle, message, wParam, lParam);
}

LRESULT Window::Default(const Message& message)
{
    return CallWindowProcW(m_defaultProcedure, m_handle, message.id, message.wParam, message.lParam);
}

LRESULT CALLBACK Window::Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam) noexcept
{
    Window* const window = From(handle);
    if (!window)
        return DefWindowProcW(handle, id, wParam, lParam);

    const WNDPROC defaultProcedure = window->m_defaultProcedure;
    if (id == WM_NCDESTROY) {
        window->Detach();
        return CallWindowProcW(defaultProcedure, handle, id, wParam, lParam);
    }

    if (window->m_toolTip && id >= WM_MOUSEFIRST && id <= WM_MBUTTONUP) {
        const DWORD position = GetMessagePos();
        MSG mouse{handle,
                  id,
                  wParam,
                  lParam,
                  static_cast<DWORD>(GetMessageTime()),
                  {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))}};
        SendMessageW(window->m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&mouse));
    }

    const HandlerScope scope;
    try {
        const Message message{id, wParam, lParam};
        Answer answer = window->OnMessage(message);
        if (!answer && IsWindow(handle)) // else the handler has destroyed the object
            answer = window->Dispatch(message);
        if (answer)
            return *answer;
    } catch (const std::exception& error) {
        OutputDebugStringA(error.what());
    } catch (...) {
        OutputDebugStringA("Unhandled exception in a window procedure");
    }
    return IsWindow(handle) ? CallWindowProcW(defaultProcedure, handle, id, wParam, lParam) : 0;
}

Answer Window::Dispatch(const Message& message)
{
    switch (message.id) {
    case WM_SIZE:
        OnResize();
        return {};
    case WM_GETFONT:
        return m_font ? Answer(reinterpret_cast<LRESULT>(m_font)) : std::nullopt;
    case WM_NCPAINT:
        // Without a frame or scroll bars there is nothing to paint outside the client area, and the default handling
        // would still ask the window system for the window's visible region.
        if (HasNoFrame())
            return 0;
        return {};
    case WM_SYSCOLORCHANGE:
        if ((GetWindowLongW(m_handle, GWL_STYLE) & WS_CHILD) == 0)
            PassOnNewColours(m_handle);
        return {};
    default:
        if (const Answer answer = Timer::Dispatch(*this, message))
            return answer;
        return Reflect(message);
    }
}

Answer Window::Reflect(const Message& message)
{
    const auto sender = [&] { return From(reinterpret_cast<HWND>(message.lParam)); };
    switch (message.id) {
    case WM_COMMAND:
        if (Window* child = sender()) {
            child->OnCommand(HIWORD(message.wParam), LOWORD(message.wParam));
            return 0;
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (Window* child = sender()) {
            child->OnCommand(LOWORD(message.wParam), child->Id());
            return 0;
        }
        break;
    case WM_NOTIFY: {
        // The key-down notifications of lists and trees are packed structures, so in a 32-bit process their header
        // may lie at any address. No handler reads more of those than the header, and an aligned copy serves them.
        auto* header = reinterpret_cast<NMHDR*>(message.lParam);
        NMHDR aligned;
        if (message.lParam % alignof(NMHDR) != 0)
            header = static_cast<NMHDR*>(std::memcpy(&aligned, header, sizeof aligned));
        if (header)
            if (Window* child = From(header->hwndFrom))
                return child->OnNotify(*header);
        break;
    }
    case WM_MEASUREITEM:
        if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.lParam); item && MeasureWhileMaking(*item))
            return TRUE;
        break;
    case WM_DRAWITEM:
        if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
            item && item->CtlType != ODT_MENU)
            if (Window* child = From(static_cast<HWND>(item->hwndItem)))
                return child->OnDrawItem(*item);
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (Window* child = sender())
            return child->ApplyColors(reinterpret_cast<HDC>(message.wParam),
                                      message.id == WM_CTLCOLOREDIT || message.id == WM_CTLCOLORLISTBOX);
        break;
    }
    return {};
}

// A field that takes input has the window colour; everything else lies flat on its parent.
Answer Window::ApplyColors(HDC dc, bool isField)
{
    const COLORREF background = isField ? m_background.value_or(GetSysColor(COLOR_WINDOW)) : Background();
    if (std::exchange(m_brushColor, background) != background)
        m_brush.reset(CreateSolidBrush(background));
    ::SetTextColor(dc, m_textColor.value_or(GetSysColor(COLOR_WINDOWTEXT)));
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(m_brush.get());
}

void PassOnNewColours(HWND window)
{
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) WINAPI -> BOOL {
            SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
            return TRUE;
        },
        0);
}

MessageWindow::MessageWindow(Handler handler)
    : Window({.parent = HWND_MESSAGE, .style = 0}), m_handler(std::move(handler))
{}

Answer MessageWindow::OnMessage(const Message& message)
{
    const Handler handler = m_handler; // it may destroy this object
    return handler ? handler(message) : std::nullopt;
}

Canvas::Canvas(Window& parent, int id, const Rect& bounds, DWORD style)
    : Window({.parent = parent.Handle(), .style = ChildStyle(WS_GROUP | style), .id = id, .bounds = bounds})
{}

Answer Canvas::OnMessage(const Message& message)
{
    struct Painting {
        explicit Painting(HWND painted) : window(painted) { BeginPaint(window, &paint); }
        ~Painting() { EndPaint(window, &paint); }

        HWND window;
        PAINTSTRUCT paint{};
    };

    switch (message.id) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        PaintBuffered(Painting(Handle()).paint.hdc);
        return 0;
    case WM_PRINTCLIENT:
        PaintBuffered(reinterpret_cast<HDC>(message.wParam));
        return 0;
    case WM_SIZE:
    case WM_ENABLE:
    case WM_SETTEXT:
        Invalidate();
        break;
    }
    return {};
}

void Canvas::PaintBuffered(HDC target)
{
    RECT area{};
    GetClientRect(Handle(), &area);
    const Bitmap buffer = MakeBitmap({area.right, area.bottom});
    if (!buffer)
        return;
    const MemoryDc dc;
    const Selection bitmap(dc, buffer.get());
    const Selection font(dc, GetFont());
    Fill(dc, area, Background());
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    OnPaint(dc, area);
    BitBlt(target, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
}

} // namespace win
