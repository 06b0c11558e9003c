/*
 * Composes the FDT HART request documents by joining strings, and reads the channel's answers by
 * parsing them and searching the tree for elements by base name. Values pass through one escaping
 * helper on their way into a request. On the reading side, LoadXML must come first: it fills the
 * member document that the const getters then search. The static readers parse a document of their
 * own, and turn a failure into a fallback value through Guard instead of throwing.
 */
#include "core/communication/connection/HartDocuments.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"

#include <optional>

namespace {

constexpr SchemaVersion kFirstVersionWithSystemTag{1, 2, 1, 0};
constexpr std::wstring_view kNullReference = L"00000000-0000-0000-0000-000000000000";

// The leading space lets calls be chained straight after an element name. Only the value is
// escaped, so a quote or ampersand in a device tag cannot end the attribute early; the name goes
// in as it is.
std::wstring Attribute(const std::wstring& name, std::wstring_view value)
{
    return L" " + name + L"=\"" + xml::Escape(value) + L"\"";
}

// The request is inserted as markup, unescaped, so it must be a complete, well-formed element. The
// fdt prefix declared here is the one that fdt:tag, fdt:systemTag and fdt:CommunicationData rely
// on.
std::wstring HartDocument(const std::wstring& request)
{
    return L"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:FDTHARTCommunicationSchema.xml\" "
           L"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">" +
           request + L"</FDT>";
}

// Names are compared without their prefixes, which are the channel's choice.
xml::Node FindElement(const xml::Node& parent, std::wstring_view name)
{
    // The search goes depth first: a child's whole subtree is searched before its next sibling,
    // and the first match wins. The parent itself is not tested. Without a match the result is an
    // empty node, which tests as false.
    for (const xml::Node& child : parent.Children()) {
        if (child.BaseName() == name)
            return child;
        if (xml::Node found = FindElement(child, name))
            return found;
    }
    return {};
}

std::wstring FindAttribute(const xml::Node& element, std::wstring_view name)
{
    // A missing attribute gives an empty string, the same as an attribute that is present but
    // empty. Callers that must tell the two apart use RequireByte or test Attribute themselves.
    for (const xml::Node& attribute : element.Attributes()) {
        if (attribute.BaseName() == name)
            return attribute.Text();
    }
    return {};
}

std::uint8_t RequireByte(const xml::Node& element, std::wstring_view name, std::wstring_view path)
{
    // The path serves only as the text of the exception; the lookup goes by the name.
    const std::optional<std::wstring> text = element.Attribute(name);
    if (!text)
        throw CBaseException(ErrorCode::MissingXmlAttribute, path);
    return CConversions::to_byte(*text);
}

xml::Document Parse(const std::wstring& text)
{
    return CGlobals::GetXMLLoader().LoadFromString(text);
}

} // namespace

bool IsSameUuid(std::wstring_view a, std::wstring_view b)
{
    return CStringUtilities::IsEqual(a, b, true);
}

bool IsOfConnection(std::wstring_view named, std::wstring_view reference)
{
    return named.empty() || IsSameUuid(named, reference);
}

std::wstring CHartXMLBuilder::ConnectRequest(std::wstring_view tag, std::uint8_t shortAddress,
                                             std::wstring_view systemTag, const SchemaVersion& version)
{
    const bool withSystemTag = version >= kFirstVersionWithSystemTag && !systemTag.empty();
    return HartDocument(L"<ConnectRequest" + Attribute(L"fdt:tag", tag) +
                        (withSystemTag ? Attribute(L"fdt:systemTag", systemTag) : L"") + L"><ShortAddress" +
                        Attribute(L"shortAddress", std::to_wstring(shortAddress)) + L"/></ConnectRequest>");
}

std::wstring CHartXMLBuilder::DisconnectRequest(std::wstring_view reference)
{
    return HartDocument(L"<DisconnectRequest" + Attribute(L"communicationReference", reference) + L"/>");
}

std::wstring CHartXMLBuilder::DataExchangeRequest(std::uint8_t command, std::wstring_view reference, ByteSpan data)
{
    // Without data the whole CommunicationData element is left out, rather than written with an
    // empty byteArray. Command 3 on reference R then gives <DataExchangeRequest commandNumber="3"
    // communicationReference="R"></DataExchangeRequest>.
    const std::wstring content =
        data.empty() ? L""
                     : L"<fdt:CommunicationData" + Attribute(L"byteArray", CConversions::to_hex_string(data)) + L"/>";
    return HartDocument(L"<DataExchangeRequest" + Attribute(L"commandNumber", std::to_wstring(command)) +
                        Attribute(L"communicationReference", reference) + L">" + content + L"</DataExchangeRequest>");
}

std::wstring CHartXMLBuilder::Abort(std::wstring_view reference)
{
    return HartDocument(L"<Abort" + Attribute(L"communicationReference", reference) + L"/>");
}

std::wstring CHartXMLBuilder::AbortError(std::wstring_view tag)
{
    // Does not go through HartDocument, whose default namespace is the HART communication schema:
    // the root here declares the data types schema alone.
    return L"<?xml version=\"1.0\"?>\n<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\n\t<fdt:CommunicationError" +
           Attribute(L"communicationError", L"abort") + Attribute(L"tag", tag) + L"/>\n</FDT>";
}

void CHartXMLExtractor::LoadXML(const std::wstring& response)
{
    // The parser's own exception becomes a CBaseException, the type that callers of the
    // communication code catch and log.
    try {
        m_document.Load(response);
    } catch (const xml::ParseError& error) {
        throw CBaseException(ErrorCode::InvalidXml, error.reason);
    }
    // This check comes after the load, so when it throws, the document already holds the error
    // answer.
    if (FindElement(m_document, L"CommunicationError"))
        throw CBaseException(ErrorCode::FdtCommunicationError, response);
}

HARTResponse CHartXMLExtractor::GetResponse() const
{
    HARTResponse response;
    const xml::Node status = FindElement(m_document, L"Status");
    response.status.deviceStatus = RequireByte(status, L"deviceStatus", L"//Status/@deviceStatus");

    // A CommunicationStatus takes precedence over a CommandResponse. Only the first sets the kind;
    // for the second it keeps its default. The kind decides later whether the value is looked up
    // among the command's response codes.
    xml::Node firstByte = FindElement(status, L"CommunicationStatus");
    if (firstByte)
        response.status.kind = HARTResponseStatus::Kind::CommunicationStatus;
    else
        firstByte = FindElement(status, L"CommandResponse");
    response.status.value = RequireByte(firstByte, L"value", L"//Status/*/@value");

    // Unlike the status, the data is optional: a device may confirm a write without echoing it.
    response.data =
        CConversions::to_byte_array(FindElement(m_document, L"CommunicationData").AttributeOr(L"byteArray"));
    return response;
}

std::optional<std::uint8_t> CHartXMLExtractor::GetCommandNumber() const
{
    // Testing for the attribute first makes a missing number nullopt, where RequireByte would
    // throw. A number that is there but malformed still throws.
    const xml::Node response = FindElement(m_document, L"DataExchangeResponse");
    if (!response || !response.Attribute(L"commandNumber"))
        return std::nullopt;
    return RequireByte(response, L"commandNumber", L"//DataExchangeResponse/@commandNumber");
}

std::wstring CHartXMLExtractor::GetCommunicationReference() const
{
    // The null reference is turned into an empty string, which IsOfConnection accepts for
    // whichever connection the answer came on.
    const std::wstring reference =
        FindAttribute(FindElement(m_document, L"DataExchangeResponse"), L"communicationReference");
    return reference == kNullReference ? L"" : reference;
}

bool CHartXMLExtractor::HasCommunicationError(const std::wstring& response)
{
    return Guard(true, [&] { return static_cast<bool>(FindElement(Parse(response), L"CommunicationError")); });
}

std::wstring CHartXMLExtractor::ExtractCommunicationReference(const std::wstring& response)
{
    // Looks in the ConnectResponse, where GetCommunicationReference looks in the
    // DataExchangeResponse.
    return Guard({}, [&]() -> std::wstring {
        const xml::Node element = FindElement(Parse(response), L"ConnectResponse");
        const std::wstring reference = FindAttribute(element, L"communicationReference");
        return reference == kNullReference ? L"" : reference;
    });
}

SchemaVersion CHartXMLExtractor::ExtractParentVersion(const std::wstring& parentInformation)
{
    return Guard({}, [&] {
        const xml::Node version = FindElement(Parse(parentInformation), L"FDTVersion");
        // If the conversion of one part throws, Guard drops the whole version, not just that part.
        const auto part = [&](std::wstring_view name) -> long {
            return CConversions::to_ushort(version.AttributeOr(name));
        };
        return SchemaVersion{part(L"major"), part(L"minor"), part(L"release"), part(L"build")};
    });
}
