/*
 * Lets the user read, change and write back one diagnostic alarm at a time. Choosing an alarm sets
 * m_limits, OnRead asks for its classification and limits, and ShowAnswer fills the fields from
 * the reply and opens them for editing. OnApply sends the fields' values and reads them again,
 * after which ShowAnswer goes back to Selecting, so that a further change needs a new Read.
 * m_state carries this course, and ShowState derives from it what is visible and enabled. Limit n
 * of m_limits belongs to row n of m_rows, so an alarm may have at most kMostDiagnosticLimits of
 * them.
 */
#include "gui/views/alarms/DiagnosticAlarmConfigurationView.h"

#include "gui/views/alarms/AlarmDetails.h"
#include "gui/views/alarms/AlarmInformation.h"

using namespace layout;

namespace {

enum : int {
    kReadId = 503,
    kApplyId = 505,
    kSelectorId = 712,
    kCategoryId = 713,
    kPriorityId = 714,
    kFirstValueId = 716, // then its label, then the next row
    kStatusId = 736,
    kEnabledId = 933,
};

constexpr std::wstring_view kSuccess = L"Read Request Successfull";
constexpr std::wstring_view kInvalidValue = L"Invalid value entered";

constexpr int kLimitLabelWidth = 260;
constexpr int kMaxEntryLength = 255;
// The inner GroupHeight is for the small boxes around the fields, the outer one for the alarm's
// box around those.
constexpr win::Rect kAlarmBox = Band(kContentTop, GroupHeight(GroupHeight(kFieldHeight)));
constexpr win::Rect kLimitsBox = Below(kAlarmBox, GroupHeight(RowsHeight(kMostDiagnosticLimits)));
// Just wide enough for two buttons, the gap between them and both margins; the help text gets the
// rest of the width.
constexpr int kActionsWidth = 2 * kButtonSize.width + kGap + 2 * kMargin;
constexpr win::Rect kHelpBox{kContent.x, kLimitsBox.Bottom() + kGap, kContent.width - kActionsWidth - kGap,
                             GroupHeight(LinesHeight(2))};
constexpr win::Rect kActionsBox = RightOf(kHelpBox, kActionsWidth);
constexpr win::Rect kStatus = Band(kHelpBox.Bottom() + kGap, kButtonSize.height);

// The boxes inside the alarm's: the selector's takes two columns.
constexpr win::Rect BoxAt(int column, int span = 1)
{
    // Of the five columns the selector's box takes 0 and 1, which leaves 2, 3 and 4 for category,
    // priority and switch.
    return Column(Inside(kAlarmBox), column, 5, span);
}

constexpr win::Rect FieldIn(const win::Rect& box)
{
    const win::Rect inside = Inside(box);
    return {inside.x, inside.y, inside.width, kFieldHeight};
}

} // namespace

CDiagnosticAlarmConfigurationView::CDiagnosticAlarmConfigurationView(const ViewContext& context)
    : CAlarmSettingsPage(context, {.title = L"DIAGNOSTIC ALARM CONFIGURATION"}, kStatusId), m_codes{0},
      m_unit(Units().pressure), m_selector(Add<win::ComboBox>(kSelectorId, FieldIn(BoxAt(0, 2)))),
      m_category(Add<win::ComboBox>(kCategoryId, FieldIn(BoxAt(2)), kStartsDisabled)),
      m_priority(Add<win::ComboBox>(kPriorityId, FieldIn(BoxAt(3)), kStartsDisabled)),
      m_enabled(Add<win::CheckBox>(kEnabledId, L"", FieldIn(BoxAt(4)), kStartsDisabled))
{
    AddGroup(L"Diagnostic Alarm", kAlarmBox);
    AddGroup(L"Alarm", BoxAt(0, 2));
    AddGroup(L"Category", BoxAt(2));
    AddGroup(L"Priority", BoxAt(3));
    AddGroup(L"Enabled", BoxAt(4));
    FillClassificationLists(m_category, m_priority);
    SetTip(m_selector, L"{HELP_ALARM_NAME}");
    SetTip(m_category, L"{HELP_ALARM_CATEGORY}");
    SetTip(m_priority, L"{HELP_ALARM_PRIORITY}");
    SetTip(m_enabled, L"{HELP_ALARM_ENABLED}");

    // The rows show once an alarm is read.
    const win::Rect limits = AddGroup(L"Symptoms Limits", kLimitsBox);
    // All rows an alarm can need are made once, hidden; ShowState later shows as many as the
    // selected alarm has limits.
    for (int row = 0; row < static_cast<int>(kMostDiagnosticLimits); ++row) {
        const RowPlaces places = SplitRow(Row(limits, row), kLimitLabelWidth, kButtonSize.width);
        // Two ids for each row: row 2 has 720 for its field and 721 for its label.
        const int id = kFirstValueId + 2 * row;
        m_rows.push_back({AddLabel({}, places.label, SS_CENTERIMAGE | kStartsHidden, id + 1),
                          Add<win::Picture>(win::kNoId, places.icon, kStartsHidden),
                          Add<win::Edit>(id, L"", places.input, ES_RIGHT | kStartsDisabled | kStartsHidden)});
        m_rows.back().value.SetMaxLength(kMaxEntryLength);
    }

    const win::Rect help = AddGroup(L"Help", kHelpBox);
    AddLabel(L"1- Choose the Diagnostic Alarm you want to display information about and then click on Read.",
             Line(help, 0));
    AddLabel(L"2- Change the required parameter and then click on Apply.", Line(help, 1));

    const win::Rect inside = AddGroup(L"Actions", kActionsBox);
    const win::Rect actions{inside.x, inside.y + (inside.height - kButtonSize.height) / 2, inside.width,
                            kButtonSize.height};
    m_status.SetBounds(kStatus);
    // ShowState uses m_read and m_apply without a check, so it must not run before both are set
    // here.
    m_read = &AddButton(
        kReadId, L"Read", ButtonAt(actions, 0, 2), L"{READ}", [this] { OnRead(); }, kStartsDisabled);
    m_apply = &AddButton(
        kApplyId, L"Apply", ButtonAt(actions, 1, 2), L"{APPLY}", [this] { OnApply(); }, kStartsDisabled);

    // This prompt takes position 0 and goes with the 0 that m_codes starts with.
    m_selector.AddItem(L"Select an alarm");
    const std::vector<AlarmInformationEntry>& entries = CAlarmInformation::Of(*this).GetEntries();
    for (std::size_t position = 1; position < entries.size(); ++position) {
        // An item and its code are added together, as SelectedCode uses the selector's position as
        // an index into m_codes: the first alarm that passes here is item 1 and m_codes[1].
        if (entries[position].id > kLastDigitalOutputAlarm) {
            m_selector.AddItem(entries[position].shortDescription);
            m_codes.push_back(static_cast<int>(entries[position].id));
        }
    }
    m_selector.Select(0);
    m_selector.onSelect = [this] { OnAlarmSelected(); };
}

// What an earlier visit read may have changed since, as the enabling page switches these alarms too: an Apply would
// write it back. A new Read shows the alarm again.
void CDiagnosticAlarmConfigurationView::OnActivate()
{
    if (m_state == State::Editing)
        m_state = State::Selecting;
    m_status.SetText({});
    if (std::exchange(m_unit, Units().pressure) != m_unit) {
        for (std::size_t row = 0; row < m_limits.size(); ++row) {
            // The text of a pressure was meant in the former unit and would be a wrong number
            // beside the new label. Limits of other kinds keep their text.
            if (m_limits[row].kind == LimitKind::Pressure)
                m_rows[row].value.SetText({});
        }
        ShowLabels();
    }
    ShowState();
}

void CDiagnosticAlarmConfigurationView::OnCommunicationEnding()
{
    OnDeviceMayHaveChanged();
}

// What was read came from a positioner that the next line may not lead to, and Apply would write it back as chosen.
void CDiagnosticAlarmConfigurationView::OnDeviceMayHaveChanged()
{
    if (m_state == State::Editing)
        m_state = State::Selecting;
    else if (m_state == State::Writing)
        m_state = State::WritingForTheLastPositioner;
    ShowState();
}

int CDiagnosticAlarmConfigurationView::SelectedCode() const
{
    // There is one code for each item, so at() finds every position of the selector; the prompt
    // gives 0.
    return m_codes.at(ChoiceOr(m_selector, 0));
}

void CDiagnosticAlarmConfigurationView::OnAlarmSelected()
{
    // ShowAnswer looks up whatever alarm is selected when it runs, so a read begun for the
    // previous one must not end on this one. Writes are not concerned, as ShowState disables the
    // selector while they last.
    CancelRequests();
    m_state = State::Selecting;
    m_limits = LimitsOfAlarm(SelectedCode());
    // The previous alarm's classification must not stand beside the new name; the fields stay
    // empty until a Read.
    m_category.Select(win::kNoSelection);
    m_priority.Select(win::kNoSelection);
    m_enabled.SetChecked(false);
    m_status.SetText({});
    ShowState();
}

void CDiagnosticAlarmConfigurationView::OnRead()
{
    m_state = State::Reading;
    // The rows become visible as soon as the state is Reading, so old values and error icons have
    // to go before the answer comes.
    for (const LimitRow& row : m_rows) {
        row.value.SetText({});
        row.icon.SetIcon(nullptr);
    }
    ShowLabels();

    Requests requests = SelectClassification(SelectedCode());
    requests.push_back(Request::ReadGroup(Group::AlarmClassification));
    // Only the first limit's group is read, so all limits of one alarm have to belong to the same
    // group. An alarm without limits needs the classification alone.
    if (!m_limits.empty())
        requests.push_back(Request::ReadGroup(m_limits.front().group));
    ReadFromDevice(std::move(requests), [this](const RequestResult&) { return ShowAnswer(); });
}

bool CDiagnosticAlarmConfigurationView::ShowAnswer()
{
    const std::optional<Classification> classification = ClassificationOf(SelectedCode());
    // Without a classification nothing on the page changes, the state included; ShowState takes
    // Reading or Writing back once no transfer is busy.
    if (!classification)
        return false;
    m_classification = *classification;
    m_category.Select(classification->category);
    m_priority.Select(classification->priority);
    ShowSwitch(m_enabled, classification->enabled);
    for (std::size_t row = 0; row < m_limits.size(); ++row) {
        // The raw value is kept beside its text, because LimitChanges formats it again to tell
        // whether the user has touched the field.
        m_rows[row].read = ValueOf(m_limits[row]);
        m_rows[row].value.SetText(m_limits[row].Format(m_rows[row].read, m_unit));
    }
    // Only a Read opens the fields for editing. The answer to a write, for this positioner or the
    // last one, leads to Selecting, which hides the limits and disables Apply.
    m_state = m_state == State::Reading ? State::Editing : State::Selecting;
    m_status.SetText(kSuccess);
    return true;
}

void CDiagnosticAlarmConfigurationView::OnApply()
{
    // All entries are checked before any request is made, so one invalid limit also holds back the
    // classification.
    const std::optional<Requests> changes = LimitChanges();
    if (!changes)
        return m_status.SetError(kInvalidValue);

    // Where a control offers no choice, the value from the last answer is written back unchanged.
    Requests requests = *changes + WriteClassification(SelectedCode(), {ChoiceOr(m_category, m_classification.category),
                                                                        ChoiceOr(m_priority, m_classification.priority),
                                                                        SwitchOr(m_enabled, m_classification.enabled)});
    requests.push_back(Request::ReadGroup(Group::AlarmClassification));
    if (!m_limits.empty()) {
        // The group is written even if no limit differs. Its read has to come after the write, so
        // that ShowAnswer shows the limits as they are afterwards.
        requests.push_back(Request::WriteGroup(m_limits.front().group));
        requests.push_back(Request::ReadGroup(m_limits.front().group));
    }
    m_state = State::Writing;
    WriteToDevice(std::move(requests), [this](const RequestResult&) { return ShowAnswer(); });
}

// None when an entry is invalid. An empty or untouched one keeps the value that was read, with the digits not shown.
std::optional<Requests> CDiagnosticAlarmConfigurationView::LimitChanges()
{
    Requests changes;
    bool valid = true;
    for (std::size_t index = 0; index < m_limits.size(); ++index) {
        const DiagnosticLimit& limit = m_limits[index];
        const LimitRow& row = m_rows[index];
        const std::wstring entry = row.value.Text();
        const std::optional<std::uint32_t> value =
            entry.empty() || entry == limit.Format(row.read, m_unit) ? row.read : limit.Parse(entry, m_unit);
        // The test is for the presence of a value, so 0 counts as valid. The loop goes on after an
        // invalid entry, so that each one gets its icon in the same pass, and corrected ones lose
        // theirs.
        row.icon.SetIcon(value ? nullptr : Controller().GetIcon(IconId::ValueInvalid));
        valid = valid && value;
        // An entry that equals the value already held needs no request; an invalid one has nothing
        // to send.
        if (!value || *value == ValueOf(limit))
            continue;
        // A limit can span two 16-bit words: 70000 goes out as the low word 4464 and the high word
        // 1, since 65536 + 4464 = 70000.
        changes.push_back(Request::Set(limit.lowWord, LOWORD(*value)));
        if (limit.highWord)
            changes.push_back(Request::Set(*limit.highWord, HIWORD(*value)));
    }
    // An empty list means that all entries are valid and none differs, which OnApply must be able
    // to tell from an invalid entry.
    return valid ? std::optional(changes) : std::nullopt;
}

std::uint32_t CDiagnosticAlarmConfigurationView::ValueOf(const DiagnosticLimit& limit) const
{
    // Puts the words together again, 4464 and 1 to 70000. Without a high word the upper half is 0,
    // so the result is at most 65535. MAKELONG gives a signed LONG, but the conversion to the
    // unsigned result keeps all 32 bits.
    return MAKELONG(IntegerOf(limit.lowWord), limit.highWord ? IntegerOf(*limit.highWord) : 0);
}

void CDiagnosticAlarmConfigurationView::ShowLabels()
{
    // Stays only if the alarm has no limits; otherwise the loop overwrites it with the first
    // limit's label.
    m_rows.front().label.SetText(L"No symptoms to set.");
    for (std::size_t row = 0; row < m_limits.size(); ++row)
        m_rows[row].label.SetText(m_limits[row].Label(m_unit));
}

void CDiagnosticAlarmConfigurationView::ShowState()
{
    // A transfer that has ended without its answer falls back to where it began.
    if (!IsBusy() && (m_state == State::Reading || m_state == State::WritingForTheLastPositioner))
        m_state = State::Selecting;
    // A write that ends without its answer leaves the entries on the page and open, so that Apply
    // can be tried again.
    if (!IsBusy() && m_state == State::Writing)
        m_state = State::Editing;

    const bool editing = m_state == State::Editing && CanEdit();
    // Another alarm may be chosen during a read, which OnAlarmSelected then cancels, but not
    // during a write.
    m_selector.Enable(CanEdit() && m_state != State::Writing && m_state != State::WritingForTheLastPositioner);
    m_read->Enable(!IsBusy() && IsConfigurableAlarm(SelectedCode()));
    for (win::Window* input : std::initializer_list<win::Window*>{&m_category, &m_priority, &m_enabled, m_apply})
        input->Enable(editing);
    for (std::size_t index = 0; const LimitRow& row : m_rows) {
        // With two limits, rows 0 and 1 show in full and the others stay hidden. With none, only
        // the label of row 0 shows, for the text that says so. In Selecting no row shows at all.
        const bool hasLimit = m_state != State::Selecting && index < m_limits.size();
        row.label.Show(hasLimit || (m_state != State::Selecting && index == 0));
        row.icon.Show(hasLimit);
        row.value.Show(hasLimit);
        row.value.Enable(editing);
        ++index;
    }
}
