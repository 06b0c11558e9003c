#include "platform/com/Exports.h"
#include "core/controller/DTMCore.h"
#include "platform/com/Guid.h"
#include "platform/com/Registry.h"

namespace {

constexpr GUID FdtCategory(std::uint32_t first)
{
    return {first, 0x387B, 0x11D4, {0x86, 0xE1, 0x00, 0xE0, 0x98, 0x72, 0x70, 0xB9}};
}

// A frame finds its DTMs by the first two. Frames of FDT 1.2 may also look for the bus.
constexpr com::Category kCategories[] = {
    {FdtCategory(0x036D1490), L"FDT DTM"},
    {FdtCategory(0x036D1491), L"FDT DTM Device"},
    {FdtCategory(0x036D1498)}, // HART
};

constexpr com::ClassKey kKeys[] = {{L"Programmable"}};

constexpr com::Class kClasses[] = {{
    .id = CLSID_DTMCore,
    .construct = com::Construct<CDTMCore>,
    .description = L"DTMCore Class",
    .progId = L"ZarnHARTDTM.DTMCore",
    .keys = kKeys,
    .categories = kCategories,
}};

// A server whose registration also makes the frames on this machine rebuild their catalogues of DTMs.
struct CBrillHARTDTMModule : com::Server {
    HRESULT Register() const noexcept { return Announce(Server::Register(), L"Zarn HART DTM installed"); }
    HRESULT Unregister() const noexcept { return Announce(Server::Unregister(), L"Zarn HART DTM removed"); }

private:
    static HRESULT Announce(HRESULT change, const wchar_t* comment) noexcept
    {
        constexpr auto kCatalogUpdates = L"SOFTWARE\\FDT\\DTMCatalogUpdates";
        if (FAILED(change))
            return change;
        return com::Guard([&] {
            com::WriteRegistryValue(HKEY_LOCAL_MACHINE, kCatalogUpdates, L"ModificationComment", comment);
            com::WriteRegistryValue(HKEY_LOCAL_MACHINE, kCatalogUpdates, L"ModificationFlag", com::NewUuid());
        });
    }
};

constexpr CBrillHARTDTMModule kModule{
    {.name = L"ZarnHARTDTM", .appId = L"{5C0B7E52-9D34-4F6A-8B1E-27A4C3D9F610}", .classes = kClasses}};

} // namespace

COM_SERVER_EXPORTS(kModule)
