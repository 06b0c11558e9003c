#include "gui/views/common/FormPage.h"

#include "gui/views/common/FormInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace layout;

namespace {

constexpr int kUnitWidth = 40;
constexpr int kNoteHeight = kRowPitch;
constexpr std::wstring_view kRestUnwritten =
    L"Another positioner may answer now: the other entries were not written. Read, and enter them again.";
constexpr std::wstring_view kNoValueShown =
    L"The positioner's value has not been read. Enter or choose one, or read again.";

bool IsNumber(const FormField& field)
{
    return field.kind == FieldKind::Number || field.kind == FieldKind::Tenths;
}

bool IsChoice(const FormField& field)
{
    return field.kind == FieldKind::List || field.kind == FieldKind::Options;
}

std::wstring LabelOf(const CPage& page, const FormField& field)
{
    return page.Translate(field.label) + (field.label.starts_with(L'{') ? L":" : L"");
}

int HeightOfNote(std::wstring_view note, int width)
{
    return note.empty() ? 0 : win::MeasureText(note, win::DialogFont(), width).height + kGap;
}

long ToCount(double bound)
{
    return std::lround(std::clamp<double>(bound, std::numeric_limits<long>::min(), std::numeric_limits<long>::max()));
}

} // namespace

CFormPage::CFormPage(const ViewContext& context, Form form)
    : CDevicePage(context, form.header), m_form(std::move(form)), m_firstRead(AddTimer([this] { Read(); }))
{
    int top = kContentTop;
    if (const int height = HeightOfNote(m_form.note, kContent.width)) {
        AddLabel(m_form.note, Band(top, height - kGap));
        top += height;
    }
    for (const FormSection& section : m_form.sections)
        top = AddSection(section, top) + kGap;
    m_ownArea = Band(top, m_form.ownHeight);
    if (m_form.ownHeight != 0)
        top = m_ownArea.Bottom() + kGap;

    const win::Rect buttons = Band(top, kButtonSize.height);
    m_status = &Add<CStatusLine>(m_form.ids.status, LeftOfButtons(buttons, 3));
    m_read = &AddButton(m_form.ids.read, L"Read", ButtonAt(buttons, 0, 3), L"{READ}", [this] { Read(); });
    m_default = &AddButton(
        m_form.ids.defaults, L"Default", ButtonAt(buttons, 1, 3), L"{DEFAULT}", [this] { ShowDefaults(); },
        kStartsDisabled);
    m_apply = &AddButton(
        m_form.ids.apply, L"Apply", ButtonAt(buttons, 2, 3), L"{APPLY}", [this] { Apply(); }, kStartsDisabled);
}

CFormPage::~CFormPage() = default;

// Answers the bottom of the section.
int CFormPage::AddSection(const FormSection& section, int top)
{
    const auto labelled = std::ranges::count_if(section.fields, [](const FormField& f) { return !f.label.empty(); });
    const int rows = std::max((static_cast<int>(labelled) + section.columns - 1) / section.columns, 1);
    const int noteHeight = HeightOfNote(section.note, Inside(kContent).width);
    const win::Rect box = Band(top, GroupHeight(noteHeight + RowsHeight(rows)));
    win::Rect inside = AddGroup(section.title, box);
    if (noteHeight != 0)
        AddLabel(section.note, {inside.x, inside.y, inside.width, noteHeight - kGap});
    inside.y += noteHeight;

    const int widest = std::ranges::all_of(section.fields, IsNumber) ? kNumberWidth + kUnitWidth : kListWidth;
    int place = 0;
    RowPlaces places;
    for (const FormField& field : section.fields) {
        win::Picture* icon = nullptr;
        if (field.label.empty()) {
            places.input = RightOf(places.input, kListWidth - kNumberWidth - kGap);
        } else {
            const win::Rect row = Row(Column(inside, place / rows, section.columns), place % rows);
            ++place;
            const int usualWidth = IsNumber(field) ? kNumberWidth : kListWidth;
            places = SplitRow(row, kLabelWidth, field.width != 0 ? field.width : usualWidth);
            AddLabel(LabelOf(*this, field), places.label, SS_CENTERIMAGE);
            icon = &Add<win::Picture>(field.iconId, places.icon);
        }

        CFormInput& input = *m_inputs.emplace_back(CFormInput::Create(*this, field, places.input, icon));
        input.onEntry = [this, &input] { OnEntry(input); };
        input.onEnter = [this, &input] { Commit(input); };
        if (!field.unit.empty())
            AddLabel(field.unit, RightOf(places.input, kUnitWidth), SS_CENTERIMAGE);
        if (!field.note.empty()) {
            const int x = places.icon.Right() + widest + 2 * kMargin;
            const int width = inside.Right() - x;
            const int height = std::min(HeightOfNote(field.note, width) - kGap, kNoteHeight);
            AddLabel(field.note, {x, places.input.y + (kFieldHeight - height) / 2, width, height}, 0, field.noteId);
        }
    }
    return box.Bottom();
}

void CFormPage::OnActivate()
{
    m_state = State::Unread;
    m_readAgain = false;
    m_choicesReadPast.clear(); // the page heard no end of a read that it left under way
    m_choseAgainReadPast = false;
    m_status->SetText({});
    m_firstRead.StartOnce(m_form.firstReadDelay);
    ShowState();
}

// The positioner must not be left with half of what the user has applied, nor the core with what it refused. Once the
// line has ended, the rest would go out on the next line or at the new address, where another positioner may answer.
void CFormPage::OnDeactivate()
{
    if (Device().lineEnded)
        m_unwritten.clear();
    for (const Request& request : std::exchange(m_unwritten, {}))
        Post(request);
    for (const Request& request : std::exchange(m_readBackWhenLeft, {}))
        Post(request);
}

// A download has written the project's values into the positioner: the entries may be the old ones, which Apply would
// write back. One that failed may have written them too, its answer lost. An answer that is on its way may be older
// than the download: the page reads again once it is in.
void CFormPage::OnUpdate(UpdateCode code, std::wstring_view /*text*/)
{
    if (code != UpdateCode::DownloadFinished)
        return;
    if (m_state == State::Editing)
        Read();
    else if (m_state == State::Busy)
        m_readAgain = true;
}

// A new line or another address may lead to another positioner, of which the entries show nothing: until it has been
// read, the page offers none of them to edit or to write, also when that read fails. An answer that is on its way
// tells nothing of it either (see Transfer).
void CFormPage::OnDeviceMayHaveChanged()
{
    const bool wasEditing = m_state == State::Editing;
    if (wasEditing)
        m_state = State::Unread;
    for (const auto& input : m_inputs)
        input->Show({});
    m_shown.clear();
    // What Apply has yet to write was meant for the last positioner: not even a page that is left sends it now.
    m_unwritten.clear();
    ShowState();
    if (wasEditing && !IsActivating())
        Read();
}

void CFormPage::Read()
{
    m_firstRead.Stop();
    if (m_state != State::Busy) // the answer that is on its way will do
        Transfer({}, L"Reading from the device ...");
}

void CFormPage::ShowDefaults()
{
    for (const auto& input : m_inputs) {
        if (input->field.initial)
            input->Show(std::wstring(*input->field.initial));
    }
    for (const auto& input : m_inputs) {
        if (input->field.initial)
            Mirror(*input);
        if (input->field.converted) // or the core would convert the next entry from a unit that is no longer shown
            Store(InputOf(*input->field.rangeUnit));
    }
    ShowState();
}

// Lists come first: the core may convert a number, or change its range, when it gets a new unit.
void CFormPage::Apply()
{
    if (!CanEdit())
        return;
    for (const bool choices : {true, false}) {
        for (const auto& input : m_inputs) {
            if (IsChoice(input->field) != choices)
                continue;
            if (const std::optional<std::wstring> refusal = Store(*input))
                return m_status->SetError(LabelOf(*this, input->field) + L" " + *refusal);
        }
    }

    Transfer(WriteRequests(), L"Writing to the device ...");
}

// After a failure the entries stay, so that the user can try again.
void CFormPage::Transfer(Requests writes, std::wstring_view activity)
{
    const State before = std::exchange(m_state, State::Busy);
    m_status->SetText(activity);
    ShowState();
    Requests readBack = writes.empty() ? Requests{} : ReadBackAfterFailedApply();
    m_readBackWhenLeft = readBack; // the page hears no more of the writes once it is left
    m_unwritten = std::move(writes);
    m_heardChosen.clear();
    const unsigned deviceChanges = Device().deviceChanges;
    WriteAndRead([this, before, deviceChanges, readBack = std::move(readBack)](const RequestResult& result) {
        m_readBackWhenLeft.clear();
        const bool readAgain = std::exchange(m_readAgain, false);
        // Another positioner may have come to answer meanwhile, whose values the page has yet to read.
        const auto overtaken = [this, deviceChanges] { return Device().deviceChanges != deviceChanges; };
        const State after = overtaken() ? State::Unread : before;
        m_state = result && !overtaken() ? State::Editing : after;
        if (result && overtaken()) {
            m_choicesReadPast.clear();
            m_choseAgainReadPast = false;
            return Read();
        }
        if (result) {
            m_status->SetText({});
            // Another control may have chosen a value after the read was asked: the answer leaves it, and it is not
            // the device's. Nor need what the field showed be the device's still, which Apply would write back over a
            // change of another master's: the field keeps it until a read asked after the choice brings the device's.
            std::map<Param, std::wstring> chosen;
            for (const auto& input : m_inputs) {
                if (Describe(input->field.parameter).IsModified())
                    chosen.emplace(input->field.parameter, TextOf(input->field.parameter));
                else
                    ShowDevicesValue(input->field.parameter);
            }
            OnValuesRead();
            // The other control may also have chosen a value again that it had chosen during the read before: the
            // page heard of it as it waited, and reads past it once. A value that stays chosen, which the read doesn't
            // bring, may be heard of at every read, as one that follows a unit that the read brings.
            const bool newChoice = !chosen.empty() && chosen != m_choicesReadPast;
            const bool choseAgain =
                !newChoice && !chosen.empty() && !m_choseAgainReadPast &&
                std::ranges::any_of(chosen, [&](const auto& choice) { return m_heardChosen.contains(choice.first); });
            m_choseAgainReadPast = choseAgain;
            const bool readPastAChoice = newChoice || choseAgain;
            m_choicesReadPast = readPastAChoice ? std::move(chosen) : std::map<Param, std::wstring>{};
            if (readAgain || readPastAChoice)
                return Read();
        } else {
            m_choicesReadPast.clear();
            m_choseAgainReadPast = false;
            m_status->SetError(result.message);
            // Until the old values are back, another Apply would take the entries in the core for untouched, and its
            // later writes would carry what the read brings.
            if (readBack.empty()) {
                FollowDeviceAfterFailure();
            } else {
                m_state = State::Busy;
                Send(readBack, [this, after, overtaken](const RequestResult&) {
                    m_state = overtaken() ? State::Unread : after;
                    FollowDeviceAfterFailure();
                    ShowState();
                });
            }
        }
        ShowState();
    });
}

void CFormPage::WriteAndRead(const ResultHandler& onResult)
{
    if (m_unwritten.empty())
        return Send(ReadRequests(), onResult);

    const Request next = m_unwritten.front();
    m_unwritten.erase(m_unwritten.begin());
    const bool last = m_unwritten.empty();
    Send(next, [this, onResult, last, deviceChanges = Device().deviceChanges](const RequestResult& result) {
        const bool overtaken = Device().deviceChanges != deviceChanges;
        if (result && !overtaken)
            return WriteAndRead(onResult);
        m_unwritten.clear();
        // The other entries were meant for the last positioner, and another may answer now. After the last of them
        // nothing is left unwritten: the read back would bring the values of the one that answers.
        onResult(result && !last ? RequestResult{.message = std::wstring(kRestUnwritten)} : result);
    });
}

void CFormPage::OnEntry(const CFormInput& input)
{
    Mirror(input);
    ConvertEntries(input);
    OnFieldChanged(input.field.parameter);
    ShowState();
}

// Enter shows a valid number as the core keeps it.
void CFormPage::Commit(CFormInput& input)
{
    if (FindError(input) || Store(input))
        return;
    ShowField(input.field.parameter);
    ShowState();
}

// An entry that the old unit doesn't allow was meant for the new one, and stays as it is.
void CFormPage::ConvertEntries(const CFormInput& unit)
{
    std::vector<Param> stored;
    bool hasDependents = false;
    for (const auto& input : m_inputs) {
        if (!input->field.converted || input->field.rangeUnit != unit.field.parameter)
            continue;
        hasDependents = true;
        if (!Store(*input))
            stored.push_back(input->field.parameter);
    }
    // A unit that the core refuses, as one that a value would not fit, leaves the values in the unit shown.
    if (const std::optional<std::wstring> refusal = hasDependents ? Store(unit) : std::nullopt) {
        m_status->SetError(LabelOf(*this, unit.field) + L" " + *refusal);
        ShowField(unit.field.parameter);
    }
    for (const Param parameter : stored)
        ShowField(parameter);
}

void CFormPage::Mirror(const CFormInput& input)
{
    for (const auto& other : m_inputs) {
        if (other.get() != &input && other->field.readOnly && other->field.parameter == input.field.parameter)
            other->Show(input.Value());
    }
}

void CFormPage::ShowState()
{
    const bool editable = m_state == State::Editing && CanEdit();
    bool valid = true;
    for (const auto& input : m_inputs) {
        const bool enabled = IsFieldEnabled(input->field.parameter);
        input->Enable(enabled && (editable || (input->field.readOnly && m_state == State::Editing)));

        // A value that the user can't change must not stand in the way of Apply.
        std::optional<std::wstring> error;
        if (editable && !input->field.readOnly && (enabled || !input->Shows(TextOf(input->field.parameter))))
            error = FindError(*input);
        valid = valid && !error;
        if (input->icon) {
            input->icon->SetIcon(error ? Controller().GetIcon(IconId::ValueInvalid) : nullptr);
            input->icon->SetText(error.value_or(L""));
            SetToolTip(input->icon->Handle(), error.value_or(L""));
        }
    }
    m_default->Enable(editable);
    m_apply->Enable(editable && valid);
}

std::optional<std::wstring> CFormPage::FindError(const CFormInput& input) const
{
    const FormField& field = input.field;
    // An empty field that has shown no value of the positioner yet, as when another control's choice was read past:
    // a list would write the choice that the core holds, which the page has not shown, and a text would write blanks.
    if (input.Value().empty() && !m_shown.contains(field.parameter))
        return std::wstring(kNoValueShown);
    if (!IsNumber(field))
        return FindFieldError(field.parameter);

    FieldRange range{};
    const double unit = field.rangeUnit ? EnteredNumber(*field.rangeUnit).value_or(-1) : 0;
    if (unit >= 0 && unit < static_cast<double>(field.ranges.size())) {
        range = field.ranges[static_cast<std::size_t>(unit)];
    } else {
        const auto& description = Describe<CNumericParameterDescriptor>(field.parameter);
        range = {ParseNumber(description.GetMinimum()).value_or(std::numeric_limits<float>::lowest()),
                 ParseNumber(description.GetMaximum()).value_or(std::numeric_limits<float>::max())};
    }

    const ITextResource& texts = Context().texts;
    const std::optional<std::wstring> error =
        field.kind == FieldKind::Tenths
            ? CValidatorScaling10(ToCount(range.minimum), ToCount(range.maximum), texts).FindError(input.Value())
            : CValidatorNumericRange_double(range.minimum, range.maximum, texts).FindError(input.Value());
    return error ? error : FindFieldError(field.parameter);
}

// An untouched field leaves the core's value alone, which may have more digits than are shown, or no entry in the list.
// A list without an entry for the device's value shows none; should another control have chosen one meanwhile, that
// choice is no more written from here than shown: the core gets back the value that the page showed as the device's.
std::optional<std::wstring> CFormPage::Store(const CFormInput& input)
{
    const FormField& field = input.field;
    const std::wstring inCore = TextOf(field.parameter);
    if (field.readOnly || input.Shows(inCore))
        return {};
    if (IsChoice(field) && input.Value().empty()) {
        const auto shown = m_shown.find(field.parameter);
        if (shown == m_shown.end() || shown->second == inCore)
            return {};
        return SetValue(field.parameter, shown->second);
    }
    return SetValue(field.parameter, input.Value());
}

bool CFormPage::HasField(Param parameter) const
{
    return std::ranges::any_of(m_inputs, [&](const auto& input) { return input->field.parameter == parameter; });
}

CFormInput& CFormPage::InputOf(Param parameter) const
{
    CFormInput* found = nullptr;
    for (const auto& input : m_inputs) {
        if (input->field.parameter == parameter && (!found || found->field.readOnly))
            found = input.get();
    }
    if (!found)
        throw std::logic_error("The form has no field for the parameter");
    return *found;
}

std::optional<double> CFormPage::EnteredNumber(Param parameter) const
{
    return ParseNumber(InputOf(parameter).Value());
}

void CFormPage::ShowField(Param parameter)
{
    CFormInput& input = InputOf(parameter);
    input.Show(TextOf(parameter));
    Mirror(input);
}

void CFormPage::ShowDevicesValue(Param parameter)
{
    CFormInput& input = InputOf(parameter);
    const std::wstring value = TextOf(parameter);
    input.Show(value);
    Mirror(input);
    m_shown[parameter] = value;
}

void CFormPage::DropEntry(Param parameter)
{
    const auto shown = m_shown.find(parameter);
    if (m_state != State::Editing || shown == m_shown.end())
        return;
    CFormInput& input = InputOf(parameter);
    input.Show(shown->second);
    Mirror(input);
    ShowState();
}

bool CFormPage::IsUntouched(Param parameter) const
{
    const auto shown = m_shown.find(parameter);
    return shown != m_shown.end() && InputOf(parameter).Shows(shown->second);
}

// Another control on the DTM may have written the value, or read it anew. A field that the user has left as it was
// shows the device's value, or the page would show an old one as the device's, and Apply write it back. A value that
// a view has chosen and not written is no more the device's than before, and a unit stays while a number typed in it
// waits for Apply.
void CFormPage::OnParameter(Param parameter)
{
    if (m_state == State::Busy && HasField(parameter) && Describe(parameter).IsModified())
        m_heardChosen.insert(parameter);
    if (m_state == State::Editing && FollowDevice(parameter))
        ShowState();
}

// What a failed transfer brought before it failed is the device's, and the page heard of it only as busy.
void CFormPage::FollowDeviceAfterFailure()
{
    if (m_state != State::Editing)
        return;
    for (const auto& input : m_inputs)
        FollowDevice(input->field.parameter);
}

bool CFormPage::FollowDevice(Param parameter)
{
    if (!IsUntouched(parameter))
        return false;
    const CParameterDescriptor& description = Describe(parameter);
    if (description.IsModified() || !description.IsAvailable() || InputOf(parameter).Shows(description.GetValue()))
        return false;
    for (const auto& input : m_inputs) {
        if (input->field.converted && input->field.rangeUnit == parameter && !IsUntouched(input->field.parameter))
            return false;
    }
    ShowDevicesValue(parameter);
    return true;
}
