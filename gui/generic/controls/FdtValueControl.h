#pragma once

#include "gui/generic/controls/FdtControlBase.h"
#include "gui/generic/Validators.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

// Keeps a control from raising events while it changes its own windows.
class CBlockEvents {
public:
    explicit CBlockEvents(bool& updating) : m_updating(updating), m_before(std::exchange(updating, true)) {}
    CBlockEvents(const CBlockEvents&) = delete;
    CBlockEvents& operator=(const CBlockEvents&) = delete;
    ~CBlockEvents() { m_updating = m_before; }

private:
    bool& m_updating;
    bool m_before;
};

// A control that edits a value: a row of label, status icon, input and unit.
class CFdtValueControl : public CFdtControlBase {
public:
    static constexpr int kDefaultLabelWidth = 160;
    static constexpr int kIconSize = 16;

    void SetLabelWidth(int width) { m_labelWidth = width; } // for Create
    void SetUnit(std::wstring_view unit);

    virtual void SetValidator(std::unique_ptr<IValidator> validator) { m_validator = std::move(validator); }
    bool Validate() const override { return !FindError(); }
    // The validator's objection to the current value, else empty.
    std::wstring GetErrorText() const { return FindError().value_or(L""); }

    // Changed in the core and not yet written, or changed by the user since it was requested.
    bool IsModified() const;
    // Validates, and shows the outcome in the status icon and its tooltip.
    void UpdateStatus();

protected:
    using CFdtControlBase::CFdtControlBase;

    // The current value as the core would get it, and as the user sees it.
    virtual std::wstring GetValueText() const = 0;
    virtual std::wstring GetShownValue() const { return GetValueText(); }

    // Returns the place of the input window.
    win::Rect CreateLabelAndIcon();
    void CreateUnit(const win::Rect& input);
    void AttachCompanions(win::Window* label, win::Picture* icon, win::Window* unit);

    std::wstring GetUnit() const { return m_unit ? m_unit->Text() : L""; }
    bool IsWritable() const { return !m_readOnly && CanEdit(); }
    void ReadValidator(const xml::Node& controlData) { SetValidator(CreateValidator(controlData, m_site.texts)); }
    void ReadAvailable(const xml::Node& controlData) { m_available = controlData.Attribute(L"available") != L"0"; }
    void ReadModified(const xml::Node& controlData) { m_modified = controlData.Attribute(L"modified") == L"1"; }
    void ReadUnit(const xml::Node& controlData);

    std::unique_ptr<IValidator> m_validator;
    std::optional<std::wstring> m_requestedValue; // as it was shown; control data forgets it
    bool m_readOnly = false;                      // by the answer to the last request
    bool m_available = true;
    bool m_updating = false;

private:
    std::optional<std::wstring> FindError() const;
    std::pair<StatusLevel, std::wstring> AssessStatus() const;

    int m_labelWidth = kDefaultLabelWidth;
    win::Picture* m_icon = nullptr;
    win::Window* m_unit = nullptr;
    bool m_modified = false;
};
