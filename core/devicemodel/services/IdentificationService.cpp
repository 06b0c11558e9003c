/*
 * Checks the connected device against one fixed manufacturer and device type, the same identity
 * that the constructor hands to the access as the one to expect.
 */
#include "core/devicemodel/services/IdentificationService.h"

#include "common/DeviceIdentity.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/infrastructure/Guard.h"

namespace {

constexpr CHartAccessSynchron::Identity kPositioner{.manufacturer = kZarnManufacturerId,
                                                    .deviceType = kPositionerDeviceType};

} // namespace

CHARTIdentificationService::CHARTIdentificationService(CHartAccessSynchron& access) : m_access(access)
{
    m_access.ExpectIdentity(kPositioner);
}

bool CHARTIdentificationService::Identify()
{
    // Whatever the connection or the exchange throws ends here as false, so the caller can't tell
    // a foreign device from one that doesn't answer.
    return Guard(false, [&] {
        const CAutoHARTAccessRelease access(m_access);
        if (!access.HasAccess())
            return false;
        m_access.EnsureConnected();
        const std::vector<std::uint8_t> identity = m_access.DataExchange(CommandNumber::ReadUniqueIdentifier).data;
        return kPositioner.IsGivenBy(identity);
    });
}
