#pragma once

#include "gui/generic/controls/FdtValueControl.h"

#include <cstdint>
#include <string>
#include <vector>

// One check box of a bit enumeration. It is checked when all bits of its mask are set.
struct CBitEnumerator {
    std::wstring label;
    std::uint32_t mask = 0;
    win::CheckBox* checkBox = nullptr;
};

// A column of check boxes for the bits of one value. It commits the whole value on each click.
class CFdtBitEnumeratedControl : public CFdtValueControl {
public:
    struct Windows {
        std::vector<CBitEnumerator> entries; // with their check boxes
        win::Picture* icon = nullptr;
        win::Window* label = nullptr;
    };

    CFdtBitEnumeratedControl(int controlId, const ControlSite& site) : CFdtValueControl(controlId, site, {160, 16}) {}

    void SetBitEnumerators(std::vector<CBitEnumerator> entries) { m_entries = std::move(entries); } // for Create
    const std::vector<CBitEnumerator>& GetBitEnumerators() const { return m_entries; }
    // In place of Create. It takes over the boxes' onClick.
    void AttachWindows(const Windows& windows);

    std::wstring_view GetControlType() const override { return L"FdtBitEnumeratedControl"; }
    void RequestValue() override;
    void UpdateFromControlData(const xml::Node& controlData) override;
    void UpdateAccess() override { EnableCheckBoxes(TakesClicks()); }

private:
    void CreateWindows() override;
    // As a signed 32-bit number, which a validator's default range takes with every bit set.
    std::wstring GetValueText() const override { return std::to_wstring(static_cast<std::int32_t>(m_value)); }
    void SetUpCheckBox(const CBitEnumerator& entry);
    void ShowValue(std::uint32_t value);
    void EnableCheckBoxes(bool enabled);
    // A click builds the whole value on the other bits, which must be the device's.
    bool TakesClicks() const { return m_available && m_valueKnown && CanEdit(); }
    void OnBitChanged(std::uint32_t mask, bool checked);

    std::vector<CBitEnumerator> m_entries;
    std::uint32_t m_value = 0;
    bool m_valueKnown = true; // not after a request that went unanswered: the boxes then show none of its bits
};

// The same for single bits, which a layout names by their number.
class CFdtBitEnumControl : public CFdtBitEnumeratedControl {
public:
    using CFdtBitEnumeratedControl::CFdtBitEnumeratedControl;

    std::wstring_view GetControlType() const override { return L"FdtBitEnumControl"; }

    // A negative number names no bit, so its box changes nothing.
    static std::uint32_t MaskOf(int bit) { return bit < 0 ? 0 : 1U << (bit % 32); }
};
