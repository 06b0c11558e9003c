#include "core/devicemodel/parameters/types/ContainerParameter.h"

#include "core/devicemodel/parameters/VirtualMemory.h"

#include <stdexcept>

namespace {

constexpr char kNoMember[] = "There is no parameter at the specified index!";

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

const CContainerParameter::Member& CContainerParameter::GetMemberAtIndex(std::int32_t index) const
{
    const auto member = m_members.find(index);
    if (member == m_members.end())
        throw std::runtime_error(kNoMember);
    return member->second;
}

Param CContainerParameter::GetParameterIDAtIndex(std::int32_t index) const
{
    return GetParameterAtIndex(index).GetID();
}

CParameterBase& CContainerParameter::GetParameterAtIndex(std::int32_t index) const
{
    CParameterBase* parameter = GetMemory().GetParameter(GetMemberAtIndex(index).id);
    if (!parameter)
        throw std::runtime_error(kNoMember);
    return *parameter;
}

void CContainerParameter::AddMember(std::int32_t index, Param id, std::wstring_view label, std::wstring_view help)
{
    if (!m_members.emplace(index, Member{id, label, help}).second)
        throw std::runtime_error("There is already a parameter at the specified index in the array");
}

CStandardCollectionParameter::CStandardCollectionParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CContainerParameter(ParameterKind::Collection, name, memory, id)
{}

std::span<const std::uint8_t> CStandardCollectionParameter::GetMemberRawValue(std::int32_t index) const
{
    const CParameterBase& member = GetParameterAtIndex(index);
    if (member.GetKind() != ParameterKind::Primitive)
        throw std::runtime_error("Type is not transmittable.");
    return member.GetRawData();
}

CHARTIndexArray::CHARTIndexArray(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CContainerParameter(ParameterKind::IndexArray, name, memory, id)
{}

void CHARTIndexArray::AddParameter(std::int32_t index, Param id, std::wstring_view label, std::wstring_view help)
{
    AddMember(index, id, label, help);
    if (m_elementSize == 0)
        m_elementSize = GetParameterAtIndex(index).GetRawSize();
}
