#pragma once

#include "core/fdt/documents/DeviceType.h"
#include "platform/xml/Xml.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class IDTMStatus;

// The document that IDtmInformation::GetInformation returns: what this DTM is, and which device types it serves.
class CDTMInformationDocumentImpl {
public:
    struct Version {
        std::uint32_t major = 0;
        std::uint32_t minor = 0;
        std::uint32_t release = 0; // the last two exist for FDT 1.2.1 frames only
        std::uint32_t build = 0;

        bool operator==(const Version&) const = default;
    };

    explicit CDTMInformationDocumentImpl(const IDTMStatus& owner) : m_owner(owner) {}

    // Attribute values in braces are language keys.
    void LoadTemplate(const std::wstring& text);
    void LoadTemplateFromFile(const std::filesystem::path& file);

    const xml::Document& GetDocument() const { return m_document; }
    std::wstring GetXML() const;

    void SetFdtVersion(const Version& version);
    Version GetFdtVersion() const;
    void SetVersionInformation(const std::wstring& name, const std::wstring& vendor, const std::wstring& version,
                               const std::wstring& date);
    void AddSchemaPath(const std::wstring& busCategory, const std::wstring& path);

    void AddDeviceType(const CDeviceType& deviceType);
    std::size_t GetDeviceTypeCount() const;
    // Editing the result edits this document.
    std::optional<CDeviceType> GetDeviceType(std::size_t index) const;
    bool ContainsDeviceType(const CDeviceType& deviceType) const;

private:
    const IDTMStatus& m_owner;
    xml::Document m_document;
};
