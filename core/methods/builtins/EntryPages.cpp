/*
 * Builds the pages on which the user picks an option or edits a value, and turns the answer into
 * an index or a changed parameter. Construction writes the controls, the current value and a
 * default answer; after Ask has replaced the document with the user's, GetSelectedIndex or
 * Evaluate reads it. The control, the control data and the default value of a page carry the same
 * tag, which ties them together.
 */
#include "core/methods/builtins/EntryPages.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/devicemodel/parameters/description/ParameterDescriptionBuilder.h"
#include "core/devicemodel/parameters/ParameterBase.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Error.h"
#include "platform/xml/Xml.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::wstring_view kSelectionTag = L"user_selection";
constexpr int kDefaultWidth = -1;

} // namespace

CBuiltInSelectFromList::CBuiltInSelectFromList(std::wstring_view title, std::wstring_view prompt,
                                               std::wstring_view options)
    : CBuiltInUIBase(title)
{
    Layout().AddComboBoxControl(NextControlId(), kSelectionTag, prompt);
    for (std::size_t start = 0; start < options.size();) {
        // For the last option find returns npos, which min turns into the size; otherwise end + 1
        // would wrap to 0 and the loop would start over. "Open;;Close" gives Open at 0 to 4 with
        // index 0, skips the empty piece at 5, and gives Close at 6 to 11 with index 1.
        const std::size_t end = std::min(options.find(L';', start), options.size());
        if (end > start)
            Layout().AddChoices(options.substr(start, end - start), std::to_wstring(m_optionCount++));
        start = end + 1;
    }
    AddButtons(Buttons::OkCancel);
    // The first option is selected at the start, and is also the answer if the user just confirms.
    ControlData().SetAttribute(L"tag", kSelectionTag).SetAttribute(L"value", L"0");
    AddDefaultValue(kSelectionTag, L"0");
}

unsigned CBuiltInSelectFromList::GetSelectedIndex() const
{
    // Indexes count the options that were added, without the empty ones. With two options, 0 and 1
    // pass and 2 throws.
    const unsigned index = CConversions::to_uint(CXMLUtilities::GetNodeValue(Document(), L"//Value/@value"));
    if (index != 0 && index >= m_optionCount) // 0 is the default answer even of an empty list
        throw std::runtime_error("Value is out of range");
    return index;
}

CBuiltInGetParameterValue::CBuiltInGetParameterValue(std::wstring_view title, CParameterBase& parameter)
    : CBuiltInUIBase(title), m_parameter(&parameter)
{
    Layout().AddParameterControl(NextControlId(), parameter);
    FinishPage();
}

CBuiltInGetParameterValue::CBuiltInGetParameterValue(std::wstring_view title, std::wstring_view prompt,
                                                     CParameterBase* parameter)
    : CBuiltInUIBase(title), m_parameter(parameter)
{
    // The page is unfinished here: the derived class adds its control and then calls FinishPage.
    // The parameter may be null.
    AddPrompt(prompt);
}

std::wstring CBuiltInGetParameterValue::Tag() const
{
    // Without a parameter the page still needs a tag, and uses 0.
    return std::to_wstring(m_parameter ? ToNumber(m_parameter->GetID()) : 0);
}

void CBuiltInGetParameterValue::FinishPage()
{
    AddButtons(Buttons::OkCancel);
    if (m_parameter) {
        CParameterDescriptionBuilder::AddParameterAttributes(ControlData(), *m_parameter);
        ControlData().SetAttribute(L"modified", L"0");
    }
    if (m_parameter)
        m_offered = xml::Printable(m_parameter->GetDisplayValue());
    AddDefaultValue(Tag(), m_offered);
}

CBuiltInGetParameterValue::Result CBuiltInGetParameterValue::Evaluate() const
{
    const std::optional<std::wstring> value = Document().Select(L"//Response/Value").Attribute(L"value");
    // Checked before the parameter, so an answer without a value throws even where any value would
    // be refused.
    if (!value)
        throw com::Error(E_POINTER);
    // No variable was found for the name, so there is nothing to write to.
    if (!m_parameter)
        return Result::Refused;
    // The shown text may be rounded: taken back, it would change a value that the user has only confirmed.
    return *value == m_offered || m_parameter->SetFromText(*value) ? Result::Accepted : Result::Refused;
}

CBuiltInGetDevVarValue::CBuiltInGetDevVarValue(std::wstring_view title, std::wstring_view prompt,
                                               CParameterBase& parameter)
    : CBuiltInGetParameterValue(title, prompt, &parameter)
{
    // The height follows the prompt's line breaks: two lines get 40.
    Layout().SetOverwriteSize(kDefaultWidth, HeightOf(prompt));
    Layout().AddParameterControl(NextControlId(), parameter);
    FinishPage();
}

CBuiltInGetLocalVarValue::CBuiltInGetLocalVarValue(std::wstring_view title, std::wstring_view prompt,
                                                   std::wstring_view name, CParameterBase* variable)
    : CBuiltInGetParameterValue(title, prompt, variable)
{
    // The name labels the field. Tag() has to be the one that FinishPage gives to the default
    // value.
    Layout().AddTextControl(NextControlId(), Tag(), name);
    FinishPage();
}
