/*
 * Builds the strip of alarm, mode and navigation controls at the top of a page and keeps it in
 * step with the device state that the pages share. Activate starts alarm polling and a repeating
 * timer whose tick runs Refresh. OnAlarms and OnNoAlarms store the count in the shared device
 * state, and OnAlarms picks the alarm to name, which the control's headers share; the Show methods
 * then copy that state to the controls. When the alarm service is busy, a one-shot timer asks
 * again later.
 */
#include "gui/views/common/ViewHeader.h"

#include "gui/views/common/AlarmNames.h"
#include "gui/views/common/DevicePage.h"
#include "gui/views/common/HeaderIds.h"
#include "platform/idl/Dtm.h"
#include "platform/instruments/Lamp.h"

#include <algorithm>

using namespace layout;
using namespace std::chrono_literals;

namespace {

constexpr auto kBeatPeriod = 500ms;
constexpr auto kResumeDelay = 4s;
constexpr DWORD kBeepHertz = 500;
constexpr DWORD kBeepMilliseconds = 100;

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kRed = RGB(255, 10, 10);

constexpr int kSoundOffIcon = 230;
constexpr int kSoundOnIcon = 231;
constexpr int kBackIcon = 233;

// Most of these rectangles are placed from the one before, so a width changed here moves whatever
// stands to its right.
constexpr win::Rect kAlarmRow = Band(kGap, kFieldHeight);
constexpr win::Rect kLamp{kAlarmRow.x, kAlarmRow.y, kFieldHeight, kFieldHeight};
constexpr win::Rect kCountLabel = RightOf(kLamp, 84);
constexpr win::Rect kCount = RightOf(kCountLabel, 36);
constexpr win::Rect kNameLabel = RightOf(kCount, 48);
constexpr win::Rect kName = RightOf(kNameLabel, 280);
constexpr win::Rect kTitleRow = Below(kAlarmRow, kButtonSize.height);

// Two indicators and the gap between them are about as wide as one button. SS_NOTIFY matters for
// the tip: without it a static control lets the mouse through to its parent.
win::Label& AddIndicator(CPage& page, int id, int index, std::wstring_view tip, DWORD style = 0)
{
    win::Rect bounds = ButtonAt(kAlarmRow, index, 3, (kButtonSize.width - kGap) / 2);
    bounds.height = kAlarmRow.height;
    win::Label& indicator = page.AddLabel({}, bounds, SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY | style, id);
    indicator.SetFont(win::FontStyle::Bold);
    indicator.SetBackground(instruments::palette::kTrack);
    indicator.SetTextColor(instruments::palette::kText);
    page.SetTip(indicator, tip);
    return indicator;
}

win::Edit& AddDisplay(CPage& page, int id, const win::Rect& bounds, DWORD style, std::wstring_view tip)
{
    auto& display = page.Add<win::Edit>(id, L"", bounds, ES_READONLY | win::kNoTabStop | style);
    page.SetTip(display, tip);
    return display;
}

// The header is refreshed twice a second, and must not flicker.
void Update(win::Window& window, std::wstring_view text)
{
    if (window.Text() != text)
        window.SetText(text);
}

// Gives an empty text both for an unknown mode and for one without a name here; ShowModes has to
// tell the two apart by the mode itself.
std::wstring_view NameOf(ControlMode mode)
{
    switch (mode) {
    case ControlMode::Automatic:
        return L"AUTO";
    case ControlMode::Local:
        return L"LO";
    case ControlMode::Dtm:
        return L"DTM";
    default:
        return {};
    }
}

win::ImageList LoadImageList(int iconId)
{
    win::ImageList images = win::MakeSmallImageList();
    // ImageList_AddIcon copies the picture, so the icon may be destroyed at the end of this
    // statement. If it can't be loaded, the list stays empty.
    if (const win::Icon icon = win::LoadSmallIcon(win::ThisModule(), iconId))
        ImageList_AddIcon(images.get(), icon.get());
    return images;
}

} // namespace

// Loaded once for all headers of a control: each load of an icon costs the window system more than a button does. They
// outlive every header, as the control's shared records outlive its views.
struct HeaderImages {
    win::Icon back = win::LoadSmallIcon(win::ThisModule(), kBackIcon);
    // In lists, which the button doesn't copy: given as images, each would leave a copy behind in some common controls.
    win::ImageList soundOff = LoadImageList(kSoundOffIcon);
    win::ImageList soundOn = LoadImageList(kSoundOnIcon);
};

// Buttons that the options leave out are still created, but hidden, so the references are bound on
// every page. Back takes slot 0 beside Dashboard in slot 1; without a dashboard button it moves to
// slot 1, next to the sound button. Its handler holds a copy of the target, since the options may
// be gone by the time of a click.
CViewHeader::CViewHeader(CDevicePage& page, const HeaderOptions& options)
    : m_page(page), m_images(page.Context().shared.Get<HeaderImages>()),
      m_alarm(page.Context().shared.Get<CurrentAlarm>()), m_namesFirstAlarm(options.namesFirstAlarm),
      m_lamp(page.Add<instruments::Lamp>(header_id::kLamp, kLamp)),
      m_count(AddDisplay(page, header_id::kCount, kCount, ES_RIGHT, L"{DISP_NUMBER_OF_ACITVE_ALARMS}")),
      m_name(AddDisplay(page, header_id::kAlarmName, kName, 0, L"{DISP_CURRENT_ALARM_DESCRIPTION}")),
      // Shown while the positioner is in limp-home mode.
      m_limpHome(AddIndicator(page, header_id::kLimpHome, 0, L"{LIMP_HOME_MODE_HELP}", CPage::kStartsHidden)),
      m_service(AddIndicator(page, header_id::kService, 1, L"{SERVICE_MODE_HELP}")),
      m_controlMode(AddIndicator(page, header_id::kControlMode, 2, L"{CONTROL_MODE_HELP}")),
      m_back(page.AddButton(
          header_id::kBack, L"Back", ButtonAt(kTitleRow, options.dashboardButton ? 0 : 1, 3), options.backTip,
          [&page, back = options.back] { page.GoTo(back); }, options.back != ViewId::None ? 0 : CPage::kStartsHidden)),
      m_dashboard(page.AddButton(
          header_id::kDashboard, L"Dashboard", ButtonAt(kTitleRow, 1, 3), L"{REDIRECT_DASHBOARD}",
          [&page] { page.GoTo(page.Device().defaultDashboardViewId); },
          options.dashboardButton ? 0 : CPage::kStartsHidden)),
      m_sound(page.AddButton(header_id::kSound, {}, ButtonAt(kTitleRow, 2, 3), L"{SOUND_BUTTON}",
                             [this] {
                                 m_page.Device().soundOn = !m_page.Device().soundOn;
                                 ShowSound();
                             })),
      m_beat(page.AddTimer([this] {
          // Beep returns only when the tone has ended, so the tone must stay well below the
          // period: now 100 ms of each 500 ms.
          Refresh();
          if (m_page.Device().soundOn && m_page.Device().alarmCount != 0)
              Beep(kBeepHertz, kBeepMilliseconds);
      })),
      m_resumePolling(page.AddTimer([this] {
          // A service that is still busy arms the one-shot timer again, so the attempts go on
          // every 4 s until one is accepted.
          if (!m_page.Execute(ViewCommand::StartAlarmPolling))
              OnAlarmServiceBusy();
      }))
{
    page.AddLabel(L"Active Alarms:", kCountLabel, SS_CENTERIMAGE);
    page.AddLabel(L"Alarm:", kNameLabel, SS_CENTERIMAGE | SS_RIGHT);
    page.AddLabel(options.title, LeftOfButtons(kTitleRow, 3), SS_CENTERIMAGE, header_id::kTitle)
        .SetFont(win::FontStyle::Heading);
    page.AddLabel({}, Below(kTitleRow, 1)).SetBackground(instruments::palette::kFrame);

    m_limpHome.SetText(L"F M");
    m_limpHome.SetBackground(instruments::palette::kWarning);
    m_back.Send(BM_SETIMAGE, IMAGE_ICON, m_images.back.get());
}

void CViewHeader::Activate()
{
    if (!m_watch)
        m_watch.emplace(m_page.Context().core);
    if (!m_page.Execute(ViewCommand::StartAlarmPolling))
        OnAlarmServiceBusy();
    m_beat.Start(kBeatPeriod);
    // Undoes a text that a page set on an earlier visit. This must come before Refresh, which
    // shows it.
    m_inServiceText = L"SRV";
    // The sound setting belongs to the shared device state, so another page's button may have
    // changed it since this one was last drawn.
    ShowSound();
    Refresh();
}

void CViewHeader::Deactivate()
{
    // The header's own watch must go first: otherwise it would itself count as a watcher below,
    // and polling would not stop even with nobody else left.
    m_watch.reset();
    if (!CAlarmWatch::IsWatched(m_page.Context().core))
        m_page.Execute(ViewCommand::StopAlarmPolling);
}

void CViewHeader::OnAlarmServiceBusy()
{
    m_resumePolling.StartOnce(kResumeDelay);
}

// A count without entries leaves the alarm that was named: the core has yet to learn which ones they are.
void CViewHeader::OnAlarms(const CAlarmsDescription& alarms)
{
    TakeAlarmsAsKnown();
    m_page.Device().alarmCount = static_cast<int>(alarms.alarmsInDevice);
    if (alarms.alarmsInDevice == 0 || !alarms.entries.empty())
        m_alarm = {};
    for (const AlarmDescriptionEntry& entry : alarms.entries) {
        // Of two entries in the same category, with codes 5 and then 9, namesFirstAlarm keeps 5
        // because the second is not higher; without it, the equal category lets 9 take over. The
        // test for code 0 below lets the first entry in even if its category is not above the
        // default one.
        const bool wins =
            m_namesFirstAlarm ? entry.Category() > m_alarm.category : entry.Category() >= m_alarm.category;
        if (wins || m_alarm.code == 0)
            m_alarm = {entry.code, entry.Category()};
    }
    ShowAlarms();
}

void CViewHeader::OnNoAlarms()
{
    TakeAlarmsAsKnown();
    // The named alarm may stay in its record, because ShowAlarms shows no name while the count is
    // zero.
    m_page.Device().alarmCount = 0;
    Refresh();
}

// After a new line or a move, the alarm that was named is the last positioner's.
void CViewHeader::TakeAlarmsAsKnown()
{
    // Sets the flag and tests its former value in one step, so only the first reply after the flag
    // was cleared drops the named alarm.
    if (!std::exchange(m_page.Device().alarmsKnown, true))
        m_alarm = {};
}

void CViewHeader::Refresh()
{
    ShowAlarms();
    ShowModes();
}

void CViewHeader::SetInServiceText(std::wstring_view text)
{
    // The text appears at once only if the device is known to be in service; otherwise it waits
    // here until ShowModes finds it so.
    m_inServiceText = text;
    ShowModes();
}

// Alarms that are not known show none, nor a count, and no green.
void CViewHeader::ShowAlarms()
{
    const CSharedDeviceState& device = m_page.Device();
    const int count = device.alarmCount;
    // Green is the colour of the lamp when off: with known alarms and a count of 0 it is switched
    // off, shows green, and the field reads 0. With a count of 2 it is on, in red or orange by the
    // category of the named alarm, not by the count.
    m_lamp.SetColor(m_alarm.category > AlarmCategory::MaintenanceRequired ? kRed : kOrange);
    m_lamp.SetOffColor(device.alarmsKnown ? kGreen : instruments::palette::kUnlit);
    m_lamp.SetOn(count != 0);
    Update(m_count, device.alarmsKnown ? std::to_wstring(count) : L"");
    Update(m_name, count != 0 ? GetAlarmName(m_alarm.code) : L"");
}

void CViewHeader::ShowModes()
{
    const CSharedDeviceState& device = m_page.Device();
    m_limpHome.Show(device.limpHomeMode);
    // A mode that isn't known yet shows none; a control mode that the device doesn't name leaves the last one shown.
    Update(m_service, !device.inServiceKnown ? L"" : device.inService ? m_inServiceText : L"OOS");
    if (const std::wstring_view mode = NameOf(device.controlMode);
        !mode.empty() || device.controlMode == ControlMode::Unknown)
        Update(m_controlMode, mode);
}

void CViewHeader::ShowSound()
{
    const bool on = m_page.Device().soundOn;
    m_sound.SetText(on ? L"Sound On" : L"Sound Off");
    BUTTON_IMAGELIST image{.himl = (on ? m_images.soundOn : m_images.soundOff).get(),
                           .uAlign = BUTTON_IMAGELIST_ALIGN_LEFT};
    // The structure is needed only during the message, but the button goes on using the list in
    // it.
    m_sound.Send(BCM_SETIMAGELIST, 0, &image);
}
