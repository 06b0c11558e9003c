#pragma once

#include "tools/positioner/Device.h"

#include <span>

namespace positioner {

// Serves any command but the two framed ones. Throws a Refusal.
Reply ServeCommand(Device& device, std::uint8_t command, std::span<const std::uint8_t> request);

} // namespace positioner
