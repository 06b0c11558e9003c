/*
 * Prepares outside text for XML and for selection paths, without any state. Unfit input is handled
 * in two ways: characters that XML forbids are replaced one for one, so the length stays, while a
 * literal that cannot be quoted is refused with an exception.
 */
#include "platform/xml/Xml.h"

#include <algorithm>

namespace xml {

std::wstring Printable(std::wstring_view text)
{
    constexpr wchar_t kReplacementCharacter = 0xFFFD;
    const auto isForbidden = [](wchar_t c) {
        // The upper bound catches U+FFFE and U+FFFF. Surrogates lie below it and pass, so pairs
        // survive.
        return (c < L' ' && c != L'\t' && c != L'\n' && c != L'\r') || c > kReplacementCharacter;
    };
    std::wstring printable(text);
    std::ranges::replace_if(printable, isForbidden, kReplacementCharacter);
    return printable;
}

std::wstring Escape(std::wstring_view text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : Printable(text)) {
        switch (c) {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        case L'\'':
            escaped += L"&apos;";
            break;
        case L'"':
            escaped += L"&quot;";
            break;
        case L'\t': // written plainly, these three would come back from an attribute as blanks
        case L'\n':
        case L'\r':
            // A tab has the code 9 and becomes a numeric reference with the digit 9.
            escaped += L"&#" + std::to_wstring(c) + L';';
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::wstring Literal(std::wstring_view text)
{
    // Double quotes are taken only for a text with an apostrophe, so the next check finds the
    // quote only where both kinds occur.
    const wchar_t quote = text.find(L'\'') == text.npos ? L'\'' : L'"';
    if (text.find(quote) != text.npos || text.find(L'\\') != text.npos || text.find(L'\0') != text.npos)
        throw std::invalid_argument("The value cannot be written in a path");
    return quote + std::wstring(text) + quote;
}

} // namespace xml
