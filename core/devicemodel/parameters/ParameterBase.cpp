/*
 * Stores a parameter's identity and finds its unit text, where a fixed unit goes before the unit
 * parameter.
 */
#include "core/devicemodel/parameters/ParameterBase.h"

#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/infrastructure/LanguageSupport.h"

CParameterBase::CParameterBase(ParameterKind kind, std::wstring_view name, CVirtualMemory& memory, Param id)
    : m_memory(memory), m_id(id), m_kind(kind), m_name(name)
{}

std::wstring CParameterBase::GetUnitText() const
{
    if (!m_unit.empty())
        return LanguageText(m_unit);
    // Without a unit parameter the cast gives null as well, and the last line returns an empty
    // text.
    if (const auto* choice = dynamic_cast<const CEnumParameter*>(m_unitParameter))
        return LanguageText(choice->GetCurrentValueText());
    return m_unitParameter ? m_unitParameter->GetDisplayValue() : std::wstring();
}
