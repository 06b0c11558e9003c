#include "platform/com/Dual.h"

#include "platform/com/Guid.h"
#include "platform/com/Registry.h"

#include <cwchar>
#include <map>
#include <mutex>
#include <string>

namespace com {

namespace {

Ptr<ITypeLib> LoadRegisteredTypeLibrary(REFIID iid)
{
    const std::wstring key = L"Interface\\" + GuidText(iid) + L"\\TypeLib";
    const std::wstring libraryId = ReadRegistryValue(HKEY_CLASSES_ROOT, key).value_or(L"");
    const std::wstring version = ReadRegistryValue(HKEY_CLASSES_ROOT, key, L"Version").value_or(L"");

    GUID library;
    WORD major = 0;
    WORD minor = 0;
    if (FAILED(IIDFromString(libraryId.c_str(), &library)) ||
        std::swscanf(version.c_str(), L"%hx.%hx", &major, &minor) != 2)
        throw Error(TYPE_E_LIBNOTREGISTERED);

    Ptr<ITypeLib> loaded;
    Check(LoadRegTypeLib(library, major, minor, LOCALE_NEUTRAL, loaded.Put()));
    return loaded;
}

// The library of each interface that was asked for, by the interface's id as text.
Ptr<ITypeLib> TypeLibraryOf(REFIID iid)
{
    static std::mutex mutex;
    static std::map<std::wstring, ITypeLib*> kept;
    const std::scoped_lock lock(mutex);
    ITypeLib*& library = kept[GuidText(iid)];
    if (!library)
        // Never released: the reference belongs to the process, and a release while a DLL unloads would call COM.
        library = LoadRegisteredTypeLibrary(iid).Detach();
    return Ptr<ITypeLib>(library);
}

} // namespace

Ptr<ITypeInfo> LoadTypeInfo(REFIID iid)
{
    Ptr<ITypeInfo> info;
    Check(TypeLibraryOf(iid)->GetTypeInfoOfGuid(iid, info.Put()));
    return info;
}

bool KeepTypeLibrary(REFIID iid) noexcept
{
    try {
        return static_cast<bool>(TypeLibraryOf(iid));
    } catch (...) {
        return false;
    }
}

} // namespace com
