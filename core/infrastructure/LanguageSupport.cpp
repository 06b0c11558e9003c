#include "core/infrastructure/LanguageSupport.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"

// Files are read outside the lock: reporting a failure looks up its text here.

void CLanguageSupport::SetLanguageFromFile(const std::wstring& file, const std::wstring& lcid, bool keep)
{
    if (const std::scoped_lock lock(m_mutex); !m_file.empty() && file == m_file && lcid == m_lcid)
        return;
    Traced([&] { Install(ReadTexts(CXMLLoaderImpl().LoadFromFile(file), lcid), file, lcid, keep); });
}

void CLanguageSupport::SetLanguageFromString(const std::wstring& text, const std::wstring& lcid, bool keep)
{
    Traced([&] { Install(ReadTexts(CXMLLoaderImpl().LoadFromString(text), lcid), {}, lcid, keep); });
}

void CLanguageSupport::Clear()
{
    Install({}, {}, {}, false);
}

std::wstring CLanguageSupport::GetLcid() const
{
    const std::scoped_lock lock(m_mutex);
    return m_lcid;
}

bool CLanguageSupport::HasText(std::wstring_view key) const
{
    const std::scoped_lock lock(m_mutex);
    return m_texts.contains(key);
}

std::wstring CLanguageSupport::GetText(std::wstring_view key) const
{
    const std::scoped_lock lock(m_mutex);
    const auto found = m_texts.find(key);
    return found != m_texts.end() ? found->second : m_missingTextPrefix + std::wstring(key);
}

void CLanguageSupport::SetMissingTextPrefix(std::wstring_view prefix)
{
    const std::scoped_lock lock(m_mutex);
    m_missingTextPrefix = prefix;
}

std::wstring CLanguageSupport::GetErrorTextKey(ErrorCode code)
{
    return L"ERROR_TEXT_" + std::to_wstring(static_cast<int>(code));
}

CLanguageSupport::Texts CLanguageSupport::ReadTexts(const xml::Node& document, const std::wstring& lcid)
{
    const auto code = document.SelectWhere(L"//languages/language", L"lcid", lcid).Attribute(L"code");
    if (!code)
        throw CBaseException(ErrorCode::LanguageNotSupported, lcid);

    Texts texts;
    for (const xml::Node& locale : document.SelectAll(L"//locale")) {
        if (locale.Attribute(L"code") != code)
            continue;
        // A text may end in a blank before what its callers append.
        if (const auto key = locale.Parent().Attribute(L"key"))
            texts[*key] = locale.WrittenText();
    }
    return texts;
}

void CLanguageSupport::Install(Texts texts, const std::wstring& file, const std::wstring& lcid, bool keep)
{
    const std::scoped_lock lock(m_mutex);
    if (keep)
        texts.merge(m_texts);
    m_texts = std::move(texts);
    m_file = file;
    m_lcid = lcid;
}

std::wstring LanguageText(std::wstring_view key)
{
    return CGlobals::GetLanguageSupport().GetText(key);
}

void CTranslator::TranslateAttributeValues(const xml::Node& node)
{
    if (!node)
        throw CBaseException(ErrorCode::InvalidArgument);
    for (const xml::Node& element : node.SelectAll(L"//*")) {
        for (const xml::Node& attribute : element.Attributes()) {
            const std::wstring value = attribute.Text();
            if (value.starts_with(L'{') && value.ends_with(L'}'))
                attribute.SetText(LanguageText(value.substr(1, value.size() - 2)));
        }
    }
}
