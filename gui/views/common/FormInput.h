#pragma once

#include "gui/views/common/FormPage.h"

// The windows of one field of a form. Values go in and out as the core counts them.
class CFormInput {
public:
    // Creates the windows on the page. The icon is null for a field that stands beside another.
    static std::unique_ptr<CFormInput> Create(CPage& page, const FormField& field, const win::Rect& bounds,
                                              win::Picture* icon);
    virtual ~CFormInput() = default;

    // The user's entry, which may be no valid value; empty without a selection.
    virtual std::wstring Value() const = 0;
    virtual void Show(const std::wstring& value) = 0;
    // Whether the entry is what Show would make of this value.
    virtual bool Shows(const std::wstring& value) const = 0;
    virtual void Enable(bool enabled) = 0;

    const FormField& field;
    win::Picture* const icon;
    win::Event onEntry;
    win::Event onEnter; // the key, in a number

protected:
    CFormInput(const FormField& description, win::Picture* statusIcon) : field(description), icon(statusIcon) {}
};

std::optional<double> ParseNumber(std::wstring_view text);
