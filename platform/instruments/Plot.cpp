/*
 * Keeps the state of a plot and answers its toolbar, its mouse messages and requests for its
 * window text. A viewport, in fractions of the axes and {0, 1} when nothing is zoomed or panned,
 * lies over axes that zooming and panning leave alone; ShownX and ShownY combine the two into the
 * values in sight, which the drawing works from. Toolbar commands arrive in Run, and drags in
 * OnMessage, which hands them to PanTo. PanTo measures against m_field, so it does nothing until a
 * drawing has given the field a size.
 */
#include "platform/instruments/Plot.h"

#include "platform/instruments/BitmapFile.h"
#include "platform/system/File.h"
#include "platform/window/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace instruments {
namespace {

constexpr double kZoomStep = 1.5;
constexpr double kNarrowestViewport = 1e-4;
constexpr double kWidestViewport = 1e4;

double Width(Range range)
{
    return range.maximum - range.minimum;
}

Range Shifted(Range range, double by)
{
    return {range.minimum + by, range.maximum + by};
}

// Zooms about the middle: {0, 1} by 1.5 becomes {-0.25, 1.25}. The clamp keeps repeated zooming
// from shrinking the range to nothing or widening it without end. It also gives a range of one
// single value, as a lone point makes it, the narrowest width instead of none.
Range Scaled(Range range, double factor)
{
    const double width = std::clamp(Width(range) * factor, kNarrowestViewport, kWidestViewport);
    return Shifted({-width / 2, width / 2}, range.At(0.5));
}

// An axis without a span still shows the values at its minimum.
Range RangeOf(const PlotAxis& axis)
{
    if (axis.span > 0)
        return {axis.minimum, axis.minimum + axis.span};
    return {axis.minimum - 1, axis.minimum + 1};
}

// On an axis from 0 to 60, a viewport of {0.25, 0.75} shows 15 to 45.
Range InSight(const PlotAxis& axis, Range viewport)
{
    return {RangeOf(axis).At(viewport.minimum), RangeOf(axis).At(viewport.maximum)};
}

// The first finite value makes a range of itself alone, and later ones widen it. NaN and
// infinities are passed over, so a range without any finite value stays empty.
void Include(std::optional<Range>& range, double value)
{
    if (std::isfinite(value))
        range = range ? Range{std::min(range->minimum, value), std::max(range->maximum, value)} : Range{value, value};
}

std::wstring AxisLine(const PlotAxis& axis)
{
    // These are the axis's own limits, not the part in sight, so the window text stays the same
    // while the user zooms.
    const std::wstring range = L": " + FormatGeneral(axis.minimum) + L" to " + FormatGeneral(axis.minimum + axis.span);
    return axis.visible ? axis.title + range + L"\n" : L"";
}

} // namespace

Plot::Plot(win::Window& parent, int id, std::wstring_view title, const win::Rect& bounds)
    : Instrument(parent, id, bounds, WS_CLIPCHILDREN), m_title(title),
      m_toolbar(*this, [this](PlotCommand command) { Run(command); })
{
    SetBackground(palette::kFace);
}

// The repaint is scheduled before the caller writes through the reference. That works because
// painting waits for a later message; a reference kept for another change schedules nothing more.
PlotAxis& Plot::XAxis()
{
    Invalidate();
    return m_xAxis;
}

PlotAxis& Plot::YAxis(std::size_t index)
{
    Invalidate();
    // The reference points into a vector, so a later AddYAxis can leave it dangling. An index
    // without an axis throws std::out_of_range.
    return m_yAxes.at(index);
}

PlotChannel& Plot::Channel(std::size_t index)
{
    Invalidate();
    return m_channels.at(index);
}

std::size_t Plot::AddYAxis(PlotAxis axis)
{
    Invalidate();
    m_yAxes.push_back(std::move(axis));
    return m_yAxes.size() - 1;
}

std::size_t Plot::AddChannel(PlotChannel channel)
{
    Invalidate();
    m_channels.push_back(std::move(channel));
    return m_channels.size() - 1;
}

void Plot::AddLabel(PlotLabel label)
{
    Invalidate();
    m_labels.push_back(std::move(label));
}

void Plot::RemoveLabels()
{
    Invalidate();
    m_labels.clear();
}

void Plot::ClearData()
{
    for (PlotChannel& channel : m_channels)
        channel.points.clear();
    // Run schedules the repaint as well, so the cleared points need no Invalidate of their own.
    Run(PlotCommand::Restore);
}

bool Plot::SaveData(const std::filesystem::path& file) const
{
    return sys::WriteWholeFile(file.wstring(), FormatPlotFile(m_channels));
}

bool Plot::LoadData(const std::filesystem::path& file, std::size_t mostRows)
{
    // A file longer than its rows can be is refused without reading the rest, however big it is.
    const std::size_t longest = LongestPlotFile(m_channels, mostRows);
    // Asking for one byte more than the longest valid file tells a file that just fits from one
    // that goes on: if all the bytes asked for arrive, it is too long. npos must stay as it is,
    // since adding one would wrap it to 0.
    const std::size_t mostBytes = longest == std::string::npos ? longest : longest + 1;
    std::optional<std::vector<std::vector<PlotPoint>>> points;
    try {
        const std::optional<std::string> text = sys::ReadFileStart(file.wstring(), mostBytes);
        if (!text || text->size() == mostBytes)
            return false;
        points = ParsePlotFile(*text, m_channels, mostRows);
    } catch (const std::bad_alloc&) { // its points take more memory than is left
        return false;
    }
    if (!points)
        return false;
    // Nothing has been changed before this point, so a refused file leaves points and view alone.
    // Clearing has to come before the new points are moved in, or it would remove them.
    ClearData();
    for (std::size_t index = 0; index < m_channels.size(); ++index)
        m_channels[index].points = std::move((*points)[index]);
    return true;
}

void Plot::ShowLegend(bool shown)
{
    Change(m_legendShown, shown);
}

win::Answer Plot::OnMessage(const win::Message& message)
{
    switch (message.id) {
    case WM_LBUTTONDOWN:
        // With the capture, moves and the release still arrive when the mouse has left the window.
        SetCapture(Handle());
        m_dragged = MousePosition(message);
        return 0;
    case WM_MOUSEMOVE:
        PanTo(MousePosition(message));
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        [[fallthrough]];
    // Also sent when another window takes the capture, in which case no button release follows to
    // end the drag.
    case WM_CAPTURECHANGED:
        m_dragged.reset();
        return 0;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Describe().size());
    case WM_GETTEXT: {
        if (message.wParam == 0)
            return 0;
        auto* buffer = reinterpret_cast<wchar_t*>(message.lParam);
        // wParam counts the terminator: a buffer of 10 gets at most 9 characters and the null.
        const std::size_t length = Describe().copy(buffer, message.wParam - 1);
        buffer[length] = L'\0';
        return static_cast<LRESULT>(length);
    }
    }
    return Instrument::OnMessage(message);
}

void Plot::Run(PlotCommand command)
{
    Invalidate();
    switch (command) {
    case PlotCommand::ZoomIn:
        return Zoom(1 / kZoomStep);
    case PlotCommand::ZoomOut:
        return Zoom(kZoomStep);
    case PlotCommand::ShowAllPoints:
        return ShowAllPoints();
    case PlotCommand::Restore:
        m_viewport = {};
        return;
    case PlotCommand::SavePicture:
    case PlotCommand::SavePoints:
        return SaveAs(command);
    }
}

void Plot::Zoom(double factor)
{
    // Both directions get the same factor. Zooming in and then out restores the widths, unless the
    // limits in Scaled cut one of the steps.
    m_viewport = {Scaled(m_viewport.x, factor), Scaled(m_viewport.y, factor)};
}

void Plot::ShowAllPoints()
{
    std::optional<Range> x;
    std::optional<Range> y;
    for (const PlotChannel& channel : m_channels) {
        if (!channel.visible)
            continue;
        for (const PlotPoint& point : channel.points) {
            // Fractions of the whole axes, not of the view, make channels on different Y axes
            // comparable: 5 on an axis from 0 to 10 and 500 on one from 0 to 1000 both count as
            // 0.5.
            Include(x, RangeOf(m_xAxis).Fraction(point.x));
            Include(y, RangeOf(m_yAxes.at(channel.yAxis)).Fraction(point.y));
        }
    }
    constexpr double kWithMargin = 1.1;
    // Points from 0.2 to 0.7 give a view from 0.175 to 0.725. Without a finite point in a visible
    // channel the view stays as it is.
    if (x && y)
        m_viewport = {Scaled(*x, kWithMargin), Scaled(*y, kWithMargin)};
}

void Plot::PanTo(PointF mouse)
{
    if (!m_dragged || m_field.width <= 0 || m_field.height <= 0)
        return;
    // The view moves against the mouse, so that the curves follow it: 50 units to the right on a
    // field 200 wide move a view of width 1 by -0.25. The Y term has the opposite sign because
    // window coordinates grow downwards.
    m_viewport.x = Shifted(m_viewport.x, (m_dragged->x - mouse.x) / m_field.width * Width(m_viewport.x));
    m_viewport.y = Shifted(m_viewport.y, (mouse.y - m_dragged->y) / m_field.height * Width(m_viewport.y));
    // Each move counts from the one before, so the position has to advance here, or earlier
    // distances would be added again.
    m_dragged = mouse;
    Invalidate();
}

void Plot::SaveAs(PlotCommand command)
{
    if (mayAskForFile && !mayAskForFile())
        return;
    // Kept in a local variable, because after the dialog this object may no longer exist and its
    // members can't be read.
    const HWND window = Handle();
    const bool picture = command == PlotCommand::SavePicture;
    const auto file = win::AskFileToSave(window, picture ? win::FileDialog{L"Bitmap Files (*.bmp)|*.bmp", L"bmp"}
                                                         : win::FileDialog{L"Text Files (*.txt)|*.txt", L"txt"});
    // The look-up by handle has to stay ahead of every use of a member below, including m_title
    // and SaveData.
    if (!file || From(window) != this) // the owner may have gone while the dialog was open
        return;
    if (!(picture ? SaveBitmapFile(*this, *file) : SaveData(*file)))
        win::ShowMessage(window, L"The file could not be saved:\n" + file->wstring(), m_title, MB_OK | MB_ICONWARNING);
}

std::wstring Plot::Describe() const
{
    std::wstring text = m_title + L'\n' + AxisLine(m_xAxis);
    for (const PlotAxis& axis : m_yAxes)
        text += AxisLine(axis);
    for (const PlotChannel& channel : m_channels) {
        if (channel.visible) {
            text += channel.title.empty() ? channel.name : channel.title;
            text += L": " + std::to_wstring(channel.points.size()) + L" points\n";
        }
    }
    return text;
}

Range Plot::ShownX() const
{
    return InSight(m_xAxis, m_viewport.x);
}

Range Plot::ShownY(std::size_t axis) const
{
    return InSight(m_yAxes.at(axis), m_viewport.y);
}

} // namespace instruments
