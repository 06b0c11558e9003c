#include "platform/com/Server.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/Registry.h"
#include "platform/system/File.h"
#include "platform/system/Module.h"

#include <algorithm>
#include <filesystem>

namespace com {
namespace {

class ClassFactory : public Object<IClassFactory> {
public:
    explicit ClassFactory(const Class& creatable) : m_class(creatable) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (outer && iid != IID_IUnknown)
            return CLASS_E_NOAGGREGATION;
        return Guard([&] { return m_class.construct(iid)->Activate(outer)->QueryInterface(iid, result); });
    }

    STDMETHODIMP LockServer(BOOL lock) override
    {
        lock ? ModuleLock::Acquire() : ModuleLock::Release();
        return S_OK;
    }

private:
    const Class& m_class;
};

// A module with a static runtime takes an index of thread-local storage from the process each time it is loaded, and
// never gives it back. A frame that frees unused libraries whenever a control or a DTM has gone would load it again and
// again, and the process ends when the indexes run out, after about a thousand loads. So once the module has served a
// class, it stays loaded for the life of the process.
void KeepLoaded()
{
    static const bool kept = [] {
        HMODULE module = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                  reinterpret_cast<const wchar_t*>(&KeepLoaded), &module) != 0;
    }();
    static_cast<void>(kept);
}

// Keys that name a file are that file's. When a copy in another folder was registered later (an upgrade into a folder
// of its own), they are the copy's, and removing this one must leave the product installed. Keys that name a file
// which is gone are nobody's.
bool BelongsHere(const std::optional<std::wstring>& registeredFile)
{
    return !registeredFile || !sys::FileExists(*registeredFile) || sys::IsSameFile(*registeredFile, sys::ModulePath());
}

// The module's own type library, read without registering it.
class TypeLibrary {
public:
    TypeLibrary()
    {
        Check(LoadTypeLibEx(m_path.c_str(), REGKIND_NONE, m_library.Put()));
        TLIBATTR* attributes = nullptr;
        Check(m_library->GetLibAttr(&attributes));
        m_attributes = *attributes;
        m_library->ReleaseTLibAttr(attributes);
    }

    const GUID& Id() const { return m_attributes.guid; }

    // The folder of its help is given, because without one the system keeps that of an earlier registration: after an
    // upgrade into another folder, the registry would go on naming the old one.
    void Register()
    {
        std::wstring folder = std::filesystem::path(m_path).parent_path();
        Check(RegisterTypeLib(m_library.Get(), m_path.data(), folder.data()));
    }

    void Unregister()
    {
        const auto& [id, locale, system, major, minor, flags] = m_attributes;
        Bstr registered;
        if (QueryPathOfRegTypeLib(id, major, minor, locale, registered.Put()) != S_OK ||
            !BelongsHere(registered.Text()))
            return;
        // The system finds the interfaces to remove in the library that the keys name, so one whose file is gone is
        // taken over first.
        if (!sys::FileExists(registered.Text()))
            Register();
        Check(UnRegisterTypeLib(id, major, minor, locale, system));
    }

private:
    std::wstring m_path = sys::ModulePath();
    Ptr<ITypeLib> m_library;
    TLIBATTR m_attributes{};
};

void Write(const std::wstring& key, const std::wstring& value, const std::wstring& name = {})
{
    WriteRegistryValue(HKEY_CLASSES_ROOT, key, name, value);
}

std::wstring KeyOf(const Class& creatable)
{
    return L"CLSID\\" + GuidText(creatable.id);
}

std::wstring CurrentProgId(const Class& creatable)
{
    return creatable.progId + std::wstring(L".1");
}

std::wstring AppKey(const Server& server)
{
    return L"AppID\\" + std::wstring(server.appId);
}

std::wstring AppFileKey(const Server& server)
{
    return L"AppID\\" + std::wstring(server.name) + L".DLL";
}

std::wstring WithModulePath(std::wstring value)
{
    constexpr std::wstring_view kPlaceholder = L"%MODULE%";
    if (const auto at = value.find(kPlaceholder); at != std::wstring::npos)
        value.replace(at, kPlaceholder.size(), sys::ModulePath());
    return value;
}

void RegisterProgIds(const Class& creatable)
{
    for (const std::wstring& progId : {CurrentProgId(creatable), std::wstring(creatable.progId)}) {
        Write(progId, creatable.description);
        Write(progId + L"\\CLSID", GuidText(creatable.id));
    }
    Write(creatable.progId + std::wstring(L"\\CurVer"), CurrentProgId(creatable));
}

void RegisterCategories(const Class& creatable)
{
    constexpr auto kEnglish = L"409";
    for (const auto& [id, description] : creatable.categories) {
        if (description)
            Write(L"Component Categories\\" + GuidText(id), description, kEnglish);
        CreateRegistryKey(HKEY_CLASSES_ROOT, KeyOf(creatable) + L"\\Implemented Categories\\" + GuidText(id));
    }
}

void RegisterCreatable(const Server& server, const Class& creatable, const GUID& typeLibrary)
{
    const std::wstring key = KeyOf(creatable);
    DeleteRegistryKey(HKEY_CLASSES_ROOT, key);
    Write(key, creatable.description);
    if (server.appId)
        Write(key, server.appId, L"AppID");
    Write(key + L"\\ProgID", CurrentProgId(creatable));
    Write(key + L"\\VersionIndependentProgID", creatable.progId);
    Write(key + L"\\InprocServer32", sys::ModulePath());
    Write(key + L"\\InprocServer32", L"Apartment", L"ThreadingModel");
    Write(key + L"\\TypeLib", GuidText(typeLibrary));
    for (const auto& [name, value] : creatable.keys) {
        CreateRegistryKey(HKEY_CLASSES_ROOT, key + L"\\" + name);
        if (value)
            Write(key + L"\\" + name, WithModulePath(value));
    }
    RegisterProgIds(creatable);
    RegisterCategories(creatable);
}

} // namespace

HRESULT Server::GetClassObject(REFCLSID clsid, REFIID iid, void** result) const noexcept
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    const auto found = std::ranges::find_if(classes, [&](const Class& creatable) { return creatable.id == clsid; });
    if (found == classes.end())
        return CLASS_E_CLASSNOTAVAILABLE;
    return Guard([&] {
        KeepLoaded();
        return Make<ClassFactory>(*found)->QueryInterface(iid, result);
    });
}

HRESULT Server::CanUnloadNow() const noexcept
{
    return ModuleLock::IsHeld() ? S_FALSE : S_OK;
}

HRESULT Server::Register() const noexcept
{
    return Guard([&] {
        if (appId) {
            Write(AppKey(*this), name);
            Write(AppFileKey(*this), appId, L"AppID");
        }
        TypeLibrary typeLibrary;
        typeLibrary.Register();
        for (const Class& creatable : classes)
            RegisterCreatable(*this, creatable, typeLibrary.Id());
    });
}

HRESULT Server::Unregister() const noexcept
{
    return Guard([&] {
        bool removedAll = true;
        for (const Class& creatable : classes) {
            if (!BelongsHere(ReadRegistryValue(HKEY_CLASSES_ROOT, KeyOf(creatable) + L"\\InprocServer32"))) {
                removedAll = false;
                continue;
            }
            DeleteRegistryKey(HKEY_CLASSES_ROOT, KeyOf(creatable));
            DeleteRegistryKey(HKEY_CLASSES_ROOT, CurrentProgId(creatable));
            DeleteRegistryKey(HKEY_CLASSES_ROOT, creatable.progId);
        }
        TypeLibrary().Unregister();
        if (appId && removedAll) {
            DeleteRegistryKey(HKEY_CLASSES_ROOT, AppKey(*this));
            DeleteRegistryKey(HKEY_CLASSES_ROOT, AppFileKey(*this));
        }
    });
}

} // namespace com
