#include "platform/instruments/Display.h"

#include <charconv>
#include <cmath>

namespace instruments {
namespace {

using namespace palette;

constexpr int kUnitWidth = 30;
constexpr int kPadding = 4;
constexpr COLORREF kReadOnlyFace = Blend(kFace, kTrack, 0.3);

// The decimal sign is a point or a comma.
std::optional<double> ParseNumber(std::wstring_view typed)
{
    std::string text;
    for (const wchar_t character : typed)
        text += character == L',' ? '.' : character < 0x80 ? static_cast<char>(character) : '?';
    text.erase(0, text.find_first_not_of(" +"));
    text.erase(text.find_last_not_of(' ') + 1);

    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [parsed, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return error == std::errc{} && parsed == end && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Tab or Shift+Tab to the next field. With Alt, Ctrl or a Windows key, Tab goes to another window, document or desktop.
bool IsTabbing()
{
    const auto isDown = [](int key) { return GetKeyState(key) < 0; };
    return isDown(VK_TAB) && !isDown(VK_MENU) && !isDown(VK_CONTROL) && !isDown(VK_LWIN) && !isDown(VK_RWIN);
}

win::Rect FieldBounds(const win::Rect& box)
{
    const int height = win::MeasureText(L"0", win::DialogFont(win::FontStyle::Heading)).height;
    return {kPadding, (box.height - height + 1) / 2, box.width - kUnitWidth - 2 * kPadding, height};
}

} // namespace

Display::Display(win::Window& parent, int id, const win::Rect& bounds) : Meter(parent, id, bounds, std::nullopt) {}

void Display::DrawFrame(Painter& painter, const RectF& area, COLORREF face, COLORREF frame) const
{
    painter.FramedRoundRect(area, 3, face, frame);
    if (Value())
        painter.Text(Unit(), {area.Right() - kUnitWidth, area.Centre().y + 2}, Anchor::Left, UnlessStale(kScale));
}

void Display::Draw(Painter& painter, const RectF& area)
{
    DrawFrame(painter, area, kReadOnlyFace, kUnlit);
    painter.Text(Reading(), {area.Right() - kUnitWidth - kPadding, area.Centre().y}, Anchor::Right, UnlessStale(kText),
                 win::DialogFont(win::FontStyle::Heading));
}

EntryBox::EntryBox(win::Window& parent, int id, const win::Rect& bounds)
    : Display(parent, win::kNoId, bounds), m_field(*this, id, Reading(), {}, ES_RIGHT)
{
    SetWindowLongW(Handle(), GWL_EXSTYLE, WS_EX_CONTROLPARENT);
    SetWindowLongW(m_field.Handle(), GWL_EXSTYLE, 0); // no border of its own
    m_field.SetFont(win::FontStyle::Heading);
    m_field.SetBounds(FieldBounds(bounds));
    m_field.Send(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);

    m_field.onChange = [this] { m_typing = true; };
    m_field.onEnter = [this] { Commit(); };
    m_field.onEscape = [this] { DropTyped(); };
    m_field.onFocusLost = [this] { IsTabbing() ? Commit() : DropTyped(); };
    SetEditable(false);
}

void EntryBox::SetEditable(bool editable)
{
    if (m_editable == editable)
        return;
    Change(m_editable, editable);
    m_field.SetReadOnly(!editable);
    m_field.SetBackground(editable ? kFace : kReadOnlyFace);
    DropTyped();
}

void EntryBox::Draw(Painter& painter, const RectF& area)
{
    DrawFrame(painter, area, m_editable ? kFace : kReadOnlyFace, m_editable ? kValue : kUnlit);
}

void EntryBox::ShowState()
{
    Display::ShowState();
    m_field.SetTextColor(UnlessStale(kText));
    if (!m_typing)
        m_field.SetText(Reading());
}

void EntryBox::Commit()
{
    if (!m_typing)
        return;
    const std::optional<double> value = ParseNumber(m_field.Text());
    DropTyped();
    Raise(onCommit, value);
    m_field.SelectAll();
}

void EntryBox::DropTyped()
{
    m_typing = false;
    ShowState();
}

} // namespace instruments
