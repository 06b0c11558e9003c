#include "core/devicemodel/services/LayoutBuilder.h"

#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"

CLayoutBuilder::CLayoutBuilder(const std::filesystem::path& installationFolder)
{
    const std::filesystem::path file = installationFolder / L"XML" / L"UILayout.xml";
    const xml::Node layout = CGlobals::GetXMLLoader().LoadFromFile(file, true).Select(L"//UILayoutDescription");
    if (!layout)
        throw CBaseException(LanguageText(L"ID_ERROR_NOPUILAYOUTFILE") + L" (" + file.wstring() + L")");
    m_layout = layout.Xml();
}

xml::Document CLayoutBuilder::GetLayoutDescription() const
{
    xml::Document layout = xml::Document::Parse(m_layout);
    CTranslator::TranslateAttributeValues(layout);
    return layout;
}
