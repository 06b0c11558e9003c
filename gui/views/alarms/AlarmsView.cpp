#include "gui/views/alarms/AlarmsView.h"

#include "common/ToNumber.h"
#include "gui/views/alarms/AlarmHistory.h"
#include "gui/views/alarms/AlarmTextLines.h"
#include "gui/views/common/AlarmNames.h"

#include <algorithm>
#include <map>

using namespace layout;
using instruments::Grid;

namespace {

enum : int {
    kPollAllId = 263,
    kUploadLogId = 264,
    kOutputConfigurationId = 351,
    kEnablingConfigurationId = 352,
    kDescriptionId = 359,
    kDiagnosticConfigurationId = 361,
    kStatusId = 483,
    kHistoryId = 842,
    kProgressId = 935,
    kListId = 945,
};

constexpr Grid::Column kListColumns[] = {{L" Category ", 150}, {L" Alarm "}, {L" Priority ", 100}};
constexpr Grid::Column kHistoryColumns[] = {
    {L" Date", 90}, {L" Time", 60}, {L" Category", 150}, {L" Alarm"}, {L" Priority", 100}};

constexpr COLORREF kCategoryColors[] = {RGB(100, 240, 240), RGB(240, 240, 100), RGB(255, 127, 0), RGB(255, 10, 10)};
constexpr COLORREF kIgnoredColor = RGB(211, 205, 205);

constexpr std::wstring_view kHint[] = {L"Click on an alarm in the Alarm List to see the description, double-click to "
                                       L"redirect to the Alarm Information view."};

constexpr win::Rect kListBox{kContent.x, kContent.y, 636, 330};
constexpr win::Rect kList{Inside(kListBox).x, Inside(kListBox).y, Inside(kListBox).width, 140};
constexpr win::Rect kDescriptionLabel = Below(kList, kTextHeight);
constexpr win::Rect kDescription{kList.x, kDescriptionLabel.Bottom(), kList.width,
                                 Inside(kListBox).Bottom() - kDescriptionLabel.Bottom()};
constexpr win::Rect kOptionsBox{kListBox.Right() + kGap, kContent.y, kContent.Right() - kListBox.Right() - kGap,
                                GroupHeight(3 * kStackPitch - kGap)};
constexpr win::Rect kActionBox = Below(kOptionsBox, kListBox.height - kOptionsBox.height - kGap);
constexpr win::Rect kLogBox = Band(kListBox.Bottom() + kGap, kContent.Bottom() - kListBox.Bottom() - kGap);
constexpr win::Rect kProgress = Below(StackedButton(kActionBox, 1), kProgressHeight);
constexpr win::Rect kStatus = Below(kProgress, Inside(kActionBox).Bottom() - kProgress.Bottom() - kGap);

// In so narrow a place, the reason of a failure takes several lines.
CStatusLine& AddStatus(CPage& page)
{
    auto& status = page.Add<CStatusLine>(kStatusId, kStatus);
    status.ModifyStyle(SS_CENTERIMAGE | SS_ENDELLIPSIS, SS_CENTER);
    return status;
}

std::wstring NameOr(std::wstring_view name, std::wstring_view fallback)
{
    return std::wstring(name.empty() ? fallback : name);
}

} // namespace

CAlarmsView::CAlarmsView(const ViewContext& context)
    : CDevicePage(context, {.title = L"ALARMS"}), m_selected(context.shared.Get<SelectedAlarm>()),
      m_list(Add<Grid>(kListId, kList, kListColumns)), m_description(Add<CLinesBox>(kDescriptionId, kDescription)),
      m_outputConfiguration(AddButton(kOutputConfigurationId, L"Digital Output Alarm Configuration",
                                      StackedButton(kOptionsBox, 0), L"{REDIRECT_PROCESSALARM_HELP}",
                                      [this] {
                                          if (!GoTo(ViewId::DigitalOutputAlarmConfigurationOptimized))
                                              GoTo(ViewId::DigitalOutputAlarmConfiguration);
                                      })),
      m_diagnosticConfiguration(AddButton(kDiagnosticConfigurationId, L"Diagnostic Alarm Configuration",
                                          StackedButton(kOptionsBox, 1), L"{REDIRECT_DIAGALARM_HELP}",
                                          [this] { GoTo(ViewId::DiagnosticAlarmConfiguration); })),
      m_enablingConfiguration(AddButton(kEnablingConfigurationId, L"Alarm Enabling Configuration",
                                        StackedButton(kOptionsBox, 2), L"{REDIRECT_ALARMENABLING_HELP}",
                                        [this] { GoTo(ViewId::AlarmEnablingConfiguration); })),
      m_pollAll(
          AddButton(kPollAllId, L"Poll All", StackedButton(kActionBox, 0), L"{POLL_ALL_HELP}", [this] { PollAll(); })),
      m_uploadLog(AddButton(kUploadLogId, L"Upload Log", StackedButton(kActionBox, 1), L"{UPLOAD_LOG_HELP}",
                            [this] { UploadLog(); })),
      m_history(Add<Grid>(kHistoryId, Inside(kLogBox), kHistoryColumns)), m_status(AddStatus(*this)),
      m_upload(*this, BulkArray::AlarmHistory, m_status, Add<win::ProgressBar>(kProgressId, kProgress))
{
    AddGroup(L"Alarm List", kListBox);
    AddGroup(L"Configuration Options", kOptionsBox);
    AddGroup(L"Action", kActionBox);
    AddGroup(L"Log Information", kLogBox);
    AddLabel(L"Description:", kDescriptionLabel);
    SetTip(m_description, L"{ALARM_DESCRIPTION_HELP}");
    m_list.onSelect = [this](int row) { ShowDescription(row); };
    m_list.onOpen = [this](int row) { Open(row); };
}

void CAlarmsView::OnActivate()
{
    if (std::exchange(m_selected.returnPending, false)) {
        const auto entry = std::ranges::find(m_active, m_selected.entry.code, &AlarmListEntry::code);
        if (entry != m_active.end())
            entry->ignored = m_selected.entry.ignored;
    }
    // The dashboard tells which tree was built; the firmware's version may have become known only later.
    const ViewId dashboard = Device().defaultDashboardViewId;
    m_enablingConfiguration.Show(dashboard == ViewId::DashboardOptimized ||
                                 dashboard == ViewId::DashboardBasicOptimized);
    ShowList();
    ShowState();
}

// A new line or another address may lead to another positioner: the alarms listed, the history shown, and that of an
// upload under way, are the last one's, and so is what the user chose to ignore, also on the information page. The
// list, as the headers, shows none until a poll has told those of the one that answers.
void CAlarmsView::OnDeviceMayHaveChanged()
{
    m_selected.returnPending = false;
    m_upload.Abandon();
    m_history.Clear();
    m_active.clear();
    ShowList();
    ShowState();
}

// A reply with more alarms than there are codes, or with the code 0, is spoilt as a whole.
bool CAlarmsView::TakesAlarms(const CAlarmsDescription& alarms) const
{
    return std::ssize(alarms.entries) <= kLastAlarmCode &&
           std::ranges::count(alarms.entries, 0, &AlarmDescriptionEntry::code) == 0;
}

void CAlarmsView::OnAlarms(const CAlarmsDescription& alarms)
{
    // The header counts and names the alarms that the list shows, which has no place for unknown codes.
    CAlarmsDescription listed;
    std::map<int, AlarmListEntry> reported;
    for (const AlarmDescriptionEntry& alarm : alarms.entries) {
        if (alarm.code <= kLastAlarmCode) {
            listed.entries.push_back(alarm);
            reported[alarm.code] = {alarm.code, alarm.Category(), alarm.Priority()};
        }
    }
    std::vector<AlarmListEntry> active;
    for (auto& [code, entry] : reported) {
        // The mark lasts while the alarm stays as it was.
        entry.ignored = std::ranges::count(m_active, AlarmListEntry{code, entry.category, entry.priority, true}) != 0;
        active.push_back(entry);
    }
    // The positioner's own count includes alarms that have just ended; here it must agree with the list. A reply
    // without any alarm leaves the one that the headers name, as the core has yet to learn which they are.
    listed.alarmsInDevice = static_cast<std::uint32_t>(active.size());
    if (alarms.entries.empty()) {
        Header().OnNoAlarms();
    } else {
        Header().OnAlarms(listed);
    }
    if (std::exchange(m_active, active) != active)
        ShowList();
}

void CAlarmsView::ShowList()
{
    m_description.SetLines(kHint);
    const Grid::Filling filling(m_list);
    m_list.Clear();
    for (const AlarmListEntry& entry : m_active) {
        const int row =
            m_list.AddRow({NameOr(GetCategoryName(entry.category), L"####"), std::wstring(GetAlarmName(entry.code)),
                           NameOr(GetPriorityName(entry.priority), L" Not defined yet!   ")});
        if (ToNumber(entry.category) < std::size(kCategoryColors))
            m_list.SetCellColor(row, 0, kCategoryColors[ToNumber(entry.category)]);
        for (int column = 0; entry.ignored && column < std::ssize(kListColumns); ++column)
            m_list.SetCellColor(row, column, kIgnoredColor);
    }
}

void CAlarmsView::ShowDescription(int row)
{
    const int code = m_active.at(row).code;
    AlarmTextLines text;
    text.FillDescription(code);
    text.lines.insert(text.lines.begin(), GetAlarmName(code));
    m_description.SetLines(text.lines);
}

void CAlarmsView::Open(int row)
{
    if (m_upload.IsRunning())
        return;
    m_selected = {.entry = m_active.at(row), .returnPending = true};
    Controller().ActivateView(ViewId::AlarmInformation);
}

// The polls' answers show in the list; only a refusal has something to tell here.
void CAlarmsView::PollAll()
{
    m_status.SetText({});
    if (!Execute(ViewCommand::PollAllAlarms))
        m_status.SetError(Translate(L"{REQUEST_NOT_ACCEPTED}"));
}

void CAlarmsView::UploadLog()
{
    m_history.Clear();
    m_upload.Start([this](const RequestResult& result) {
        if (result) {
            {
                const Grid::Filling filling(m_history);
                for (const std::vector<std::wstring>& row : DecodeAlarmHistory(result.data))
                    m_history.AddRow(row);
            }
            m_history.Select(m_history.RowCount() - 1);
        }
        ShowState();
    });
    ShowState();
}

void CAlarmsView::ShowState()
{
    const bool idle = !m_upload.IsRunning();
    for (win::Button* link :
         {&Header().DashboardButton(), &m_outputConfiguration, &m_diagnosticConfiguration, &m_enablingConfiguration})
        link->Enable(idle);
    m_pollAll.Enable(idle && CanEdit());
    m_uploadLog.Enable(idle && CanEdit());
}
