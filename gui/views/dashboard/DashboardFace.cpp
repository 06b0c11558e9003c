/*
 * Builds and updates what the dashboard's faces have in common. The constructor places the
 * navigation buttons and the status line; a derived face then calls AddBars(), AddModes() and
 * AddService() with the areas of its own layout. Show() writes to the bars and figures that
 * AddBars() makes, so that call must come first. Readings pass through ShowTravel() or
 * ShowReading(), which set unit, value and staleness together.
 */
#include "gui/views/dashboard/DashboardFace.h"

#include "gui/views/common/HeaderIds.h"
#include "gui/views/dashboard/DashboardIds.h"

using namespace dashboard_id;
using namespace instruments;
using namespace layout;

namespace {

void SetScale(Meter& bar, const BarScale& scale)
{
    bar.SetScale(scale.range, scale.majorTicks, scale.minorTicks);
}

} // namespace

// The ways to the other pages stand in the header, between its title and its Sound button.
CDashboardFace::CDashboardFace(CPage& page, int alarmsButtonId) : m_page(page)
{
    const struct {
        int id;
        std::wstring_view text;
        std::wstring_view tip;
        ViewId view;
    } ways[] = {
        {alarmsButtonId, L"Alarms", L"{REDIRECT_MAINALARM}", ViewId::Alarms},
        {kDiagnostics, L"Diagnostics", L"{REDIRECT_MAINDIAG}", ViewId::Diagnostics},
        {kCalibration, L"Calibration", L"{REDIRECT_MAINCALIB}", ViewId::Calibration},
        {kConfiguration, L"Configuration", L"{REDIRECT_MAINCONFIG}", ViewId::Configuration},
    };
    // The extra place is for the Sound button: the four ways take the places 0 to 3 of five, and
    // the last stays free for it.
    constexpr int kButtons = std::size(ways) + 1;
    win::Window& title = HeaderWindow(header_id::kTitle);
    const win::Rect row = Band(title.Bounds().y, kButtonSize.height);
    // The title is cut back to what the five buttons leave, or it would lie beneath them.
    title.SetBounds(LeftOfButtons(row, kButtons));
    HWND lastWay = nullptr;
    // Each handler copies its view, because the table ends with the constructor while the buttons
    // live on. After the loop, the handle is that of the Configuration button, the last in the
    // row.
    for (int index = 0; const auto& way : ways)
        lastWay = page.AddButton(way.id, way.text, ButtonAt(row, index++, kButtons), way.tip,
                                 [&page, view = way.view] { page.GoTo(view); })
                      .Handle();
    // The header made its Sound button first; Tab follows the order of the windows, and so the row from left to right.
    SetWindowPos(HeaderWindow(header_id::kSound).Handle(), lastWay, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);

    m_statusLine = &page.Add<CStatusLine>(kStatusLine, Band(kContent.Bottom() - kTextHeight, kTextHeight));
}

win::Window& CDashboardFace::HeaderWindow(int id) const
{
    // The header's windows must exist before a face is made, as the constructor already looks up
    // the title and the Sound button here.
    return *win::Window::From(GetDlgItem(m_page.Handle(), id));
}

win::Rect CDashboardFace::AddBars(Figures figures)
{
    constexpr int kDeviationHeight = GroupHeight(kDisplayHeight);
    constexpr win::Rect kSetpointGroup{kBody.x, kBody.y, kBarGroupWidth, kBody.height - kDeviationHeight - kGap};
    // Takes the room of one figure and a gap from the bar. In a group 300 high, with a figure of
    // 30 and a gap of 10, the bar is 260 high either way: it starts at 40 with the figure above
    // it, or at 0 with the figure below it at 270.
    const auto barIn = [&](win::Rect area) {
        area.y += figures == Figures::AboveBars ? kDisplayHeight + kGap : 0;
        area.height -= kDisplayHeight + kGap;
        return area;
    };
    const auto displayIn = [&](const win::Rect& area) {
        return win::Rect{area.x, figures == Figures::AboveBars ? area.y : area.Bottom() - kDisplayHeight, area.width,
                         kDisplayHeight};
    };

    const win::Rect setpoint = m_page.AddGroup(L"Setpoint", kSetpointGroup);
    m_setpointBar = &m_page.Add<LinearGauge>(kSetpointBar, barIn(setpoint), palette::kSetpoint);
    m_page.SetTip(*m_setpointBar, L"{DASHBOARD_SETPOINT_HELP}");

    const win::Rect position = m_page.AddGroup(L"Position", RightOf(kSetpointGroup, kBarGroupWidth));
    m_positionBar = &m_page.Add<LinearGauge>(kPositionBar, barIn(position));
    m_position = &m_page.Add<Display>(kPosition, displayIn(position));

    win::Rect deviation = m_page.AddGroup(
        L"Deviation", {kBody.x, kBody.Bottom() - kDeviationHeight, 2 * kBarGroupWidth + kGap, kDeviationHeight});
    // The group spans both bars, but its figure is as wide as the position's and centred: 220
    // against 100 shifts it by 60. The shift must be computed before the width is overwritten, or
    // it would be 0.
    deviation.x += (deviation.width - position.width) / 2;
    deviation.width = position.width;
    m_deviation = &m_page.Add<Display>(kDeviation, deviation);
    return displayIn(setpoint);
}

void CDashboardFace::AddModes(const win::Rect& group, const std::array<std::wstring_view, 3>& names)
{
    constexpr int kIds[] = {kAutomaticMode, kLocalMode, kDtmMode};
    constexpr int kPitch = 24;
    const win::Rect area = m_page.AddGroup(L"Setpoint Mode", group);
    for (int row = 0; row < 3; ++row) {
        // The rows run against the modes: the top row is mode 2, DTM, and the bottom row mode 0,
        // automatic. Names, ids and m_modeButtons are indexed by mode, so callers pass the names
        // from automatic to DTM. WS_GROUP goes to the top button, which is created first and so
        // opens the group.
        const int mode = 2 - row;
        m_modeButtons[mode] = &m_page.Add<win::RadioButton>(
            kIds[mode], names[mode], win::Rect{area.x, area.y + row * kPitch, area.width, kFieldHeight},
            row == 0 ? WS_GROUP : 0);
        // Only the checked one may be a tab stop: the focus alone would click another.
        m_modeButtons[mode]->ModifyStyle(WS_TABSTOP, 0);
        // Nor may a focus that returns to the page undo a mode that the positioner has taken meanwhile.
        m_modeButtons[mode]->ChooseOnlyByClick();
    }
}

void CDashboardFace::AddService(const win::Rect& group)
{
    const win::Rect area = m_page.AddGroup(L"Service Status", group);
    m_serviceStatus =
        &m_page.Add<win::Edit>(kServiceStatus, L"---", win::Rect{area.x, area.y + 4, area.width, kFieldHeight},
                               ES_READONLY | ES_CENTER | win::kNoTabStop);
    m_serviceStatus->SetFont(win::FontStyle::Bold);

    constexpr int kWidth = 136;
    const win::Rect button{area.x + (area.width - kWidth) / 2, area.y + 38, kWidth, kButtonSize.height};
    m_serviceButton = &m_page.AddButton(kServiceButton, L"---", button, L"{ONLINE_OFFLINE_HELP}", {});
    // Neither answer lies under the middle of the button that asks, where the second half of a double click would fall.
    const win::Rect yes{area.x, button.y, 80, button.height};
    // In an area 300 wide the asking button spans 82 to 218 with its middle at 150, while Yes ends
    // at 80 and No begins at 220.
    m_yes = &m_page.AddButton(kYes, L"Yes", yes, {}, {});
    m_no = &m_page.AddButton(kNo, L"No", {area.Right() - yes.width, yes.y, yes.width, yes.height}, {}, {});
}

void CDashboardFace::ShowReading(Meter& meter, const Reading& reading, const UnitFormat& format,
                                 const DashboardState& state)
{
    meter.SetUnit(format.text, format.decimals);
    // A reading without a value shows a dash instead of a number. A value that is no longer live,
    // or that belongs to a state not yet set up, stays visible but is marked stale.
    reading.value ? meter.SetValue(*reading.value) : meter.SetNotice(L"-");
    meter.SetStale(!reading.live || !state.isSetUp);
}

// The core rounds the travels of the plain feed to one decimal, whatever their unit.
void CDashboardFace::ShowTravel(Meter& meter, const Reading& reading, UnitFormat format, const DashboardState& state)
{
    // The format is this function's own copy, so the change doesn't reach the caller's.
    if (state.feed == Feed::Plain)
        format.decimals = 1;
    ShowReading(meter, reading, format, state);
}

void CDashboardFace::ShowNotAvailable(Meter& meter)
{
    meter.SetNotice(L"NA");
    // Clears a mark that an earlier reading may have left, since NA is not an outdated value.
    meter.SetStale(false);
}

void CDashboardFace::Show(const DashboardState& state)
{
    const CUnits& units = m_page.Units();
    SetScale(*m_setpointBar, ScaleOf(units.setpoint, state.stroke));
    ShowTravel(*m_setpointBar, state.setpoint, FormatOf(units.setpoint), state);

    // A position unit may have no scale for the given stroke. The bar then keeps the scale it had,
    // while its value and unit are still updated below.
    if (const std::optional<BarScale> scale = ScaleOf(units.position, state.stroke))
        SetScale(*m_positionBar, *scale);
    ShowTravel(*m_positionBar, state.readings.position, FormatOf(units.position), state);
    ShowTravel(*m_position, state.readings.position, FormatOf(units.position), state);
    // The deviation has a unit of its own in the plain feed; with another feed it is shown in the
    // unit of the position.
    ShowTravel(*m_deviation, state.readings.deviation,
               state.feed == Feed::Plain ? FormatOf(units.deviation) : FormatOf(units.position), state);
}
