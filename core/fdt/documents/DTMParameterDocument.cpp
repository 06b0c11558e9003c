/*
 * Keeps a parameter document and refreshes it from the DTM's current state before it is handed
 * out. GetParameters copies the document, then writes the tag, the states, the device type and the
 * channels into it, and lets the callback add its part before the text is taken. The same class
 * also holds documents from outside, which LoadFromXML takes without translation. Bus information
 * passes through in both directions as an element that the bus object itself reads and builds.
 */
#include "core/fdt/documents/DTMParameterDocument.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/fdt/documents/BusInformation.h"
#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/documents/Templates.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Bstr.h"
#include "platform/idl/Dtm.h"

namespace {

// The skeleton already has the nodes that a refresh looks up: the storage and data set states, the
// tag, and DtmDevice as the parent for channels and bus information. The empty device type is a
// placeholder that FillDeviceType replaces.
constexpr wchar_t kDefaultTemplate[] =
    L"<?xml version='1.0' ?>\n"
    L"<FDT xmlns='x-schema:DTMParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'\n"
    L" fdt:storageState='persistent' fdt:dataSetState='default' >\n"
    L"<fdt:DtmDeviceType>\n"
    L"</fdt:DtmDeviceType>\n"
    L"<DtmDevice fdt:tag=''>\n"
    L"</DtmDevice>\n"
    L"</FDT>\n";

// The prefixes that the paths of this file and of the device part's import give the two schemas.
constexpr xml::Prefix kPrefixes[] = {{L"", L"x-schema:DTMParameterSchema.xml"},
                                     {L"fdt", L"x-schema:FDTDataTypesSchema.xml"}};

constexpr wchar_t kTagPath[] = L"//FDT/DtmDevice/@fdt:tag";
constexpr wchar_t kDataSetStatePath[] = L"//FDT/@fdt:dataSetState";

struct ChannelMode {
    long interfaceBit;
    const wchar_t* name;
};
// The bits can be combined: a mask of 5 is 1 + 4 and gives communication and processValue, in the
// order of this table.
constexpr ChannelMode kChannelModes[] = {{1, L"communication"}, {2, L"moduleSlot"}, {4, L"processValue"}};

void RemoveIfPresent(const xml::Node& element)
{
    if (element)
        element.Remove();
}

std::wstring ChannelId(IFdtChannel& channel)
{
    com::Bstr path;
    com::Check(channel.GetChannelPath(path.Put()));
    // Only the last part of the path identifies the channel within the document: "a/b/c" gives
    // "c".
    return CStringUtilities::AfterLastOf(path.Text(), L"/");
}

void FillChannelInformation(const com::Ptr<IFdtChannel>& channel, const xml::Node& reference)
{
    // A channel that does not offer this interface keeps its reference, only without a
    // ChannelInformation child.
    const auto configuration = channel.As<IChannelConfiguration>();
    if (!configuration)
        return;
    // A channel without protocols answers with a failure and no text.
    com::Bstr protocols;
    configuration->GetSupportedProtocolsXML(protocols.Put());
    if (protocols.Text().empty())
        return;
    long mask = 0;
    // The mask is fetched before anything is appended, so a failure here leaves no half-built
    // information element under the reference.
    com::Check(configuration->GetInterfaceMask(&mask));

    const xml::Node information = reference.AppendElement(L"fdt:ChannelInformation");
    const auto supported =
        CGlobals::GetXMLLoader().LoadFromString(protocols.Text(), true).SelectAll(L"//fdt:BusCategory");
    // The list of categories is left out when it would be empty, while the element for the modes
    // is appended even if no bit matches.
    if (!supported.empty()) {
        const xml::Node categories = information.AppendElement(L"fdt:BusCategories");
        for (const xml::Node& protocol : supported) {
            categories.AppendElement(L"fdt:BusCategory")
                .SetAttribute(L"busCategory", CXMLUtilities::GetAttributeValue(protocol, {}, L"busCategory"));
        }
    }
    const xml::Node modes = information.AppendElement(L"fdt:ChannelModes");
    for (const ChannelMode& mode : kChannelModes) {
        if (mask & mode.interfaceBit)
            modes.AppendElement(L"fdt:ChannelMode").SetAttribute(L"channelMode", mode.name);
    }
}

} // namespace

void CDTMParameterDocumentImpl::Initialize()
{
    LoadTemplate(kDefaultTemplate);
}

void CDTMParameterDocumentImpl::LoadTemplate(const std::wstring& text)
{
    // As the old document goes first, a failed load leaves this object empty instead of with the
    // previous contents.
    m_document = {};
    m_document = Traced([&] { return LoadTranslated(text); });
}

void CDTMParameterDocumentImpl::LoadTemplateFromFile(const std::filesystem::path& file)
{
    m_document = {};
    m_document = Traced([&] { return LoadTranslatedFile(file); });
}

void CDTMParameterDocumentImpl::LoadFromXML(const std::wstring& text)
{
    m_document = {};
    // The paths used here spell the names with fixed prefixes, and the mapping makes them match a
    // document that chose others for the same schemas.
    m_document = Traced([&] { return CGlobals::GetXMLLoader().LoadFromString(text).WithPrefixes(kPrefixes); });
}

std::wstring CDTMParameterDocumentImpl::GetParameters(const Owner& owner)
{
    Log(LogLevel::LibraryTrace, {});
    // Without this check there would be no text to make the fresh copy from; Initialize or one of
    // the loads has to come first.
    if (!m_document)
        throw CBaseException(ErrorCode::NotInitialized);
    return Traced([&] {
        // A document may keep every node that was ever removed from it, so each refresh works on a fresh copy.
        m_document = CGlobals::GetXMLLoader().LoadFromString(GetXML());
        SetTag(owner.callback.Callback_GetTag());
        CXMLUtilities::SetNodeValue(m_document, L"//FDT/@fdt:storageState",
                                    owner.hasUnsavedChanges ? L"transient" : L"persistent");
        SetDataSetState(owner.status.GetDataSetState());
        FillDeviceType(owner.deviceType);
        FillChannels(owner.channels);
        // The attribute is written for frames from FDT 1.2.1 on; for older ones this refresh
        // leaves it alone.
        if (owner.status.GetFdtVersion() >= FdtVersion::Fdt121)
            SetModifiedInDevice(owner.status.IsModifiedInDevice());
        // The callback comes last so that it finds the document filled in and can still change it,
        // and the text is taken after it so that its changes are included.
        owner.callback.Callback_GetParameters(*this);
        return GetXML();
    });
}

void CDTMParameterDocumentImpl::FillDeviceType(const CDeviceType& deviceType)
{
    RemoveIfPresent(m_document.Select(L"//fdt:DtmDeviceType"));
    // The device type goes in as a clone and becomes the first child of FDT. The previous one is
    // removed beforehand, so refreshing does not pile up copies.
    m_document.Select(L"//FDT").Prepend(deviceType.GetNode());
}

void CDTMParameterDocumentImpl::FillChannels(const std::vector<com::Ptr<IFdtChannel>>& channels)
{
    // The list under DtmDevice is rebuilt from the channels on each refresh, so a channel that has
    // gone away does not linger.
    RemoveIfPresent(m_document.Select(L"//DtmDevice/fdt:ChannelReferences"));
    const xml::Node topology = m_document.Select(L"//InternalTopology");
    xml::Node references;
    for (const com::Ptr<IFdtChannel>& channel : channels) {
        if (!channel)
            continue;
        const std::wstring id = ChannelId(*channel);
        // In a document with an internal topology, a channel that is already referenced somewhere
        // is not listed again. Without a topology this test is skipped and each channel is listed.
        if (topology && m_document.SelectWhere(L"//fdt:ChannelReference", L"idref", id))
            continue;
        // The container is made for the first channel that needs it, so no empty list is written.
        // At the front of DtmDevice it stands ahead of the bus information, the order that
        // SetBusInformation keeps too.
        if (!references)
            references = m_document.Select(L"//DtmDevice").Prepend(m_document.CreateElement(L"fdt:ChannelReferences"));
        FillChannelInformation(channel, references.AppendElement(L"fdt:ChannelReference").SetAttribute(L"idref", id));
    }
}

std::wstring CDTMParameterDocumentImpl::GetTag() const
{
    return CXMLUtilities::GetNodeValue(m_document, kTagPath);
}

bool CDTMParameterDocumentImpl::HasTag() const
{
    // This tells a tag that is present but empty from a missing one, which GetTag cannot.
    return CXMLUtilities::NodeExists(m_document, kTagPath);
}

void CDTMParameterDocumentImpl::SetTag(const std::wstring& tag)
{
    CXMLUtilities::SetNodeValue(m_document, kTagPath, tag);
}

DataSetState CDTMParameterDocumentImpl::GetDataSetState() const
{
    return CFdtEnumTexts::TextToDataSetState(CXMLUtilities::GetNodeValue(m_document, kDataSetStatePath));
}

void CDTMParameterDocumentImpl::SetDataSetState(DataSetState state)
{
    CXMLUtilities::SetNodeValue(m_document, kDataSetStatePath, CFdtEnumTexts::DataSetStateToText(state));
}

bool CDTMParameterDocumentImpl::GetModifiedInDevice() const
{
    return CConversions::to_bool(CXMLUtilities::GetNodeValue(m_document, L"//FDT/@fdt:modifiedInDevice"));
}

void CDTMParameterDocumentImpl::SetModifiedInDevice(bool modified)
{
    // The built-in template does not contain this attribute, so the element and the attribute name
    // are given separately instead of a path to an existing node.
    CXMLUtilities::SetAttributeValue(m_document, L"//FDT", L"fdt:modifiedInDevice", CConversions::to_string(modified));
}

void CDTMParameterDocumentImpl::GetBusInformation(CBusInformation& bus) const
{
    // The bus object gets the whole text and finds its own element in it. What happens to its old
    // address when there is none depends on its class.
    bus.Parse(GetXML());
}

void CDTMParameterDocumentImpl::SetBusInformation(const CBusInformation& bus)
{
    // The new element is built before the old one is removed, so an exception while building it
    // leaves the document as it was.
    const xml::Node element = bus.GetClonedNode();
    RemoveIfPresent(m_document.Select(L"//BusInformation"));
    CXMLUtilities::InsertNodeInOrder(m_document.Select(L"//DtmDevice"), element, {L"fdt:ChannelReferences"});
}
