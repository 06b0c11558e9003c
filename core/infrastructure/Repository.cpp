#include "core/infrastructure/Repository.h"

#include "core/infrastructure/StreamWrapper.h"

#include <stdexcept>

void CRepository::Set(const std::wstring& name, com::Variant value)
{
    m_values.insert_or_assign(name, std::move(value));
    m_modified = true;
}

com::Variant CRepository::Get(const std::wstring& name) const
{
    std::optional<com::Variant> value = Find(name);
    if (!value)
        throw std::runtime_error("CRepository: Item not found");
    return std::move(*value);
}

std::optional<com::Variant> CRepository::Find(const std::wstring& name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? std::nullopt : std::optional(found->second);
}

void CRepository::Save(CStreamWrapper& stream) const
{
    stream.WriteDWORD(static_cast<std::uint32_t>(m_values.size()));
    for (const auto& [name, value] : m_values) {
        stream.WriteString(name);
        stream.WriteVariant(value);
    }
}

void CRepository::Load(CStreamWrapper& stream)
{
    decltype(m_values) values;
    for (std::uint32_t count = stream.ReadDWORD(); count > 0; --count) {
        const std::wstring name = stream.ReadString();
        values.insert_or_assign(name, stream.ReadVariant());
    }
    values.merge(m_values);
    m_values = std::move(values);
    m_modified = false;
}
