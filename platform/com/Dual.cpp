#include "platform/com/Dual.h"

#include "platform/com/Guid.h"
#include "platform/com/Registry.h"

#include <cwchar>

namespace com {

Ptr<ITypeInfo> LoadTypeInfo(REFIID iid)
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

    Ptr<ITypeLib> typeLibrary;
    Check(LoadRegTypeLib(library, major, minor, LOCALE_NEUTRAL, typeLibrary.Put()));
    Ptr<ITypeInfo> info;
    Check(typeLibrary->GetTypeInfoOfGuid(iid, info.Put()));
    return info;
}

} // namespace com
