// Prepares a machine without an FDT frame: register <dll>...
// Registers the substitute FDT type library, unless a real one is there, and then each DLL that is a COM server.

#include "platform/com/Apartment.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"
#include "platform/system/Module.h"

#include <cstdio>
#include <span>

namespace {

// Every frame and DTM of a machine shares the FDT type library, so one that is installed is never replaced.
void RegisterSubstituteTypeLibrary()
{
    com::Ptr<ITypeLib> library;
    if (SUCCEEDED(LoadRegTypeLib(LIBID_Fdt100, kFdtTypeLibraryMajor, 0, LOCALE_NEUTRAL, library.Put())))
        return;
    const auto path = sys::ModulePath().replace_filename(L"fdt.tlb");
    com::Check(LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, library.Put()));
}

void RegisterServer(const std::filesystem::path& path)
{
    const HMODULE module = LoadLibraryW(absolute(path).make_preferred().c_str());
    if (!module)
        throw com::Error(HRESULT_FROM_WIN32(GetLastError()));
    if (const auto address = GetProcAddress(module, "DllRegisterServer"))
        com::Check(reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(address))());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const wchar_t* subject = L"fdt.tlb";
    try {
        const com::Apartment apartment;
        RegisterSubstituteTypeLibrary();
        for (const wchar_t* path : std::span(argv, argc).subspan(1))
            RegisterServer(subject = path);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot register %ls: %s\n", subject, error.what());
        return EXIT_FAILURE;
    }
}
