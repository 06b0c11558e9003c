/*
 * Shows one number as a column of check boxes and commits the whole number when a click changes
 * it. ShowValue keeps m_value and the boxes in step, whether the number comes from an answered
 * request, control data or a click. An unanswered request clears and locks the boxes until a value
 * is known again.
 */
#include "gui/generic/controls/FdtBitEnumControl.h"

#include "common/Conversions.h"

void CFdtBitEnumeratedControl::CreateWindows()
{
    constexpr int kSpacing = 10;
    win::Rect bounds = CreateLabelAndIcon();
    for (CBitEnumerator& entry : m_entries) {
        entry.checkBox = &MakeWindow<win::CheckBox>(entry.label, bounds);
        SetUpCheckBox(entry);
        bounds.y += bounds.height + kSpacing;
    }
}

void CFdtBitEnumeratedControl::AttachWindows(const Windows& windows)
{
    AttachCompanions(windows.label, windows.icon, nullptr);
    m_entries = windows.entries;
    // Entries without a box go, so the loops elsewhere can use checkBox without a null test.
    std::erase_if(m_entries, [](const CBitEnumerator& entry) { return !entry.checkBox; });
    for (const CBitEnumerator& entry : m_entries) {
        AddWindow(entry.checkBox);
        SetUpCheckBox(entry);
    }
}

void CFdtBitEnumeratedControl::SetUpCheckBox(const CBitEnumerator& entry)
{
    entry.checkBox->onClick =
        WhileAlive([this, mask = entry.mask, box = entry.checkBox] { OnBitChanged(mask, box->IsChecked()); });
}

void CFdtBitEnumeratedControl::RequestValue()
{
    CBitEnumGetEvent event(Source());
    // The boxes are enabled together, so the first one speaks for all.
    event.enabled = !m_entries.empty() && m_entries.front().checkBox->IsEnabled();
    // Set before EnableCheckBoxes, because TakesClicks() reads it.
    m_valueKnown = Raise(event);
    if (m_valueKnown) {
        ShowValue(event.value);
        EnableCheckBoxes(event.enabled && TakesClicks());
        if (event.hasValue)
            m_requestedValue = GetValueText();
    } else {
        for (const CBitEnumerator& entry : m_entries)
            entry.checkBox->SetChecked(false);
        EnableCheckBoxes(false);
    }
    UpdateStatus();
}

void CFdtBitEnumeratedControl::UpdateFromControlData(const xml::Node& controlData)
{
    m_requestedValue.reset();
    ReadValidator(controlData);
    ReadAvailable(controlData);
    if (!m_available)
        ShowValue(0);
    else if (const std::optional<std::wstring> value = controlData.Attribute(L"value")) {
        ShowValue(CConversions::to_uint(*value));
        m_valueKnown = true;
    }
    m_semanticError = controlData.Attribute(L"inconsistentFlag");
    m_enabled = ReadFlag(controlData, L"enabled");
    // Needs m_available, m_valueKnown and m_enabled as set above.
    UpdateAccess();
    ReadModified(controlData);
    UpdateStatus();
}

void CFdtBitEnumeratedControl::ShowValue(std::uint32_t value)
{
    m_value = value;
    // Mask 6 is checked for the value 7 but not for 5, which has just one of its two bits; a mask
    // of 0 is checked for any value.
    for (const CBitEnumerator& entry : m_entries)
        entry.checkBox->SetChecked((value & entry.mask) == entry.mask);
}

void CFdtBitEnumeratedControl::EnableCheckBoxes(bool enabled)
{
    for (const CBitEnumerator& entry : m_entries)
        entry.checkBox->Enable(enabled);
}

void CFdtBitEnumeratedControl::OnBitChanged(std::uint32_t mask, bool checked)
{
    // From the value 5, checking mask 6 gives 7, and clearing it from 7 gives 1.
    const std::uint32_t value = checked ? m_value | mask : m_value & ~mask;
    if (value != m_value) {
        ShowValue(value); // also the boxes that share bits with this one
        CBitEnumSetEvent event(Source(), value, Validate());
        Raise(event);
    }
    UpdateStatus();
}
