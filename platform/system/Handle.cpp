/*
 * Turns a failed Win32 call into an exception, reading the error code before anything else can
 * change it.
 */
#include "platform/system/Handle.h"

#include <system_error>

namespace sys {

void ThrowLastError(const char* operation)
{
    const auto error = static_cast<int>(GetLastError());
    throw std::system_error(error, std::system_category(), operation);
}

} // namespace sys
