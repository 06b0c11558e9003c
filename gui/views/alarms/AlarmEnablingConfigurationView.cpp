/*
 * Lets the user choose which alarms are enabled in a positioner, as check marks in two grids that
 * stand for the bits of an enable mask. The page reads actuator and mask from the device shortly
 * after it is opened; until a mask is there, nothing can be edited. The configuration buttons and
 * Ok only set check marks through Check, and Apply alone writes them to the device, on top of the
 * mask that was read. A change of device or the end of communication discards the mask, and
 * ShowState then disables the controls that depend on it.
 */
#include "gui/views/alarms/AlarmEnablingConfigurationView.h"

#include "gui/views/alarms/AlarmInformation.h"
#include "gui/views/common/AlarmNames.h"
#include "gui/views/common/DeviceFacts.h"
#include "platform/instruments/Grid.h"

#include <algorithm>

using namespace layout;
using instruments::Grid;

namespace {

enum : int {
    kNoSpringId = 799,
    kSpringId = 884,
    kDefaultId = 962,
    kRecommendId = 963,
    kActuatorId = 964,
    kAndId = 965,
    kDisableAllId = 970,
    kReadId = 973,
    kApplyId = 974,
    kStatusId = 975,
    kLeftId = 1025,
    kEnableAllId = 1026,
    kRightId = 1027,
};

// Default checks these and unchecks the other rows. It disregards the actuator, so codes 50, 51
// and 52 are set even without a spring.
constexpr int kDefaultAlarms[] = {8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23, 28, 39, 40, 45, 48,
                                  49, 50, 51, 52, 62, 69, 70, 71, 78, 79, 80, 82, 83, 84, 85, 86};
constexpr int kDoubleActingAlarms[] = {34, 59};   // leaks of the C- chamber
constexpr int kLinearAlarms[] = {65, 67};         // wear of packing and seat
constexpr int kSpringAlarms[] = {50, 51, 52, 74}; // its range and its force

// One bit for each code, from the lowest bit of the first byte on.
constexpr std::size_t kMaskSize = kLastAlarmCode / 8 + 1;

// The code divided by 8 picks the byte, the remainder the bit: code 10 is bit 2 of byte 1, with
// the value 4.
std::uint8_t BitOf(int code)
{
    return static_cast<std::uint8_t>(1 << code % 8);
}

bool Contains(std::span<const int> codes, int code)
{
    return std::ranges::find(codes, code) != codes.end();
}

constexpr Grid::Column kColumns[] = {{L"Alarm"}, {L"Enable", 52, true}};

constexpr win::Rect kAlarmsBox{kContent.x, kContent.y, 660, kContent.height};
constexpr win::Rect kConfigurationBox{kAlarmsBox.Right() + kGap, kContent.y,
                                      kContent.Right() - kAlarmsBox.Right() - kGap,
                                      GroupHeight(3 * kStackPitch - kGap)};
// In so narrow a place, the reason of a failure takes several lines.
constexpr int kStatusLines = 3;
constexpr int kActionHeight = GroupHeight(2 * kStackPitch + kStatusLines * kTextHeight);
// Takes the height that the boxes above and below leave, so a change to either of them resizes
// this one.
constexpr win::Rect kSettingsBox =
    Below(kConfigurationBox, kContent.height - kConfigurationBox.height - kActionHeight - 2 * kGap);
constexpr win::Rect kActionBox = Below(kSettingsBox, kActionHeight);
constexpr win::Rect kStatus = Below(StackedButton(kActionBox, 1), kStatusLines* kTextHeight);
constexpr win::Rect kExplanation{Inside(kSettingsBox).x, Inside(kSettingsBox).y, Inside(kSettingsBox).width,
                                 3 * kTextHeight};
constexpr win::Rect kActuator = Below(kExplanation, kTextHeight);
constexpr win::Rect kAnd = Below(kActuator, kTextHeight);
constexpr win::Rect kSpring = Below(kAnd, kTextHeight);
constexpr win::Rect kNoSpring = Below(kSpring, kTextHeight);

} // namespace

CAlarmEnablingConfigurationView::CAlarmEnablingConfigurationView(const ViewContext& context)
    : CAlarmSettingsPage(context, {.title = L"ALARM ENABLING CONFIGURATION", .namesFirstAlarm = true}, kStatusId),
      m_left(Add<Grid>(kLeftId, Column(Inside(kAlarmsBox), 0, 2), kColumns)),
      m_right(Add<Grid>(kRightId, Column(Inside(kAlarmsBox), 1, 2), kColumns)),
      m_default(AddButton(
          kDefaultId, L"Default", StackedButton(kConfigurationBox, 0), L"{BUTTON_DEFAULT_HELP}",
          [this] { Check([](int code) { return Contains(kDefaultAlarms, code); }); }, kStartsDisabled)),
      m_enableAll(AddButton(
          kEnableAllId, L"Enable All", StackedButton(kConfigurationBox, 1), L"{BUTTON_ENABLE_ALL_HELP}",
          [this] { Check([](int) { return true; }); }, kStartsDisabled)),
      m_disableAll(AddButton(
          kDisableAllId, L"Disable All", StackedButton(kConfigurationBox, 2), L"{BUTTON_DISABLE_ALL_HELP}",
          [this] { Check([](int) { return false; }); }, kStartsDisabled)),
      m_actuator(AddLabel({}, kActuator, 0, kActuatorId)), m_and(AddLabel(L"and", kAnd, 0, kAndId)),
      m_spring(Add<win::RadioButton>(kSpringId, L"Spring", kSpring, WS_GROUP | kStartsDisabled)),
      m_noSpring(Add<win::RadioButton>(kNoSpringId, L"No spring", kNoSpring, kStartsDisabled)),
      m_recommend(AddButton(
          kRecommendId, L"Ok", Below(kNoSpring, kButtonSize.height), L"{BUTTON_OK_HELP}",
          [this] { Check([this](int code) { return IsRecommended(code); }); }, kStartsDisabled)),
      m_read(AddButton(
          kReadId, L"Read", StackedButton(kActionBox, 0), L"{BUTTON_READ_HELP}", [this] { Read(); }, kStartsDisabled)),
      m_apply(AddButton(
          kApplyId, L"Apply", StackedButton(kActionBox, 1), L"{BUTTON_APPLY_HELP}", [this] { Apply(); },
          kStartsDisabled)),
      m_firstRead(AddTimer([this] {
          // Asks for the actuator even if it is known, unlike Read.
          ReadActuator();
          ReadMask();
      }))
{
    AddGroup(L"Alarms", kAlarmsBox);
    AddGroup(L"Configuration", kConfigurationBox);
    AddGroup(L"Settings for diagnostic alarms", kSettingsBox);
    AddGroup(L"Action", kActionBox);
    m_status.SetBounds(kStatus);
    // Both removed styles hold a static text to one line, and a failure may need three.
    m_status.ModifyStyle(SS_CENTERIMAGE | SS_ENDELLIPSIS, SS_CENTER);
    AddLabel(L"Press Ok button to show recommended settings for the following actuator configuration:", kExplanation);
    m_actuator.SetFont(win::FontStyle::Bold);
    SetTip(m_spring, L"{RADIO_BUTTON_SPRING_HELP}");
    SetTip(m_noSpring, L"{RADIO_BUTTON_NO_SPRING_HELP}");
    // A choice here changes no check mark; it only decides whether Ok can be pressed and what it
    // recommends.
    m_spring.onClick = m_noSpring.onClick = [this] { ShowState(); };
    AddAlarms();
}

void CAlarmEnablingConfigurationView::AddAlarms()
{
    const std::vector<AlarmInformationEntry>& entries = CAlarmInformation::Of(*this).GetEntries();
    const Grid::Filling left(m_left);
    const Grid::Filling right(m_right);
    // The first entry is skipped, and the rest is split over the grids: with 9 entries, 1 to 4 go
    // left and 5 to 8 go right.
    for (std::size_t position = 1; position < entries.size(); ++position) {
        Grid& grid = position <= entries.size() / 2 ? m_left : m_right;
        const int row = grid.AddRow({entries[position].shortDescription});
        // A row with a higher code is shown but stays out of m_rows, so Check and Apply pass it
        // by.
        if (entries[position].id <= kLastAlarmCode)
            m_rows.push_back({static_cast<int>(entries[position].id), grid, row});
    }
}

void CAlarmEnablingConfigurationView::OnActivate()
{
    m_mask.reset();
    m_actuatorReadAt.reset();
    m_status.SetText({});
    // Started before ShowActuator, whose ShowState keeps Read disabled while the timer runs.
    m_firstRead.StartOnce(kFirstReadDelay);
    ShowActuator();
}

void CAlarmEnablingConfigurationView::OnCommunicationEnding()
{
    OnDeviceMayHaveChanged();
}

// The mask came from a positioner that the next line may not lead to, and Apply would write its bits back. Its actuator
// may not be this one's either.
void CAlarmEnablingConfigurationView::OnDeviceMayHaveChanged()
{
    m_mask.reset();
    ShowActuator();
}

// Only the answer to the page's own read tells the actuator of the positioner on the line. That to a read sent before a
// new line or a move is the last positioner's, and so is the value that the core takes back after it.
void CAlarmEnablingConfigurationView::OnParameter(Param parameter)
{
    if (parameter == Param::OptionBits && m_actuatorReadAt == Device().deviceChanges) {
        NoteDeviceFact(*this, parameter);
        ShowActuator();
    }
}

void CAlarmEnablingConfigurationView::ReadActuator()
{
    // Marks the read with the current value of deviceChanges. If that was 4 and is 5 when the
    // answer comes, OnParameter takes nothing from it.
    m_actuatorReadAt = Device().deviceChanges;
    Send(Request::ReadGroup(Group::StartUp), [this](const RequestResult&) {
        // Whatever the result, the read is over, and later OptionBits values are no longer taken
        // as its answer.
        m_actuatorReadAt.reset();
        ShowState();
    });
}

void CAlarmEnablingConfigurationView::Read()
{
    if (!Device().actuatorKnown)
        ReadActuator();
    ReadMask();
}

void CAlarmEnablingConfigurationView::ReadMask()
{
    ReadFromDevice({Request::ReadArray(BulkArray::AlarmEnableMask)}, [this](const RequestResult& result) {
        // A shorter answer could not fill the mask, and Apply would index past its end. The old
        // mask, if there is one, stays.
        if (result.data.size() < kMaskSize)
            return false;
        m_mask.emplace(result.data.begin(), result.data.begin() + kMaskSize);
        Check([this](int code) { return ((*m_mask)[code / 8] & BitOf(code)) != 0; });
        return true;
    });
}

// The bits without a row stay as they were read.
void CAlarmEnablingConfigurationView::Apply()
{
    // Edits a copy, so that m_mask keeps what was read until the answer to the write. There must
    // be a mask, as value() throws without one; ShowState enables Apply only then.
    Bytes mask = m_mask.value();
    for (const auto& [code, grid, row] : m_rows) {
        std::uint8_t& byte = mask[code / 8];
        // With a byte of 0x0F, unchecking code 10 gives 0x0F & ~0x04 = 0x0B.
        byte = grid.IsChecked(row) ? byte | BitOf(code) : byte & ~BitOf(code);
    }
    WriteToDevice({Request::WriteArray(BulkArray::AlarmEnableMask, mask)}, [this, mask](const RequestResult&) {
        m_mask = mask;
        return true;
    });
}

void CAlarmEnablingConfigurationView::Check(const std::function<bool(int code)>& isEnabled)
{
    for (const auto& [code, grid, row] : m_rows)
        grid.SetChecked(row, isEnabled(code));
}

// Answers by the actuator and the spring choice: 34 only for double acting, 65 unless rotating, 50
// only with Spring checked. A code in none of the three tables is always recommended, whether or
// not it is a default alarm.
bool CAlarmEnablingConfigurationView::IsRecommended(int code) const
{
    if (Contains(kDoubleActingAlarms, code))
        return Device().doubleActing;
    if (Contains(kLinearAlarms, code))
        return Device().actuatorMotion != ActuatorMotion::Rotating;
    return !Contains(kSpringAlarms, code) || m_spring.IsChecked();
}

// A single-acting actuator always has a spring. That of the last positioner is none to recommend for.
void CAlarmEnablingConfigurationView::ShowActuator()
{
    const bool doubleActing = Device().doubleActing;
    const std::wstring motion = Device().actuatorMotion == ActuatorMotion::Rotating ? L"rotating" : L"linear";
    const std::wstring actuator = motion + (doubleActing ? L", double acting" : L", single acting");
    m_actuator.SetText(Device().actuatorKnown ? actuator : L"");
    m_and.Show(doubleActing);
    m_spring.Show(doubleActing);
    m_noSpring.Show(doubleActing);
    // The choice is set although its buttons are hidden, so that IsRecommended and Ok work for
    // single acting without a case of their own.
    if (!doubleActing) {
        m_spring.SetChecked(true);
        m_noSpring.SetChecked(false);
    }
    ShowState();
}

void CAlarmEnablingConfigurationView::ShowState()
{
    // Reading needs an idle page, editing also a mask. Ok needs a known actuator and a spring
    // choice besides, since IsRecommended depends on both.
    const bool idle = CanEdit() && !IsBusy() && !m_firstRead.IsRunning();
    const bool editing = idle && m_mask;
    m_read.Enable(idle);
    for (win::Button* button :
         std::initializer_list<win::Button*>{&m_default, &m_enableAll, &m_disableAll, &m_spring, &m_noSpring, &m_apply})
        button->Enable(editing);
    m_recommend.Enable(editing && Device().actuatorKnown && (m_spring.IsChecked() || m_noSpring.IsChecked()));
    m_left.EnableChecks(editing);
    m_right.EnableChecks(editing);
}
