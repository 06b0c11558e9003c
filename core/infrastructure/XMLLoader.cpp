#include "core/infrastructure/XMLLoader.h"

#include "common/StringUtilities.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"

#include <algorithm>
#include <cwchar>

namespace {

std::wstring FormatParseError(const xml::ParseError& error)
{
    wchar_t code[9];
    std::swprintf(code, std::size(code), L"%lx", static_cast<unsigned long>(error.code));
    const auto optional = [](const wchar_t* label, const std::wstring& text) {
        return text.empty() ? text : label + text;
    };
    return L"Error #: " + std::wstring(code) + L"\n Line #: " + std::to_wstring(error.line) + L"\n LinePos #: " +
           std::to_wstring(error.linePosition) + L"\n Position in File #: " + std::to_wstring(error.filePosition) +
           optional(L"\n Reason in File #: ", error.reason) + optional(L"\n Source Text #: ", error.sourceText) +
           optional(L"\n Document URL #: ", error.url);
}

std::wstring ValidationReport(std::wstring_view label, const CBaseException& cause)
{
    return L"XML validation at -->" + std::wstring(label) + L"<-- failed!\n" + cause.GetDetails();
}

// Depth first. A folder that cannot be read adds nothing.
void CollectSchemaFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        const std::wstring name = entry->path().filename().native();
        if (name.starts_with(L'.'))
            continue;
        if (entry->is_directory(error))
            CollectSchemaFiles(entry->path(), files);
        else if (CStringUtilities::ToLower(name).ends_with(L".xml"))
            files.push_back(entry->path());
    }
}

} // namespace

void CNamespaceManager::AddNamespace(std::wstring_view prefix, std::wstring_view namespaceUri)
{
    m_namespaces.emplace_back(prefix, namespaceUri);
}

void CNamespaceManager::Apply(const xml::Document& document) const
{
    for (const auto& [prefix, namespaceUri] : m_namespaces)
        document.DeclarePrefix(prefix, namespaceUri);
}

void CXMLLoader::Validate(std::wstring_view label, std::wstring_view text, bool validate)
{
    try {
        LoadFromString(text, validate);
    } catch (...) {
        throw CBaseException(ErrorCode::InvalidXml, ValidationReport(label, CBaseException::FromCurrent()));
    }
}

bool CXMLLoader::IsValid(std::wstring_view label, std::wstring_view text, bool validate)
{
    try {
        LoadFromString(text, validate);
        return true;
    } catch (...) {
        const CBaseException cause = CBaseException::FromCurrent();
        Log(LogLevel::Warning, cause.GetDescription(), ValidationReport(label, cause));
        return false;
    }
}

void CXMLLoader::CheckNamespace(const xml::Document& document, std::wstring_view namespaceUri)
{
    if (std::ranges::count(document.DeclaredNamespaces(), namespaceUri) == 0)
        throw CBaseException(ErrorCode::InvalidXml, namespaceUri);
}

xml::Document CXMLLoaderImpl::LoadFromString(std::wstring_view text, bool validate, const CNamespaceManager& namespaces)
{
    return Load(validate, namespaces, [&](auto* schemas) { return xml::Document::Parse(text, schemas); });
}

xml::Document CXMLLoaderImpl::LoadFromFile(const std::filesystem::path& file, bool validate,
                                           const CNamespaceManager& namespaces)
{
    return Load(validate, namespaces, [&](auto* schemas) { return xml::Document::ParseFile(file, schemas); });
}

xml::Document CXMLLoaderImpl::Load(bool validate, const CNamespaceManager& namespaces, const Parser& parse,
                                   std::source_location where)
{
    // Only a load that uses the schemas has anything to share with other threads.
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (validate) {
        lock.lock();
        if (!m_schemas) {
            lock.unlock();
            Log(LogLevel::Warning, L"XML validation not possible. Schema cache is not available yet!");
        }
    }
    try {
        const xml::Document document = parse(lock ? &*m_schemas : nullptr);
        namespaces.Apply(document);
        return document;
    } catch (const xml::ParseError& error) {
        if (!lock)
            lock.lock();
        m_lastErrorText = FormatParseError(error);
        throw CBaseException(ErrorCode::InvalidXml, m_lastErrorText, where);
    } catch (const xml::Unavailable&) {
        throw CBaseException(ErrorCode::CannotCreateComObject, L"CLSID_DOMDocument30", where);
    }
}

std::wstring CXMLLoaderImpl::GetLastErrorText() const
{
    const std::scoped_lock lock(m_mutex);
    return m_lastErrorText;
}

bool CXMLLoaderImpl::InitSchemaCache(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    CollectSchemaFiles(folder, files);

    const std::scoped_lock lock(m_mutex);
    m_lastErrorText.clear();
    try {
        if (!m_schemas)
            m_schemas.emplace();
    } catch (const xml::Unavailable&) {
        return false;
    }
    bool added = false;
    for (const std::filesystem::path& file : files)
        added |= AddSchema(file);
    return added;
}

bool CXMLLoaderImpl::AddSchema(const std::filesystem::path& file)
{
    const std::wstring namespaceUri = L"x-schema:" + file.filename().native();
    if (m_schemas->Contains(namespaceUri))
        return false;
    const bool added = Guard([&] { m_schemas->Add(namespaceUri, file); });
    if (!added)
        CGlobals::GetLogger().Write(file.native());
    return added;
}

bool CXMLLoaderImpl::HasSchemas() const
{
    const std::scoped_lock lock(m_mutex);
    return m_schemas.has_value();
}

void CXMLLoaderImpl::Reset()
{
    const std::scoped_lock lock(m_mutex);
    m_lastErrorText.clear();
    m_schemas.reset();
}
