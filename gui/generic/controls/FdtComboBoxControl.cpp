/*
 * Fills a drop-down list from an answered request or control data and commits the entry that the
 * user settles on. Entries are added in the order of m_choices, so a list index finds the choice
 * to send. m_shown holds the last selected or committed index, and the list's three handlers
 * compare the selection with it to tell a new choice from a repeated or cancelled one. While
 * m_updating is set, they ignore what the control's own updates cause.
 */
#include "gui/generic/controls/FdtComboBoxControl.h"

#include <commctrl.h>

namespace {

constexpr int kDropDownItemCount = 7;

} // namespace

void CFdtComboBoxControl::CreateWindows()
{
    const win::Rect input = CreateLabelAndIcon();
    SetUpComboBox(MakeWindow<win::ComboBox>(input));
    CreateUnit(input);
}

void CFdtComboBoxControl::AttachWindows(const Windows& windows)
{
    AttachCompanions(windows.label, windows.icon, windows.unit);
    AddWindow(&windows.comboBox);
    SetUpComboBox(windows.comboBox);
}

void CFdtComboBoxControl::SetUpComboBox(win::ComboBox& comboBox)
{
    m_comboBox = &comboBox;
    comboBox.Send(CB_SETMINVISIBLE, kDropDownItemCount);
    comboBox.onSelect = WhileAlive([this] { OnSelChange(); });
    comboBox.onCloseUp = WhileAlive([this] { OnCloseUp(); });
    comboBox.onSelEndCancel = WhileAlive([this] { OnSelEndCancel(); });
}

CChoiceCollection CFdtComboBoxControl::ReadChoices(const xml::Node& element)
{
    CChoiceCollection collection;
    for (const xml::Node& choice : element.SelectAll(L".//Choice"))
        collection.choices.push_back({.caption = choice.AttributeOr(L"caption"), .tag = choice.AttributeOr(L"tag")});
    return collection;
}

void CFdtComboBoxControl::SetChoices(CChoiceCollection choices)
{
    // Refilling would disturb a user who has the list open.
    if (choices != m_choices) {
        m_comboBox->Clear();
        for (const CChoice& choice : choices.choices)
            m_comboBox->AddItem(choice.caption);
    }
    m_choices = std::move(choices);
}

std::wstring CFdtComboBoxControl::GetValueText() const
{
    return m_choices.At(m_comboBox->Selection()).tag;
}

void CFdtComboBoxControl::RequestValue()
{
    // Keeps the handlers from committing what is selected below.
    const CBlockEvents block(m_updating);
    CComboBoxGetEvent event(Source());
    event.enabled = m_comboBox->IsEnabled();
    event.value = m_choices;
    event.unit = GetUnit();
    if (Raise(event)) {
        SetUnit(event.unit);
        m_readOnly = event.readOnly;
        m_comboBox->Enable(event.enabled && IsWritable());
        SetChoices(std::move(event.value));
        // The answer's value has been moved into m_choices, so the index is read there.
        Select(m_choices.selectedIndex);
        if (event.hasValue)
            m_requestedValue = GetValueText();
    } else {
        Select(win::kNoSelection);
        m_comboBox->Enable(false);
    }
    UpdateStatus();
}

void CFdtComboBoxControl::UpdateFromControlData(const xml::Node& controlData)
{
    const CBlockEvents block(m_updating);
    m_requestedValue.reset();
    m_readOnly = false;
    // Without this element the present entries stay, and the value is looked up among them.
    if (controlData.Select(L".//ChoiceCollection"))
        SetChoices(ReadChoices(controlData));
    ReadAvailable(controlData);
    const std::optional<std::wstring> value = controlData.Attribute(L"value");
    Select(m_available && value ? m_choices.SelectByTag(*value) : win::kNoSelection);
    m_semanticError = controlData.Attribute(L"semanticError");
    ReadToolTip(controlData, *m_comboBox);
    ReadUnit(controlData);
    m_enabled = ReadFlag(controlData, L"enabled");
    UpdateAccess();
    Show(ReadFlag(controlData, L"visible"));
    ReadModified(controlData);
    UpdateStatus();
}

void CFdtComboBoxControl::UpdateAccess()
{
    m_comboBox->Enable(IsWritable());
}

void CFdtComboBoxControl::Select(int index)
{
    m_comboBox->Select(index);
    // Read back from the list, so an index that it didn't take isn't remembered as shown.
    m_shown = m_comboBox->Selection();
}

void CFdtComboBoxControl::OnSelChange()
{
    if (m_updating)
        return;
    // With 2 shown and 4 clicked, an open list leaves the commit to OnCloseUp; if the list closed
    // first, that has already set m_shown to 4 and nothing is sent twice.
    if (!m_comboBox->IsDroppedDown() && m_comboBox->Selection() != m_shown)
        Commit();
    else
        UpdateStatus();
}

// A click in the open list may close it before it tells of the new selection.
void CFdtComboBoxControl::OnCloseUp()
{
    if (!m_updating && m_comboBox->Selection() != m_shown)
        Commit();
}

// Comes before the list closes: the entry that it closes on is then the one that it had.
void CFdtComboBoxControl::OnSelEndCancel()
{
    if (m_updating || m_comboBox->Selection() == m_shown)
        return;
    // Puts the former entry back, so OnCloseUp finds no difference and commits nothing.
    m_comboBox->Select(m_shown);
    UpdateStatus();
}

void CFdtComboBoxControl::Commit()
{
    // Updated before the event, so a later notification for the same entry doesn't commit again.
    m_shown = m_comboBox->Selection();
    CComboBoxSetEvent event(Source(), m_choices.At(m_shown));
    Raise(event);
    UpdateStatus();
}
