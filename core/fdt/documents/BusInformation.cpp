/*
 * Keeps a device's place on its bus as text and converts it from and to the BusInformation
 * element, for one kind of bus with a slave address and one with a bus address and a configuration
 * part. Parse picks the values out of a document by path, ToXML builds a fresh element from them,
 * and IsEqual compares the stored text. ReadFromXML runs Parse and then clears the modified flag,
 * whereas a direct Parse that finds its element leaves the object modified. The factory picks the
 * class from the protocol identifier.
 */
#include "core/fdt/documents/BusInformation.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"

#include <stdexcept>
#include <utility>

namespace {

// The address stays the text that it is; it only has to be a number.
std::wstring ReadAddress(const xml::Document& document, std::wstring_view path)
{
    std::wstring address = CXMLUtilities::GetNodeValue(document, path, true);
    // The converted number is dropped and the text returned as read, so an address written "07"
    // stays "07", and IsEqual tells it from "7".
    CConversions::to_ulong(address);
    return address;
}

BusAccess ReadAccess(const xml::Node& element)
{
    return {element.AttributeOr(L"fdt:readAccess"), element.AttributeOr(L"fdt:writeAccess")};
}

std::wstring WriteAttribute(const std::wstring& name, const std::wstring& value)
{
    return name + L"='" + xml::Escape(value) + L"' ";
}

std::wstring WriteBusInformation(const std::wstring& element, std::wstring attributes, const BusAccess& access)
{
    // An empty right means that the element carries none, so its attribute is left out rather than
    // written empty.
    if (!access.read.empty())
        attributes += WriteAttribute(L"fdt:readAccess", access.read);
    if (!access.write.empty())
        attributes += WriteAttribute(L"fdt:writeAccess", access.write);
    return L"<BusInformation xmlns='x-schema:DTMParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml' >\n<" +
           element + L' ' + attributes + L"/>\n</BusInformation>";
}

} // namespace

void CBusInformation::ReadFromXML(const std::wstring& text)
{
    Traced([&] { Parse(text); });
    // Parse raises the flag itself, so it can only be cleared afterwards.
    m_modified = false;
}

xml::Node CBusInformation::GetClonedNode() const
{
    // The node comes from a document parsed out of ToXML's text, so changing it does not touch
    // this object.
    return Traced([&] { return CGlobals::GetXMLLoader().LoadFromString(ToXML()).Root().Clone(); });
}

void CSlaveAddressInfo::Parse(const std::wstring& text)
{
    Traced([&] {
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text);
        const xml::Node element = document.Select(L"//BusInformation/SlaveAddress");
        if (!element)
            return;
        // This is the step that refuses a bad address, and it comes before any member changes, so
        // the old address and rights stay together.
        m_address = ReadAddress(document, L"//BusInformation/SlaveAddress/@slaveAddress");
        m_access = ReadAccess(element);
        m_modified = true;
    });
}

std::wstring CSlaveAddressInfo::ToXML() const
{
    return WriteBusInformation(L"SlaveAddress", WriteAttribute(L"slaveAddress", m_address), m_access);
}

bool CSlaveAddressInfo::IsEqual(const CBusInformation& other) const
{
    // The cast to a reference throws for another protocol's class, and Guard turns that into
    // false.
    return Guard(false, [&] { return dynamic_cast<const CSlaveAddressInfo&>(other).m_address == m_address; });
}

std::unique_ptr<CBusInformation> CSlaveAddressInfo::Clone() const
{
    auto copy = std::make_unique<CSlaveAddressInfo>(*this);
    // A copy counts as modified even when its source does not.
    copy->m_modified = true;
    return copy;
}

void CSlaveAddressInfo::Clear()
{
    m_address.clear();
    m_access = {};
}

std::uint8_t CSlaveAddressInfo::GetSlaveAddress() const
{
    return Traced([&] { return CConversions::to_byte(m_address); });
}

void CSlaveAddressInfo::RequireDigits() const
{
    Traced([&] {
        // The empty text needs its own test, because the search for a non-digit finds nothing in
        // it either.
        if (m_address.empty() || m_address.find_first_not_of(L"0123456789") != m_address.npos)
            throw std::runtime_error("Input format is not valid");
    });
}

void CSlaveAddressInfo::SetSlaveAddress(int address)
{
    const std::wstring text = std::to_wstring(address);
    // The comparison is by text: setting 7 over "7" leaves the flag as it was, while setting 7
    // over "07" raises it.
    if (std::exchange(m_address, text) != text)
        m_modified = true;
}

void CMasterSlaveBusInfo::Parse(const std::wstring& text)
{
    Traced([&] {
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text);
        // Everything is read into a separate object and assigned at the end, so an exception
        // leaves this one untouched. Without a BusInformation element the assignment empties the
        // address, the configuration part and the rights. It also copies the new object's modified
        // flag, which starts as true.
        CMasterSlaveBusInfo parsed;
        if (document.Select(L"//BusInformation")) {
            parsed.m_address = ReadAddress(document, L"//BusInformation/MasterSlaveBus/@busAddress");
            parsed.m_configurationPart = CXMLUtilities::GetNodeValue(
                document, L"//BusInformation/MasterSlaveBus/@busMasterConfigurationPart", true);
            parsed.m_access = ReadAccess(document.Select(L"//BusInformation/MasterSlaveBus"));
        }
        *this = parsed;
    });
}

std::wstring CMasterSlaveBusInfo::ToXML() const
{
    return WriteBusInformation(L"MasterSlaveBus",
                               WriteAttribute(L"busAddress", m_address) +
                                   WriteAttribute(L"busMasterConfigurationPart", m_configurationPart),
                               m_access);
}

bool CMasterSlaveBusInfo::IsEqual(const CBusInformation& other) const
{
    return Guard(false, [&] {
        const auto& bus = dynamic_cast<const CMasterSlaveBusInfo&>(other);
        return bus.m_address == m_address && bus.m_configurationPart == m_configurationPart;
    });
}

std::unique_ptr<CBusInformation> CMasterSlaveBusInfo::Clone() const
{
    auto copy = std::make_unique<CMasterSlaveBusInfo>(*this);
    copy->m_modified = true;
    return copy;
}

void CMasterSlaveBusInfo::Clear()
{
    m_address.clear();
    m_configurationPart.clear();
    m_access = {};
}

std::unique_ptr<CBusInformation> CBusInformationFactory::CreateBusInformation(std::wstring_view protocolId)
{
    if (CStringUtilities::IsEqual(protocolId, kProfibusProtocolId, true))
        return std::make_unique<CMasterSlaveBusInfo>();
    if (CStringUtilities::IsEqual(protocolId, kHartProtocolId, true))
        return std::make_unique<CSlaveAddressInfo>();
    return nullptr;
}
