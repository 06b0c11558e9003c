#pragma once

#include "core/communication/connection/HARTResponse.h"
#include "core/fdt/documents/SchemaVersion.h"
#include "platform/xml/Xml.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The channel makes the communication references, and chooses their case as it likes; so does a frame for the
// invoke ids that it hands back.
bool IsSameUuid(std::wstring_view a, std::wstring_view b);
// Whether an answer that names the connection `named` came on the connection `reference`. One that names none is read
// as the answer of the connection that it came on.
bool IsOfConnection(std::wstring_view named, std::wstring_view reference);

// Writes the requests of the FDT HART communication schema.
struct CHartXMLBuilder {
    // The system tag is part of the schema from FDT 1.2.1 on.
    static std::wstring ConnectRequest(std::wstring_view tag, std::uint8_t shortAddress, std::wstring_view systemTag,
                                       const SchemaVersion& version);
    static std::wstring DisconnectRequest(std::wstring_view reference);
    static std::wstring DataExchangeRequest(std::uint8_t command, std::wstring_view reference,
                                            std::span<const std::uint8_t> data);
    static std::wstring Abort(std::wstring_view reference);

    // The reason that goes with the state change when the channel has aborted the connection.
    static std::wstring AbortError(std::wstring_view tag);
};

// Reads the channel's responses, all into one document: making one costs far more than filling it.
class CHartXMLExtractor {
public:
    // Throws for a text that is not XML, and "FDT communication error" for one that reports such an error.
    void LoadXML(const std::wstring& response);

    // Of a data exchange. Throws when the status is missing or a value is malformed.
    HARTResponse GetResponse() const;
    // The command that the answer to a data exchange says it is about, when it names one.
    std::optional<std::uint8_t> GetCommandNumber() const;
    // The connection that the answer to a data exchange says it came on, when it names one.
    std::wstring GetCommunicationReference() const;

    // For the rare responses. A text that cannot be read is logged, and counts as an error, as no reference and as
    // version 0.
    static bool HasCommunicationError(const std::wstring& response);
    static std::wstring ExtractCommunicationReference(const std::wstring& response);
    static SchemaVersion ExtractParentVersion(const std::wstring& parentInformation);

private:
    xml::Document m_document;
};
