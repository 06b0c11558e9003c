/*
 * Checks how the DTM's DLL registers and unregisters itself, that the files beside it carry the
 * version it reports, and which COM interfaces its object answers. The registration tests load the
 * DLL and call its exports while a PrivateRegistry lives, so the keys they read back through
 * ClassValue, CatalogFlag and RegisteredTypeLibrary lie below HKEY_CURRENT_USER. The category
 * lookup runs without one and needs a DTM registered in the real registry. The version and
 * interface tests work on an object started through frame::Dtm.
 */
#include "platform/com/Bstr.h"
#include "platform/com/Registry.h"
#include "platform/idl/Dtm.h"
#include "platform/xml/Xml.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/system/fdt/Server.h"
#include "tools/frame/Dtm.h"

#include <comcat.h>
#include <cstddef>
#include <filesystem>
#include <gmock/gmock.h>
#include <ocidl.h>
#include <utility>
#include <vector>

using namespace testing;

namespace {

// Gives this process a registry of its own, so that the tests beside it keep their DTM.
class PrivateRegistry {
public:
    PrivateRegistry()
    {
        Redirect(HKEY_CLASSES_ROOT, L"\\Classes");
        Redirect(HKEY_LOCAL_MACHINE, L"\\Machine");
    }

    ~PrivateRegistry()
    {
        // A null key gives the predefined root its usual meaning back. This comes before the
        // deletion, so that neither root still leads into the tree as it is removed.
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        com::DeleteRegistryKey(HKEY_CURRENT_USER, m_key);
    }

private:
    // ASSERT_EQ needs a function that returns void, so these checks cannot stand in the
    // constructor itself.
    void Redirect(HKEY root, const wchar_t* name)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, (m_key + name).c_str(), &key), ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(root, key), ERROR_SUCCESS);
        // The override keeps its own hold on the key, so this handle can be closed at once.
        RegCloseKey(key);
    }

    // Process 4120, for example, works below Software\RegistrationTest4120, so test processes that
    // run at the same time do not meet.
    std::wstring m_key = L"Software\\RegistrationTest" + std::to_wstring(GetCurrentProcessId());
};

// The DTM's class, as the registry spells it.
constexpr wchar_t kClassId[] = L"{96310052-D49B-47C4-8CDB-3AEC7F7BF3E7}";

// Without a name this reads the key's default value, where COM keeps the text of keys such as
// CurVer. The root is resolved at the call, so a living PrivateRegistry decides which registry
// answers.
std::optional<std::wstring> ClassValue(const std::wstring& key, const std::wstring& name = {})
{
    return com::ReadRegistryValue(HKEY_CLASSES_ROOT, key, name);
}

std::optional<std::wstring> CatalogFlag()
{
    return com::ReadRegistryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\FDT\\DTMCatalogUpdates", L"ModificationFlag");
}

TEST(Registration, AFrameFindsTheDtmByItsCategories)
{
    const auto categories = com::Create<ICatInformation>(CLSID_StdComponentCategoriesMgr);
    for (const wchar_t* text : {L"{036D1490-387B-11D4-86E1-00E0987270B9}", L"{036D1491-387B-11D4-86E1-00E0987270B9}",
                                L"{036D1498-387B-11D4-86E1-00E0987270B9}"}) {
        CATID category;
        ASSERT_EQ(IIDFromString(text, &category), S_OK);
        com::Ptr<IEnumCLSID> classes;
        // One implemented category is asked for and no required one is offered, so a class that
        // requires a category of its container would be left out.
        ASSERT_EQ(categories->EnumClassesOfCategories(1, &category, 0, nullptr, classes.Put()), S_OK);
        CLSID found{};
        // Next returns S_FALSE for an empty category, which fails here. Only the first class is
        // looked at, so the DTM must come first in each category.
        ASSERT_EQ(classes->Next(1, &found, nullptr), S_OK) << text;
        EXPECT_EQ(found, CLSID_DTMCore);
    }
}

TEST(Registration, WritesAndRemovesItsOwnKeysAndAnnouncesEachChange)
{
    const std::wstring clsid = kClassId;
    const std::wstring category = L"Component Categories\\{036D1490-387B-11D4-86E1-00E0987270B9}";
    const HMODULE server = LoadLibraryW(ServerPath().c_str());
    const PrivateRegistry registry;

    ASSERT_EQ(CallExport(server, "DllRegisterServer"), S_OK);
    EXPECT_EQ(ClassValue(L"ZarnHARTDTM.DTMCore\\CurVer"), L"ZarnHARTDTM.DTMCore.1");
    EXPECT_EQ(ClassValue(L"ZarnHARTDTM.DTMCore.1\\CLSID"), clsid);
    EXPECT_EQ(ClassValue(L"CLSID\\" + clsid + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    // The class's AppID value names the key whose default value is the application's name. If it
    // is missing, value() throws and the test fails.
    EXPECT_EQ(ClassValue(L"AppID\\" + ClassValue(L"CLSID\\" + clsid, L"AppID").value()), L"ZarnHARTDTM");
    const auto installed = CatalogFlag();
    // The flag must exist here: against an empty optional, the Ne at the end would hold for
    // whatever flag is found.
    EXPECT_TRUE(installed);

    ASSERT_EQ(CallExport(server, "DllUnregisterServer"), S_OK);
    EXPECT_FALSE(ClassValue(L"CLSID\\" + clsid));
    EXPECT_FALSE(ClassValue(L"ZarnHARTDTM.DTMCore"));
    EXPECT_FALSE(ClassValue(L"AppID\\ZarnHARTDTM.DLL", L"AppID"));
    EXPECT_EQ(ClassValue(category, L"409"), L"FDT DTM") << "other DTMs need the category";
    EXPECT_THAT(CatalogFlag(), Optional(Ne(installed)));
}

std::optional<std::wstring> RegisteredTypeLibrary()
{
    com::Bstr path;
    // A library that is not registered gives a failure code, which becomes nullopt, so a test can
    // check for absence as well as compare paths.
    if (FAILED(QueryPathOfRegTypeLib(LIBID_ZarnHARTDTMLib, 1, 0, LOCALE_NEUTRAL, path.Put())))
        return std::nullopt;
    return path.Text();
}

// An upgrade into another folder registers the new copy, and then the old one's removal unregisters the old: the DTM
// must stay installed. Keys that name a file which is gone belong to nobody, and go.
TEST(Registration, UnregisteringLeavesTheKeysOfACopyRegisteredFromAnotherFolder)
{
    const std::wstring server = L"CLSID\\" + std::wstring(kClassId) + L"\\InprocServer32";
    const TemporaryFolder folder{L"upgrade"};
    const std::wstring upgradePath = folder / L"ZarnHARTDTM.dll";
    ASSERT_TRUE(CopyFileW(ServerPath().c_str(), upgradePath.c_str(), FALSE));
    const HMODULE installed = LoadLibraryW(ServerPath().c_str());
    HMODULE upgrade = LoadLibraryW(upgradePath.c_str());
    // Both files have the same name, and only different handles show that two copies are loaded.
    // With one handle, the calls below would all reach the same DLL.
    ASSERT_NE(upgrade, installed);
    const PrivateRegistry registry;

    ASSERT_EQ(CallExport(installed, "DllRegisterServer"), S_OK);
    // Both copies use the same class id, so this registration replaces the path that the first one
    // wrote. The unregistration that follows finds keys that name another file, one that exists,
    // and must leave them.
    ASSERT_EQ(CallExport(upgrade, "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallExport(installed, "DllUnregisterServer"), S_OK);
    EXPECT_EQ(ClassValue(server), upgradePath);
    EXPECT_EQ(ClassValue(L"ZarnHARTDTM.DTMCore\\CurVer"), L"ZarnHARTDTM.DTMCore.1");
    EXPECT_TRUE(ClassValue(L"AppID\\ZarnHARTDTM.DLL", L"AppID"));
    EXPECT_EQ(RegisteredTypeLibrary(), upgradePath);

    // Windows does not delete a DLL that is still loaded, so the copy is unloaded first.
    FreeLibrary(std::exchange(upgrade, nullptr));
    ASSERT_TRUE(DeleteFileW(upgradePath.c_str()));
    // The same call as before now has the opposite result: the keys still name the upgrade's path,
    // but no file is there.
    ASSERT_EQ(CallExport(installed, "DllUnregisterServer"), S_OK);
    EXPECT_FALSE(ClassValue(server));
    EXPECT_FALSE(ClassValue(L"ZarnHARTDTM.DTMCore"));
    EXPECT_FALSE(ClassValue(L"AppID\\ZarnHARTDTM.DLL", L"AppID"));
    EXPECT_FALSE(RegisteredTypeLibrary());
}

// The figures of a file's version resource, as "1.2.3.4", and the texts that repeat them.
struct FileVersion {
    std::wstring figures;
    std::wstring file;
    std::wstring product;
};

FileVersion VersionOf(const std::filesystem::path& file)
{
    // The size is zero for a file that is missing or has no version resource. The result is then
    // an empty FileVersion, not an error.
    std::vector<std::byte> resource(GetFileVersionInfoSizeW(file.c_str(), nullptr));
    if (resource.empty() || !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(resource.size()), resource.data()))
        return {};
    const auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        return VerQueryValueW(resource.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && length
                   ? std::wstring(value)
                   : std::wstring();
    };
    // VerQueryValueW hands out pointers into the resource buffer. Nothing is freed here, and the
    // texts are copied before the buffer goes.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
        return {};
    const std::wstring figures =
        std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L'.' + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
        L'.' + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L'.' + std::to_wstring(LOWORD(fixed->dwFileVersionLS));
    return {figures, text(L"FileVersion"), text(L"ProductVersion")};
}

// A plant tells an installed DTM by the version that the frame's catalogue shows, and an installer replaces a file
// by the version of its resource: the two must be one.
TEST(Registration, EveryFileCarriesTheVersionThatTheDtmTellsTheFrame)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const std::wstring told = xml::Document::Parse(dtm.Ask(&IDtmInformation::GetInformation))
                                  .Select(L"//DtmInfo/fdt:VersionInformation/@version")
                                  .Text();
    // An empty version would equal the empty result of VersionOf for a missing file, and the loop
    // would pass without comparing anything.
    ASSERT_FALSE(told.empty());

    for (const wchar_t* name : {L"ZarnHARTDTM.dll", L"ZarnDTMGUI.dll", L"Pellune.dll", L"TessalySatellite_01.dll",
                                L"TessalySatellite_02.dll"}) {
        const FileVersion version = VersionOf(ServerPath().replace_filename(name));
        EXPECT_EQ(version.figures, told) << name;
        EXPECT_EQ(version.file, told) << name;
        EXPECT_EQ(version.product, told) << name;
    }
}

TEST(Registration, TheObjectOffersItsInterfacesAndNoOthers)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const com::Ptr<IDtm>& object = dtm.Object();

    for (const IID& iid : {IID_IDTMCore, IID_IDtmActiveXInformation, IID_IDTMBaseServices, IID_IDtmInformation,
                           IID_IDtmParameter, IID_IFdtEvents, IID_IDtmOnlineParameter, IID_IFdtCommunicationEvents,
                           IID_IDtmDocumentation, IID_IPersistStreamInit, IID_IDTMParameterAccess}) {
        com::Ptr<IUnknown> found;
        EXPECT_EQ(object->QueryInterface(iid, found.PutVoid()), S_OK) << std::hex << iid.Data1;
    }
    // The object answers IDispatch with its IDtm pointer, so late-bound callers reach the methods
    // of IDtm.
    EXPECT_EQ(object.As<IDispatch>().Get(), object.Get());
    // IPersist is refused although IPersistStreamInit derives from it; the class id is to be had
    // through the derived interface, as checked below.
    EXPECT_FALSE(object.As<IPersist>());
    EXPECT_FALSE(object.As<IFdtCommunicationEvents2>());

    CLSID classId{};
    EXPECT_EQ(object.As<IPersistStreamInit>()->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_DTMCore);
}

} // namespace
