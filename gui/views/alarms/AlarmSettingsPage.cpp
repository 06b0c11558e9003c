/*
 * Carries out the transfers of the alarm configuration pages and converts between their controls
 * and the classification record. Reads and writes both end in Transfer, which shows the activity,
 * sends the requests and handles the answer. A counter of device changes tells it whether the
 * answer still belongs to the device that was asked. ShowState, which the derived page supplies,
 * runs after each step so that the controls follow the state.
 */
#include "gui/views/alarms/AlarmSettingsPage.h"

#include "common/ToNumber.h"
#include "platform/com/Error.h"

namespace {

constexpr int kAskForClassification = -1; // in place of a category

HeaderOptions BelowAlarms(HeaderOptions header)
{
    // Replaces whatever target the page has set; the other header options pass through unchanged.
    header.back = ViewId::Alarms;
    header.backTip = L"{REDIRECT_MAINALARM}";
    return header;
}

} // namespace

CAlarmSettingsPage::CAlarmSettingsPage(const ViewContext& context, HeaderOptions header, int statusId)
    : CDevicePage(context, BelowAlarms(header)),
      m_status(Add<CStatusLine>(statusId, layout::LeftOfButtons(kBottomRow, 2)))
{}

void CAlarmSettingsPage::ReadFromDevice(Requests requests, AnswerHandler onSuccess)
{
    Transfer(std::move(requests), L"Reading from the device ...", std::move(onSuccess));
}

void CAlarmSettingsPage::WriteToDevice(Requests requests, AnswerHandler onSuccess)
{
    // Both locks are taken before the requests go out, and the answer handler in Transfer releases
    // them, whether the write succeeded or failed.
    LockNavigation(true);
    ForbidClosing(true);
    Transfer(std::move(requests), L"Writing to the device ...", std::move(onSuccess));
}

// A transfer that is under way when the frame lets go of the line, or moves the DTM to another address, still ends,
// and its answer comes after the page has forgotten what it read: what it brings is the last positioner's, which the
// next line or the new address may not lead to. The page leaves it, and waits for the next read.
void CAlarmSettingsPage::Transfer(Requests requests, std::wstring_view activity, AnswerHandler onSuccess)
{
    m_status.SetText(activity);
    // The counter is captured by value. Sent at 3 and answered at 3, the result goes to the
    // handler; if a line has ended meanwhile, the member is 4 and the handler is skipped.
    Send(std::move(requests),
         [this, changes = m_deviceChanges, onSuccess = std::move(onSuccess)](const RequestResult& result) {
             LockNavigation(false);
             ForbidClosing(false);
             m_status.SetText({});
             const bool outlived = changes != m_deviceChanges;
             // A successful but outlived answer counts as accepted, so it raises no error.
             // Otherwise this stays false until the handler returns true, and an exception inside
             // the guard therefore ends as a failed request.
             bool accepted = result && outlived;
             if (result && !outlived)
                 com::Guard([&] { accepted = onSuccess(result); });
             if (!accepted)
                 m_status.SetError(result ? Translate(L"{REQUEST_FAILED}") : result.message);
             ShowState();
         });
    ShowState();
}

void CAlarmSettingsPage::OnUpdate(UpdateCode code, std::wstring_view)
{
    if (code == UpdateCode::CommunicationEnding || code == UpdateCode::DeviceMayHaveChanged)
        ++m_deviceChanges;
}

Requests CAlarmSettingsPage::SelectClassification(int code)
{
    return {Request::Set(Param::AlarmCode, code), Request::Set(Param::AlarmCategory, kAskForClassification),
            Request::WriteGroup(Group::AlarmClassification)};
}

Requests CAlarmSettingsPage::WriteClassification(int code, const Classification& classification)
{
    return {Request::Set(Param::AlarmCode, code), Request::Set(Param::AlarmCategory, classification.category),
            Request::Set(Param::AlarmPriority, classification.priority),
            Request::Set(Param::AlarmEnabled, classification.enabled), Request::WriteGroup(Group::AlarmClassification)};
}

std::optional<CAlarmSettingsPage::Classification> CAlarmSettingsPage::ClassificationOf(int code) const
{
    // The parameters hold one alarm's record at a time, so the code must match before the other
    // three values mean anything for this alarm.
    if (IntegerOf(Param::AlarmCode) != code)
        return {};
    return Classification{IntegerOf(Param::AlarmCategory), IntegerOf(Param::AlarmPriority),
                          IntegerOf(Param::AlarmEnabled)};
}

void CAlarmSettingsPage::FillClassificationLists(win::ComboBox& category, win::ComboBox& priority)
{
    // Levels are added in ascending order from 0, so an entry's index equals its number. That is
    // why ChoiceOr can return the selection as the value itself.
    for (std::uint8_t level = 0; level <= ToNumber(AlarmCategory::Failure); ++level) {
        category.AddItem(GetCategoryName(AlarmCategory{level}));
        priority.AddItem(GetPriorityName(AlarmPriority{level}));
    }
}

int CAlarmSettingsPage::ChoiceOr(const win::ComboBox& list, int read)
{
    return list.Selection() == win::kNoSelection ? read : list.Selection();
}

void CAlarmSettingsPage::ShowSwitch(win::CheckBox& box, int value)
{
    if (value == kOff || value == kOn)
        box.SetChecked(value == kOn);
    else
        box.SetUnknown();
}

int CAlarmSettingsPage::SwitchOr(const win::CheckBox& box, int read)
{
    // If the device gave 3, ShowSwitch shows the box as unknown, and 3 comes back from here until
    // the user clicks.
    if (box.IsUnknown())
        return read;
    return box.IsChecked() ? kOn : kOff;
}

Requests operator+(Requests first, const Requests& second)
{
    // The first sequence is the function's own copy, so appending to it leaves the caller's
    // operand unchanged.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
