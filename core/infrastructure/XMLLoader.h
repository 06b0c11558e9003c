#pragma once

#include "platform/xml/Xml.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The prefixes that a caller's paths will use on a loaded document, beyond those the document declares itself.
class CNamespaceManager {
public:
    void AddNamespace(std::wstring_view prefix, std::wstring_view namespaceUri);
    void Apply(const xml::Document& document) const;

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_namespaces;
};

// Turns every XML text and file of the core into a document, validated on request against the frame's FDT schemas.
// What does not parse or validate, or has a DOCTYPE, raises "Invalid XML format" with the parser's report as details.
class CXMLLoader {
public:
    virtual ~CXMLLoader() = default;

    virtual xml::Document LoadFromString(std::wstring_view text, bool validate = false,
                                         const CNamespaceManager& namespaces = {}) = 0;
    virtual xml::Document LoadFromFile(const std::filesystem::path& file, bool validate = false,
                                       const CNamespaceManager& namespaces = {}) = 0;
    virtual std::wstring GetLastErrorText() const = 0;

    // Adds every ".xml" file under the folder as "x-schema:" and its file name. True when any was new.
    virtual bool InitSchemaCache(const std::filesystem::path& folder) = 0;
    // Forgets the schemas and the last error.
    virtual void Reset() = 0;
    // Whether the loads that ask for it are validated, which they are once there are schemas.
    virtual bool HasSchemas() const = 0;

    // The label names the caller in the report, which Validate throws and IsValid logs.
    void Validate(std::wstring_view label, std::wstring_view text, bool validate = true);
    bool IsValid(std::wstring_view label, std::wstring_view text, bool validate = true);

    // Raises "Invalid XML format" unless the document declares the namespace.
    static void CheckNamespace(const xml::Document& document, std::wstring_view namespaceUri);
};

// The loader on MSXML. Any thread may use it.
class CXMLLoaderImpl : public CXMLLoader {
public:
    xml::Document LoadFromString(std::wstring_view text, bool validate = false,
                                 const CNamespaceManager& namespaces = {}) override;
    xml::Document LoadFromFile(const std::filesystem::path& file, bool validate = false,
                               const CNamespaceManager& namespaces = {}) override;
    std::wstring GetLastErrorText() const override;
    bool InitSchemaCache(const std::filesystem::path& folder) override;
    void Reset() override;
    bool HasSchemas() const override;

private:
    using Parser = std::function<xml::Document(const xml::SchemaCache* schemas)>;

    xml::Document Load(bool validate, const CNamespaceManager& namespaces, const Parser& parse,
                       std::source_location where = std::source_location::current());
    bool AddSchema(const std::filesystem::path& file);

    mutable std::mutex m_mutex;
    std::wstring m_lastErrorText;
    std::optional<xml::SchemaCache> m_schemas;
};
