#include "core/devicemodel/parameters/description/LayoutDescriptionWriter.h"

#include "common/ToNumber.h"
#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/infrastructure/LanguageSupport.h"

namespace {

constexpr std::wstring_view kComboBox = L"FdtComboBoxControl";
constexpr std::wstring_view kBitList = L"FdtBitEnumeratedControl";

xml::Node FindOrAppend(const xml::Node& parent, std::wstring_view name, std::wstring_view axis = L"./")
{
    const xml::Node found = parent.Select(std::wstring(axis).append(name));
    return found ? found : parent.AppendElement(name);
}

} // namespace

CLayoutDescriptionWriter::CLayoutDescriptionWriter(const xml::Document& document)
    : m_root(FindOrAppend(document, L"UILayoutDescription", L"//"))
{}

xml::Node CLayoutDescriptionWriter::AddGenericView(unsigned viewId, Layout layout, bool autoSizeLabels,
                                                   unsigned helpContextId)
{
    m_view = FindOrAppend(m_root, L"ApplicationArea", L"//").AppendElement(L"GenericView");
    m_view.SetAttribute(L"layoutManager", layout == Layout::Dummy ? L"DummyLayout" : L"SingleColumnLayout");
    if (autoSizeLabels)
        m_view.SetAttribute(L"autoSizeLables", L"1");
    if (helpContextId != 0)
        m_view.SetAttribute(L"helpContextId", std::to_wstring(helpContextId));
    return m_view.SetAttribute(L"viewId", std::to_wstring(viewId));
}

xml::Node CLayoutDescriptionWriter::AddCaptionControl(unsigned controlId, std::wstring_view label)
{
    return AddControl(L"FdtCaptionControl", controlId, label);
}

xml::Node CLayoutDescriptionWriter::AddStaticTextControl(unsigned controlId, std::wstring_view tag,
                                                         std::wstring_view label)
{
    AddControl(L"FdtStaticTextControl", controlId, label);
    if (!tag.empty())
        m_control.SetAttribute(L"tag", tag);
    return m_control;
}

xml::Node CLayoutDescriptionWriter::AddButtonControl(unsigned controlId, std::wstring_view tag, std::wstring_view label)
{
    return AddControl(L"FdtButtonControl", controlId, label).SetAttribute(L"tag", tag);
}

xml::Node CLayoutDescriptionWriter::AddTextControl(unsigned controlId, std::wstring_view tag, std::wstring_view label,
                                                   int stringLength)
{
    return AddEntryControl(L"FdtTextControl", controlId, tag, label, stringLength);
}

xml::Node CLayoutDescriptionWriter::AddPackedAsciiControl(unsigned controlId, std::wstring_view tag,
                                                          std::wstring_view label, int stringLength)
{
    return AddEntryControl(L"FdtPackedAsciiControl", controlId, tag, label, stringLength);
}

xml::Node CLayoutDescriptionWriter::AddComboBoxControl(unsigned controlId, std::wstring_view tag,
                                                       std::wstring_view label)
{
    AddControl(kComboBox, controlId, label).SetAttribute(L"tag", tag).AppendElement(L"ChoiceCollection");
    return m_control;
}

xml::Node CLayoutDescriptionWriter::AddBitEnumeratedControl(unsigned controlId, std::wstring_view tag,
                                                            std::wstring_view label)
{
    AddControl(kBitList, controlId, label).SetAttribute(L"tag", tag).AppendElement(L"BitEnumeratorList");
    return m_control;
}

void CLayoutDescriptionWriter::AddParameterControl(unsigned controlId, const CParameterBase& parameter)
{
    const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(&parameter);
    if (!primitive)
        return;
    const ValueType type = primitive->GetValueType();
    const std::wstring tag = std::to_wstring(ToNumber(parameter.GetID()));
    const std::wstring label = LanguageText(parameter.GetLabelKey());
    if (IsNumber(type) || type == ValueType::Ascii) {
        AddTextControl(controlId, tag, label);
    } else if (type == ValueType::PackedAscii) {
        AddPackedAsciiControl(controlId, tag, label);
    } else if (IsEnum(type)) {
        AddComboBoxControl(controlId, tag, label);
    } else if (const auto* bits = dynamic_cast<const CBitEnumParameter*>(primitive)) {
        AddBitEnumeratedControl(controlId, tag, label);
        for (const CPossibleEnumValue& bit : bits->GetPossibleValues())
            AddBitEnumerators(LanguageText(bit.label), bit.value, bit.help.empty() ? L"" : LanguageText(bit.help));
    }
}

void CLayoutDescriptionWriter::SetOverwriteSize(int width, int height)
{
    if (!m_control)
        return;
    const xml::Node size = m_control.AppendElement(L"OverwriteSize");
    if (width > 0)
        size.SetAttribute(L"controlWidth", std::to_wstring(width));
    if (height > 0)
        size.SetAttribute(L"controlHeight", std::to_wstring(height));
}

bool CLayoutDescriptionWriter::SetGroupType(int groupType)
{
    if (!m_control)
        return false;
    m_control.SetAttribute(L"groupType", std::to_wstring(groupType));
    return true;
}

bool CLayoutDescriptionWriter::AddChoices(std::wstring_view caption, std::wstring_view tag)
{
    if (m_control.Name() != kComboBox)
        return false;
    AddChoiceCollection(m_control, caption, tag);
    return true;
}

bool CLayoutDescriptionWriter::AddBitEnumerators(std::wstring_view label, std::uint32_t mask, std::wstring_view tooltip)
{
    if (m_control.Name() != kBitList)
        return false;
    AddBitEnumeratorList(m_control, label, mask, tooltip, L"ok");
    return true;
}

void CLayoutDescriptionWriter::AddValidator(const xml::Node& element, bool floatingPoint, std::wstring_view min,
                                            std::wstring_view max)
{
    FindOrAppend(element, L"Validator")
        .SetAttribute(L"type", floatingPoint ? L"numericRange_double" : L"numericRange")
        .SetAttribute(L"min", min)
        .SetAttribute(L"max", max);
}

void CLayoutDescriptionWriter::AddChoiceCollection(const xml::Node& element, std::wstring_view caption,
                                                   std::wstring_view tag)
{
    FindOrAppend(element, L"ChoiceCollection")
        .AppendElement(L"Choice")
        .SetAttribute(L"caption", caption)
        .SetAttribute(L"tag", tag);
}

void CLayoutDescriptionWriter::AddBitEnumeratorList(const xml::Node& element, std::wstring_view label,
                                                    std::uint32_t mask, std::wstring_view tooltip,
                                                    std::wstring_view status)
{
    FindOrAppend(element, L"BitEnumeratorList")
        .AppendElement(L"BitEnumerator")
        .SetAttribute(L"label", label)
        .SetAttribute(L"value", std::to_wstring(mask))
        .SetAttribute(L"tooltip", tooltip)
        .SetAttribute(L"status", status);
}

const xml::Node& CLayoutDescriptionWriter::AddControl(std::wstring_view element, unsigned controlId,
                                                      std::wstring_view label)
{
    m_control = m_view.AppendElement(element);
    return m_control.SetAttribute(L"controlId", std::to_wstring(controlId)).SetAttribute(L"label", label);
}

xml::Node CLayoutDescriptionWriter::AddEntryControl(std::wstring_view element, unsigned controlId,
                                                    std::wstring_view tag, std::wstring_view label, int stringLength)
{
    AddControl(element, controlId, label).SetAttribute(L"tag", tag);
    if (stringLength > 0)
        m_control.SetAttribute(L"stringLength", std::to_wstring(stringLength));
    return m_control;
}
