/*
 * Builds a box of controls for each output alarm and moves its settings between the screen and the
 * positioner. Entering the page starts a timer whose read fills the boxes step by step. ShowAnswer
 * stores what came in Box::read, and that optional is the gate: a box without it can't be edited
 * or applied. A possible change of device, or a new unit, clears it until the next read. Apply
 * sends one box, and the answer goes through ShowAnswer again. ShowState and ShowBoxState derive
 * what is enabled from these fields, so they have to run after the fields change.
 */
#include "gui/views/alarms/DigitalOutputAlarmPage.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "gui/views/common/FormInput.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

using namespace layout;

namespace {

enum : int { kReadId = 507, kDefaultId = 508, kStatusId = 516 };

constexpr std::wstring_view kValveActions[] = {L"Do Nothing", L"Go to Open", L"Go to Close", L"Manual"};

constexpr int kMaxEntryLength = 6;
constexpr double kLeastGap = 2.0 - 1e-9; // between a low and a high limit; 0.3 + 2 must count as 2.3

// Four rows: the switches and up to three limits on the left, three lists and the Apply button on
// the right.
constexpr int kBoxHeight = GroupHeight(3 * kRowPitch + kButtonSize.height);
constexpr int kLimitsWidth = 188;
constexpr int kLimitLabelWidth = 84;
constexpr int kLimitWidth = 52;
constexpr int kListLabelWidth = 72;
constexpr int kOnWidth = 62;
constexpr int kOutputWidth = 96;

// Two boxes to a row, so index 5 is the right one in the third row. The division has to come
// before the multiplication for both boxes of a row to get the same top.
constexpr win::Rect BoxAt(int index)
{
    return Column(Band(kContentTop + index / 2 * (kBoxHeight + kGap), kBoxHeight), index % 2, 2);
}

// The time that travels has neither a range nor a help text; another parameter holds them.
Param DescribedBy(const OutputAlarmLimit& limit)
{
    return limit.parameter == Param::DeviationAlarmTime ? Param::AlarmTime : limit.parameter;
}

std::wstring OneDecimal(double value)
{
    return CConversions::to_string(value, 1);
}

} // namespace

CDigitalOutputAlarmPage::CDigitalOutputAlarmPage(const ViewContext& context, std::size_t alarmsPerRead)
    : CAlarmSettingsPage(context, {.title = L"DIGITAL OUTPUT ALARM CONFIGURATION"}, kStatusId),
      m_alarmsPerRead(alarmsPerRead), m_firstRead(AddTimer([this] { ReadAll(); }))
{
    // m_boxes grows only here. Apply and m_applying later hold on to the address of an element,
    // which adding a box afterwards could invalidate.
    for (std::size_t index = 0; index < OutputAlarms().size(); ++index)
        m_boxes.push_back(AddBox(index));

    // The place after the last box gives the top of the buttons: with six boxes, index 6 is the
    // start of a fourth row. An odd number of boxes would put the buttons level with the last one.
    const win::Rect buttons = Band(BoxAt(static_cast<int>(m_boxes.size())).y, kButtonSize.height);
    m_status.SetBounds(LeftOfButtons(buttons, 2));
    m_read = &AddButton(
        kReadId, L"Read", ButtonAt(buttons, 0, 2), L"{READ}", [this] { ReadAll(); }, kStartsDisabled);
    m_default = &AddButton(
        kDefaultId, L"Default", ButtonAt(buttons, 1, 2), L"{DEFAULT}", [this] { ShowDefaults(); }, kStartsDisabled);
}

CDigitalOutputAlarmPage::Box CDigitalOutputAlarmPage::AddBox(std::size_t index)
{
    // The box and its limit fields keep references into what OutputAlarms() returns, so that data
    // has to outlive the page.
    const OutputAlarm& alarm = OutputAlarms()[index];
    const win::Rect inside = AddGroup(alarm.title, BoxAt(static_cast<int>(index)));
    const win::Rect left{inside.x, inside.y, kLimitsWidth, inside.height};
    const win::Rect right = RightOf(left, inside.width - kLimitsWidth - kGap);
    const win::Rect on{left.x, left.y, kOnWidth, kFieldHeight};
    const win::Rect output{left.x + kLimitLabelWidth, left.y, kOutputWidth, kFieldHeight};

    // Braced initializers are evaluated left to right, so the controls are created in the order of
    // the fields of Box.
    const Box box{alarm,
                  Add<win::CheckBox>(alarm.ids.on, L"On/Off:", on, BS_LEFTTEXT | kStartsDisabled),
                  Add<win::CheckBox>(alarm.ids.output, L"Alarm Output:", output, BS_LEFTTEXT | kStartsDisabled),
                  AddLimits(alarm, left),
                  AddList(alarm.ids.valveAction, L"Valve Action:", Row(right, 0), L"{ALARM_VALVE_HELP}"),
                  AddList(alarm.ids.category, L"Category:", Row(right, 1), L"{HELP_ALARM_CATEGORY}"),
                  AddList(alarm.ids.priority, L"Priority:", Row(right, 2), L"{HELP_ALARM_PRIORITY}"),
                  AddButton(
                      alarm.ids.apply, L"Apply", ButtonAt(Row(right, 3), 0, 1), L"{APPLY}",
                      [this, index] { Apply(m_boxes[index]); }, kStartsDisabled)};
    SetTip(box.on, L"{ALARM_STATUS_HELP}");
    SetTip(box.output, L"{ALARM_OUTPUT_HELP}");
    // The position in the list is the number that Settings::valveAction carries, so the order of
    // the texts matters.
    for (const std::wstring_view action : kValveActions)
        box.valveAction.AddItem(action);
    FillClassificationLists(box.category, box.priority);
    // The handlers keep the index and not the box, because this local is returned by value and the
    // vector may move its elements while it grows. A change checks the whole box, since a low
    // limit can make the high one wrong and the other way round.
    for (const LimitField& field : box.limits)
        field.input.onChange = [this, index] { ShowBoxState(m_boxes[index]); };
    return box;
}

std::vector<CDigitalOutputAlarmPage::LimitField> CDigitalOutputAlarmPage::AddLimits(const OutputAlarm& alarm,
                                                                                    const win::Rect& area)
{
    std::vector<LimitField> fields;
    // Row 0 holds the two switches.
    for (int row = 1; const OutputAlarmLimit& limit : alarm.limits) {
        const RowPlaces places = SplitRow(Row(area, row++), kLimitLabelWidth, kLimitWidth);
        AddLabel(limit.label, places.label, SS_CENTERIMAGE);
        fields.push_back({limit, Add<win::Picture>(limit.iconId, places.icon),
                          Add<win::Edit>(limit.id, L"", places.input, ES_RIGHT | kStartsDisabled),
                          AddLabel(limit.unit, places.rest, SS_CENTERIMAGE, limit.temperatureUnitId)});
        fields.back().input.SetMaxLength(kMaxEntryLength);
        SetTip(fields.back().input, Describe(DescribedBy(limit)).GetTooltip());
    }
    return fields;
}

win::ComboBox& CDigitalOutputAlarmPage::AddList(int id, std::wstring_view label, const win::Rect& row,
                                                std::wstring_view tip)
{
    AddLabel(label, {row.x, row.y, kListLabelWidth, row.height}, SS_CENTERIMAGE);
    auto& list = Add<win::ComboBox>(
        id, win::Rect{row.x + kListLabelWidth, row.y, row.width - kListLabelWidth, row.height}, kStartsDisabled);
    SetTip(list, tip);
    return list;
}

void CDigitalOutputAlarmPage::OnActivate()
{
    // Settings from an earlier visit don't count; the boxes stay locked until the timer's read has
    // brought new ones.
    for (Box& box : m_boxes)
        box.read.reset();
    ShowUnits();
    m_status.SetText({});
    m_applying = nullptr;
    // Must precede ShowState, which keeps Read and Default disabled while this timer runs.
    m_firstRead.StartOnce(kFirstReadDelay);
    ShowState();
}

void CDigitalOutputAlarmPage::OnCommunicationEnding()
{
    OnDeviceMayHaveChanged();
}

// What was read came from a positioner that the next line may not lead to, and Apply would write it back as entered.
void CDigitalOutputAlarmPage::OnDeviceMayHaveChanged()
{
    for (Box& box : m_boxes)
        box.read.reset();
    ShowState();
}

// A unit may change while the page is open, when a write of the units that another page has left ends, a read reports
// it, or a write reads it and is refused for it. The limits that were read or typed are in the old one: they are
// neither shown under the new one nor written, until they are read again.
void CDigitalOutputAlarmPage::OnParameter(Param parameter)
{
    // Compared with the unit that ShowUnits last put on the screen, whichever parameter was
    // reported.
    const bool temperature = Units().temperature != m_temperatureUnit;
    bool changed = false;
    for (Box& box : m_boxes) {
        for (const LimitField& field : box.limits) {
            bool inAnotherUnit = false;
            if (field.limit.temperatureUnitId != 0) {
                inAnotherUnit = temperature;
            } else if (field.limit.unitCode == parameter) {
                // The label beside the input still shows the old unit and serves as the record of
                // it.
                const std::wstring unit = UnitOf(field);
                inAnotherUnit = unit != field.unit.Text();
            }
            if (inAnotherUnit) {
                // One limit in an old unit locks the whole box, though only that limit's text is
                // cleared.
                box.read.reset();
                field.input.SetText({});
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    // Only after the loop: ShowUnits overwrites the labels and m_temperatureUnit, which the loop
    // compares with, so an earlier call would hide the change from the remaining fields.
    ShowUnits();
    ShowState();
}

void CDigitalOutputAlarmPage::ShowUnits()
{
    // OnParameter detects a change against this copy, so it is taken together with the labels.
    m_temperatureUnit = Units().temperature;
    for (const Box& box : m_boxes) {
        for (const LimitField& field : box.limits) {
            if (field.limit.temperatureUnitId != 0)
                field.unit.SetText(UnitText(m_temperatureUnit));
            else if (field.limit.unitCode)
                field.unit.SetText(UnitOf(field));
        }
    }
}

// The text of the unit that the DTM has for the limit: "%" while the unit code is percent.
std::wstring CDigitalOutputAlarmPage::UnitOf(const LimitField& field) const
{
    return Describe(field.limit.parameter).GetUnit();
}

void CDigitalOutputAlarmPage::ReadAll()
{
    for (Box& box : m_boxes)
        box.read.reset();
    ReadFrom(0);
}

// Reads one step and, from its answer, starts the next, so the steps never overlap. With three
// alarms per read the steps start at 0 and 3; with one, at each box in turn. The number of boxes
// must be a multiple of m_alarmsPerRead, as the inner loop doesn't check for the end.
void CDigitalOutputAlarmPage::ReadFrom(std::size_t first)
{
    ReadFromDevice(ReadRequests(m_boxes[first].alarm), [this, first](const RequestResult&) {
        const std::size_t next = first + m_alarmsPerRead;
        for (std::size_t index = first; index < next; ++index) {
            // Ends the chain here: the boxes before this one keep their settings, and the later
            // ones stay locked.
            if (!ShowAnswer(m_boxes[index]))
                return false;
        }
        if (next < m_boxes.size())
            ReadFrom(next);
        return true;
    });
}

bool CDigitalOutputAlarmPage::ShowAnswer(Box& box)
{
    const std::optional<Settings> settings = SettingsOf(box.alarm);
    // Nothing in the box has been touched yet, so it stays as it was.
    if (!settings)
        return false;
    ShowSettings(box, *settings);
    for (LimitField& field : box.limits) {
        using Limits = std::numeric_limits<float>;
        const auto& description = Describe<CNumericParameterDescriptor>(DescribedBy(field.limit));
        // Built anew with each answer, because the bounds may have changed with the unit. A bound
        // that is no number leaves that side open as far as a float reaches.
        field.range.emplace(ParseNumber(description.GetMinimum()).value_or(Limits::lowest()),
                            ParseNumber(description.GetMaximum()).value_or(Limits::max()), Context().texts);
        field.summarized = SummarizedLimit(field.limit);
        field.input.SetText(field.summarized ? OneDecimal(*field.summarized) : TextOf(field.limit.parameter));
    }
    // Set last, because it unlocks the box: FindError then calls range.value(), which throws for a
    // field that has no range yet.
    box.read = settings;
    return true;
}

void CDigitalOutputAlarmPage::ShowSettings(const Box& box, const Settings& settings)
{
    ShowSwitch(box.on, settings.classification.enabled);
    ShowSwitch(box.output, settings.output);
    box.valveAction.Select(settings.valveAction);
    box.category.Select(settings.classification.category);
    box.priority.Select(settings.classification.priority);
}

// Changes the screen only; nothing is sent until Apply is pressed in a box.
void CDigitalOutputAlarmPage::ShowDefaults()
{
    for (const Box& box : m_boxes) {
        if (!box.read)
            continue;
        // The valve action isn't given, so it takes the 0 of Settings, which is the first entry of
        // the list.
        ShowSettings(box, {{ToNumber(AlarmCategory::MaintenanceRequired), ToNumber(box.alarm.defaultPriority)},
                           box.alarm.outputByDefault});
        for (const LimitField& field : box.limits) {
            // The defaults are meant in the unit that the page names for a limit: 100 % is no 100 mA.
            if (field.limit.unitCode && UnitOf(field) != field.limit.unit)
                continue;
            // A temperature has a default for each unit, in the order of the unit's numbers;
            // another limit uses the first. Where there is none for the unit, the text stays.
            const std::size_t unit = field.limit.temperatureUnitId != 0 ? ToNumber(Units().temperature) : 0;
            if (unit < field.limit.defaults.size())
                field.input.SetText(field.limit.defaults[unit]);
        }
    }
    ShowState();
}

// An untouched limit keeps the positioner's value, with the digits that aren't shown.
void CDigitalOutputAlarmPage::Apply(Box& box)
{
    Requests requests;
    for (const LimitField& field : box.limits) {
        const Param parameter = field.limit.parameter;
        const std::wstring entry = field.input.Text();
        // A summarized limit is set in either case, since its own parameter wasn't read: 393.15
        // shows as 393.2, and if that text is unchanged, 393.15 is sent. Another limit is set only
        // when its text differs from that of its parameter, which otherwise already holds the
        // right value.
        if (field.summarized && entry == OneDecimal(*field.summarized))
            requests.push_back(Request::Set(parameter, CConversions::to_string(*field.summarized)));
        else if (field.summarized || entry != TextOf(parameter))
            requests.push_back(Request::Set(parameter, entry));
    }

    // Throws when the box was never read; ShowBoxState keeps the Apply button disabled until then.
    const Settings& read = box.read.value();
    const Classification classification{ChoiceOr(box.category, read.classification.category),
                                        ChoiceOr(box.priority, read.classification.priority),
                                        SwitchOr(box.on, read.classification.enabled)};
    requests.push_back(Request::Set(box.alarm.valveAction, ChoiceOr(box.valveAction, read.valveAction)));
    // A switch that is neither on nor off has no entry to choose; its parameter holds it as the device gave it.
    if (!box.on.IsUnknown())
        requests.push_back(Request::Set(box.alarm.on, classification.enabled));
    if (!box.output.IsUnknown())
        requests.push_back(Request::Set(box.alarm.output, SwitchOr(box.output, read.output)));
    // Locks this box while its write runs, leaving the others open for typing. It must be set
    // before the write starts, and ShowState clears it once the page is idle.
    m_applying = &box;
    WriteToDevice(requests + WriteRequests(box.alarm, classification),
                  [this, &box](const RequestResult&) { return ShowAnswer(box); });
}

void CDigitalOutputAlarmPage::ShowState()
{
    // The delay before the first read counts as busy, so that the Read button can't start another
    // one beside it.
    const bool idle = !IsBusy() && !m_firstRead.IsRunning();
    if (idle)
        m_applying = nullptr;
    m_read->Enable(idle && CanEdit());
    // The first box stands for the rest here; ShowDefaults itself passes over the boxes that have
    // no settings yet.
    m_default->Enable(idle && CanEdit() && m_boxes.front().read);
    for (const Box& box : m_boxes)
        ShowBoxState(box);
}

void CDigitalOutputAlarmPage::ShowBoxState(const Box& box)
{
    const bool editable = CanEdit() && box.read && &box != m_applying;
    for (win::Window* input :
         std::initializer_list<win::Window*>{&box.on, &box.output, &box.valveAction, &box.category, &box.priority})
        input->Enable(editable);

    bool valid = true;
    for (std::size_t index = 0; index < box.limits.size(); ++index) {
        const LimitField& field = box.limits[index];
        // A locked box isn't checked, as its fields may not have a range yet.
        const std::optional<std::wstring> error = editable ? FindError(box, index) : std::nullopt;
        // No early exit after an error: the remaining fields still need their icons and enabled
        // state updated.
        valid = valid && !error;
        field.input.Enable(editable);
        field.icon.SetIcon(error ? Controller().GetIcon(IconId::ValueInvalid) : nullptr);
        field.icon.SetText(error.value_or(L""));
        SetToolTip(field.icon.Handle(), error.value_or(L""));
    }
    // Only the button waits for the line to be free; the inputs of a box that isn't being applied
    // stay usable during a transfer.
    box.apply.Enable(editable && valid && !IsBusy());
}

// Whether the text is a bound of the limit's range as shown with the text's decimals.
bool CDigitalOutputAlarmPage::ShowsABound(const OutputAlarmLimit& limit, std::wstring_view text) const
{
    const std::size_t point = text.find(L'.');
    // For 393.2 the point is at 3 and the size is 5, which gives one decimal. A bound of 393.15 is
    // then written as 393.2 too and matches.
    const int decimals = point == std::wstring_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
    const auto& description = Describe<CNumericParameterDescriptor>(DescribedBy(limit));
    return std::ranges::any_of(std::array{description.GetMinimum(), description.GetMaximum()}, [&](const auto& bound) {
        const std::optional<double> number = ParseNumber(bound);
        return number && CConversions::to_string(*number, decimals) == text;
    });
}

std::optional<std::wstring> CDigitalOutputAlarmPage::FindError(const Box& box, std::size_t limit) const
{
    // An untouched limit is judged by what Apply makes of it, not by a text whose last place may round past the end of
    // the range, as 393.15 K shows as 393.2: a summarized one by the value that Apply keeps, another by its bound.
    const LimitField& field = box.limits[limit];
    const std::wstring entry = field.input.Text();
    const bool untouched =
        field.summarized ? entry == OneDecimal(*field.summarized) : entry == TextOf(field.limit.parameter);
    const std::wstring judged = untouched && field.summarized ? CConversions::to_string(*field.summarized) : entry;
    if (std::optional<std::wstring> error = field.range.value().FindError(judged)) {
        // The error is dropped only for an untouched text that shows a bound. A typed value gets
        // no such allowance, and a summarized one was judged with its full digits.
        if (!untouched || field.summarized || !ShowsABound(field.limit, entry))
            return error;
    }

    // With three limits, the first is the low one and the second the high one; both show the
    // error, the third doesn't take part. A low of 0.3 allows a high of 2.3 but not 2.2. If either
    // text is no number, the distance isn't judged.
    if (box.limits.size() == 3 && limit < 2) {
        const std::optional<double> low = ParseNumber(box.limits[0].input.Text());
        const std::optional<double> high = ParseNumber(box.limits[1].input.Text());
        if (low && high && *high - *low < kLeastGap)
            return Translate(L"{Invalid2}");
    }
    return {};
}
