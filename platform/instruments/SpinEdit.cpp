/*
 * Keeps a whole number as the text of an edit field, with no second copy of the value. Arrows,
 * keys and callers change it through SetValue, which clamps, while Value clamps whatever has been
 * typed so far. Typed text may therefore be out of limits until the field loses the focus or is
 * enabled or disabled, when it is rewritten.
 */
#include "platform/instruments/SpinEdit.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace instruments {
namespace {

constexpr int kArrowsWidth = 16;

// Only tells of each step: the field holds the value.
class Arrows final : public win::Window {
public:
    explicit Arrows(SpinEdit& field) : Window({.parent = field.Handle(), .systemClass = UPDOWN_CLASSW}), m_field(field)
    {
        Send(UDM_SETRANGE32, 0, UD_MAXVAL); // rising, so that the upper arrow counts up
    }

private:
    win::Answer OnNotify(NMHDR& header) override
    {
        if (header.code != UDN_DELTAPOS)
            return {};
        m_field.SetValue(m_field.Value() + reinterpret_cast<NMUPDOWN&>(header).iDelta);
        // A nonzero answer stops the control from moving its own position, which is not used here.
        return TRUE;
    }

    SpinEdit& m_field;
};

} // namespace

// WS_CLIPCHILDREN keeps the field from painting over the arrows, which are its child window.
SpinEdit::SpinEdit(win::Window& parent, int id, const win::Rect& bounds, Limits limits)
    : Edit(parent, id, {}, bounds, ES_NUMBER | WS_CLIPCHILDREN), m_limits(limits),
      m_arrows(std::make_unique<Arrows>(*this))
{
    // As many characters as the maximum has digits: 3 for 250.
    SetMaxLength(static_cast<int>(std::to_wstring(limits.maximum).size()));
    SetValue(limits.minimum);
    // Keeps the digits from running beneath the arrows.
    Send(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, win::ToPixels(kArrowsWidth)));
    // While the base constructor ran, no call could reach this override, so the arrows get their
    // first place here.
    SpinEdit::OnResize();
}

int SpinEdit::Value() const
{
    // Empty text reads as 0 and too long a number as the largest long; the clamp brings both
    // within the limits.
    return std::clamp<long>(std::wcstol(Text().c_str(), nullptr, 10), m_limits.minimum, m_limits.maximum);
}

void SpinEdit::SetValue(int value)
{
    SetText(std::to_wstring(std::clamp(value, m_limits.minimum, m_limits.maximum)));
}

int SpinEdit::StepOf(WPARAM key) const
{
    switch (key) {
    case VK_UP:
        return 1;
    case VK_DOWN:
        return -1;
    case VK_PRIOR:
        return m_limits.page;
    case VK_NEXT:
        return -m_limits.page;
    default:
        return 0;
    }
}

win::Answer SpinEdit::OnMessage(const win::Message& message)
{
    if (message.id == WM_KEYDOWN && StepOf(message.wParam) != 0) {
        SetValue(Value() + StepOf(message.wParam));
        SelectAll();
        // The edit control never sees the key, which would otherwise move the caret.
        return 0;
    }
    if (message.id == WM_KILLFOCUS || message.id == WM_ENABLE) {
        // With limits of 5 to 50, a typed 3 becomes 5 here.
        SetValue(Value());
        m_arrows->Enable(IsEnabled());
    }
    return Edit::OnMessage(message);
}

void SpinEdit::OnResize()
{
    const win::Size size = ClientSize();
    m_arrows->SetBounds({size.width - kArrowsWidth, 0, kArrowsWidth, size.height});
}

} // namespace instruments
