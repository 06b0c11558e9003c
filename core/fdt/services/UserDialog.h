#pragma once

#include "core/infrastructure/FdtEnumTexts.h"

#include <filesystem>
#include <string>
#include <windows.h>

class IContainerServices;

// Messages and questions to the user. The frame shows them, and the caller waits until the dialog has closed.
class CUserDialog {
public:
    explicit CUserDialog(IContainerServices& owner) : m_owner(owner) {}

    // A message with an OK button. Throws when the frame's schemas refuse it.
    void ShowDialog(MessageType type, const std::wstring& title, const std::wstring& text);

    // A question. Any failure is logged and counts as no button pressed.
    ResultButton ShowDialog(MessageType type, const std::wstring& title, const std::wstring& text,
                            MessageButtons buttons, DefaultButton defaultButton);

private:
    IContainerServices& m_owner;
};

// Opens a topic of a help file. Gives the viewer's window, or null.
HWND ShowHtmlHelp(const std::filesystem::path& helpFile, DWORD contextId);
