// The identity and the parameters of a channel. ChannelServices.cpp has what it does for child DTMs.

#include "core/communication/channel/Channel.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/fdt/dtm/DTMBase.h"
#include "core/fdt/persistence/PersistenceManager.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

// The tag and id here are placeholders. Filled overwrites both in each copy it gives out, but the
// text CHANNEL_TAG is also what gets stored as the tag when a channel with this document receives
// its id, and it stays until another tag is set. The document has no attribute for protection or
// the frame's tag, so PropertiesOf finds neither in it.
constexpr std::wstring_view kBasicChannel =
    L"<?xml version='1.0'?>"
    L"<FDT xmlns='x-schema:FDTBasicChannelParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>"
    L"\t<FDTChannelType>\t\t<fdt:VersionInformation name='' />\t</FDTChannelType>"
    L"\t<FDTBasicChannel fdt:tag='CHANNEL_TAG' fdt:id='CHANNEL_ID' /></FDT>";

// Ties a value's place in a channel document to the name under which the parameter block keeps it:
// `path` selects the attribute, `name` becomes the last part of the key from PropertyKey.
struct Property {
    std::wstring_view name;
    std::wstring_view path;
};

// The `*` accepts any element directly below FDT, so the same paths serve channel documents whose
// channel element has another name than FDTBasicChannel.
constexpr std::wstring_view kIdPath = L"/FDT/*/@fdt:id";
constexpr Property kTag{L"tag", L"/FDT/*/@fdt:tag"};
constexpr Property kProtection{L"protectedByChannelAssignment", L"/FDT/*/@protectedByChannelAssignment"};
constexpr Property kFrameTag{L"frameApplicationTag", L"//@frameApplicationTag"};

// Puts the error code into the low 16 bits of a failure HRESULT, so only codes that fit a WORD
// arrive unchanged.
constexpr HRESULT ResultOf(ErrorCode code)
{
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, static_cast<WORD>(code));
}

// Each channel document passes through here, whether given at construction, by SetParameterXML or
// by the frame, so the ban on a slash in the tag holds for all of them. Only TakeParameters asks
// for validation as well.
xml::Document LoadChannelParameters(std::wstring_view text, bool validate = false)
{
    xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text, validate);
    const std::wstring tag = CXMLUtilities::GetNodeValue(document, kTag.path);
    if (CStringUtilities::Contains(tag, L"/"))
        throw CBaseException(ErrorCode::InvalidTagCharacter, tag);
    return document;
}

} // namespace

// For `protection` and `frameTag`, empty means that there is nothing to store and an earlier value
// stays. An empty `tag` is stored like any other.
struct CChannel::Properties {
    std::wstring tag;
    std::wstring protection;
    std::wstring frameTag;
};

CChannel::Properties CChannel::PropertiesOf(const xml::Document& document)
{
    const auto read = [&](const Property& property) { return CXMLUtilities::GetNodeValue(document, property.path); };
    return {.tag = read(kTag), .protection = read(kProtection), .frameTag = read(kFrameTag)};
}

// Every DTM makes its channels from the same few texts, and so each text is read only once.
CChannel::Properties CChannel::PropertiesOf(std::wstring_view parameters)
{
    // The map is shared by all channels in the process, hence the mutex, while a channel itself
    // belongs to one thread. Entries are never dropped, which suits a few fixed texts but not
    // documents that differ with each call; those go through the overload for a loaded document.
    static std::mutex mutex;
    static std::map<std::wstring, Properties, std::less<>> read;
    const std::scoped_lock lock(mutex);
    if (const auto found = read.find(parameters); found != read.end())
        return found->second;
    // The inner call takes a document and so picks the other overload, which doesn't lock the
    // mutex again. If loading throws, nothing is added, and the same text is read and refused anew
    // next time.
    return read.emplace(parameters, PropertiesOf(LoadChannelParameters(parameters))).first->second;
}

com::Ptr<IFdtChannel> CChannel::Create(long interfaceMask, CDTMBase& dtm)
{
    return Create(interfaceMask, dtm, kBasicChannel);
}

com::Ptr<IFdtChannel> CChannel::Create(long interfaceMask, CDTMBase& dtm, std::wstring_view parameters)
{
    // The DTM itself serves as status, frame and container. Both handlers stay null, so requests
    // to the bus fail in Communication, and the channel answers for its parameters alone.
    return com::Make<CChannel>(interfaceMask, Owner{dtm, dtm, dtm, dtm.GetPersistenceManager()}, parameters);
}

CChannel::CChannel(long interfaceMask, const Owner& owner) : CChannel(interfaceMask, owner, kBasicChannel) {}

// Until the channel has its id, nothing is stored from them.
CChannel::CChannel(long interfaceMask, const Owner& owner, std::wstring_view parameters)
    : m_mask(interfaceMask), m_owner(owner), m_givenParameters(parameters)
{
    // Only the exception matters here, as it stops the construction. The result stays in the
    // shared map, where SetChannelId finds it without reading the text again.
    PropertiesOf(m_givenParameters); // refuses them now
}

IUnknown* CChannel::FindInterface(REFIID iid)
{
    // The mask decides which interfaces the object admits to having. With mask 1 it offers both
    // groups, with 2 only the communication group, with 4 neither. The mask is const, so a query
    // gets the same answer during the object's whole life, as COM demands.
    const bool forTopology = iid == __uuidof(IFdtChannelSubTopology) || iid == __uuidof(IFdtChannelSubTopology2) ||
                             iid == __uuidof(IFdtChannelScan);
    const bool forCommunication = iid == __uuidof(IFdtCommunication) || iid == __uuidof(IFdtFunctionBlockData);
    if ((forTopology && !(m_mask & kTopology)) || (forCommunication && !(m_mask & (kTopology | kCommunication))))
        return nullptr;
    return Object::FindInterface(iid);
}

STDMETHODIMP CChannel::SetParameterXML(BSTR document)
{
    // The keys in the parameter block contain the id, so without one there is no place to store
    // anything.
    if (m_id.empty())
        return ResultOf(ErrorCode::NotInitialized);

    // Asked in a Run of its own, so that a protected channel gets its own error code and not the
    // InvalidXml that stands for every failure below.
    bool isProtected = false;
    Run({}, [&] { isProtected = IsProtected(); });
    if (isProtected)
        return ResultOf(ErrorCode::ChannelProtected);

    const bool taken = Run({}, [&] {
        const xml::Document parameters = LoadChannelParameters(com::Text(document));
        // Storing comes first: if it throws, the channel keeps its former document. The id inside
        // the new document is not compared with the channel's, because Filled writes the right one
        // over it.
        StoreChannelProperties(PropertiesOf(parameters));
        m_parameters = parameters;
    });
    return taken ? S_OK : ResultOf(ErrorCode::InvalidXml);
}

STDMETHODIMP CChannel::GetParameterXML(BSTR* document)
{
    // A null pointer passes this test on purpose and gets its E_POINTER from Answer.
    if (document && m_id.empty()) {
        *document = nullptr;
        return ResultOf(ErrorCode::NotInitialized);
    }
    return Answer({}, document, [&] { return Filled(Parameters()); });
}

STDMETHODIMP CChannel::IsChannelProtected(VARIANT_BOOL* result)
{
    return Answer({}, result, [&] { return IsProtected(); });
}

STDMETHODIMP CChannel::GetInterfaceMask(long* mask)
{
    if (!mask)
        return E_POINTER;
    *mask = m_mask;
    return S_OK;
}

STDMETHODIMP CChannel::GetChannelId(BSTR* channelId)
{
    return Answer({}, channelId, [&] { return m_id; });
}

STDMETHODIMP CChannel::SetChannelId(BSTR channelId)
{
    Run({}, [&] {
        const std::wstring id = com::Text(channelId);
        // The first id is final. Setting "A" twice is silent, "B" after "A" is logged and ignored,
        // and an empty id on a new channel equals the empty m_id and changes nothing. The caller
        // sees S_OK in each case.
        if (id == m_id)
            return;
        if (!m_id.empty())
            return Log(LogLevel::Warning, L"Channel ID ignored. Already set!", id, m_owner.status.GetTag());
        // Must precede the storing, since PropertyKey builds the keys from m_id.
        m_id = id;
        StoreChannelProperties(PropertiesOf(m_givenParameters));
    });
    return S_OK;
}

STDMETHODIMP CChannel::GetChannelTag(BSTR* tag)
{
    return Answer({}, tag,
                  [&] { return m_owner.persistence.GetParameterBlock().Get(PropertyKey(kTag.name)).ToText(); });
}

STDMETHODIMP CChannel::SetChannelTag(BSTR tag)
{
    // Changes the parameter block alone. Documents show the new tag because Filled fetches it from
    // there each time.
    Run({}, [&] { SetProperty(kTag.name, com::Text(tag)); });
    return S_OK;
}

STDMETHODIMP CChannel::GetSupportedProtocolsXML(BSTR* document)
{
    // Having no protocol is an error here, whereas GetSupportedProtocols answers S_OK with an
    // empty text for it.
    if (document && m_protocols.empty()) {
        *document = nullptr;
        return ResultOf(ErrorCode::NotInitialized);
    }
    return Answer({}, document, [&] { return ProtocolsDocument(); });
}

STDMETHODIMP CChannel::AddSupportedProtocol(BSTR protocolId, BSTR protocolName)
{
    Run({}, [&] { m_protocols.push_back({com::Text(protocolId), com::Text(protocolName)}); });
    return S_OK;
}

STDMETHODIMP CChannel::GetChannelPath(BSTR* result)
{
    return Answer(FdtFunction::FdtChannel, result, [&] {
        const std::wstring systemTag = m_owner.status.GetSystemTag();
        // The system tag "Net/Dtm" and the id "CH1" give "Net/Dtm/CH1", and so does "Net/Dtm/", as
        // the slash is added only where it is missing.
        return systemTag + (systemTag.ends_with(L'/') ? L"" : L"/") + m_id;
    });
}

STDMETHODIMP CChannel::GetChannelParameters(BSTR, BSTR protocolId, BSTR* result)
{
    return Answer(FdtFunction::FdtChannel, result, [&] {
        const std::wstring protocol = com::Text(protocolId);
        // The topology handler has the first word, and an empty text from it means that the
        // channel answers. The protocol is checked only then, so a handler can also answer for
        // protocols that were never added.
        if (m_owner.topology) {
            if (std::wstring text = m_owner.topology->GetChannelParameters(m_id, protocol); !text.empty())
                return text;
        }
        if (SupportsProtocol(protocol))
            return Filled(Parameters());

        Log(LogLevel::Warning, L"Protocol is not supported. Did you forget to call AddSupportedProtocol()?", protocol,
            m_owner.status.GetTag());
        // A fresh document is loaded because Filled writes into the one it gets, and because the
        // channel's own parameters are not to be shown for this protocol.
        return Filled(LoadChannelParameters(kBasicChannel));
    });
}

STDMETHODIMP CChannel::SetChannelParameters(BSTR, BSTR protocolId, BSTR document, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    const bool taken =
        Run(FdtFunction::FdtChannel, [&] { TakeParameters(com::Text(protocolId), com::Text(document)); });
    // In a second Run, since telling the frame can throw too and no exception may leave a COM
    // method. The refusal shows in `result`, while the call still answers S_OK.
    if (!taken)
        Run({}, [&] { m_owner.frame.SignalError(L"SetChannelParameters failed!"); });
    *result = com::ToVariantBool(taken);
    return S_OK;
}

void CChannel::TakeParameters(const std::wstring& protocolId, const std::wstring& text) const
{
    // Held until the method returns, so the checks and the storing happen under one lock of the
    // data set.
    const CDataSetLock lock(m_owner.persistence);
    if (!lock)
        throw CBaseException(ErrorCode::CannotLockDataSet);

    // All the checks that can refuse the document come before the first write to the parameter
    // block. Of the document only the tag, the protection and the frame's tag are kept;
    // m_parameters stays as it was, and a topology handler gets the full text.
    const xml::Document document = LoadChannelParameters(text, true);
    if (CXMLUtilities::GetNodeValue(document, kIdPath) != m_id)
        throw CBaseException(ErrorCode::InvalidXml, text);
    if (m_owner.topology && !m_owner.topology->SetChannelParameters(m_id, protocolId, text))
        throw CBaseException(ErrorCode::ChannelParametersNotAccepted, m_id);
    RequireProtocol(protocolId);

    StoreChannelProperties(PropertiesOf(document));
    m_owner.frame.SignalSaveRequest();
}

// The one place where exceptions end: each is logged and becomes false. The state check is inside
// the try, so a function that the state forbids fails like a throwing body. `where` defaults to
// the caller's position, and Answer passes its own caller's on, so that the log points to the COM
// method.
bool CChannel::Run(std::optional<FdtFunction> function, const std::function<void()>& body, Where where) const
{
    try {
        if (function)
            m_owner.status.VerifyCondition(*function);
        body();
        return true;
    } catch (...) {
        LogCurrentException(m_owner.status.GetTag(), where);
        return false;
    }
}

HRESULT CChannel::Answer(std::optional<FdtFunction> function, VARIANT_BOOL* result, const std::function<bool()>& body,
                         Where where) const
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // The result was set to false beforehand, and it changes only once the body has returned, so a
    // failure at any point leaves a valid answer.
    const auto answer = [&] { *result = com::ToVariantBool(body()); };
    Run(function, answer, where);
    return S_OK;
}

HRESULT CChannel::Answer(std::optional<FdtFunction> function, BSTR* result, const std::function<std::wstring()>& body,
                         Where where) const
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // Detach hands the string to the caller, who must free it, as COM requires of out parameters.
    // If the body throws, the null set above remains.
    const auto answer = [&] { *result = com::Bstr(body()).Detach(); };
    Run(function, answer, where);
    return S_OK;
}

HRESULT CChannel::Refuse(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return S_OK;
}

std::wstring CChannel::PropertyKey(std::wstring_view name) const
{
    // For the id "CH1" and the tag this gives "ChannelProperty::CH1::tag". Projects hold these
    // keys, so another format would no longer find the values already saved.
    return L"ChannelProperty::" + m_id + L"::" + std::wstring(name);
}

// A value that is missing and one that can't be turned into text look the same to callers: neither
// is an error.
std::optional<std::wstring> CChannel::FindProperty(std::wstring_view name) const
{
    const std::optional<com::Variant> value = m_owner.persistence.GetParameterBlock().Find(PropertyKey(name));
    if (!value)
        return {};
    try {
        return value->ToText();
    } catch (const std::runtime_error&) {
        return {};
    }
}

void CChannel::SetProperty(std::wstring_view name, const std::wstring& value) const
{
    m_owner.persistence.GetParameterBlock().Set(PropertyKey(name), com::Variant(value));
}

// All or nothing.
void CChannel::StoreChannelProperties(const Properties& properties) const
{
    if (m_mask & kProcess) {
        // Only a channel that can be assigned keeps these two, and an attribute that is absent
        // doesn't erase a stored value. Going through bool and back stores one spelling of the
        // flag, whichever the document used.
        if (!properties.protection.empty())
            SetProperty(kProtection.name, CConversions::to_string(CConversions::to_bool(properties.protection)));
        if (!properties.frameTag.empty())
            SetProperty(kFrameTag.name, properties.frameTag);
    }
    SetProperty(kTag.name, properties.tag);
}

// Read when they are first asked for, which the frame does for few channels.
const xml::Document& CChannel::Parameters() const
{
    // After SetParameterXML the document is already there, and the given text is not read any
    // more.
    if (!m_parameters)
        m_parameters = LoadChannelParameters(m_givenParameters);
    return m_parameters;
}

// Writes the id and the stored properties into the attributes that the document has for them.
std::wstring CChannel::Filled(const xml::Document& document) const
{
    // Writes into the caller's document itself, despite the const reference. That does no harm to
    // m_parameters, since each later call overwrites the same attributes with the values of that
    // moment.
    CXMLUtilities::SetNodeValue(document, kIdPath, m_id);
    CXMLUtilities::SetNodeValue(document, kTag.path,
                                m_owner.persistence.GetParameterBlock().Get(PropertyKey(kTag.name)).ToText());
    if (m_mask & kProcess) {
        for (const Property& property : {kProtection, kFrameTag}) {
            // A property that was never stored leaves the attribute as the document has it.
            if (const auto value = FindProperty(property.name))
                CXMLUtilities::SetNodeValue(document, property.path, *value);
        }
    }
    return document.Xml();
}

bool CChannel::IsProtected() const
{
    return (m_mask & kProcess) && CConversions::to_bool(FindProperty(kProtection.name).value_or(L""));
}

bool CChannel::SupportsProtocol(const std::wstring& protocolId) const
{
    return std::ranges::any_of(m_protocols, [&](const Protocol& protocol) {
        return CStringUtilities::IsEqual(protocol.id, protocolId, true);
    });
}

void CChannel::RequireProtocol(const std::wstring& protocolId) const
{
    if (!SupportsProtocol(protocolId))
        throw CBaseException(ErrorCode::ProtocolNotSupported, protocolId);
}

// Empty without a protocol. A document that the frame's schemas refuse is logged and still given.
std::wstring CChannel::ProtocolsDocument() const
{
    if (m_protocols.empty())
        return {};

    std::wstring text = L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMProtocolsSchema.xml' "
                        L"xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><fdt:BusCategories>";
    for (const Protocol& protocol : m_protocols) {
        // Ids and names come from the caller of AddSupportedProtocol, so they are escaped; a quote
        // in a name would otherwise end the attribute. Protocols appear in the order in which they
        // were added, repeated ones included.
        text += L"<fdt:BusCategory busCategory='" + xml::Escape(protocol.id) + L"' busCategoryName='" +
                xml::Escape(protocol.name) +
                L"'><fdt:CommunicationTypeEntry communicationType='supported'/></fdt:BusCategory>";
    }
    text += L"</fdt:BusCategories></FDT>";
    CGlobals::GetXMLLoader().IsValid(L"CChannel::GetSupportedProtocolsXML", text);
    return text;
}
