/*
 * Lays out the dashboard with gauges, health bars and a communication quality bar, and refreshes
 * it. The constructor places the windows once and keeps pointers to those that change later. Show
 * then carries a DashboardState into them, taking the units and the facts about the device from
 * the page, while ShowStatistics rewrites the tip of the quality bar. What the user does goes the
 * other way, through the onTypedSetpoint and onHealthInformation callbacks. The rows of health and
 * the four pressures are tied together by index, so their tables must keep one order.
 */
#include "gui/views/common/HeaderIds.h"
#include "gui/views/dashboard/DashboardFace.h"
#include "gui/views/dashboard/DashboardIds.h"
#include "platform/instruments/AngularGauge.h"

#include <commctrl.h>

#include <cmath>
#include <cwchar>

using namespace dashboard_id;
using namespace instruments;
using namespace layout;

namespace {

struct HealthRowDescription {
    std::wstring_view name;
    // In the order of kHealthZones, from normal to alarm, because AddHealth pairs the two by
    // index.
    std::array<int, 3> barIds;
    int buttonId;
    std::wstring_view tip;
};

// In the order of the blocks
constexpr HealthRowDescription kHealthRows[kHealthBlocks] = {
    {L"Valve", {314, 315, 316}, 464, L"{HEALTH_BAR_VALVE_HELP}"},
    {L"Positioner", {322, 324, 325}, 466, L"{HEALTH_BAR_POSITIONER_HELP}"},
    {L"Actuator", {317, 320, 321}, 465, L"{HEALTH_BAR_ACTUATOR_HELP}"},
    {L"Control", {323, 326, 327}, 467, L"{HEALTH_BAR_CONTROL_HELP}"},
};

// A health bar is three bars in a row. Places are counted from the left of the group's inside.
constexpr struct {
    std::wstring_view name;
    COLORREF color;
    // Each zone begins 4 after the end of the one before: 76 + 72 + 4 = 152, and 152 + 172 + 4 =
    // 328. The first x also limits the row's name, which ends kGap before it.
    int x;
    int width;
} kHealthZones[] = {
    {L"Normal", palette::kGood, 76, 72},
    {L"Warning", palette::kWarning, 152, 172},
    {L"Alarm", palette::kAlarm, 328, 72},
};

// Gives the levels of the normal, warning and alarm bars. Below an alarm the normal bar is full
// and the warning bar rises in steps of ten, rounded up: 41 shows as 50, and 95 as 100 with the
// alarm bar still empty. From 100 on, the normal bar empties and the other two are full.
std::array<double, 3> ZoneLevels(const Health& health)
{
    // An empty optional compares as less than any number, so IsInAlarm would answer no and the
    // last line would dereference a value that isn't there.
    if (!health.percent.value)
        return {0, 0, 0};
    if (health.IsInAlarm())
        return {0, 100, 100};
    return {100, std::ceil(*health.percent.value / 10) * 10, 0};
}

// The balance pressure: 60 and 20 give 40. It is empty as soon as one side is, and live only while
// both sides are. Both readings must be in the same unit, as the two chamber pressures are.
Reading Difference(const Reading& first, const Reading& second)
{
    if (!first.value || !second.value)
        return {};
    return {*first.value - *second.value, first.live && second.live};
}

// The layout with gauges for everything, the health status and the communication quality.
class CFullFace final : public CDashboardFace {
public:
    explicit CFullFace(CPage& page);

    void Show(const DashboardState& state) override;
    void ShowStatistics(const DashboardState& state) override;

private:
    struct HealthRow {
        std::array<LevelBar*, 3> bars;
        win::Button* information;
    };

    // The title is kept beside its gauge because the two are shown and hidden together.
    struct PressureGauge {
        win::Label* title;
        AngularGauge* gauge;
    };

    void AddTag();
    void AddQuality(const win::Rect& group);
    void AddHealth(const win::Rect& group);
    void AddTemperature(const win::Rect& group);
    void AddPressures(const win::Rect& group);
    void ShowHealth(const DashboardReadings& readings);
    void ShowPressures(const DashboardState& state);

    // These pointers have no initial value: the constructor and the Add methods must have set them
    // all before the first Show.
    win::Edit* m_tag;
    EntryBox* m_setpoint;
    win::ProgressBar* m_quality;
    std::array<HealthRow, kHealthBlocks> m_health;
    Thermometer* m_thermometer;
    Display* m_temperature;
    std::array<PressureGauge, 4> m_pressures;
    win::Label* m_pressureMessage;
};

CFullFace::CFullFace(CPage& page) : CDashboardFace(page, kAlarms)
{
    AddTag();
    // AddBars runs first, as an argument, and its result is the place of the entry box.
    m_setpoint = &page.Add<EntryBox>(kSetpointEntry, AddBars(Figures::AboveBars));
    m_setpoint->onCommit = [this](std::optional<double> value) { onTypedSetpoint(value); };
    page.SetTip(m_setpoint->Field(), L"{DASHBOARD_SETPOINT_ENTRY_HELP}");

    constexpr win::Rect kModes{kRight.x, kRight.y, 176, kModesHeight};
    // The service group takes the width that the modes, the quality group and the two gaps between
    // the three leave of the right column.
    constexpr win::Rect kService = RightOf(kModes, kRight.width - kModes.width - kBarGroupWidth - 2 * kGap);
    // As wide as the modes and the service group together, so that the temperature group comes to
    // stand under the quality group.
    constexpr win::Rect kHealth{kRight.x, kModes.Bottom() + kGap, kService.Right() - kRight.x, 182};
    AddModes(kModes, {L"Automatic Mode", L"Local Override Mode", L"DTM Mode"});
    AddService(kService);
    AddQuality(RightOf(kService, kBarGroupWidth));
    AddHealth(kHealth);
    AddTemperature(RightOf(kHealth, kBarGroupWidth));
    AddPressures({kRight.x, kHealth.Bottom() + kGap, kRight.width, kRight.Bottom() - kHealth.Bottom() - kGap});
}

void CFullFace::AddTag()
{
    // The tag is placed from the bounds of a header window, which must therefore exist by now.
    const win::Rect label = RightOf(HeaderWindow(header_id::kAlarmName).Bounds(), 68);
    m_page.AddLabel(L"HART Tag:", label, SS_CENTERIMAGE | SS_RIGHT);
    m_tag = &m_page.Add<win::Edit>(kTag, L"", RightOf(label, 104), ES_READONLY | win::kNoTabStop);
}

void CFullFace::AddQuality(const win::Rect& group)
{
    const win::Rect area = m_page.AddGroup(L"Com Quality", group);
    const win::Rect bar{area.x + kGap, area.y, 18, area.height};
    m_quality = &m_page.Add<win::ProgressBar>(kQuality, bar, PBS_VERTICAL | PBS_SMOOTH);
    // The three names are spread so that the last one ends level with the bar. With a bar of 100
    // and a text of 16, they start at 0, 42 and 84. The product is taken before the division by 2,
    // so the last offset loses nothing to rounding.
    for (int row = 0; const std::wstring_view name : {L"- Good", L"- Average", L"- Poor"})
        m_page.AddLabel(name, {bar.Right() + 2, bar.y + row++ * (bar.height - kTextHeight) / 2, 68, kTextHeight},
                        SS_CENTERIMAGE);
}

void CFullFace::AddHealth(const win::Rect& group)
{
    constexpr int kPitch = 32;
    constexpr int kBarHeight = 16;
    const win::Rect area = m_page.AddGroup(L"Health Status", group);
    for (const auto& zone : kHealthZones)
        m_page.AddLabel(zone.name, {area.x + zone.x, area.y, zone.width, kTextHeight}, SS_CENTER);

    for (int block = 0; const HealthRowDescription& description : kHealthRows) {
        const win::Rect row{area.x, area.y + kFieldHeight + block * kPitch, area.width, kButtonSize.height};
        const std::wstring name(description.name);
        m_page.AddLabel(name + L":", {row.x, row.y, kHealthZones[0].x - kGap, row.height}, SS_CENTERIMAGE);
        for (int index = 0; const auto& zone : kHealthZones) {
            const win::Rect bounds{row.x + zone.x, row.y + (row.height - kBarHeight) / 2, zone.width, kBarHeight};
            auto& bar = m_page.Add<LevelBar>(description.barIds[index], bounds, zone.color);
            m_page.SetTip(bar, name + L" health indicator.");
            m_health[block].bars[index++] = &bar;
        }
        // The lambda copies block, so each button keeps its own number although the loop counts
        // on. That number becomes a HealthBlock, which is why kHealthRows must follow the order of
        // the enumerators.
        m_health[block].information =
            &m_page.AddButton(description.buttonId, L"Info", ButtonAt(row, 0, 1, 44), description.tip,
                              [this, block] { onHealthInformation(HealthBlock{block}); });
        ++block;
    }
}

void CFullFace::AddTemperature(const win::Rect& group)
{
    win::Rect area = m_page.AddGroup(L"Temperature", group);
    // Leaves room under the thermometer for the gap and the digital display.
    area.height -= kDisplayHeight + kGap;
    m_thermometer = &m_page.Add<Thermometer>(kThermometer, area);
    m_temperature = &m_page.Add<Display>(kTemperature, Below(area, kDisplayHeight));
}

void CFullFace::AddPressures(const win::Rect& group)
{
    constexpr int kIds[] = {kSupplyGauge, kCPlusGauge, kCMinusGauge, kBalanceGauge};
    constexpr std::wstring_view kTitles[] = {L"Supply Pressure", L"C+ Pressure", L"C- Pressure", L"Balance Pressure"};
    const win::Rect area = m_page.AddGroup(L"Pressures", group);
    // The index ties together the gauge's id, its title, the title's id and the place in
    // m_pressures. ShowPressures relies on the order: supply, C+, C-, balance.
    for (int i = 0; i < 4; ++i) {
        const win::Rect column = Column(area, i, 4);
        m_pressures[i] = {
            &m_page.AddLabel(kTitles[i], {column.x, column.y, column.width, kTextHeight}, SS_CENTER,
                             kFirstGaugeTitle + i),
            &m_page.Add<AngularGauge>(
                kIds[i], win::Rect{column.x, column.y + kFieldHeight, column.width, column.height - kFieldHeight}),
        };
    }
    // Lies over the whole inside of the group, where the gauges are too. ShowPressures shows
    // either the message or the gauges.
    m_pressureMessage = &m_page.AddLabel({}, area, SS_CENTER | SS_CENTERIMAGE, kPressureMessage);
}

void CFullFace::Show(const DashboardState& state)
{
    CDashboardFace::Show(state);
    const CUnits& units = m_page.Units();
    ShowTravel(*m_setpoint, state.setpoint, FormatOf(units.setpoint), state);
    m_setpoint->SetEditable(state.takesSetpoint);
    // Until then what is typed could not be converted, and the keys would fall into a box that ignores them.
    m_setpoint->Field().Enable(state.isSetUp);

    if (const std::optional<Range> range = ScaleOf(units.temperature))
        m_thermometer->SetScale(*range);
    ShowReading(*m_thermometer, state.readings.temperature, FormatOf(units.temperature), state);
    ShowReading(*m_temperature, state.readings.temperature, FormatOf(units.temperature), state);

    m_tag->SetText(state.readings.tag);
    // A lost line has no quality; the score stands until the polls begin again.
    const int score = state.connectionLost ? 0 : std::min(state.quality.score, CommunicationQualityState::kFullScore);
    // The score was capped at kFullScore above. Comparing it with the bar's own position leaves
    // the control untouched when nothing has changed.
    if (score != m_quality->Position())
        m_quality->SetPosition(score);
    ShowHealth(state.readings);
    ShowPressures(state);
}

void CFullFace::ShowHealth(const DashboardReadings& readings)
{
    for (std::size_t block = 0; block < kHealthBlocks; ++block) {
        const Health& health = readings.health[block];
        for (int zone = 0; const double level : ZoneLevels(health)) {
            LevelBar& bar = *m_health[block].bars[zone++];
            bar.SetValue(level);
            bar.SetStale(!health.percent.live);
        }
        // An alarm code of 0 counts as known and enables the button too. The code has no live mark
        // of its own, so the button stays enabled when the bars turn stale.
        m_health[block].information->Enable(health.alarm.has_value());
    }
}

// There are three cases: before the dashboard has heard about the pressure board, the loading
// message shows; once it is known to be absent, the other message; once it is known to be present,
// the gauges.
void CFullFace::ShowPressures(const DashboardState& state)
{
    const CSharedDeviceState& device = m_page.Device();
    const CUnits& units = m_page.Units();
    const DashboardReadings& readings = state.readings;
    const bool available = readings.pressureBoardKnown && device.pressureBoardPresent;
    m_pressureMessage->SetText(readings.pressureBoardKnown ? L"PRESSURE SENSORS NOT AVAILABLE"
                                                           : L"LOADING PRESSURE SENSOR INFORMATION");
    m_pressureMessage->Show(!available);

    // Scale and reading are set even while the gauges are hidden, so they are up to date when the
    // gauges appear.
    const auto show = [&](const PressureGauge& windows, const Reading& reading, GaugeScale scale, bool hasChamber) {
        AngularGauge& gauge = *windows.gauge;
        gauge.SetScale({static_cast<double>(scale.minimum), static_cast<double>(scale.maximum)},
                       CUnits::kGaugeMajorTickCount, CUnits::kGaugeMinorTickCount);
        gauge.SetSectionEnds(scale.sectionEnds);
        hasChamber ? ShowReading(gauge, reading, FormatOf(units.pressure), state) : ShowNotAvailable(gauge);
        gauge.Show(available);
        windows.title->Show(available);
    };
    show(m_pressures[0], readings.supply, units.SupplyGaugeScale(), true);
    show(m_pressures[1], readings.cPlus, units.SensorGaugeScale(), true);
    // What the last positioner had tells nothing of the actuator of the one that answers.
    const bool hasCMinus = device.doubleActing || !device.actuatorKnown;
    show(m_pressures[2], readings.cMinus, units.SensorGaugeScale(), hasCMinus);
    // The difference needs the C- pressure, so this gauge is marked as not available under the
    // same condition as the one before.
    show(m_pressures[3], Difference(readings.cPlus, readings.cMinus), units.BalanceGaugeScale(), hasCMinus);
}

void CFullFace::ShowStatistics(const DashboardState& state)
{
    // Both texts take the same seven arguments in the same order, six integers and then a wide
    // string. A change to one must be made to the other and to the call below. The optimized
    // feed's text pads its values to fixed widths: a score of 87 is written with two spaces before
    // it.
    const wchar_t* const format =
        state.feed == Feed::Plain
            ? L"Communication Quality : %d \nQueue Size : %d \nNbr Reemission Data : %d \nNbr Reemission A.S.: %d \n"
              L"Transaction Time data : %d ms \nTransaction Time A.S.: %d ms \nCom. Slowed Down : %ls \n"
            : L"Communication Quality: %4d \nQueue Size: %21d \nNbr Reemission Data: %6d \nNbr Reemission A.S: %8d \n"
              L"Transaction Time data: %6d ms \nTransaction Time A.S: %7d ms \nCom. Slowed Down: %12ls \n";
    const CommunicationQualityState::Statistics& last = state.quality.last;
    wchar_t text[400];
    // The limit counts wide characters, not bytes, and includes the terminating null.
    std::swprintf(text, std::size(text), format, state.quality.score, last.queued, last.reemissions,
                  last.lostAlarmExchanges, last.transactionTime, last.alarmTransactionTime,
                  state.quality.slowedDown ? L"true" : L"false");
    m_page.SetTip(*m_quality, text);
}

} // namespace

// The class is local to this file, so a face of this kind can be made elsewhere only through this
// function. It works on the page's windows and must not be used after them.
std::unique_ptr<CDashboardFace> MakeFullFace(CPage& page)
{
    return std::make_unique<CFullFace>(page);
}
