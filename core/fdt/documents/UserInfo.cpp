#include "core/fdt/documents/UserInfo.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"

void CUserInfo::LoadFromXML(const std::wstring& text)
{
    Traced([&] {
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text, true);
        CXMLLoader::CheckNamespace(document, L"x-schema:FDTUserInformationSchema.xml");
        m_level = CFdtEnumTexts::TextToUserLevel(document.Select(L"//@userLevel").Text());
    });
}
