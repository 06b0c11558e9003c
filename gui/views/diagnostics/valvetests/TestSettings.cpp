/*
 * Builds the fields of a test page from a table of settings and carries their values to and from
 * the data set. An edit works through a bound text control, while a list turns its selection into
 * a code by adding firstCode. ShowValues or ShowDefaults fills the fields, and Store puts them
 * into the data set but leaves the write to the positioner to its caller. For edits, shownFrom
 * keeps the value that the text was made from, so that Store can tell an untouched field from one
 * it has to set.
 */
#include "gui/views/diagnostics/valvetests/TestSettings.h"

#include "gui/views/diagnostics/valvetests/TestLayout.h"

#include <algorithm>

namespace {

constexpr int kColumns = 2;
constexpr int kLabelWidth = 98;
constexpr int kEditWidth = 60;
constexpr int kListWidth = 82;

constexpr std::wstring_view kNoEntryChosen = L"none of the entries is the positioner's value. Choose one.";

std::wstring_view UnitOf(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Percent:
        return L"%";
    case SettingKind::Seconds:
        return L"s";
    case SettingKind::Hours:
        return L"h";
    default:
        return {};
    }
}

} // namespace

CTestSettings::CTestSettings(CPage& page, std::span<const TestSetting> settings, win::Event onChange) : m_page(page)
{
    const win::Rect box = page.AddGroup(L"Test Settings", test_layout::kSettings);
    // Rounded up, and filled column by column: seven settings give four rows, so index 4 starts
    // the second column. The box has the height of four rows, which is room for eight settings.
    const int rows = (static_cast<int>(settings.size()) + kColumns - 1) / kColumns;
    for (int index = 0; const TestSetting& setting : settings) {
        const win::Rect row = layout::Row(layout::Column(box, index / rows, kColumns), index % rows);
        m_fields.push_back(setting.kind == SettingKind::List ? AddList(setting, row, onChange)
                                                             : AddEdit(setting, row, onChange));
        ++index;
    }
}

CTestSettings::Field CTestSettings::AddList(const TestSetting& setting, const win::Rect& row,
                                            const win::Event& onChange)
{
    const RowOptions options{
        .tip = setting.tip, .labelWidth = kLabelWidth, .width = kListWidth, .style = CPage::kStartsDisabled};
    win::ComboBox& list = m_page.AddListRow(setting.id, setting.label, row, setting.entries, options).input;
    list.onSelect = onChange;
    // A list has no control and an edit has no list; the other methods tell the two apart by these
    // pointers.
    return {setting, list, &list};
}

CTestSettings::Field CTestSettings::AddEdit(const TestSetting& setting, const win::Rect& row,
                                            const win::Event& onChange)
{
    const RowOptions options{
        .unit = UnitOf(setting.kind), .labelWidth = kLabelWidth, .width = kEditWidth, .style = CPage::kStartsDisabled};
    const EditRow added = m_page.AddEditRow(setting.id, setting.label, row, options);
    const CFdtTextControl::Windows windows{.edit = added.input, .icon = &added.icon, .maxLength = setting.maxLength};

    // The kind picks the class of the control. Whatever is neither a percentage nor a time in
    // seconds, such as hours or a count, gets the manual one.
    CFdtTextControl* control = nullptr;
    if (setting.kind == SettingKind::Percent)
        control = &m_page.Bind<CFdtTextControl10>(setting.parameter, windows);
    else if (setting.kind == SettingKind::Seconds)
        control = &m_page.Bind<CFdtTextControl1000>(setting.parameter, windows);
    else
        control = &m_page.Bind<CFdtManualTextControl>(setting.parameter, windows);
    control->onChange = onChange;
    return {setting, added.input, nullptr, control};
}

void CTestSettings::ShowValues()
{
    for (Field& field : m_fields) {
        if (field.control) {
            field.control->RequestValue();
            // Kept for IsUntouched and HasChangedSinceShown, which compare it with the value that
            // the page has by then.
            field.shownFrom = field.control->GetValueGiven();
            continue;
        }
        // A code that no entry has shows as none: the entry shown before would be a code that no one chose.
        const int index = m_page.IntegerOf(field.setting.parameter) - field.setting.firstCode;
        // With firstCode 1, the value 3 selects index 2, the third entry; in a list of two entries
        // it selects none.
        field.list->Select(index >= 0 && index < field.list->Count() ? index : win::kNoSelection);
    }
}

void CTestSettings::ShowDefaults()
{
    for (Field& field : m_fields) {
        const TestSetting& setting = field.setting;
        // Without a remembered value the field can't count as untouched, so Store sets the default
        // even if the text is the same as before.
        field.shownFrom.reset();
        if (field.list) {
            // The position of the entry becomes the selection, so the initial text must be one of
            // the entries.
            field.list->Select(std::ranges::find(setting.entries, setting.initial) - setting.entries.begin());
        } else {
            field.window.SetText(setting.initial);
            field.control->UpdateStatus();
        }
    }
}

void CTestSettings::Enable(bool enabled)
{
    for (const Field& field : m_fields) {
        field.window.Enable(enabled);
        if (field.control)
            field.control->UpdateAccess(); // an edit that gets its value while it is disabled turns read-only
    }
}

void CTestSettings::Enable(Param parameter, bool enabled)
{
    Find(parameter).window.Enable(enabled);
}

bool CTestSettings::AreValid() const
{
    // Lists pass here even with nothing selected; Store refuses those. A count or a number of
    // hours may be left empty, and Store then skips it.
    return std::ranges::all_of(m_fields, [](const Field& field) {
        const bool mayBeEmpty = field.setting.kind == SettingKind::Count || field.setting.kind == SettingKind::Hours;
        return field.list || field.control->Validate() || (mayBeEmpty && field.Value().empty());
    });
}

// For an edit, typing alone doesn't count: the page's present value is compared with the one
// shown, and after ShowDefaults the answer is true. A list remembers no value, so its selection is
// compared with the present code, and a choice by the user counts as a change too. A parameter
// without a field gives false.
bool CTestSettings::HasChangedSinceShown(Param parameter) const
{
    const auto field = std::ranges::find(m_fields, parameter, [](const Field& each) { return each.setting.parameter; });
    if (field == m_fields.end())
        return false;
    if (field->control)
        return field->shownFrom != m_page.TextOf(parameter);
    return field->list->Selection() != m_page.IntegerOf(parameter) - field->setting.firstCode;
}

// Makes the present value the one that the edit was shown from, so that the field can count as
// untouched again. Lists and parameters without a field are passed over.
void CTestSettings::TakeAsShown(Param parameter)
{
    const auto field = std::ranges::find(m_fields, parameter, [](const Field& each) { return each.setting.parameter; });
    if (field == m_fields.end() || !field->control)
        return;
    const CParameterDescriptor& description = m_page.Describe(parameter);
    // A change that is still pending in the parameter, the control or the edit itself keeps the
    // old shownFrom.
    if (description.IsAvailable() && !description.IsModified() && !field->control->IsModified() &&
        !field->control->GetEdit().IsModified())
        field->shownFrom = description.GetValue();
}

int CTestSettings::Chosen(Param list) const
{
    const Field& field = Find(list);
    // The parameter must belong to a list with an entry selected. With firstCode 1, the second
    // entry gives 1 + 1 = 2.
    return field.setting.firstCode + field.list->Selection();
}

// An untouched field leaves the core's value alone, which may have more digits than are shown. A field that Default
// filled, or whose value in the core has changed since it was shown (as by an Apply that the positioner refused), is
// not untouched.
std::optional<std::wstring> CTestSettings::Store() const
{
    // The write that follows would be refused: what the fields hold stays out of the data set, which the writes of the
    // control that holds the positioner may carry.
    if (std::optional<std::wstring> held = m_page.WhyPositionerIsHeld())
        return held;
    // The group's write would carry the positioner's own code back, which the page can neither plan nor follow.
    for (const Field& field : m_fields) {
        // All lists are checked before the first SetValue, so a missing choice leaves the data set
        // as it was.
        if (field.list && field.list->Selection() == win::kNoSelection)
            return std::wstring(field.setting.label) + L" " + std::wstring(kNoEntryChosen);
    }
    for (const Field& field : m_fields) {
        const std::wstring value = field.Value();
        // An empty field leaves the value in the data set alone. A list with a selection is set
        // each time, for IsUntouched is false without a control.
        if (value.empty() || field.IsUntouched(m_page, value))
            continue;
        // The first refusal ends the loop, when the fields before it have already been set. The
        // label in front tells the user which field is meant.
        if (const std::optional<std::wstring> refusal = m_page.SetValue(field.setting.parameter, value))
            return std::wstring(field.setting.label) + L" " + *refusal;
    }
    return {};
}

// The parameter must be that of a field, for the result of the search is used unchecked.
// HasChangedSinceShown and TakeAsShown accept others and so search for themselves.
const CTestSettings::Field& CTestSettings::Find(Param parameter) const
{
    return *std::ranges::find(m_fields, parameter, [](const Field& field) { return field.setting.parameter; });
}

bool CTestSettings::Field::IsUntouched(const CPage& page, const std::wstring& value) const
{
    // The value is compared with the text as well because Value may have replaced a zero: such a
    // field has to be set though nobody edited it.
    return control && !control->IsModified() && value == control->GetValueText() && shownFrom &&
           *shownFrom == page.TextOf(setting.parameter);
}

std::wstring CTestSettings::Field::Value() const
{
    // The code as text, as SetValue takes it: the first entry with firstCode 1 gives "1". Nothing
    // selected gives an empty text.
    if (list)
        return list->Selection() == win::kNoSelection ? L"" : std::to_wstring(setting.firstCode + list->Selection());
    const std::wstring value = control->GetValueText();
    // Only the exact text "0" is replaced, and only if the setting names a substitute; "0.0" stays
    // as it is.
    return value == L"0" && !setting.insteadOfZero.empty() ? std::wstring(setting.insteadOfZero) : value;
}
