#pragma once

#include "core/fdt/persistence/IPersistence.h"
#include "core/infrastructure/FdtEnumTexts.h"
#include "platform/xml/Xml.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

class IDTMStatus;

// A document that belongs to a device type, such as its manual.
struct DtmDocument {
    enum class Kind { File, Url, Program };

    Kind kind = Kind::File;
    std::wstring label;
    std::wstring file;       // or the URL
    std::wstring parameters; // of a program

    bool operator==(const DtmDocument&) const = default;
};

// One fdt:DtmDeviceType element, read and edited in place: copies of the object share it, and only GetNode copies it.
// Without an element, whatever would read or change it raises "Class is not initialized".
class CDeviceType : public IPersistence {
public:
    enum class Communication { Supported, Required, Both };
    enum class LevelOfSupport { Full, Partial };
    static constexpr std::uint32_t kAnyLanguage = 0;

    CDeviceType() = default;
    explicit CDeviceType(const std::wstring& text, const IDTMStatus* status = nullptr);

    // Takes the first device type of any document.
    void ReadFromXML(const std::wstring& text) override;
    std::wstring WriteToXML() const override;
    bool IsModified() const override { return m_modified; }
    bool TakeModified() override { return std::exchange(m_modified, false); }

    // Borrows an element of another document, which then shows every change made here.
    void Attach(const xml::Node& element, const IDTMStatus* status);
    void CopyTo(CDeviceType& target) const { target = *this; }
    bool IsEqual(const CDeviceType& other) const;
    const xml::Node& GetNodeReference() const { return m_element; }
    xml::Node GetNode() const;

    // What is missing reads as the empty text, but for the name, which raises "Invalid XPath".
    std::wstring GetVerInfo_Name() const;
    std::wstring GetVerInfo_Vendor() const;
    std::wstring GetVerInfo_Version() const;
    std::wstring GetVerInfo_Date(bool inUserFormat = false) const;
    std::wstring GetManufacturerId() const;
    std::wstring GetDeviceTypeId() const;
    std::wstring GetSubDeviceType() const;
    std::wstring GetDtmDevTypeID() const;
    std::wstring GetDtmDevTypeIDVersion() const;
    std::wstring GetDeviceTypeInformation() const;
    std::wstring GetDeviceTypeInformationPath() const;

    void SetVersionInfo(const std::wstring& name, const std::wstring& vendor, const std::wstring& version,
                        const std::wstring& date);
    void SetDeviceTypeId(std::uint32_t id);
    void SetSubDeviceType(const std::wstring& subType);

    // These log a failure and return.
    void SetDtmDevTypeID(const std::wstring& id);
    void SetDtmDevTypeIDVersion(std::int32_t version);
    void SetDeviceTypeInformationFromString(const std::wstring& information);
    void SetDeviceTypeInformationFromFile(const std::filesystem::path& file);

    // The protocol documents raise "No protocols available" rather than be empty.
    void AddBusCategory(const std::wstring& protocolId, const std::wstring& name, Communication communication);
    std::wstring ExtractSupportedProtocols() const;
    // A category that says neither is required, and is marked so from now on.
    std::wstring ExtractRequiredProtocols();

    // An icon without a state replaces the previous one; when it is the only icon, it serves every state.
    void AddDeviceIcon(std::optional<DeviceGraphicState> state, const std::wstring& path);
    std::wstring GetDeviceIcon(std::optional<DeviceGraphicState> state) const;
    void AddDeviceBitmap(std::optional<DeviceGraphicState> state, const std::wstring& path);
    std::wstring GetDeviceBitmap(std::optional<DeviceGraphicState> state) const;

    // The language is ignored while no document has one.
    void AddDtmDocument(DocumentClassification classification, std::uint32_t languageId, const DtmDocument& document);
    std::optional<DtmDocument> GetDtmDocument(DocumentClassification classification, std::uint32_t languageId) const;

    void AddCurrentDataSetFormat(const std::wstring& id, const std::wstring& description);
    void AddSupportedDataSetFormat(const std::wstring& id, LevelOfSupport level, const std::wstring& description);
    std::wstring GetCurrentDataSetFormat() const;

private:
    const xml::Node& Element(std::source_location where = std::source_location::current()) const;
    void SetAttribute(std::wstring_view name, std::wstring_view value);
    void SetAttributeOrLog(std::wstring_view name, std::wstring_view value);

    xml::Node m_element;
    bool m_modified = true;
    const IDTMStatus* m_status = nullptr;
};
