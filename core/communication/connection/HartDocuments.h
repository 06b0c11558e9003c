#pragma once

#include "core/communication/connection/HARTResponse.h"
#include "core/fdt/documents/SchemaVersion.h"
#include "platform/xml/Xml.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes the requests of the FDT HART communication schema.
struct CHartXMLBuilder {
    // The system tag is part of the schema from FDT 1.2.1 on.
    static std::wstring ConnectRequest(std::wstring_view tag, std::uint8_t shortAddress, std::wstring_view systemTag,
                                       const SchemaVersion& version);
    static std::wstring DisconnectRequest(std::wstring_view reference);
    static std::wstring DataExchangeRequest(std::uint8_t command, std::wstring_view reference,
                                            std::span<const std::uint8_t> data);
    static std::wstring Abort(std::wstring_view reference);
};

// Reads the channel's responses, all into one document: making one costs far more than filling it.
class CHartXMLExtractor {
public:
    // Throws for a text that is not XML, and "FDT communication error" for one that reports such an error.
    void LoadXML(const std::wstring& response);

    // Of a data exchange. Throws when the status is missing or a value is malformed.
    HARTResponse GetResponse() const;

private:
    xml::Document m_document;
};
