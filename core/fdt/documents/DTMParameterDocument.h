#pragma once

#include "core/infrastructure/FdtEnumTexts.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"
#include "platform/xml/Xml.h"

#include <filesystem>
#include <string>
#include <vector>

class CBusInformation;
class CDeviceType;
class IDTMBaseCallback;
class IDTMStatus;

// The document of IDtmParameter::GetParameters and SetParameters: this DTM's own, or one that came from outside.
class CDTMParameterDocumentImpl {
public:
    // What the DTM's own document is filled from.
    struct Owner {
        const IDTMStatus& status;
        IDTMBaseCallback& callback;
        const CDeviceType& deviceType;
        bool hasUnsavedChanges = false;
        std::vector<com::Ptr<IFdtChannel>> channels;
    };

    // A template is our own: its attribute values in braces are language keys. Initialize loads the built-in one.
    void Initialize();
    void LoadTemplate(const std::wstring& text);
    void LoadTemplateFromFile(const std::filesystem::path& file);
    // A document of the frame or of another DTM is taken as it is, with its names under the prefixes of our own.
    void LoadFromXML(const std::wstring& text);

    // Brings the document up to date, lets the device part add its share, and returns the text.
    std::wstring GetParameters(const Owner& owner);

    const xml::Document& GetDocument() const { return m_document; }
    std::wstring GetXML() const { return m_document.Xml(); }

    std::wstring GetTag() const; // empty also when the document names no tag
    bool HasTag() const;
    void SetTag(const std::wstring& tag);
    DataSetState GetDataSetState() const;
    void SetDataSetState(DataSetState state);
    bool GetModifiedInDevice() const;
    void SetModifiedInDevice(bool modified);
    void GetBusInformation(CBusInformation& bus) const;
    void SetBusInformation(const CBusInformation& bus);

private:
    void FillDeviceType(const CDeviceType& deviceType);
    void FillChannels(const std::vector<com::Ptr<IFdtChannel>>& channels);

    xml::Document m_document;
};
