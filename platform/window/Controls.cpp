#include "platform/window/Controls.h"

#include "platform/window/Gdi.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace win {
namespace {

constexpr int kListPadding = 8;
constexpr int kTextIndent = 3;        // from the inside of the border of a field or a closed box to its text
constexpr int kMostVisibleItems = 30; // of a drop-down list, unless the system says otherwise
constexpr auto kSelectionField = static_cast<WPARAM>(-1); // the item index by which a drop-down box names its field
constexpr int kMostHeightCorrections = 3;                 // a learned field height, then up to two measured ones
constexpr int kMaxTipWidth = 300;
constexpr int kMaxTipLength = 1024;

WindowOptions Child(Window& parent, const wchar_t* systemClass, int id, std::wstring_view text, const Rect& bounds,
                    DWORD style, DWORD exStyle = 0)
{
    return {parent.Handle(), systemClass, ChildStyle(style), exStyle, id, text, bounds};
}

WindowOptions Hidden(WindowOptions options)
{
    options.style &= ~WS_VISIBLE;
    return options;
}

WindowOptions DrawingItsText(WindowOptions options)
{
    options.drawsItsText = true;
    return options;
}

// Every control but a radio button starts a group, so that a group of those ends by itself.
constexpr DWORD kPassive = WS_GROUP;
constexpr DWORD kInput = WS_GROUP | WS_TABSTOP;

// The key that the dialog manager offers with WM_GETDLGCODE, else 0.
WPARAM OfferedKey(const Message& message)
{
    const auto* offered = reinterpret_cast<const MSG*>(message.lParam);
    return offered && offered->message == WM_KEYDOWN ? offered->wParam : 0;
}

std::wstring ItemTextOf(const Window& list, UINT getLength, UINT getText, int index)
{
    const LRESULT length = list.Send(getLength, index);
    if (length <= 0)
        return {};
    std::wstring text(length, L'\0');
    list.Send(getText, index, text.data());
    return text;
}

// A closed list isn't drawn, and so isn't redrawn for every item that is added; it is drawn again as it drops down.
void SetListRedraw(HWND comboBox, bool redraw)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (comboBox && GetComboBoxInfo(comboBox, &info))
        SendMessageW(info.hwndList, WM_SETREDRAW, redraw, 0);
}

// What gave a closed box of a font the height that it was meant to have: the height of its selection field, and the
// height that the field is measured with as a box is made, which is counted from another base. Boxes are made on
// several threads.
struct FieldFit {
    LRESULT field = 0;
    std::optional<UINT> measure;
};

class FieldHeights {
public:
    std::optional<FieldFit> Find(HFONT font, int boxHeight)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_fits.find({font, boxHeight});
        return found != m_fits.end() ? std::optional(found->second) : std::nullopt;
    }

    void Learn(HFONT font, int boxHeight, const FieldFit& fit)
    {
        const std::scoped_lock lock(m_mutex);
        FieldFit& learned = m_fits[{font, boxHeight}];
        learned.field = fit.field;
        if (fit.measure)
            learned.measure = fit.measure;
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<HFONT, int>, FieldFit> m_fits;
};

FieldHeights& TheFieldHeights()
{
    static FieldHeights heights;
    return heights;
}

TTTOOLINFOW ToolOf(HWND owner, HWND tool)
{
    TTTOOLINFOW info{};
    info.cbSize = offsetof(TTTOOLINFOW, lpReserved); // the size that versions 5 and 6 of the common controls both take
    info.uFlags = TTF_IDISHWND;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    return info;
}

} // namespace

Label::Label(Window& parent, int id, std::wstring_view text, const Rect& bounds, DWORD style)
    : Window(Child(parent, WC_STATICW, id, text, bounds, kPassive | SS_NOPREFIX | style))
{}

void Label::OnCommand(int code, int)
{
    if (code == STN_CLICKED)
        Raise(onClick);
}

GroupBox::GroupBox(Window& parent, int id, std::wstring_view title, const Rect& bounds)
    : Window(Child(parent, WC_BUTTONW, id, title, bounds, kPassive | BS_GROUPBOX))
{}

Button::Button(Window& parent, int id, std::wstring_view text, const Rect& bounds, DWORD style)
    : Window(Child(parent, WC_BUTTONW, id, text, bounds, kInput | BS_PUSHBUTTON | style))
{}

// Outside a real dialog, nothing makes the focused button the default one; it takes Enter itself.
Answer Button::OnMessage(const Message& message)
{
    const auto isPushButton = [&] { return (GetWindowLongW(Handle(), GWL_STYLE) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON; };
    if (message.id == WM_GETDLGCODE && OfferedKey(message) == VK_RETURN && isPushButton())
        return DLGC_WANTMESSAGE;
    if (message.id == WM_KEYDOWN && message.wParam == VK_RETURN && isPushButton()) {
        if (!(HIWORD(message.lParam) & KF_REPEAT))
            OnCommand(BN_CLICKED, Id());
        return 0;
    }
    return {};
}

void Button::OnCommand(int code, int)
{
    if (code == BN_CLICKED && IsEnabled())
        Raise(onClick);
}

CheckBox::CheckBox(Window& parent, int id, std::wstring_view text, const Rect& bounds, DWORD style)
    : Button(Child(parent, WC_BUTTONW, id, text, bounds, kInput | BS_AUTOCHECKBOX | style))
{}

bool CheckBox::IsChecked() const
{
    return Send(BM_GETCHECK) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked)
{
    if (std::exchange(m_unknown, false))
        SetKind(BS_AUTOCHECKBOX);
    Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A box of two states shows no third one.
void CheckBox::SetUnknown()
{
    m_unknown = true;
    SetKind(BS_AUTO3STATE);
    Send(BM_SETCHECK, BST_INDETERMINATE);
}

bool CheckBox::IsUnknown() const
{
    return m_unknown;
}

// The system has moved the box on from its third state by then.
void CheckBox::OnCommand(int code, int id)
{
    if (code == BN_CLICKED && std::exchange(m_unknown, false))
        SetKind(BS_AUTOCHECKBOX);
    Button::OnCommand(code, id);
}

void CheckBox::SetKind(DWORD kind)
{
    const auto style = static_cast<WPARAM>(LOWORD(GetWindowLongW(Handle(), GWL_STYLE))); // a button's own styles
    Send(BM_SETSTYLE, (style & ~WPARAM{BS_TYPEMASK}) | kind, TRUE);
}

RadioButton::RadioButton(Window& parent, int id, std::wstring_view text, const Rect& bounds, DWORD style)
    : CheckBox(
          Child(parent, WC_BUTTONW, id, text, bounds, BS_AUTORADIOBUTTON | (style & WS_GROUP ? kInput : 0) | style))
{}

// Checked as an automatic radio button, it would have the system visit all its siblings to clear the others of its
// group: a call to the window server for each. Its callers set every button of a group anyway.
void RadioButton::SetChecked(bool checked)
{
    if (!checked)
        return CheckBox::SetChecked(false);
    const auto style = static_cast<WPARAM>(LOWORD(GetWindowLongW(Handle(), GWL_STYLE))); // a button's own styles
    Send(BM_SETSTYLE, (style & ~WPARAM{BS_TYPEMASK}) | BS_RADIOBUTTON, FALSE);
    CheckBox::SetChecked(true);
    Send(BM_SETSTYLE, style, FALSE);
}

void RadioButton::ChooseOnlyByClick()
{
    Send(BM_SETDONTCLICK, TRUE);
}

// A button that the focus doesn't choose is chosen only by a click or Space. The dialog manager would click the one
// that an arrow key moves to, so the button takes the arrow keys and moves the focus itself.
Answer RadioButton::OnMessage(const Message& message)
{
    const auto isArrow = [](WPARAM key) { return key >= VK_LEFT && key <= VK_DOWN; };
    switch (message.id) {
    case BM_SETDONTCLICK:
        m_focusChooses = !message.wParam;
        break;
    case WM_GETDLGCODE:
        if (!m_focusChooses && isArrow(OfferedKey(message)))
            return Default(message) | DLGC_WANTARROWS;
        break;
    case WM_KEYDOWN:
        if (!m_focusChooses && isArrow(message.wParam)) {
            const bool backwards = message.wParam == VK_LEFT || message.wParam == VK_UP;
            if (const HWND next = GetNextDlgGroupItem(GetParent(Handle()), Handle(), backwards))
                SetFocus(next);
            return 0;
        }
        break;
    }
    return CheckBox::OnMessage(message);
}

// Made hidden, and shown as its frame is fitted: the system repositions it once instead of twice.
Edit::Edit(Window& parent, int id, std::wstring_view text, const Rect& bounds, DWORD style)
    : Window(Hidden(
          Child(parent, WC_EDITW, id, text, bounds,
                (kInput | (style & ES_MULTILINE ? ES_AUTOVSCROLL : ES_AUTOHSCROLL) | style) ^ (style & kNoTabStop),
                WS_EX_CLIENTEDGE)))
{
    Indent();
    Reframe(style & kMadeHidden ? 0 : SWP_SHOWWINDOW);
}

// The system sets the margin from the font, which a closed drop-down box doesn't know: both take this one, and their
// texts line up in a column.
void Edit::Indent()
{
    Send(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(ToPixels(kTextIndent), 0));
}

bool Edit::CentresItsLine() const
{
    return (GetWindowLongW(Handle(), GWL_STYLE) & ES_MULTILINE) == 0;
}

// A field of one line draws its text at the top. With a frame that takes the room above and below the line, the text
// stands in the middle, where that of a label or a list beside it stands.
void Edit::Reframe(UINT flags)
{
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

void Edit::FitFrame(RECT& client) const
{
    TEXTMETRICW metrics{};
    const MemoryDc dc;
    const Selection font(dc, reinterpret_cast<HFONT>(Send(WM_GETFONT)));
    if (!CentresItsLine() || !GetTextMetricsW(dc, &metrics))
        return;
    const int spare = static_cast<int>(client.bottom - client.top) - metrics.tmHeight;
    if (spare > 1) {
        client.top += spare / 2;
        client.bottom -= spare - spare / 2;
    }
}

// The room between the border and the text has the colour of the field.
void Edit::PaintFrame() const
{
    RECT window{};
    RECT client{};
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    const int border = GetSystemMetrics(SM_CXEDGE);
    InflateRect(&window, -border, -GetSystemMetrics(SM_CYEDGE));

    const HDC dc = GetWindowDC(Handle());
    const bool looksStatic = !IsWindowEnabled(Handle()) || (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY);
    auto brush =
        reinterpret_cast<HBRUSH>(SendMessageW(GetParent(Handle()), looksStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                              reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Handle())));
    if (!brush)
        brush = GetSysColorBrush(looksStatic ? COLOR_3DFACE : COLOR_WINDOW);
    const RECT above{window.left, window.top, window.right, client.top};
    const RECT below{window.left, client.bottom, window.right, window.bottom};
    const RECT left{window.left, client.top, client.left, client.bottom};
    const RECT right{client.right, client.top, window.right, client.bottom};
    for (const RECT& band : {above, below, left, right}) {
        if (band.right > band.left && band.bottom > band.top)
            FillRect(dc, &band, brush);
    }
    ReleaseDC(Handle(), dc);
}

void Edit::SetText(std::wstring_view text)
{
    m_settingText = true;
    Window::SetText(text);
    Send(EM_SETMODIFY, FALSE);
    m_settingText = false;
}

void Edit::SetReadOnly(bool readOnly)
{
    if (readOnly != IsReadOnly())
        Send(EM_SETREADONLY, readOnly);
}

bool Edit::IsReadOnly() const
{
    return GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY;
}

void Edit::SetMaxLength(int characters)
{
    Send(EM_SETLIMITTEXT, characters);
}

void Edit::SetCaret(int position)
{
    Send(EM_SETSEL, position, position);
    Send(EM_SCROLLCARET);
}

bool Edit::IsModified() const
{
    return Send(EM_GETMODIFY) != 0;
}

void Edit::SelectAll()
{
    Send(EM_SETSEL, 0, -1);
}

const Event* Edit::HandlerOf(WPARAM key) const
{
    const Event* handler = key == VK_RETURN ? &onEnter : key == VK_ESCAPE ? &onEscape : nullptr;
    return handler && *handler ? handler : nullptr;
}

Answer Edit::OnMessage(const Message& message)
{
    switch (message.id) {
    case WM_NCCALCSIZE: {
        const LRESULT result = Default(message);
        FitFrame(message.wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(message.lParam)->rgrc[0]
                                : *reinterpret_cast<RECT*>(message.lParam));
        return result;
    }
    case WM_NCPAINT:
        if (!CentresItsLine())
            break;
        Default(message);
        PaintFrame();
        return 0;
    case WM_NCHITTEST: // a click above or below the text is one on the field
        if (CentresItsLine())
            return HTCLIENT;
        break;
    case WM_SETFONT: {
        const LRESULT result = Default(message);
        Indent();
        Reframe();
        return result;
    }
    case WM_ENABLE:
    case EM_SETREADONLY: {
        const LRESULT result = Default(message);
        if (IsWindowVisible(Handle())) // else it is drawn in full as it is shown
            RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return result;
    }
    case WM_GETDLGCODE:
        if (HandlerOf(OfferedKey(message)))
            return DLGC_WANTMESSAGE;
        if (OfferedKey(message) == VK_TAB) // a box with several lines would keep it
            return Default(message) & ~DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (const Event* handler = HandlerOf(message.wParam)) {
            Raise(*handler);
            return 0;
        }
        break;
    case WM_CHAR:
        if (HandlerOf(message.wParam))
            return 0;
        if (filter && message.wParam >= L' ') {
            const std::optional<wchar_t> character = filter(static_cast<wchar_t>(message.wParam));
            return character ? Default({WM_CHAR, *character, message.lParam}) : 0;
        }
        break;
    }
    return {};
}

void Edit::OnCommand(int code, int)
{
    if (code == EN_CHANGE && !m_settingText)
        Raise(onChange);
    else if (code == EN_SETFOCUS)
        Raise(onFocus);
    else if (code == EN_KILLFOCUS)
        Raise(onFocusLost);
}

// The box draws its items itself: the system draws the text of the closed box at the top of its field, which is
// higher than the field beside it on screens above 96 dots per inch.
ComboBox::ComboBox(Window& parent, int id, const Rect& bounds, DWORD style)
    : ComboBox(parent, id, bounds, style, Measures{})
{}

ComboBox::ComboBox(Window& parent, int id, const Rect& bounds, DWORD style, Measures&& made)
    : Window(Measured(DrawingItsText(Child(parent, WC_COMBOBOXW, id, {}, bounds,
                                           kInput | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                               CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | style)),
                      bounds, made)),
      m_bounds(bounds)
{
    if (!made.items)
        FitItems();
    FitHeight(bounds, made.field);
}

// The system measures the box as it makes it, and lays it and its list out by what it learns. Each later correction
// lays them out again, and the list is a window of the desktop, whose every move is work for the window server: so the
// box is measured with the heights that fitted an earlier box of its font and height.
WindowOptions ComboBox::Measured(WindowOptions options, const Rect& bounds, Measures& made)
{
    options.measureItem = [&made, bounds](MEASUREITEMSTRUCT& item) {
        const HFONT font = DialogFont(); // the one that the box will have
        if (item.itemID == static_cast<UINT>(kSelectionField)) {
            const RECT edges = ToPixels(bounds);
            const std::optional<FieldFit> fit = TheFieldHeights().Find(font, edges.bottom - edges.top);
            if (fit && fit->measure)
                item.itemHeight = *fit->measure;
            made.field = item.itemHeight;
            return;
        }
        TEXTMETRICW metrics{};
        const MemoryDc dc;
        const win::Selection selected(dc, font);
        if (GetTextMetricsW(dc, &metrics)) {
            item.itemHeight = static_cast<UINT>(metrics.tmHeight);
            made.items = true;
        }
    };
    return options;
}

// The box draws its field and its items itself, and sets the heights that its font needs: the system's box would lay
// itself and its list out anew for a new font, and so ask the window server some twenty times more for each box.
Answer ComboBox::OnMessage(const Message& message)
{
    if (message.id != WM_SETFONT)
        return {};
    FitItems();
    FitHeight(m_bounds);
    return 0;
}

// An item of the list is as high as a line of its font, as the system makes those that it draws.
void ComboBox::FitItems()
{
    TEXTMETRICW metrics{};
    const MemoryDc dc;
    const win::Selection font(dc, GetFont());
    if (GetTextMetricsW(dc, &metrics))
        Send(CB_SETITEMHEIGHT, 0, metrics.tmHeight);
}

// The field, or an item of the dropped list. The text stands in the middle, and as far in from the left edge of the box
// as that of a field.
Answer ComboBox::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.itemAction == ODA_FOCUS) {
        DrawFocusRect(item.hDC, &item.rcItem);
        return TRUE;
    }
    const bool selected = item.itemState & ODS_SELECTED;
    const COLORREF background = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(item.hDC);
    const COLORREF text = selected                        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                          : item.itemState & ODS_DISABLED ? GetSysColor(COLOR_GRAYTEXT)
                                                          : GetTextColor(item.hDC);
    Fill(item.hDC, item.rcItem, background);
    if (item.itemID != static_cast<UINT>(-1)) {
        const std::wstring shown = ItemText(static_cast<int>(item.itemID));
        RECT box{};
        GetWindowRect(Handle(), &box);
        POINT indent{box.left + GetSystemMetrics(SM_CXEDGE) + ToPixels(kTextIndent), 0};
        ScreenToClient(DrawnIn(item), &indent);
        RECT area = item.rcItem;
        area.left = std::max(area.left + 1, indent.x);
        const COLORREF textBefore = ::SetTextColor(item.hDC, text);
        const int modeBefore = SetBkMode(item.hDC, TRANSPARENT);
        const win::Selection font(item.hDC, GetFont());
        DrawTextW(item.hDC, shown.c_str(), static_cast<int>(shown.size()), &area,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetBkMode(item.hDC, modeBefore);
        ::SetTextColor(item.hDC, textBefore);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
    return TRUE;
}

// The window whose client area the item is drawn in: the box for its field, else its dropped list. The device context
// doesn't tell, when it is that of a picture that the box is asked to print.
HWND ComboBox::DrawnIn(const DRAWITEMSTRUCT& item) const
{
    COMBOBOXINFO info{.cbSize = sizeof info};
    if (item.itemState & ODS_COMBOBOXEDIT || !GetComboBoxInfo(Handle(), &info))
        return Handle();
    return info.hwndList;
}

// Above 96 dots per inch several heights in pixels read as one height in units, so the box is left alone only when it
// was given these very bounds and is still where they put it.
void ComboBox::SetBounds(const Rect& bounds)
{
    if (bounds == m_bounds && bounds == Bounds())
        return;
    FitHeight(bounds);
    Window::SetBounds(bounds);
    m_bounds = bounds;
}

// The system makes the closed box as high as its font needs, which is a little lower than an edit field: it takes the
// height that it is given instead, and lines up with the fields beside it. How the height of the field inside adds up
// to that of the box differs between systems (and the height that the box reports of its field isn't always the one it
// was given), so the box is measured and corrected. Each correction lays the box out again, and so the field that
// fitted is kept for the next box of the same font and height. The height in pixels is the one that the edges of the
// bounds give, as for every other window in the row. A box that was measured as it was made also learns what its
// measure should have been: the one that it was given, corrected by what the box missed as it was made.
void ComboBox::FitHeight(const Rect& bounds, std::optional<UINT> measured)
{
    const RECT edges = ToPixels(bounds);
    const int wanted = edges.bottom - edges.top;
    const auto miss = [&] {
        RECT closed{};
        return GetWindowRect(Handle(), &closed) ? wanted - (closed.bottom - closed.top) : 0;
    };
    LRESULT field = Send(CB_GETITEMHEIGHT, kSelectionField);
    int missedAsMade = 0;
    for (int attempt = 0; attempt < kMostHeightCorrections && bounds.height > 0 && field != CB_ERR; ++attempt) {
        const int missing = miss();
        if (attempt == 0)
            missedAsMade = missing;
        if (missing == 0) {
            if (attempt > 0 || measured)
                TheFieldHeights().Learn(
                    GetFont(), wanted,
                    {field, measured ? std::optional(static_cast<UINT>(static_cast<int>(*measured) + missedAsMade))
                                     : std::nullopt});
            return;
        }
        const std::optional<FieldFit> fitted = attempt == 0 ? TheFieldHeights().Find(GetFont(), wanted) : std::nullopt;
        field = fitted ? fitted->field : field + missing;
        Send(CB_SETITEMHEIGHT, kSelectionField, field);
    }
}

void ComboBox::AddItem(std::wstring_view text)
{
    if (!IsDroppedDown())
        SetListRedraw(Handle(), false);
    Send(CB_ADDSTRING, 0, std::wstring(text).c_str());
}

void ComboBox::SetItems(std::span<const std::wstring> texts)
{
    Clear();
    for (const std::wstring& text : texts)
        AddItem(text);
}

void ComboBox::Clear()
{
    Send(CB_RESETCONTENT);
}

int ComboBox::Count() const
{
    return static_cast<int>(Send(CB_GETCOUNT));
}

std::wstring ComboBox::ItemText(int index) const
{
    return ItemTextOf(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

int ComboBox::Selection() const
{
    return Handle() ? static_cast<int>(Send(CB_GETCURSEL)) : kNoSelection;
}

void ComboBox::Select(int index)
{
    Send(CB_SETCURSEL, index);
}

bool ComboBox::IsDroppedDown() const
{
    return Send(CB_GETDROPPEDSTATE);
}

void ComboBox::OnCommand(int code, int)
{
    if (code == CBN_SELCHANGE) {
        Raise(onSelect);
    } else if (code == CBN_CLOSEUP) {
        Raise(onCloseUp);
    } else if (code == CBN_SELENDCANCEL) {
        Raise(onSelEndCancel);
    } else if (code == CBN_DROPDOWN) {
        SetListRedraw(Handle(), true);
        WidenList();
        FitList();
        Raise(onDropDown);
    }
}

// The list isn't cut to whole items, and so takes the height that it is given as it drops: that of its items, up to as
// many as the system would show. The system gives it the room below the closed box, less one pixel.
void ComboBox::FitList()
{
    COMBOBOXINFO info{.cbSize = sizeof info};
    if (!GetComboBoxInfo(Handle(), &info))
        return;
    const LRESULT most = Send(CB_GETMINVISIBLE);
    const int items = std::clamp(Count(), 1, most > 0 ? static_cast<int>(most) : kMostVisibleItems);
    RECT list{0, 0, 0, items * static_cast<int>(Send(CB_GETITEMHEIGHT))};
    AdjustWindowRectEx(&list, static_cast<DWORD>(GetWindowLongW(info.hwndList, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(info.hwndList, GWL_EXSTYLE)));
    const int room = list.bottom - list.top + 1;
    RECT dropped{};
    RECT closed{};
    Send(CB_GETDROPPEDCONTROLRECT, 0, &dropped);
    if (dropped.bottom - dropped.top == room || !GetWindowRect(Handle(), &closed))
        return;
    // The box takes back the height of its field at once, and keeps the rest as the room of its list.
    SetWindowPos(Handle(), nullptr, 0, 0, closed.right - closed.left, closed.bottom - closed.top + room,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void ComboBox::WidenList()
{
    int widest = 0;
    for (int index = 0; index < Count(); ++index)
        widest = std::max(widest, MeasureText(ItemText(index), GetFont()).width);
    Send(CB_SETDROPPEDWIDTH, ToPixels(widest + kListPadding) + GetSystemMetrics(SM_CXVSCROLL));
}

ListBox::ListBox(Window& parent, int id, const Rect& bounds, DWORD style)
    : Window(Child(parent, WC_LISTBOXW, id, {}, bounds, kInput | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | style,
                   WS_EX_CLIENTEDGE))
{}

void ListBox::AddItem(std::wstring_view text)
{
    Send(LB_ADDSTRING, 0, std::wstring(text).c_str());
}

void ListBox::RemoveItem(int index)
{
    Send(LB_DELETESTRING, index);
}

void ListBox::Clear()
{
    Send(LB_RESETCONTENT);
}

int ListBox::Count() const
{
    return static_cast<int>(Send(LB_GETCOUNT));
}

std::wstring ListBox::ItemText(int index) const
{
    return ItemTextOf(*this, LB_GETTEXTLEN, LB_GETTEXT, index);
}

int ListBox::Selection() const
{
    return Handle() ? static_cast<int>(Send(LB_GETCURSEL)) : kNoSelection;
}

void ListBox::Select(int index)
{
    Send(LB_SETCURSEL, index);
}

void ListBox::OnCommand(int code, int)
{
    if (code == LBN_SELCHANGE)
        Raise(onSelect);
    else if (code == LBN_DBLCLK)
        Raise(onDoubleClick);
}

ProgressBar::ProgressBar(Window& parent, int id, const Rect& bounds, DWORD style)
    : Window(Child(parent, PROGRESS_CLASSW, id, {}, bounds, kPassive | PBS_SMOOTH | style))
{}

void ProgressBar::SetRange(int minimum, int maximum)
{
    Send(PBM_SETRANGE32, minimum, maximum);
}

int ProgressBar::Position() const
{
    return static_cast<int>(Send(PBM_GETPOS));
}

void ProgressBar::SetPosition(int position)
{
    Send(PBM_SETPOS, position);
}

Slider::Slider(Window& parent, int id, const Rect& bounds, DWORD style)
    : Window(Child(parent, TRACKBAR_CLASSW, id, {}, bounds, kInput | style))
{}

void Slider::SetRange(int minimum, int maximum)
{
    Send(TBM_SETRANGEMIN, FALSE, minimum);
    Send(TBM_SETRANGEMAX, TRUE, maximum);
}

int Slider::Position() const
{
    return static_cast<int>(Send(TBM_GETPOS));
}

void Slider::SetPosition(int position)
{
    Send(TBM_SETPOS, TRUE, position);
}

void Slider::OnCommand(int code, int)
{
    Raise(code == TB_ENDTRACK ? onRelease : onChange);
}

DatePicker::DatePicker(Window& parent, int id, const Rect& bounds, DWORD style)
    : Window(Child(parent, DATETIMEPICK_CLASSW, id, {}, bounds, kInput | style))
{}

std::chrono::year_month_day DatePicker::Date() const
{
    SYSTEMTIME time{};
    Send(DTM_GETSYSTEMTIME, 0, &time);
    return {std::chrono::year(time.wYear), std::chrono::month(time.wMonth), std::chrono::day(time.wDay)};
}

bool DatePicker::SetDate(std::chrono::year_month_day date)
{
    if (!date.ok())
        return false;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(int{date.year()});
    time.wMonth = static_cast<WORD>(unsigned{date.month()});
    time.wDay = static_cast<WORD>(unsigned{date.day()});
    m_settingDate = true;
    const bool accepted = Send(DTM_SETSYSTEMTIME, GDT_VALID, &time);
    m_settingDate = false;
    return accepted;
}

Answer DatePicker::OnNotify(NMHDR& header)
{
    if (header.code == DTN_CLOSEUP)
        Raise(onCloseUp);
    else if (header.code == DTN_DATETIMECHANGE && !m_settingDate)
        Raise(onChange);
    else
        return {};
    return 0;
}

void Picture::SetBitmap(Bitmap bitmap)
{
    m_bitmap = std::move(bitmap);
    Invalidate();
}

void Picture::SetIcon(HICON icon)
{
    if (std::exchange(m_icon, icon) != icon)
        Invalidate();
}

void Picture::OnPaint(HDC dc, const RECT& area)
{
    if (m_bitmap)
        DrawBitmap(dc, m_bitmap.get(), area);
    if (m_icon) {
        const int size = std::min(area.right, area.bottom);
        DrawIconEx(dc, (area.right - size) / 2, (area.bottom - size) / 2, m_icon, size, size, 0, nullptr, DI_NORMAL);
    }
}

Answer Picture::OnMessage(const Message& message)
{
    if (message.id == STM_GETICON)
        return reinterpret_cast<LRESULT>(m_icon);
    if (message.id != WM_LBUTTONDOWN && message.id != WM_LBUTTONUP)
        return Canvas::OnMessage(message);
    Raise(message.id == WM_LBUTTONDOWN ? onClick : onRelease);
    return 0;
}

ToolTip::ToolTip(HWND owner)
    : Window({.parent = owner,
              .systemClass = TOOLTIPS_CLASSW,
              .style = WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP}),
      m_owner(owner)
{
    Send(TTM_SETMAXTIPWIDTH, 0, ToPixels(kMaxTipWidth));
}

std::shared_ptr<ToolTip> ToolTip::SharedIn(HWND owner)
{
    static std::mutex mutex;
    static std::map<HWND, std::weak_ptr<ToolTip>> shared;
    const std::scoped_lock lock(mutex);
    std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<ToolTip>& entry = shared[owner];
    if (std::shared_ptr<ToolTip> existing = entry.lock())
        return existing;
    auto made = std::make_shared<ToolTip>(owner);
    entry = made;
    return made;
}

ToolTip::~ToolTip()
{
    while (!m_tools.empty())
        Remove(m_tools.begin()->first);
}

// The system's subclass of a tool is taken off only when its tip is deleted: a tool whose window went first would
// leave it behind, and with it a tip for a handle that a new window may get.
LRESULT CALLBACK ToolTip::WatchTool(HWND tool, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (id == WM_DESTROY)
        reinterpret_cast<ToolTip*>(self)->Remove(tool);
    return DefSubclassProc(tool, id, wParam, lParam);
}

void ToolTip::Set(HWND tool, std::wstring_view text, HWND owner)
{
    std::wstring tip(text.substr(0, kMaxTipLength));
    if (tip == TextOf(tool))
        return;
    Remove(tool);
    if (tip.empty())
        return;
    owner = owner ? owner : m_owner;
    TTTOOLINFOW info = ToolOf(owner, tool);
    info.lpszText = tip.data();
    // Our own windows hand their mouse messages over themselves. Subclassing them would cost every one of their
    // messages a look-up of the subclass.
    Window* const own = From(tool);
    const bool isOwn = own && (!own->m_toolTip || own->m_toolTip == Handle());
    if (isOwn)
        own->m_toolTip = Handle();
    else
        info.uFlags |= TTF_SUBCLASS;
    Send(TTM_ADDTOOLW, 0, &info);
    if (!isOwn)
        SetWindowSubclass(tool, WatchTool, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    m_tools[tool] = {owner, std::move(tip), isOwn};
}

void ToolTip::Remove(HWND tool)
{
    const auto found = m_tools.find(tool);
    if (found == m_tools.end())
        return;
    const Tool entry = std::move(found->second);
    m_tools.erase(found);
    TTTOOLINFOW info = ToolOf(entry.owner, tool);
    Send(TTM_DELTOOLW, 0, &info);
    Release(tool, entry);
}

void ToolTip::RemoveAllOf(HWND owner)
{
    for (auto entry = m_tools.begin(); entry != m_tools.end();) {
        const HWND tool = (entry++)->first;
        if (m_tools.at(tool).owner == owner)
            Remove(tool);
    }
}

void ToolTip::Release(HWND tool, const Tool& entry)
{
    if (!entry.isOwn)
        RemoveWindowSubclass(tool, WatchTool, reinterpret_cast<UINT_PTR>(this));
    else if (Window* own = From(tool); own && own->m_toolTip == Handle())
        own->m_toolTip = nullptr;
}

std::wstring ToolTip::TextOf(HWND tool) const
{
    const auto found = m_tools.find(tool);
    return found != m_tools.end() ? found->second.text : std::wstring();
}

void ToolTip::Activate(bool active)
{
    Send(TTM_ACTIVATE, active);
}

} // namespace win
