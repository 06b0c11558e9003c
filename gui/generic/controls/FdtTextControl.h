#pragma once

#include "gui/generic/controls/FdtValueControl.h"

// An edit box for a parameter. It commits what the user typed on Enter and when it loses the focus.
class CFdtTextControl : public CFdtValueControl {
public:
    struct Windows {
        win::Edit& edit;
        win::Picture* icon = nullptr;
        win::Window* label = nullptr; // control data replaces the texts of these two
        win::Window* unit = nullptr;
        int maxLength = -1;
    };

    CFdtTextControl(int controlId, const ControlSite& site) : CFdtValueControl(controlId, site, {150, 24}) {}

    // In place of Create. It takes over the edit's onChange, onEnter and onFocusLost.
    void AttachWindows(const Windows& windows);

    std::wstring_view GetControlType() const override { return L"FdtTextControl"; }
    void RequestValue() override;
    void UpdateFromControlData(const xml::Node& controlData) override;
    void UpdateAccess() override;

    win::Edit& GetEdit() const { return *m_edit; } // once it is created or attached
    std::wstring GetText() const { return m_edit ? m_edit->Text() : L""; }
    // The core's text of the value that the last RequestValue was given; none when it was given none.
    const std::optional<std::wstring>& GetValueGiven() const { return m_valueGiven; }
    // The text as the core gets it: for a scaled control, the count.
    std::wstring GetValueText() const override { return GetText(); }
    // Limits the entry and cuts a longer text. A negative length is ignored.
    void SetStringLength(int length);
    // Does nothing unless the user has typed since the control last set the text.
    void Commit();

    win::Event onChange; // the user typed, and the status is up to date

protected:
    void CreateWindows() override;
    std::wstring GetShownValue() const override { return GetText(); }

    virtual void SetUpEdit(win::Edit& edit);
    virtual std::wstring ToShownValue(const std::wstring& value) const { return value; }
    virtual void ReadVisible(const xml::Node& /*controlData*/) {}

private:
    void ShowValue(const std::wstring& value);
    void ApplyControlData(const xml::Node& controlData);

    win::Edit* m_edit = nullptr;
    int m_stringLength = -1;
    std::optional<std::wstring> m_valueGiven;
};

// Takes only the characters of HART's packed ASCII, and shows letters as capitals.
class CFdtPackedAsciiControl : public CFdtTextControl {
public:
    using CFdtTextControl::CFdtTextControl;

    std::wstring_view GetControlType() const override { return L"FdtPackedAsciiControl"; }

private:
    void SetUpEdit(win::Edit& edit) override;
};

// Keeps its first validator, usually the page's own, when control data brings another.
class CFdtManualTextControl : public CFdtTextControl {
public:
    using CFdtTextControl::CFdtTextControl;

    void SetValidator(std::unique_ptr<IValidator> validator) override;
    void SetValidatorReplaceable(bool replaceable) { m_validatorReplaceable = replaceable; }

private:
    bool m_validatorReplaceable = false;
};

// For a parameter that counts fractions of the shown unit. The user sees one decimal; events, validators and control
// data carry the count.
class CFdtScaledTextControl : public CFdtManualTextControl {
public:
    std::wstring GetValueText() const override;

    // From now on it accepts these counts, whatever validator it had.
    void SetRange(long minimum, long maximum);

protected:
    CFdtScaledTextControl(int controlId, const ControlSite& site, int factor)
        : CFdtManualTextControl(controlId, site), m_factor(factor)
    {}

private:
    std::wstring ToShownValue(const std::wstring& value) const override;
    void ReadVisible(const xml::Node& controlData) override { Show(ReadFlag(controlData, L"visible")); }

    int m_factor;
};

struct CFdtTextControl10 : CFdtScaledTextControl {
    CFdtTextControl10(int controlId, const ControlSite& site) : CFdtScaledTextControl(controlId, site, 10) {}
};

struct CFdtTextControl1000 : CFdtScaledTextControl {
    CFdtTextControl1000(int controlId, const ControlSite& site) : CFdtScaledTextControl(controlId, site, 1000) {}
};
