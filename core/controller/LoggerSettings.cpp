/*
 * Starts the process log from the Logger entry of a settings file, unless the logger already runs.
 * The file's name, truncation and level come from that entry, while the folder is fixed below the
 * user's application data.
 */
#include "core/controller/LoggerSettings.h"

#include "common/StringUtilities.h"
#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/system/File.h"

namespace {

xml::Node ReadLoggerSettings(const std::wstring& settingsFile)
{
    try {
        // A loader failure ends here as an empty node, so the start goes on without settings.
        return CGlobals::GetXMLLoader().LoadFromFile(settingsFile).Select(L"//add[@key='Logger']");
    } catch (const CBaseException&) {
        return {};
    }
}

} // namespace

void InitializeLogging(const std::wstring& settingsFile)
{
    if (CGlobals::GetLogger().IsInitialized())
        return; // the logger would ignore any later settings
    const xml::Node settings = ReadLoggerSettings(settingsFile);

    // The settings name the file relative to the installation, where a user may not write.
    std::wstring name = settings.AttributeOr(L"LogFilename");
    // Cuts through the first backslash only: "Log\Dtm.log" becomes "Dtm.log", and a name without
    // one stays whole.
    if (const auto backslash = name.find(L'\\'); backslash != name.npos)
        name.erase(0, backslash + 1);

    const std::wstring folder = sys::ApplicationDataFolder() + L"\\Corvane\\DTMlogging";
    sys::CreateFolders(folder);
    CGlobals::GetLogger().Initialize(CLogger::MakeConfiguration(
        CombinePath(folder, name), settings.AttributeOr(L"Truncate"), settings.AttributeOr(L"LogLevel")));
}
