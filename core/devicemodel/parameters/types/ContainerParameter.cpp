#include "core/devicemodel/parameters/types/ContainerParameter.h"

#include "core/devicemodel/parameters/VirtualMemory.h"

#include <stdexcept>

namespace {

[[noreturn]] void RefuseValueOperation()
{
    throw std::runtime_error("Operation not supported by HARTIndexArray");
}

} // namespace

std::wstring CContainerParameter::GetDisplayValue() const
{
    RefuseValueOperation();
}

EntryResult CContainerParameter::SetFromText(std::wstring_view)
{
    RefuseValueOperation();
}

std::span<const std::uint8_t> CContainerParameter::GetRawData() const
{
    RefuseValueOperation();
}

void CContainerParameter::SetRawData(std::span<const std::uint8_t>)
{
    RefuseValueOperation();
}

Param CContainerParameter::GetParameterIDAtIndex(std::int32_t index) const
{
    return GetParameterAtIndex(index).GetID();
}

CParameterBase& CContainerParameter::GetParameterAtIndex(std::int32_t index) const
{
    const auto member = m_members.find(index);
    CParameterBase* parameter = member != m_members.end() ? GetMemory().GetParameter(member->second) : nullptr;
    if (!parameter)
        throw std::runtime_error("There is no parameter at the specified index!");
    return *parameter;
}

void CContainerParameter::AddMember(std::int32_t index, Param id)
{
    if (!m_members.emplace(index, id).second)
        throw std::runtime_error("There is already a parameter at the specified index in the array");
}

CStandardCollectionParameter::CStandardCollectionParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CContainerParameter(ParameterKind::Collection, name, memory, id)
{}

CHARTIndexArray::CHARTIndexArray(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CContainerParameter(ParameterKind::IndexArray, name, memory, id)
{}

void CHARTIndexArray::AddParameter(std::int32_t index, Param id)
{
    AddMember(index, id);
    if (m_elementSize == 0)
        m_elementSize = GetParameterAtIndex(index).GetRawSize();
}
