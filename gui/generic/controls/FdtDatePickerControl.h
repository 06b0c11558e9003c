#pragma once

#include "gui/generic/controls/FdtValueControl.h"

// Edits a date, written as 2016-03-05. It commits a valid one when its calendar closes.
class CFdtDatePickerControl : public CFdtValueControl {
public:
    struct Windows {
        win::DatePicker& picker;
        win::Picture* icon = nullptr;
        win::Window* label = nullptr;
    };

    CFdtDatePickerControl(int controlId, const ControlSite& site) : CFdtValueControl(controlId, site, {150, 28}) {}

    // In place of Create. It takes over the picker's onCloseUp.
    void AttachWindows(const Windows& windows);
    win::DatePicker& GetPicker() const { return *m_picker; }

    std::wstring_view GetControlType() const override { return L"FdtDatePickerControl"; }
    void UpdateFromControlData(const xml::Node& controlData) override;
    void UpdateAccess() override;

private:
    void CreateWindows() override;
    std::wstring GetValueText() const override;
    void SetUpPicker(win::DatePicker& picker);
    void OnCloseUp();

    win::DatePicker* m_picker = nullptr;
};
