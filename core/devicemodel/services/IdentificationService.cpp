#include "core/devicemodel/services/IdentificationService.h"

#include "core/communication/connection/HartAccessSynchron.h"
#include "core/infrastructure/Guard.h"

namespace {

constexpr std::uint8_t kManufacturerId = 155;
constexpr std::uint8_t kDeviceType = 211;

} // namespace

bool CHARTIdentificationService::Identify()
{
    return Guard(false, [&] {
        const CAutoHARTAccessRelease access(m_access);
        if (!access.HasAccess())
            return false;
        m_access.EnsureConnected();
        const std::vector<std::uint8_t> identity = m_access.DataExchange(CommandNumber::ReadUniqueIdentifier).data;
        return identity.size() > 2 && identity[1] == kManufacturerId && identity[2] == kDeviceType;
    });
}
