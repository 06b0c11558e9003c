#include "platform/com/Apartment.h"

namespace com {

bool KeepMultithreadedApartment() noexcept
{
    // Windows 8 has it; looked up, because the import libraries may not.
    using Increment = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE*);
    static const bool kept = [] {
        const auto increment = reinterpret_cast<Increment>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ole32.dll"), "CoIncrementMTAUsage")));
        CO_MTA_USAGE_COOKIE cookie = nullptr; // never given back: the reference belongs to the process
        return increment && SUCCEEDED(increment(&cookie));
    }();
    return kept;
}

} // namespace com
