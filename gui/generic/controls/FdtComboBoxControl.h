#pragma once

#include "gui/base/Choice.h"
#include "gui/generic/controls/FdtValueControl.h"

// A drop-down list for an enumeration. It commits an entry as soon as the user picks it: in the open list, as it closes
// on it, for the arrow keys pass the others, and not when the user leaves the open list by Escape or for another
// control.
class CFdtComboBoxControl : public CFdtValueControl {
public:
    struct Windows {
        win::ComboBox& comboBox;
        win::Picture* icon = nullptr;
        win::Window* label = nullptr;
        win::Window* unit = nullptr;
    };

    CFdtComboBoxControl(int controlId, const ControlSite& site) : CFdtValueControl(controlId, site, {150, 24}) {}

    // In place of Create. It takes over the list's onSelect, onCloseUp and onSelEndCancel.
    void AttachWindows(const Windows& windows);

    std::wstring_view GetControlType() const override { return L"FdtComboBoxControl"; }
    void RequestValue() override;
    void UpdateFromControlData(const xml::Node& controlData) override;
    void UpdateAccess() override;

    // These need its windows.
    win::ComboBox& GetComboBox() const { return *m_comboBox; }
    void SetChoices(CChoiceCollection choices);

    // The Choice elements at any depth below a control or ControlData element.
    static CChoiceCollection ReadChoices(const xml::Node& element);

private:
    void CreateWindows() override;
    std::wstring GetValueText() const override;
    void SetUpComboBox(win::ComboBox& comboBox);
    void Select(int index);
    void OnSelChange();
    void OnCloseUp();
    void OnSelEndCancel();
    void Commit();

    win::ComboBox* m_comboBox = nullptr;
    CChoiceCollection m_choices;
    int m_shown = win::kNoSelection; // the entry that the control last selected or committed
};
