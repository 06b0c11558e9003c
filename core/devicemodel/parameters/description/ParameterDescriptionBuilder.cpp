#include "core/devicemodel/parameters/description/ParameterDescriptionBuilder.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/devicemodel/parameters/description/LayoutDescriptionWriter.h"
#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/devicemodel/parameters/types/NumberFormat.h"
#include "core/devicemodel/parameters/types/NumericParameter.h"
#include "core/devicemodel/parameters/types/StringParameter.h"
#include "core/devicemodel/parameters/VirtualMemory.h"
#include "core/infrastructure/LanguageSupport.h"

#include <algorithm>

namespace {

using Clock = CParameterBase::Clock;

// An online value that is older counts as not available.
constexpr std::chrono::seconds kFreshness{10};

bool IsStale(const CParameterBase& parameter)
{
    return std::chrono::floor<std::chrono::seconds>(parameter.GetAge()) > kFreshness;
}

std::wstring TimeOfDayText(Clock::time_point time)
{
    const SYSTEMTIME local = sys::LocalTime(time);
    return FormatNumbers(L"%4d%4d%4d%4d", {double(local.wHour), double(local.wMinute), double(local.wSecond), 0});
}

// A text field of the device may hold control characters, which no XML parser would take.
std::wstring PrintableValue(const CParameterBase& parameter)
{
    std::wstring text = parameter.GetDisplayValue();
    std::ranges::replace_if(
        text, [](wchar_t c) { return c < L' ' && c != L'\t' && c != L'\n' && c != L'\r'; }, L'?');
    return text;
}

std::wstring_view StatusText(CPossibleEnumValue::Severity severity)
{
    using enum CPossibleEnumValue::Severity;
    return severity == Warning ? L"warning" : severity == Error ? L"error" : L"ok";
}

void AddLimits(const xml::Node& element, const CNumericParameter& number)
{
    const std::wstring min = number.GetMinText();
    const std::wstring max = number.GetMaxText();
    element.SetAttribute(L"min", min).SetAttribute(L"max", max);
    CLayoutDescriptionWriter::AddValidator(element, IsFloatingPoint(number.GetValueType()), min, max);
}

void AddChoices(const xml::Node& element, const CEnumParameter& choice)
{
    for (const CPossibleEnumValue& entry : choice.GetPossibleValues())
        CLayoutDescriptionWriter::AddChoiceCollection(element, LanguageText(entry.label), std::to_wstring(entry.value));
    element.SetAttribute(L"selectedIndex", std::to_wstring(choice.GetCurrentValueIndex()));
}

void AddBits(const xml::Node& element, const CBitEnumParameter& bits)
{
    for (const CPossibleEnumValue& bit : bits.GetPossibleValues()) {
        CLayoutDescriptionWriter::AddBitEnumeratorList(element, LanguageText(bit.label), bit.value,
                                                       bit.help.empty() ? L"" : LanguageText(bit.help),
                                                       StatusText(bit.severity));
    }
}

} // namespace

void CParameterDescriptionBuilder::Describe(const xml::Node& controlData, const CVirtualMemory& dataSet, Param id,
                                            bool editable)
{
    const auto* parameter = dynamic_cast<const CPrimitiveParameter*>(dataSet.GetParameter(id));
    if (!parameter)
        return;
    // Readers see the attributes in this order.
    for (const wchar_t* name : {L"tag", L"name", L"label", L"type", L"value", L"unit"})
        controlData.SetAttribute(name, L"");
    // An online value that the device on this line hasn't given, and no view has chosen, is a default or the last
    // device's: it is no more the device's than an old one.
    const bool available = !dataSet.IsOnline() || (!IsStale(*parameter) && !dataSet.IsUnknownToTheLine(id));
    controlData.SetAttribute(L"available", CConversions::to_string(available))
        .SetAttribute(L"enabled", CConversions::to_string(editable))
        .SetAttribute(L"modified", L"0");
    AddParameterAttributes(controlData, *parameter);
    // The online data set has no working copy: a value that a view typed there is changed and not yet written until
    // the device takes it, however its write ended.
    if (dataSet.IsOnline() && dataSet.IsChosen(id))
        controlData.SetAttribute(L"modified", L"1");
}

void CParameterDescriptionBuilder::AddParameterAttributes(const xml::Node& controlData, const CParameterBase& parameter)
{
    const auto& primitive = dynamic_cast<const CPrimitiveParameter&>(parameter);
    const ValueType type = primitive.GetValueType();
    const std::wstring id = std::to_wstring(ToNumber(parameter.GetID()));
    controlData.SetAttribute(L"tag", id)
        .SetAttribute(L"parameterID", id)
        .SetAttribute(L"name", parameter.GetName())
        .SetAttribute(L"label", LanguageText(parameter.GetLabelKey()))
        .SetAttribute(L"value", PrintableValue(parameter))
        .SetAttribute(L"unit", parameter.GetUnitText());
    if (!parameter.GetHelpKey().empty())
        controlData.SetAttribute(L"tooltip", LanguageText(parameter.GetHelpKey()));
    controlData.SetAttribute(L"modified", CConversions::to_string(!primitive.GetValueWrapper().IsUnchanged()))
        .SetAttribute(L"timestamp", TimeOfDayText(parameter.GetTimeStamp()));
    if (parameter.GetAccess() == ParameterAccess::ReadOnly)
        controlData.SetAttribute(L"enabled", L"0");
    controlData.SetAttribute(L"visible", CConversions::to_string(parameter.IsVisible()))
        .SetAttribute(L"parameterType", GetParameterKindName(parameter.GetKind()))
        .SetAttribute(L"valueType", GetValueTypeName(type));

    if (IsNumber(type))
        AddLimits(controlData, static_cast<const CNumericParameter&>(parameter));
    else if (IsEnum(type))
        AddChoices(controlData, static_cast<const CEnumParameter&>(parameter));
    else if (IsBitEnum(type))
        AddBits(controlData, static_cast<const CBitEnumParameter&>(parameter));
    else if (type == ValueType::PackedAscii || type == ValueType::Ascii)
        controlData.SetAttribute(L"stringLength",
                                 std::to_wstring(static_cast<const CStringParameter&>(parameter).GetLength()));
}

ControlKind CParameterDescriptionBuilder::GetControlKind(const CParameterBase* parameter)
{
    const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(parameter);
    if (!primitive)
        return parameter && parameter->GetKind() == ParameterKind::Collection ? ControlKind::Collection
                                                                              : ControlKind::Other;

    const ValueType type = primitive->GetValueType();
    if (IsNumber(type))
        return ControlKind::Number;
    if (IsEnum(type))
        return ControlKind::Enumeration;
    if (IsBitEnum(type))
        return ControlKind::BitEnumeration;
    if (dynamic_cast<const CStringParameter*>(primitive))
        return ControlKind::Text;
    return type == ValueType::FFValueArray ? ControlKind::Array : ControlKind::DateOrTime;
}
