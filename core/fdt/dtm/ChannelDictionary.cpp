#include "core/fdt/dtm/ChannelDictionary.h"

#include "common/StringUtilities.h"
#include "core/infrastructure/BaseException.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Module.h"

#include <iterator>
#include <memory>

namespace {

constexpr const wchar_t* kSatellites[] = {L"TessalySatellite_01.dll", L"TessalySatellite_02.dll"};

using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)>;

Library Load(const std::wstring& folder, const wchar_t* name)
{
    return {folder.empty() ? nullptr : LoadLibraryW(CombinePath(folder, name).c_str()), &FreeLibrary};
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, std::size(folder));
    return {folder, length < std::size(folder) ? length : 0};
}

bool RegisterSatellite(HMODULE module, const wchar_t* name)
{
    Library library = Load(SystemFolder(), name);
    if (!library)
        library = Load(sys::ModulePath(module).parent_path(), name);

    const FARPROC entry = library ? GetProcAddress(library.get(), "DllRegisterServer") : nullptr;
    return entry && SUCCEEDED(reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(entry))());
}

com::Ptr<IFdtChannelCollection> TryCreate()
{
    com::Ptr<IFdtChannelCollection> dictionary;
    CoCreateInstance(CLSID_ChannelDictionary, nullptr, CLSCTX_ALL, __uuidof(IFdtChannelCollection),
                     dictionary.PutVoid());
    return dictionary;
}

} // namespace

com::Ptr<IFdtChannelCollection> CreateChannelDictionary(HMODULE module)
{
    com::Ptr<IFdtChannelCollection> dictionary = TryCreate();
    if (!dictionary && module) {
        for (const wchar_t* satellite : kSatellites) {
            if (!RegisterSatellite(module, satellite))
                throw CBaseException(ErrorCode::CannotCreateComObject);
        }
        dictionary = TryCreate();
    }
    if (!dictionary)
        throw CBaseException(ErrorCode::CannotCreateComObject, L"CChannelDictionary");
    return dictionary;
}

std::vector<com::Ptr<IFdtChannel>> ListChannels(IFdtChannelCollection& dictionary)
{
    long count = 0;
    com::Check(dictionary.get_Count(&count));

    std::vector<com::Ptr<IFdtChannel>> channels;
    for (long i = 1; i <= count; ++i) {
        VARIANT index = com::Variant(i).Detach();
        com::Ptr<IFdtChannel> channel;
        if (SUCCEEDED(dictionary.get_Item(&index, channel.Put())) && channel)
            channels.push_back(std::move(channel));
    }
    return channels;
}
