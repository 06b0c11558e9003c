#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Device.h"

#include <memory>
#include <utility>

namespace positioner {

// While it is on, every write is refused but the one that switches it.
void AddWriteProtection(Device& device)
{
    constexpr int kWriteProtectionCommand = 155;
    const auto switching = std::make_shared<bool>(false);
    device.OnWrite(Command(kWriteProtectionCommand), [switching] { *switching = true; });
    device.OnWrite(kEverything, [&device, switching] {
        if (!std::exchange(*switching, false) && device.Code("WriteProtect") != 0)
            throw Refusal{kWriteProtected};
    });
}

} // namespace positioner
