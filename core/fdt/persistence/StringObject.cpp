#include "core/fdt/persistence/StringObject.h"

#include "platform/xml/Xml.h"

#include <utility>

namespace {

std::wstring Unwrap(const std::wstring& text)
{
    try {
        if (const xml::Node element = xml::Document::Parse(text).Select(L"//StringObject"))
            return element.Text();
    } catch (const xml::ParseError&) {
        // A bare text, which is the usual form.
    }
    return text;
}

} // namespace

// A text that would be read as a document of the element StringObject is written as one whose content it is, blanks
// at its ends included.
std::wstring CStringObject::WriteToXML() const
{
    const std::wstring text = GetString();
    // Only a text that names the element can be read so; the others are spared the parse.
    if (text.find(L"StringObject") == std::wstring::npos || Unwrap(text) == text)
        return text;
    std::wstring wrapped = L"<StringObject xml:space='preserve'>" + xml::Escape(text) + L"</StringObject>";
    return Unwrap(wrapped) == text ? wrapped : text;
}

std::wstring CStringObject::GetString() const
{
    const std::scoped_lock lock(m_mutex);
    return m_text;
}

void CStringObject::SetString(const std::wstring& text)
{
    const std::scoped_lock lock(m_mutex);
    if (text != m_text) {
        m_text = text;
        m_modified = true;
    }
}

void CStringObject::ReadFromXML(const std::wstring& text)
{
    std::wstring value = Unwrap(text);
    const std::scoped_lock lock(m_mutex);
    m_text = std::move(value);
    m_modified = false;
}

bool CStringObject::IsModified() const
{
    const std::scoped_lock lock(m_mutex);
    return m_modified;
}

bool CStringObject::TakeModified()
{
    const std::scoped_lock lock(m_mutex);
    return std::exchange(m_modified, false);
}
