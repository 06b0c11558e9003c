#pragma once

#include "core/methods/builtins/BuiltInUIBase.h"

#include <string>
#include <string_view>

class CParameterBase;

// The pages that ask for something. Their prompts are shown as they are given.

// The options are separated by semicolons; empty ones don't count.
class CBuiltInSelectFromList final : public CBuiltInUIBase {
public:
    CBuiltInSelectFromList(std::wstring_view title, std::wstring_view prompt, std::wstring_view options);

    // Throws unless the answer holds the index of an option.
    unsigned GetSelectedIndex() const;

private:
    unsigned m_optionCount = 0;
};

// Offers a value for editing. For a parameter of the device, hold the parameter lock to construct and to evaluate.
class CBuiltInGetParameterValue : public CBuiltInUIBase {
public:
    enum class Result { Accepted = 0, Refused = 3 };

    // The parameter's control alone, without a prompt.
    CBuiltInGetParameterValue(std::wstring_view title, CParameterBase& parameter);

    // Gives the answer's value to the parameter, which stays as it was if it refuses, or if the value is the one that
    // the page offered. Throws for an answer without one.
    Result Evaluate() const;

protected:
    CBuiltInGetParameterValue(std::wstring_view title, std::wstring_view prompt, CParameterBase* parameter);

    std::wstring Tag() const;
    // All that follows the control in which the value is edited.
    void FinishPage();

private:
    CParameterBase* m_parameter;
    std::wstring m_offered; // the value as the page shows it
};

// In the control that suits the parameter.
class CBuiltInGetDevVarValue final : public CBuiltInGetParameterValue {
public:
    CBuiltInGetDevVarValue(std::wstring_view title, std::wstring_view prompt, CParameterBase& parameter);
};

// Always as a text. Without the variable the page is still shown, and every answer is refused.
class CBuiltInGetLocalVarValue final : public CBuiltInGetParameterValue {
public:
    CBuiltInGetLocalVarValue(std::wstring_view title, std::wstring_view prompt, std::wstring_view name,
                             CParameterBase* variable);
};
