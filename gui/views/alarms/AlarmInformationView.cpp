/*
 * Shows one alarm in full: its name, type, category, priority, description and recommendations,
 * with the tag and descriptor of the device. The alarm is an entry in the shared context that the
 * page refers to and doesn't own, so ShowAlarm draws whatever it holds at that moment. Activation
 * draws the alarm at once and starts a timer that later posts the two reads for the device; their
 * answers arrive in OnParameter. A change of device clears the texts and, unless the page is just
 * being activated, the shared entry too.
 */
#include "gui/views/alarms/AlarmInformationView.h"

#include "common/ToNumber.h"
#include "gui/views/alarms/AlarmTextLines.h"
#include "gui/views/common/AlarmNames.h"
#include "platform/instruments/Lamp.h"

using namespace layout;
using namespace std::chrono_literals;
using instruments::Lamp;

namespace {

enum : int {
    kTagId = 208,
    kDescriptorId = 218,
    kIgnoreId = 221,
    kNameId = 222,
    kTypeId = 225,
    kDescriptionId = 243,
    kRecommendationId = 244,
    kIgnoredId = 764,
};

// Categories and priorities alike, from the mildest up.
struct Level {
    int categoryId;
    int priorityId;
    COLORREF color;
};
// The index is the numeric value of both AlarmCategory and AlarmPriority, so the order of the rows
// must follow those enumerations. Row 0 is the mildest level, row 3 the most severe.
constexpr Level kLevels[] = {{282, 285, RGB(0, 206, 209)},
                             {281, 283, RGB(255, 215, 0)},
                             {280, 284, RGB(255, 127, 0)},
                             {750, 220, RGB(255, 0, 0)}};
constexpr int kLevelCount = std::size(kLevels);
constexpr COLORREF kIgnoredColor = RGB(30, 144, 255);

constexpr auto kIdentityDelay = 2s;

constexpr int kShortLabelWidth = 72;
constexpr int kTextWidth = 280;
constexpr int kLinesHeight = 126;
// The page is laid out from the top down, each rectangle derived from the one above. The first
// band is as tall as a group with one row for each level, and a change of its height moves
// everything below.
constexpr win::Rect kTop = Band(kContentTop, GroupHeight(RowsHeight(kLevelCount)));
constexpr win::Rect kAlarmBox = Column(kTop, 0, 4, 2);
constexpr win::Rect kCategoryBox = Column(kTop, 2, 4);
constexpr win::Rect kPriorityBox = Column(kTop, 3, 4);
constexpr win::Rect kDescriptionLabel = Below(kTop, kTextHeight);
constexpr win::Rect kDescription = Band(kDescriptionLabel.Bottom(), kLinesHeight);
constexpr win::Rect kRecommendationLabel = Below(kDescription, kTextHeight);
// One text line shorter than the description box above it.
constexpr win::Rect kRecommendation = Band(kRecommendationLabel.Bottom(), kLinesHeight - kTextHeight);
constexpr win::Rect kBottom = Below(kRecommendation, GroupHeight(RowsHeight(2)));
constexpr win::Rect kDeviceBox = Column(kBottom, 0, 2);
constexpr win::Rect kActionBox = Column(kBottom, 1, 2);
constexpr win::Rect kIgnore{Inside(kActionBox).x, Inside(kActionBox).y, kButtonSize.width, kButtonSize.height};

win::Edit& AddDisplay(CPage& page, int id, std::wstring_view label, const win::Rect& group, int row,
                      std::wstring_view tip = {})
{
    return page
        .AddEditRow(id, label, Row(Inside(group), row),
                    {.tip = tip, .labelWidth = kShortLabelWidth, .width = kTextWidth, .style = ES_READONLY})
        .input;
}

// The returned pointer refers to a lamp that the page has created; the view keeps it only to
// switch the lamp later.
Lamp* AddLamp(CPage& page, int id, std::wstring_view name, const win::Rect& group, int level)
{
    // The rows are filled from the bottom up, so that the most severe level stands on top: level 3
    // goes to row 0, level 0 to row 3.
    const win::Rect row = Row(Inside(group), kLevelCount - 1 - level);
    // The row's height serves as the width too, which makes the lamp's place square.
    const win::Rect place{row.x, row.y, row.height, row.height};
    auto& lamp = page.Add<Lamp>(id, place);
    lamp.SetColor(kLevels[level].color);
    page.AddLabel(name, RightOf(place, row.width - place.width - kGap), SS_CENTERIMAGE);
    return &lamp;
}

} // namespace

// The alarm is bound by reference to the shared entry. What the page writes to it, such as the
// ignored flag, is therefore seen by whoever uses the same entry.
CAlarmInformationView::CAlarmInformationView(const ViewContext& context)
    : CDevicePage(context, {.title = L"ALARM INFORMATION",
                            .back = ViewId::Alarms,
                            .backTip = L"{REDIRECT_MAINALARM}",
                            .dashboardButton = false}),
      m_alarm(context.shared.Get<SelectedAlarm>().entry),
      m_name(AddDisplay(*this, kNameId, L"Alarm Name:", kAlarmBox, 0, L"The alarm name.")),
      m_type(AddDisplay(*this, kTypeId, L"Alarm Type:", kAlarmBox, 1)),
      m_description(Add<CLinesBox>(kDescriptionId, kDescription)),
      m_recommendation(Add<CLinesBox>(kRecommendationId, kRecommendation)),
      m_tag(AddDisplay(*this, kTagId, L"Tag:", kDeviceBox, 0, L"The tag of the device.")),
      m_descriptor(AddDisplay(*this, kDescriptorId, L"Description:", kDeviceBox, 1, L"The description of the device.")),
      m_ignore(AddButton(kIgnoreId, L"Repair", kIgnore, L"Ignore alarm.", [this] { ToggleIgnored(); })),
      m_ignored(Add<Lamp>(kIgnoredId, RightOf(kIgnore, kIgnore.height), Lamp::Shape::Rectangular)),
      m_readIdentity(AddTimer([this] {
          Post(Request::Read(Param::Tag));
          Post(Request::Read(Param::Descriptor));
      }))
{
    AddGroup(L"Alarm", kAlarmBox);
    AddGroup(L"Category", kCategoryBox);
    AddGroup(L"Priority", kPriorityBox);
    AddGroup(L"Device Information", kDeviceBox);
    AddGroup(L"Action", kActionBox);
    AddLabel(L"Alarm Description:", kDescriptionLabel);
    AddLabel(L"Recommendations:", kRecommendationLabel);
    SetTip(m_description, L"Displays the alarm type and description.");
    SetTip(m_recommendation, L"Displays recommendations on how to fix the alarm.");
    m_ignored.SetColor(kIgnoredColor);
    // A level serves as the array index, the row of kLevels and the enumeration value at once,
    // which is what lets ShowAlarm compare it with the alarm's numbers.
    for (std::uint8_t level = 0; level < kLevelCount; ++level) {
        m_category[level] =
            AddLamp(*this, kLevels[level].categoryId, GetCategoryName(AlarmCategory{level}), kCategoryBox, level);
        m_priority[level] =
            AddLamp(*this, kLevels[level].priorityId, GetPriorityName(AlarmPriority{level}), kPriorityBox, level);
    }
}

void CAlarmInformationView::OnActivate()
{
    // Comes before the early return, so that the button is disabled when there is no alarm.
    OnAccessChanged();
    if (m_alarm.code == 0)
        return;
    ShowAlarm();
    m_readIdentity.StartOnce(kIdentityDelay);
}

// The alarm and the device shown are the last positioner's, which the list has forgotten too. A page that is shown
// again hears of it first, and then shows the alarm that the list has handed it since.
void CAlarmInformationView::OnDeviceMayHaveChanged()
{
    if (!IsActivating()) {
        m_alarm = {};
        // A pending read was meant for the device that was shown before.
        m_readIdentity.Stop();
    }
    m_tag.SetText({});
    m_descriptor.SetText({});
    ShowAlarm();
    // Whether the button is enabled depends on the alarm code, which may just have become 0.
    OnAccessChanged();
}

void CAlarmInformationView::OnParameter(Param parameter)
{
    if (parameter == Param::Tag)
        m_tag.SetText(TextOf(parameter));
    else if (parameter == Param::Descriptor)
        m_descriptor.SetText(TextOf(parameter));
}

// With the code 0: none.
void CAlarmInformationView::ShowAlarm()
{
    const bool shown = m_alarm.code != 0;
    // The code 0 would count as a digital output alarm here, so the type is shown only when there
    // is an alarm.
    const std::wstring_view type =
        m_alarm.code <= kLastDigitalOutputAlarm ? L"Digital Output Alarm " : L"Diagnostic Alarm ";
    m_name.SetText(shown ? GetAlarmName(m_alarm.code) : L"");
    m_type.SetText(shown ? type : L"");
    m_ignored.SetOn(shown && m_alarm.ignored);
    for (int level = 0; level < kLevelCount; ++level) {
        // At most one lamp in each group is lit. A number outside 0 to 3 matches no level and
        // leaves its group dark.
        m_category[level]->SetOn(shown && level == ToNumber(m_alarm.category));
        m_priority[level]->SetOn(shown && level == ToNumber(m_alarm.priority));
    }

    // One buffer serves both boxes in turn, because each fill empties it first. With the code 0 it
    // stays empty, and so both boxes are cleared.
    AlarmTextLines text;
    text.FillDescription(m_alarm.code);
    m_description.SetLines(text.lines);
    text.FillRecommendation(m_alarm.code);
    m_recommendation.SetLines(text.lines);
}

void CAlarmInformationView::ToggleIgnored()
{
    // Changes the flag in the shared entry and the lamp; no request goes to the device.
    m_alarm.ignored = !m_alarm.ignored;
    m_ignored.SetOn(m_alarm.ignored);
}
