/*
 * Lays out a row of buttons at the top right of a plot and passes the command of a clicked one to
 * the plot's callback. Each button is a small window whose id is the number of its command, which
 * is how ShowFileButtons later tells the file buttons from the others. The constructor and Arrange
 * place the row from the right edge, by the width of the shown buttons alone. That leaves no gap
 * only because the file buttons, the ones that can be hidden, stand last.
 */
#include "platform/instruments/PlotToolbar.h"

#include "platform/instruments/Instrument.h"

#include <algorithm>

namespace instruments {
namespace {

constexpr int kButtonSize = 20;
constexpr int kPitch = kButtonSize + 1;
constexpr int kMargin = 4;

bool IsFileButton(PlotCommand command)
{
    // Depends on the order of the enumeration: a command added behind SavePicture counts as a file
    // button and is hidden at first.
    return command >= PlotCommand::SavePicture;
}

// Of the buttons that are shown, and the margin to the right of them.
int WidthOf(int shownButtons)
{
    // Four buttons take 4 * 21 + 4 = 88, all six 130.
    return shownButtons * kPitch + kMargin;
}

struct ButtonRow {
    PlotCommand command;
    std::wstring_view name;
};

// The order is that on the screen. The file buttons must stay at the end, since ShowFileButtons
// reads their state from the last button and hidden ones must not leave a hole in the row.
constexpr ButtonRow kButtons[] = {
    {PlotCommand::ZoomIn, L"Zoom in (drag the plot to pan)"}, {PlotCommand::ZoomOut, L"Zoom out"},
    {PlotCommand::ShowAllPoints, L"Show all points"},         {PlotCommand::Restore, L"Undo zooming and panning"},
    {PlotCommand::SavePicture, L"Save the picture"},          {PlotCommand::SavePoints, L"Save the points as a table"},
};

// The symbols are drawn on a square of kButtonSize.
void DrawSymbol(Painter& painter, PlotCommand command)
{
    constexpr COLORREF kInk = palette::kScale;
    const auto stroke = [&](std::initializer_list<PointF> points) { painter.Polyline(points, 1.4, kInk); };

    switch (command) {
    case PlotCommand::ZoomIn:
    case PlotCommand::ZoomOut:
        painter.Arc({8.5, 8.5}, 4.8, 0, 360, 1.3, kInk);
        painter.Line({12.3, 12.3}, {16, 16}, 2, kInk);
        painter.HorizontalLine(6, 11, 8, kInk);
        // The two magnifiers differ only in this stroke, which makes a plus of the minus.
        if (command == PlotCommand::ZoomIn)
            painter.VerticalLine(8, 6, 11, kInk);
        break;
    case PlotCommand::ShowAllPoints:
        stroke({{4.5, 8}, {4.5, 4.5}, {8, 4.5}});
        stroke({{12, 4.5}, {15.5, 4.5}, {15.5, 8}});
        stroke({{15.5, 12}, {15.5, 15.5}, {12, 15.5}});
        stroke({{8, 15.5}, {4.5, 15.5}, {4.5, 12}});
        break;
    case PlotCommand::Restore:
        painter.Arc({10.5, 10}, 5.2, -130, 150, 1.4, kInk);
        painter.FillPolygon(std::initializer_list<PointF>{{3.5, 4.5}, {9, 8.5}, {3.5, 10}}, kInk);
        break;
    case PlotCommand::SavePicture:
        painter.FrameRect({3, 4, 14, 12}, kInk);
        painter.FillPolygon(std::initializer_list<PointF>{{5, 14}, {8, 8.5}, {10.5, 12}, {12.5, 10.5}, {15, 14}}, kInk);
        painter.FillCircle({13, 7.5}, 1.2, kInk);
        break;
    case PlotCommand::SavePoints:
        painter.FrameRect({3, 4, 14, 12}, kInk);
        painter.FillRect({3, 4, 14, 3}, kInk);
        painter.HorizontalLine(3, 17, 11, kInk);
        painter.VerticalLine(9, 4, 16, kInk);
        break;
    }
}

// One button of the row. It is lit while the mouse is over it and runs its command when the mouse
// button is released.
class ToolButton : public Instrument {
public:
    ToolButton(win::Window& plot, const ButtonRow& row, const win::Rect& bounds, DWORD style,
               std::function<void(PlotCommand)> onCommand)
        : Instrument(plot, static_cast<int>(row.command), bounds, style), m_command(row.command),
          m_onCommand(std::move(onCommand))
    {
        SetText(row.name);
    }

private:
    void Draw(Painter& painter, const RectF& area) override
    {
        if (m_underMouse)
            painter.FillRoundRect(area, 3, palette::kTrack);
        DrawSymbol(painter, m_command);
    }

    win::Answer OnMessage(const win::Message& message) override
    {
        switch (message.id) {
        case WM_MOUSEMOVE: {
            // Windows sends WM_MOUSELEAVE only on request and once for each request, so every move
            // asks again. Without it the button would stay lit after the mouse has gone.
            TRACKMOUSEEVENT request{.cbSize = sizeof request, .dwFlags = TME_LEAVE, .hwndTrack = Handle()};
            TrackMouseEvent(&request);
            Change(m_underMouse, true);
            return 0;
        }
        case WM_MOUSELEAVE:
            Change(m_underMouse, false);
            return 0;
        case WM_LBUTTONUP:
            // A drag that began in the plot doesn't end up here, because the plot holds the
            // capture and gets the release itself. The command may run a file dialog, during which
            // the plot can go and this button with it, so no member is used afterwards.
            Raise(m_onCommand, m_command);
            return 0;
        }
        return Instrument::OnMessage(message);
    }

    PlotCommand m_command;
    std::function<void(PlotCommand)> m_onCommand;
    bool m_underMouse = false;
};

} // namespace

PlotToolbar::PlotToolbar(win::Window& plot, std::function<void(PlotCommand)> onCommand)
    : m_plot(plot), m_toolTip(win::ToolTip::SharedIn(GetAncestor(plot.Handle(), GA_PARENT)))
{
    // Made where Arrange puts them, and the file buttons hidden: each move or hiding afterwards would cost the window
    // system a round of messages.
    const auto shownAtFirst =
        std::ranges::count_if(kButtons, [](const ButtonRow& row) { return !IsFileButton(row.command); });
    // Width can't be used yet, as it counts buttons that exist. In a plot 400 wide the row starts
    // at 312 and its fourth button ends at 395; the hidden file buttons wait from 396 on.
    int x = plot.ClientSize().width - WidthOf(static_cast<int>(shownAtFirst));
    for (const ButtonRow& row : kButtons) {
        const DWORD style = IsFileButton(row.command) ? win::kMadeHidden : 0;
        m_buttons.push_back(
            std::make_unique<ToolButton>(plot, row, win::Rect{x, kMargin, kButtonSize, kButtonSize}, style, onCommand));
        m_toolTip->Set(m_buttons.back()->Handle(), row.name, plot.Handle());
        x += kPitch;
    }
}

void PlotToolbar::ShowFileButtons(bool shown)
{
    // The file buttons are shown and hidden together, so the last one speaks for both.
    if (m_buttons.back()->IsShown() == shown)
        return;
    for (const auto& button : m_buttons)
        button->Show(shown || !IsFileButton(PlotCommand{button->Id()}));
    // Must follow the change above, because the width counts the shown buttons: with the file
    // buttons the row grows from 88 to 130 and starts 42 further left.
    Arrange();
    m_plot.Invalidate();
}

void PlotToolbar::Arrange()
{
    int x = m_plot.ClientSize().width - Width();
    // Hidden buttons get a place too. Being last, they fall beyond the right edge and don't shift
    // the others.
    for (const auto& button : m_buttons) {
        button->SetBounds({x, kMargin, kButtonSize, kButtonSize});
        x += kPitch;
    }
}

int PlotToolbar::Width() const
{
    return WidthOf(static_cast<int>(std::ranges::count_if(m_buttons, &win::Window::IsShown)));
}

} // namespace instruments
