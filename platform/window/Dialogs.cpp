#include "platform/window/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

namespace win {
namespace {

constexpr std::size_t kMaxPathLength = 4096;

std::optional<std::filesystem::path> AskFile(decltype(&GetOpenFileNameW) show, DWORD flags, HWND owner,
                                             const FileDialog& dialog)
{
    std::wstring filter = std::wstring(dialog.filter) + L'|';
    std::ranges::replace(filter, L'|', L'\0');
    const std::wstring extension(dialog.defaultExtension);
    const std::wstring title(dialog.title);
    std::wstring file = dialog.proposal.native().substr(0, kMaxPathLength - 1);
    file.resize(kMaxPathLength);

    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetAncestor(owner, GA_ROOT);
    request.lpstrFilter = dialog.filter.empty() ? nullptr : filter.c_str();
    request.lpstrFile = file.data();
    request.nMaxFile = kMaxPathLength;
    request.lpstrTitle = title.empty() ? nullptr : title.c_str();
    request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    request.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!show(&request))
        return {};
    return std::filesystem::path(file.c_str());
}

} // namespace

int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags)
{
    return MessageBoxW(GetAncestor(owner, GA_ROOT), std::wstring(text).c_str(), std::wstring(caption).c_str(), flags);
}

std::optional<std::filesystem::path> AskFileToSave(HWND owner, const FileDialog& dialog)
{
    return AskFile(GetSaveFileNameW, OFN_OVERWRITEPROMPT, owner, dialog);
}

std::optional<std::filesystem::path> AskFileToOpen(HWND owner, const FileDialog& dialog)
{
    return AskFile(GetOpenFileNameW, OFN_FILEMUSTEXIST, owner, dialog);
}

} // namespace win
