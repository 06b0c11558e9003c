/*
 * Moves a value between an edit box and the core. RequestValue asks for it with an event and
 * UpdateFromControlData takes it from XML; both show it through ToShownValue and then update the
 * status. What the user types goes out through Commit, as GetValueText puts it. Both updates set
 * m_updating, which keeps Commit from sending back what the control itself has shown.
 */
#include "gui/generic/controls/FdtTextControl.h"

#include "common/Conversions.h"
#include "gui/generic/controls/PackedAscii.h"

#include <cmath>

void CFdtTextControl::CreateWindows()
{
    const win::Rect input = CreateLabelAndIcon();
    SetUpEdit(MakeWindow<win::Edit>(L"", input));
    CreateUnit(input);
}

void CFdtTextControl::AttachWindows(const Windows& windows)
{
    AttachCompanions(windows.label, windows.icon, windows.unit);
    AddWindow(&windows.edit);
    SetUpEdit(windows.edit);
    SetStringLength(windows.maxLength);
}

void CFdtTextControl::SetUpEdit(win::Edit& edit)
{
    m_edit = &edit;
    edit.onChange = WhileAlive([this] {
        UpdateStatus();
        if (onChange)
            onChange();
    });
    edit.onEnter = WhileAlive([this] {
        Commit();
        UpdateStatus();
    });
    edit.onFocusLost = WhileAlive([this] { Commit(); });
    // Applies a limit that was set before there was an edit; the initial -1 is ignored.
    SetStringLength(m_stringLength);
}

void CFdtTextControl::SetStringLength(int length)
{
    if (length < 0)
        return;
    m_stringLength = length;
    if (!m_edit)
        return;

    m_edit->SetMaxLength(length);
    if (const std::wstring text = GetText(); std::ssize(text) > length) {
        m_edit->SetText(text.substr(0, static_cast<std::size_t>(length)));
        m_edit->SetCaret(length);
    }
}

void CFdtTextControl::Commit()
{
    if (m_updating || !m_edit->IsModified())
        return;
    // An entry that fails validation is raised as well, with the outcome of Validate() beside it.
    CTextDataSetEvent event(Source(), GetValueText(), Validate());
    Raise(event);
    if (event.error)
        UpdateStatus();
}

void CFdtTextControl::RequestValue()
{
    const CBlockEvents block(m_updating);
    CTextDataGetEvent event(Source());
    // Seeded with the present state, since a handler may fill in only the value, as CEditModel
    // does.
    event.enabled = m_edit->IsEnabled();
    event.unit = GetUnit();
    m_valueGiven.reset();
    if (Raise(event)) {
        ShowValue(event.value);
        SetUnit(event.unit);
        m_readOnly = event.readOnly;
        m_edit->SetReadOnly(!event.enabled || !IsWritable());
        if (event.hasValue) {
            // Kept as shown, because IsModified compares it with the shown text: with a factor of
            // 1000, a count of 1234 appears as 1.2, and that rounding is no change.
            m_requestedValue = GetText();
            m_valueGiven = std::move(event.value);
        }
    } else {
        m_edit->SetText(L"");
        m_edit->SetReadOnly(true);
    }
    UpdateStatus();
}

void CFdtTextControl::UpdateFromControlData(const xml::Node& controlData)
{
    const CBlockEvents block(m_updating);
    try {
        ApplyControlData(controlData);
    } catch (const std::exception&) {
        // A malformed attribute must not keep the view's other controls from their update.
    }
}

// An absent value, label, unit or stringLength keeps the present one, while an absent
// semanticError or modified clears it.
void CFdtTextControl::ApplyControlData(const xml::Node& controlData)
{
    m_readOnly = false;
    // From here until the next request, IsModified rests on the modified flag of the control data
    // alone.
    m_requestedValue.reset();
    ReadValidator(controlData);
    if (const std::optional<std::wstring> value = controlData.Attribute(L"value"))
        ShowValue(*value);
    m_semanticError = controlData.Attribute(L"semanticError");
    ReadUnit(controlData);
    if (const std::optional<std::wstring> label = controlData.Attribute(L"label"))
        SetLabel(*label);
    ReadToolTip(controlData, *m_edit);
    m_enabled = ReadFlag(controlData, L"enabled");
    UpdateAccess();
    ReadModified(controlData);
    if (const std::optional<std::wstring> length = controlData.Attribute(L"stringLength"))
        SetStringLength(CConversions::to_int(*length));
    ReadVisible(controlData);
    UpdateStatus();
}

void CFdtTextControl::UpdateAccess()
{
    m_edit->SetReadOnly(!IsWritable());
}

void CFdtTextControl::ShowValue(const std::wstring& value)
{
    m_edit->SetText(ToShownValue(value));
}

// Being virtual, this restricts a created edit and an attached one alike.
void CFdtPackedAsciiControl::SetUpEdit(win::Edit& edit)
{
    CFdtTextControl::SetUpEdit(edit);
    RestrictToPackedAscii(edit);
}

void CFdtManualTextControl::SetValidator(std::unique_ptr<IValidator> validator)
{
    // A null validator doesn't count as the first, so a later one is still taken.
    if (!m_validator || m_validatorReplaceable)
        m_validator = std::move(validator);
}

void CFdtScaledTextControl::SetRange(long minimum, long maximum)
{
    m_validator = std::make_unique<CValidatorScaling>(m_factor, minimum, maximum, m_site.texts);
}

std::wstring CFdtScaledTextControl::GetValueText() const
{
    std::wstring text = GetText();
    int places = 0;
    // 1000 goes to 100, 10 and 1, so three places; with a factor of 10, 12.3 becomes 123. This
    // matches the division in ToShownValue only for powers of ten.
    for (int factor = m_factor; factor >= 10; factor /= 10)
        ++places;
    try {
        return CConversions::to_string(std::floor(CConversions::to_shifted_double(text, places) + 0.5)); // halves go up
    } catch (const std::exception&) {
        return text; // for the validator or the core to refuse
    }
}

std::wstring CFdtScaledTextControl::ToShownValue(const std::wstring& value) const
{
    return CConversions::to_string(static_cast<float>(CConversions::to_double(value)) / static_cast<float>(m_factor),
                                   1);
}
