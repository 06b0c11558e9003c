#pragma once

#include "platform/instruments/Meter.h"
#include "platform/window/Controls.h"

#include <functional>

namespace instruments {

// A value in large figures, with its unit.
class Display : public Meter {
public:
    Display(win::Window& parent, int id, const win::Rect& bounds);

protected:
    void Draw(Painter& painter, const RectF& area) override;
    void DrawFrame(Painter& painter, const RectF& area, COLORREF face, COLORREF frame) const;
};

// A display into which the user can type. Enter and Tab commit what was typed. Escape drops it, and so does any other
// loss of the focus: half a number must not take effect. The id is that of the field inside.
class EntryBox final : public Display {
public:
    EntryBox(win::Window& parent, int id, const win::Rect& bounds);

    void SetEditable(bool editable);
    win::Window& Field() { return m_field; }

    // Without a value when the text is no number.
    std::function<void(std::optional<double>)> onCommit;

private:
    void Draw(Painter& painter, const RectF& area) override;
    void ShowState() override;
    void Commit();
    void DropTyped();

    win::Edit m_field;
    bool m_editable = true;
    bool m_typing = false; // new values don't replace the text meanwhile
};

} // namespace instruments
