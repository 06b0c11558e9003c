#include "core/fdt/documents/Templates.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"

xml::Document LoadTranslated(const std::wstring& text)
{
    const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text);
    CTranslator::TranslateAttributeValues(document);
    return document;
}

xml::Document LoadTranslatedFile(const std::filesystem::path& file)
{
    const xml::Document document = CGlobals::GetXMLLoader().LoadFromFile(file);
    CTranslator::TranslateAttributeValues(document);
    return document;
}
