/*
 * Collects the tags of a view or of a list of controls, and then appends one ControlData element
 * for each that is found, in the same order. A tag that reads as a number is a parameter id and is
 * described from the data set; any other is looked up as a method name. Language keys are
 * translated at the end, in one pass over the finished document.
 */
#include "core/devicemodel/services/ViewBuilder.h"

#include "common/Conversions.h"
#include "core/devicemodel/parameters/description/ParameterDescriptionBuilder.h"
#include "core/infrastructure/LanguageSupport.h"

#include <utility>

namespace {

// Decides between the two kinds of tag: "1024" gives the parameter with that id, while a name such
// as "SelfTest" gives nothing and is left to the method finder.
std::optional<Param> ParseId(const std::wstring& tag)
{
    const std::optional<long> id = CConversions::try_long(tag);
    return id ? std::optional(static_cast<Param>(*id)) : std::nullopt;
}

// A value in braces is what the user typed, not a language key.
void TranslateAllButValues(const xml::Document& viewData)
{
    // The typed values are set aside before the translation and put back after it, as the
    // translator goes over all attribute values. An entry with the value "{Valve 1}" thus keeps
    // it, while its label is still translated.
    std::vector<std::pair<xml::Node, std::wstring>> typed;
    for (const xml::Node& entry : viewData.Root().Children()) {
        if (std::wstring value = entry.AttributeOr(L"value"); value.starts_with(L'{'))
            typed.emplace_back(entry, std::move(value));
    }
    CTranslator::TranslateAttributeValues(viewData);
    for (const auto& [entry, value] : typed)
        entry.SetAttribute(L"value", value);
}

} // namespace

std::wstring CViewBuilder::GetViewData(const xml::Document& layout, long viewId) const
{
    const xml::Node view =
        layout.SelectWhere(L"//UILayoutDescription/ApplicationArea/GenericView", L"viewId", std::to_wstring(viewId));
    std::vector<Control> controls;
    const auto collect = [&](const xml::Node& element) {
        // An element without a tag shows no parameter or method and is passed over. A missing
        // enabled attribute counts as "1", that is, editable.
        if (const auto tag = element.Attribute(L"tag"))
            controls.push_back({*tag, CConversions::to_bool(element.AttributeOr(L"enabled", L"1"))});
    };
    // The view element may carry a tag itself, and the search below finds only its descendants.
    collect(view);
    for (const xml::Node& element : view.SelectAll(L".//*"))
        collect(element);
    return Build(controls);
}

std::wstring CViewBuilder::GetViewDataForControls(const xml::Document& listOfControls) const
{
    std::vector<Control> controls;
    // A list of controls says nothing about editing, so each control is passed on as editable.
    for (const xml::Node& element : listOfControls.SelectAll(L"/ListOfControls/Control"))
        controls.push_back({element.AttributeOr(L"tag"), true});
    return Build(controls);
}

std::wstring CViewBuilder::Build(const std::vector<Control>& controls) const
{
    const xml::Document viewData = xml::Document::Parse(L"<ViewData/>");
    for (const Control& control : controls)
        AppendEntry(viewData.Root(), control);
    TranslateAllButValues(viewData);
    return viewData.Xml();
}

void CViewBuilder::AppendEntry(const xml::Node& viewData, const Control& control) const
{
    if (const std::optional<Param> id = ParseId(control.tag)) {
        // Taken for each parameter and not for the whole document, so other threads get their turn
        // between entries. Two entries may therefore show values from different moments.
        const std::scoped_lock lock(m_parameterLock);
        CParameterDescriptionBuilder::Describe(viewData.AppendElement(L"ControlData"), m_dataSet, *id,
                                               control.editable);
    } else if (const std::optional<MethodKeys> method = m_findMethod(control.tag)) {
        // A method has no value, only texts. An empty help key gives an empty tooltip without a
        // lookup. When the finder returns nothing, no element is added; when it throws, the whole
        // document is given up.
        viewData.AppendElement(L"ControlData")
            .SetAttribute(L"tag", control.tag)
            .SetAttribute(L"label", LanguageText(method->label))
            .SetAttribute(L"name", L"")
            .SetAttribute(L"tooltip", method->help.empty() ? L"" : LanguageText(method->help))
            .SetAttribute(L"onlineMethod", L"1");
    }
}
