#include "core/methods/MethodVariableVM.h"

#include "core/devicemodel/parameters/CommonServices.h"

#include <string>

CParameterBase* CMethodVariableVM::GetVariable(std::wstring_view name) const
{
    const std::optional<Param> id = FindId(name);
    return id ? m_memory.GetParameter(*id) : nullptr;
}

CPrimitiveParameter* CMethodVariableVM::GetPrimitiveVariable(std::wstring_view name) const
{
    const std::optional<Param> id = FindId(name);
    return id ? &m_memory.GetPrimitiveParameter(*id) : nullptr;
}

CPrimitiveParameter* CMethodVariableVM::GetNumericVariable(std::wstring_view name) const
{
    const std::optional<Param> id = FindId(name);
    return id ? &m_memory.GetNumericParameter(*id) : nullptr;
}

std::optional<Param> CMethodVariableVM::FindId(std::wstring_view name) const
{
    if (const auto found = m_ids.find(name); found != m_ids.end())
        return found->second;
    CDeviceModelLogger::LogError(L"Access violation!", L"Local variable " + std::wstring(name) + L" does not exist");
    return std::nullopt;
}
