#pragma once

#include "platform/window/Controls.h"

#include <memory>

namespace instruments {

// A field for a whole number within limits, with arrows. The arrow keys change it by one and the page keys by a page.
// It starts at the minimum, which must not be negative.
class SpinEdit : public win::Edit {
public:
    struct Limits {
        int minimum = 0;
        int maximum = 100;
        int page = 10;
    };

    SpinEdit(win::Window& parent, int id, const win::Rect& bounds, Limits limits);

    // The nearest allowed value to what is typed. The field shows that as soon as it is left or disabled.
    int Value() const;
    void SetValue(int value);

protected:
    win::Answer OnMessage(const win::Message& message) override;
    void OnResize() override;

private:
    int StepOf(WPARAM key) const;

    Limits m_limits;
    std::unique_ptr<win::Window> m_arrows;
};

} // namespace instruments
