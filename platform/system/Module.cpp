/*
 * Finds the module that holds this code and the path of a module's file.
 */
#include "platform/system/Module.h"

#include <string>

extern "C" IMAGE_DOS_HEADER __ImageBase; // placed by the linker

namespace sys {

HMODULE ThisModule()
{
    // A module's handle is the address where its image is loaded, which is where this header lies.
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

std::filesystem::path ModulePath(HMODULE module)
{
    for (std::wstring path(MAX_PATH, L'\0');; path.resize(2 * path.size())) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        // A length equal to the buffer's means that the path was cut, so the buffer doubles, from
        // 260 to 520 and on. A failure gives 0 and thus an empty path.
        if (length < path.size())
            return path.substr(0, length);
    }
}

} // namespace sys
