#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string_view>

// Modal dialogs. They keep dispatching messages, so timers and notifications arrive while one is open.
namespace win {

// Takes MB_ flags and answers IDOK, IDYES, ...
int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags = MB_OK);

struct FileDialog {
    std::wstring_view filter = {}; // "Text files (*.txt)|*.txt|All files|*.*"
    std::wstring_view defaultExtension = {};
    std::filesystem::path proposal = {};
    std::wstring_view title = {};
};

// None when the user cancels.
std::optional<std::filesystem::path> AskFileToSave(HWND owner, const FileDialog& dialog);
std::optional<std::filesystem::path> AskFileToOpen(HWND owner, const FileDialog& dialog);

} // namespace win
