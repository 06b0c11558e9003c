/*
 * Finds the DTM's DLL in the folder of the running module and calls its exports by name.
 */
#pragma once

#include "platform/system/Module.h"

#include <filesystem>

inline std::filesystem::path ServerPath()
{
    return sys::ModulePath().parent_path() / L"ZarnHARTDTM.dll";
}

template <class... Arguments>
HRESULT CallExport(HMODULE server, const char* name, Arguments... arguments)
{
    /* The call's signature is made from the argument types as passed, so they must match the
       export's exactly. A missing export gives E_NOTIMPL. */
    const auto entry = reinterpret_cast<void*>(GetProcAddress(server, name));
    return entry ? reinterpret_cast<HRESULT(WINAPI*)(Arguments...)>(entry)(arguments...) : E_NOTIMPL;
}
