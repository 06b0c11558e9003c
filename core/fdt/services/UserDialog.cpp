#include "core/fdt/services/UserDialog.h"

#include "core/fdt/services/IContainerServices.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"

#include <htmlhelp.h>

namespace {

constexpr std::wstring_view kUserMessage =
    L"<?xml version='1.0'?><FDT xmlns='x-schema:FDTUserMessageSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>"
    L"<FDTUserMessage messageType='' messageButtons='' messageDefault='' title='' ><TextLine fdt:string=''/>"
    L"</FDTUserMessage></FDT>";

std::wstring MakeMessage(MessageType type, const std::wstring& title, const std::wstring& text, MessageButtons buttons,
                         DefaultButton defaultButton)
{
    CXMLLoader& loader = CGlobals::GetXMLLoader();
    const xml::Document document = loader.LoadFromString(kUserMessage);
    document.Select(L"//TextLine").SetAttribute(L"fdt:string", text);
    document.Select(L"//FDTUserMessage")
        .SetAttribute(L"title", title)
        .SetAttribute(L"messageType", CFdtEnumTexts::MessageTypeToText(type))
        .SetAttribute(L"messageButtons", CFdtEnumTexts::MessageButtonsToText(buttons))
        .SetAttribute(L"messageDefault", CFdtEnumTexts::ButtonToText(defaultButton));

    std::wstring message = document.Xml();
    loader.Validate(FormatLocation(), message);
    return message;
}

} // namespace

void CUserDialog::ShowDialog(MessageType type, const std::wstring& title, const std::wstring& text)
{
    m_owner.UserDialog(MakeMessage(type, title, text, MessageButtons::Ok, DefaultButton::Ok));
}

ResultButton CUserDialog::ShowDialog(MessageType type, const std::wstring& title, const std::wstring& text,
                                     MessageButtons buttons, DefaultButton defaultButton)
{
    return Guard(ResultButton::None, [&] {
        const std::wstring answer = m_owner.UserDialog(MakeMessage(type, title, text, buttons, defaultButton));
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(answer);
        return CFdtEnumTexts::TextToButton(CXMLUtilities::GetNodeValue(document, L"//@resultMessage", true));
    });
}

HWND ShowHtmlHelp(const std::filesystem::path& helpFile, DWORD contextId)
{
    return HtmlHelpW(GetDesktopWindow(), helpFile.c_str(), HH_HELP_CONTEXT, contextId);
}
