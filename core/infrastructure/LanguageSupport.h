#pragma once

#include "core/infrastructure/ErrorCode.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace xml {
class Node;
}

// The texts of one language by key. Safe on any thread.
class CLanguageSupport {
public:
    // `lcid` is a decimal language id such as "1033"; with `keep`, texts that the new language lacks stay.
    // Throw InvalidXml or LanguageNotSupported and then leave the texts as they were.
    void SetLanguageFromFile(const std::wstring& file, const std::wstring& lcid, bool keep = false);
    void SetLanguageFromString(const std::wstring& text, const std::wstring& lcid, bool keep = false);
    void Clear();

    // Empty while no language is loaded.
    std::wstring GetLcid() const;
    bool HasText(std::wstring_view key) const;
    // A missing text shows as "##" and its key.
    std::wstring GetText(std::wstring_view key) const;
    void SetMissingTextPrefix(std::wstring_view prefix);

    static std::wstring GetErrorTextKey(ErrorCode code);

private:
    using Texts = std::map<std::wstring, std::wstring, std::less<>>;

    static Texts ReadTexts(const xml::Node& document, const std::wstring& lcid);
    void Install(Texts texts, const std::wstring& file, const std::wstring& lcid, bool keep);

    mutable std::mutex m_mutex;
    Texts m_texts;
    std::wstring m_file;
    std::wstring m_lcid;
    std::wstring m_missingTextPrefix = L"##";
};

// The text of a key in the language of the process.
std::wstring LanguageText(std::wstring_view key);

// Localises XML templates.
class CTranslator {
public:
    // Replaces every attribute value of the form "{KEY}", in the whole document of the node, by the key's text.
    static void TranslateAttributeValues(const xml::Node& node);
};
