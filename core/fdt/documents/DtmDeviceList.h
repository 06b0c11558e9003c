#pragma once

#include "platform/xml/Xml.h"

#include <string>
#include <vector>

// A Device element of a device list. Editing it edits the list's document.
struct CDtmDevice {
    xml::Node element;
};

// The document in which the frame names the children of a channel, to have their addresses set.
class CDtmDeviceList {
public:
    // A text that is refused leaves the list empty.
    void Parse(const std::wstring& text);
    std::wstring GetXML() const;

    const std::vector<CDtmDevice>& GetDevices() const { return m_devices; }
    // Leaves the document as it is.
    void AddDtmDevice(CDtmDevice device);

private:
    xml::Document m_document;
    std::vector<CDtmDevice> m_devices;
};
