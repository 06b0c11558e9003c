#include "core/devicemodel/parameters/types/EnumParameter.h"

#include "common/Conversions.h"
#include "core/infrastructure/LanguageSupport.h"

#include <algorithm>
#include <climits>

namespace {

std::optional<std::uint32_t> ParseCode(std::wstring_view text, std::size_t size)
{
    const std::optional<std::uint32_t> code = CConversions::try_ulong(text);
    const bool fits = code && std::uint64_t{*code} >> (size * CHAR_BIT) == 0;
    return fits ? code : std::nullopt;
}

} // namespace

CCodedParameter::CCodedParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id)
    : CPrimitiveParameter(type, name, memory, id)
{}

std::wstring CCodedParameter::GetDisplayValue() const
{
    return std::to_wstring(GetCode());
}

EntryResult CCodedParameter::SetFromText(std::wstring_view text)
{
    // Only the widths that the positioner uses have their refusals translated.
    const auto refuse = [&](std::wstring_view key, const wchar_t* english) {
        const bool translated = GetRawSize() == 1 || GetValueType() == ValueType::BitEnum32;
        return EntryResult::Refused(translated ? LanguageText(key) : english);
    };
    if (text.empty())
        return refuse(L"ENUMPARAMETER_EMPTY_STRING", L"Empty string not allowed.");
    const std::optional<std::uint32_t> code = ParseCode(text, GetRawSize());
    if (!code)
        return refuse(L"ENUMPARAMETER_INVALID_VALUE", L"Invalid value.");
    if (!Admits(*code))
        return refuse(L"ENUMPARAMETER_VALUE_NOT_DEFINED", L"Value is not defined within enumeration.");
    GetValueWrapper().SetUnsigned(*code);
    return EntryResult::Accepted();
}

std::wstring_view CCodedParameter::GetValueText(std::uint32_t value) const
{
    const CPossibleEnumValue* entry = Find(value);
    return entry ? entry->label : kUnknownValue;
}

std::wstring_view CCodedParameter::GetValueHelp(std::uint32_t value) const
{
    const CPossibleEnumValue* entry = Find(value);
    return entry ? entry->help : kUnknownValue;
}

const CPossibleEnumValue* CCodedParameter::Find(std::uint32_t value) const
{
    const auto entry = std::ranges::find(m_entries, value, &CPossibleEnumValue::value);
    return entry != m_entries.end() ? &*entry : nullptr;
}

void CEnumParameter::SetToDefault()
{
    if (m_default)
        GetValueWrapper().SetUnsigned(*m_default);
    else if (!GetPossibleValues().empty())
        GetValueWrapper().SetUnsigned(GetPossibleValues().front().value);
}

std::size_t CEnumParameter::GetCurrentValueIndex() const
{
    const CPossibleEnumValue* entry = Find(GetCode());
    return entry ? static_cast<std::size_t>(entry - GetPossibleValues().data()) : 0;
}

void CBitEnumParameter::SetToDefault()
{
    const bool firstMask = GetValueType() == ValueType::BitEnum8 && !GetPossibleValues().empty();
    GetValueWrapper().SetUnsigned(firstMask ? GetPossibleValues().front().value : 0);
}

CPossibleEnumValue::Severity CBitEnumParameter::GetSeverity(std::uint32_t mask) const
{
    const CPossibleEnumValue* entry = Find(mask);
    return entry ? entry->severity : CPossibleEnumValue::Severity::Error;
}

bool CBitEnumParameter::SetSeverity(std::uint32_t mask, CPossibleEnumValue::Severity severity)
{
    if (!Find(mask))
        return false;
    m_ownEntries = std::vector<CPossibleEnumValue>(GetPossibleValues().begin(), GetPossibleValues().end());
    std::ranges::find(m_ownEntries, mask, &CPossibleEnumValue::value)->severity = severity;
    SetPossibleValues(m_ownEntries);
    return true;
}
