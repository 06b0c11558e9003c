/*
 * Loads the language texts from the XML folder beside the running module, so tests can compare
 * messages with installed texts.
 */
#pragma once

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "platform/system/Module.h"

inline std::filesystem::path InstallationFolder()
{
    return sys::ModulePath().parent_path();
}

inline void LoadInstalledTexts()
{
    CGlobals::GetLanguageSupport().SetLanguageFromFile(InstallationFolder() / L"XML" / L"Language.xml", L"1033");
}
