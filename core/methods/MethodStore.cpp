#include "core/methods/MethodStore.h"

#include "core/devicemodel/parameters/CommonServices.h"
#include "core/methods/MethodBase.h"

#include <string>

namespace {

constexpr std::wstring_view kAccessViolation = L"Access violation!";

} // namespace

CMethodStore::CMethodStore() = default;
CMethodStore::~CMethodStore() = default;

void CMethodStore::AddMethod(std::unique_ptr<CMethodBase> method)
{
    CMethodBase& added = *m_methods.emplace_back(std::move(method));
    if (!m_byId.insert_or_assign(added.GetId(), &added).second) {
        const std::wstring id = std::to_wstring(added.GetId());
        CDeviceModelLogger::LogError(kAccessViolation,
                                     L"There is already a method with id " + id + L" ! The old one was overwritten.");
    }
}

CMethodBase* CMethodStore::GetMethod(MethodId id) const
{
    if (const auto found = m_byId.find(id); found != m_byId.end())
        return found->second;
    CDeviceModelLogger::LogError(kAccessViolation, L"Method with id " + std::to_wstring(id) + L" does not exist");
    return nullptr;
}
