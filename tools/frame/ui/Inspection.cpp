#include "tools/frame/ui/Inspection.h"

#include "platform/window/Gdi.h"
#include "platform/window/Geometry.h"
#include "tools/frame/ui/Windows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace frame {
namespace {

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

bool IsGroupBox(HWND window)
{
    return IsOfClass(window, WC_BUTTONW) && (StyleOf(window) & BS_TYPEMASK) == BS_GROUPBOX;
}

std::wstring Describe(HWND window)
{
    return L"window " + std::to_wstring(GetDlgCtrlID(window)) + L" \"" + TextOf(window) + L"\"";
}

bool IsUntranslated(const std::wstring& text)
{
    const bool braced = text.size() > 2 && text.front() == L'{' && text.back() == L'}';
    return braced || text.find(L"##") != std::wstring::npos;
}

bool Overlap(HWND first, HWND second)
{
    RECT a{};
    RECT b{};
    RECT common{};
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    if (!IntersectRect(&common, &a, &b))
        return false;
    return !(IsGroupBox(first) && EqualRect(&common, &b)) && !(IsGroupBox(second) && EqualRect(&common, &a));
}

// How a standard control draws its text.
struct TextLayout {
    int padding = 0; // the units of its width that aren't for the text
    bool wraps = false;
};

std::optional<TextLayout> LayoutOf(HWND window)
{
    constexpr int kPushButtonPadding = 8;
    constexpr int kCheckMarkPadding = 18;
    constexpr int kFieldPadding = 2;
    constexpr int kArrowPadding = 24;

    const DWORD style = StyleOf(window);
    if (IsOfClass(window, WC_STATICW)) {
        const DWORD type = style & SS_TYPEMASK;
        if (type <= SS_RIGHT || type == SS_LEFTNOWORDWRAP)
            return TextLayout{.wraps = type <= SS_RIGHT && (style & (SS_CENTERIMAGE | SS_ELLIPSISMASK)) == 0};
    } else if (IsOfClass(window, WC_BUTTONW) && (style & (BS_ICON | BS_BITMAP)) == 0) {
        const bool pushes = (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE) != 0;
        return TextLayout{pushes ? kPushButtonPadding : kCheckMarkPadding, (style & BS_MULTILINE) != 0};
    } else if (IsOfClass(window, WC_EDITW) && (style & WS_VSCROLL) == 0) {
        return TextLayout{kFieldPadding, (style & ES_MULTILINE) != 0};
    } else if (IsOfClass(window, WC_COMBOBOXW)) {
        return TextLayout{kArrowPadding};
    }
    return std::nullopt;
}

bool TextFits(HWND window)
{
    std::wstring text = TextOf(window);
    text.erase(text.find_last_not_of(L' ') + 1);
    const auto layout = LayoutOf(window);
    if (!layout || text.empty())
        return true;

    RECT room{};
    GetClientRect(window, &room);
    room.right -= win::ToPixels(layout->padding);

    const win::MemoryDc dc;
    const win::Selection font(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    RECT needed = room;
    DrawTextW(dc, text.c_str(), -1, &needed,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (layout->wraps ? DT_WORDBREAK : DT_SINGLELINE));
    return needed.right <= room.right && needed.bottom <= room.bottom;
}

constexpr int kFocusMargin = 2; // from the edge of a drop-down box's field to the inside of its focus rectangle

// The bounds of the pixels of the area that have another colour than its lower left corner, or nothing.
std::optional<RECT> InkIn(HDC dc, const RECT& area)
{
    const COLORREF background = GetPixel(dc, area.left, area.bottom - 1);
    std::optional<RECT> ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (GetPixel(dc, x, y) == background)
                continue;
            ink = ink ? RECT{std::min<LONG>(ink->left, x), ink->top, std::max<LONG>(ink->right, x + 1), y + 1}
                      : RECT{x, y, x + 1, y + 1};
        }
    }
    return ink;
}

// Where the text of a closed drop-down box stands on the screen.
struct TextPlace {
    int rowsOff = 0; // below the middle of its field, in pixels
    int origin = 0;  // the left of the text, from the left of the box
};

// The text is compared with the same text that is drawn in the middle of the field, in the box's font. The box must be
// all in view, and the edges of the field are left out, for a focus rectangle.
std::optional<TextPlace> PlaceOfText(HWND box)
{
    COMBOBOXINFO info{.cbSize = sizeof info};
    const std::wstring text = TextOf(box);
    if (text.empty() || !GetComboBoxInfo(box, &info) || info.hwndItem || IsRectEmpty(&info.rcItem))
        return {};
    const RECT& item = info.rcItem;
    RECT field{0, 0, item.right - item.left, item.bottom - item.top};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));

    const win::Bitmap shown = win::MakeBitmap({field.right, field.bottom});
    const win::MemoryDc shownDc;
    const win::Selection shownPicture(shownDc, shown.get());
    const HDC screen = GetDC(box);
    RECT client{};
    RECT visible{};
    RECT both{};
    GetClientRect(box, &client);
    const bool inView =
        GetClipBox(screen, &visible) != NULLREGION && UnionRect(&both, &visible, &client) && EqualRect(&both, &visible);
    BitBlt(shownDc, 0, 0, field.right, field.bottom, screen, item.left, item.top, SRCCOPY);
    ReleaseDC(box, screen);
    if (!inView)
        return {};

    const win::Bitmap expected = win::MakeBitmap({field.right, field.bottom});
    const win::MemoryDc expectedDc;
    const win::Selection expectedPicture(expectedDc, expected.get());
    const win::Selection selectedFont(expectedDc, font);
    win::Fill(expectedDc, field, RGB(255, 255, 255));
    SetBkMode(expectedDc, TRANSPARENT);
    RECT room = field;
    room.left += kFocusMargin + 1;
    DrawTextW(expectedDc, text.c_str(), -1, &room, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    InflateRect(&field, -kFocusMargin, -kFocusMargin);
    const auto actual = InkIn(shownDc, field);
    const auto wanted = InkIn(expectedDc, field);
    if (!actual || !wanted)
        return {};
    return TextPlace{static_cast<int>(actual->top - wanted->top),
                     static_cast<int>(item.left + room.left + actual->left - wanted->left)};
}

// Where the text of a field of one line starts, from the left of the field; nothing if it doesn't start on the left.
std::optional<int> OriginOfText(HWND field)
{
    const DWORD style = StyleOf(field);
    if (!IsOfClass(field, WC_EDITW) || (style & (ES_MULTILINE | ES_RIGHT | ES_CENTER)) != 0 || TextOf(field).empty())
        return {};
    RECT outer{};
    POINT client{};
    GetWindowRect(field, &outer);
    ClientToScreen(field, &client);
    return client.x - outer.left + static_cast<short>(LOWORD(SendMessageW(field, EM_POSFROMCHAR, 0, 0)));
}

bool SharesColumn(HWND first, HWND second)
{
    RECT a{};
    RECT b{};
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    return a.left == b.left;
}

// Drop-down boxes whose text stands off the middle of their field, or not in line with that of the fields of one line
// in their column.
void InspectBoxes(const std::vector<HWND>& siblings, std::vector<std::wstring>& defects)
{
    constexpr int kTolerance = 1; // in pixels, as glyphs are placed
    for (const HWND box : siblings) {
        const auto place = IsOfClass(box, WC_COMBOBOXW) ? PlaceOfText(box) : std::nullopt;
        if (!place)
            continue;
        if (std::abs(place->rowsOff) > kTolerance)
            defects.push_back(L"the text of " + Describe(box) + L" is off the middle of its field");
        for (const HWND field : siblings) {
            const auto origin = SharesColumn(box, field) ? OriginOfText(field) : std::nullopt;
            if (origin && std::abs(place->origin - *origin) > kTolerance)
                defects.push_back(L"the text of " + Describe(box) + L" doesn't line up with that of " +
                                  Describe(field));
        }
    }
}

// The tooltips of the visible windows inside this one.
std::vector<std::wstring> TipsIn(HWND window)
{
    std::vector<std::wstring> tips;
    for (const HWND inner : Descendants(window)) {
        if (IsWindowVisible(inner))
            tips.push_back(TipOf(inner));
    }
    return tips;
}

void InspectChildren(HWND parent, std::vector<std::wstring>& defects)
{
    std::vector<HWND> children = Children(parent);
    std::erase_if(children, [](HWND child) { return !IsWindowVisible(child); });
    for (auto child = children.begin(); child != children.end(); ++child) {
        if (!TextFits(*child))
            defects.push_back(L"the text of " + Describe(*child) + L" doesn't fit");
        for (auto other = child + 1; other != children.end(); ++other) {
            if (Overlap(*child, *other))
                defects.push_back(Describe(*child) + L" overlaps " + Describe(*other));
        }
        InspectChildren(*child, defects);
    }
    InspectBoxes(children, defects);
}

} // namespace

std::vector<std::wstring> FindDefects(HWND window)
{
    std::vector<std::wstring> defects;
    std::vector<std::wstring> texts = TextsIn(window);
    std::ranges::copy(TipsIn(window), std::back_inserter(texts));
    for (const std::wstring& text : texts) {
        if (IsUntranslated(text))
            defects.push_back(L"\"" + text + L"\" is not translated");
    }
    InspectChildren(window, defects);
    return defects;
}

} // namespace frame
