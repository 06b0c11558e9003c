/*
 * Answers a DTM's communication requests out of device functions. Connect, exchange and disconnect
 * requests are parsed by Read, recorded, and put through Handle, which applies the Handling set in
 * the options. An answer becomes an event: Deliver runs it at once or queues it by due time, and a
 * window message or the timer makes DeliverDueEvents run it. Connections are kept by their
 * reference, and EndConnection drops the queued and held answers that carry it. A call to a sink
 * can let new requests in, so shared state is put in order before such a call.
 */
#include "tools/frame/HartChannel.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"
#include "tools/positioner/Positioner.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <stdexcept>
#include <utility>

namespace frame {
namespace {

using Handling = HartChannel::Handling;
using positioner::Bytes;
using positioner::Reply;

// Both the id that ConnectRequest accepts, compared without regard to case, and the one that
// GetSupportedProtocols reports.
constexpr wchar_t kHartProtocol[] = L"036D1498-387B-11D4-86E1-00E0987270B9";
// Posted by Deliver to the channel's own window. Windows leaves the range from WM_APP on to
// applications.
constexpr UINT kEventsDue = WM_APP;

// Goes to the DTM beside the connect response, and only through OnConnectResponse2.
constexpr wchar_t kParentInformation[] =
    L"<?xml version='1.0'?><FDT xmlns='x-schema:FDTConnectResponseSchema.xml' "
    L"xmlns:info='x-schema:DTMInformationSchema.xml'>"
    L"<ParentVersion><info:FDTVersion major='1' minor='2' release='1' build='0'/></ParentVersion></FDT>";

// Two upper-case digits for each byte, so that leading zeros stay: the bytes 5, 0, 13 give
// "05000D".
std::string ToHex(const Bytes& bytes)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    return text;
}

// The inverse of ToHex, in either case; an empty text gives no bytes. The digits are checked first
// because stoul alone would also take blanks, signs and a "0x" prefix.
Bytes FromHex(const std::wstring& text)
{
    if (text.size() % 2 != 0 || text.find_first_not_of(L"0123456789ABCDEFabcdef") != text.npos)
        throw std::invalid_argument("Not a byte array");
    Bytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The leading blank lets calls be strung together right behind an element's name.
std::wstring Attribute(const std::wstring& name, const std::wstring& value)
{
    return L" " + name + L"='" + xml::Escape(value) + L"'";
}

// Takes std::uint8_t values too, which promote to int and so are written as numbers: command 48
// gives '48', not a character.
std::wstring Attribute(const std::wstring& name, int value)
{
    return Attribute(name, std::to_wstring(value));
}

std::wstring Document(const std::wstring& content)
{
    return L"<?xml version='1.0'?><FDT xmlns='x-schema:FDTHARTCommunicationSchema.xml' "
           L"xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>" +
           content + L"</FDT>";
}

// A reply without data gets no CommunicationData element at all. The status goes into
// CommunicationStatus or CommandResponse, depending on the kind of the reply.
std::wstring ExchangeResponse(const HartRequest& request, const std::wstring& reference)
{
    const Reply& reply = request.reply;
    std::wstring text = L"<DataExchangeResponse" + Attribute(L"commandNumber", request.command) +
                        Attribute(L"communicationReference", reference) + L">";
    if (!reply.data.empty()) {
        const std::string hex = ToHex(reply.data);
        text += L"<fdt:CommunicationData" + Attribute(L"byteArray", std::wstring(hex.begin(), hex.end())) + L"/>";
    }
    return Document(text + L"<Status" + Attribute(L"deviceStatus", reply.deviceStatus) + L">" +
                    (reply.kind == Reply::Kind::CommunicationStatus ? L"<CommunicationStatus" : L"<CommandResponse") +
                    Attribute(L"value", reply.status) + L"/></Status></DataExchangeResponse>");
}

// Counts both directions: a request without data and a reply with 12 bytes make 2 * 14 + 2 + 0 +
// 12 = 42 bytes, or 42 * 11 * 1000 / 1200 = 385 ms. It multiplies before it divides, as whole
// numbers would otherwise lose the fraction early.
std::chrono::milliseconds TimeOnTheLine(const HartRequest& request)
{
    constexpr std::size_t kFrameBytes = 14; // five preambles, delimiter, long address, command, count and checksum
    constexpr std::size_t kStatusBytes = 2;
    constexpr std::size_t kBitsPerByte = 11;
    constexpr std::size_t kBitsPerSecond = 1200;
    const std::size_t bytes = 2 * kFrameBytes + kStatusBytes + request.data.size() + request.reply.data.size();
    return std::chrono::milliseconds(bytes * kBitsPerByte * 1000 / kBitsPerSecond);
}

// The body of a request: `serve` runs unless the handling says that there is to be no answer.
HRESULT Handle(Handling handling, VARIANT_BOOL* result, const std::function<void()>& serve)
{
    // The caller's result stays untouched here, as the call itself fails.
    if (handling == Handling::Fail)
        return E_FAIL;
    // With Ignore the request is accepted below, but nothing is set going. For CommunicationError
    // it is `serve` that picks the error document. If events are delivered inside the call, the
    // DTM has its answer before this request returns.
    if (handling == Handling::Serve || handling == Handling::CommunicationError)
        serve();
    *result = com::ToVariantBool(handling != Handling::Refuse);
    return S_OK;
}

// The call succeeds and its result says no, which is different from a failing HRESULT.
HRESULT Refuse(VARIANT_BOOL* result)
{
    *result = VARIANT_FALSE;
    return S_OK;
}

} // namespace

std::string HartRequest::Text() const
{
    switch (kind) {
    case Kind::Connect:
        return "connect";
    case Kind::Disconnect:
        return "disconnect";
    case Kind::Abort:
        return "abort";
    default:
        return std::to_string(command) + (data.empty() ? "" : " " + ToHex(data));
    }
}

// Wraps the positioner as a Device, so that the rest of the channel deals with functions alone.
// The function holds a reference and does not keep the positioner alive.
HartChannel::HartChannel(positioner::Positioner& positioner)
    : HartChannel([&positioner](std::uint8_t command, std::span<const std::uint8_t> request) {
          return positioner.Exchange(command, request);
      })
{}

void HartChannel::AddDevice(std::uint8_t address, positioner::Positioner& positioner)
{
    AddDevice(address, [&positioner](std::uint8_t command, std::span<const std::uint8_t> request) {
        return positioner.Exchange(command, request);
    });
}

// The timer is built on the window, so m_window has to be declared before m_timer. Being the last
// members, both are destroyed before the queue that their callbacks work on.
HartChannel::HartChannel(Device device)
    : m_device(std::move(device)), m_window([this](const win::Message& message) -> win::Answer {
          if (message.id != kEventsDue)
              return {};
          DeliverDueEvents();
          return 0;
      }),
      m_timer(m_window, [this] { DeliverDueEvents(); })
{}

// The map is ordered by reference, so an address has to be searched for.
bool HartChannel::IsConnected(std::uint8_t address) const
{
    return std::ranges::any_of(m_connections,
                               [&](const auto& connection) { return connection.second.address == address; });
}

void HartChannel::AbortConnection()
{
    // Starts from the front each time, because OnAbort can let in calls that change the map, and
    // no iterator would be sure to survive that.
    while (!m_connections.empty())
        AbortConnection(m_connections.begin()->first);
}

void HartChannel::ReleaseConnectAnswers()
{
    // The list is emptied before the first delivery, since an event that runs at once can let in a
    // connect request that adds to it. The delays count from now.
    for (auto& [delay, pending] : std::exchange(m_heldConnectAnswers, {}))
        Deliver(std::move(pending.event), delay, std::move(pending.reference));
}

void HartChannel::AbortConnection(std::wstring reference)
{
    const auto connection = m_connections.find(reference);
    if (connection == m_connections.end())
        return;
    // The copy keeps the sink usable after EndConnection has erased the entry. The connection ends
    // first, so a DTM that calls back from OnAbort finds it closed.
    const com::Ptr<IFdtCommunicationEvents> sink = connection->second.sink;
    EndConnection(reference);
    sink->OnAbort(com::Bstr(reference));
}

std::vector<std::string> HartChannel::Traffic() const
{
    std::vector<std::string> texts;
    for (const HartRequest& request : m_requests)
        texts.push_back(request.Text());
    return texts;
}

std::vector<std::string> HartChannel::TrafficByAddress() const
{
    std::vector<std::string> texts;
    // A question mark stands for a request that named no open connection.
    for (const HartRequest& request : m_requests)
        texts.push_back((request.address ? std::to_string(*request.address) : "?") + " " + request.Text());
    return texts;
}

std::vector<std::string> HartChannel::TakeTraffic()
{
    std::vector<std::string> texts = Traffic();
    m_requests.clear();
    return texts;
}

// The DTM ends the connection itself, so OnAbort is not called. An unknown reference changes
// nothing, but the request is still recorded, without an address.
STDMETHODIMP HartChannel::Abort(BSTR document)
{
    return com::Guard([&] {
        HartRequest request{HartRequest::Kind::Abort, com::Text(document)};
        if (const auto connection = CurrentConnection(Read(document, L"Abort")); connection != m_connections.end()) {
            request.address = connection->second.address;
            EndConnection(connection->first);
        }
        Record(request);
    });
}

STDMETHODIMP HartChannel::ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId,
                                         BSTR document, VARIANT_BOOL* result)
{
    return com::Guard([&] {
        HartRequest request{HartRequest::Kind::Connect, com::Text(document)};
        const xml::Node element = Read(document, L"ConnectRequest");
        // wcstoul gives 0 for a text without digits, where stoul would throw.
        request.address = static_cast<std::uint8_t>(
            std::wcstoul(element.Select(L"ShortAddress").AttributeOr(L"shortAddress").c_str(), nullptr, 10));
        // Comes before the checks, so that refused requests show in the traffic as well.
        Record(request);
        // These are refused whatever options.connect says.
        if (!callBack || _wcsicmp(com::Text(protocolId).c_str(), kHartProtocol) != 0)
            return Refuse(result);
        return Handle(options.connect, result, [&] { Connect(callBack, com::Text(invokeId), element); });
    });
}

STDMETHODIMP HartChannel::DisconnectRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result)
{
    return com::Guard([&] {
        HartRequest request{HartRequest::Kind::Disconnect, com::Text(document)};
        const auto connection = CurrentConnection(Read(document, L"DisconnectRequest"));
        if (connection != m_connections.end())
            request.address = connection->second.address;
        Record(request);
        if (connection == m_connections.end())
            return Refuse(result);

        // Sink and reference are copied because EndConnection erases the entry they come from.
        // With CommunicationError the DTM is told "busy" and the connection stays open.
        return Handle(options.disconnect, result, [&] {
            const com::Ptr<IFdtCommunicationEvents> sink = connection->second.sink;
            const std::wstring reference = connection->first;
            std::wstring response = ErrorDocument(L"busy", connection->second.tag);
            if (options.disconnect == Handling::Serve) {
                response = Document(L"<DisconnectResponse" + Attribute(L"communicationReference", reference) + L"/>");
                EndConnection(reference);
            }
            // Carries no reference, so the answer is not lost with the connection whose end it
            // reports.
            Deliver(
                [=, this, id = com::Text(invokeId)] { sink->OnDisconnectResponse(com::Bstr(id), Outgoing(response)); });
        });
    });
}

STDMETHODIMP HartChannel::TransactionRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result)
{
    return com::Guard([&] {
        const xml::Node element = Read(document, L"DataExchangeRequest");
        HartRequest request{HartRequest::Kind::Exchange, com::Text(document)};
        // Throws when there is no command number, before anything is recorded.
        request.command = static_cast<std::uint8_t>(std::stoul(element.AttributeOr(L"commandNumber")));
        for (const xml::Node& data : element.Children())
            request.data = FromHex(data.AttributeOr(L"byteArray"));

        const auto connection = CurrentConnection(element);
        const bool current = connection != m_connections.end();
        const std::wstring reference = current ? connection->first : L"";
        if (current)
            request.address = connection->second.address;
        // Without an open connection the request is refused, whatever options.exchange says.
        const Handling handling = current ? options.exchange : Handling::Refuse;
        // The device is asked right away, and just the answer is delayed. Under the other
        // handlings it never sees the command. This precedes Record so that the reply is recorded
        // too.
        if (handling == Handling::Serve)
            request.reply = Exchange(*request.address, request.command, request.data);
        Record(request);
        return Handle(handling, result, [&] { Respond(com::Text(invokeId), reference, request); });
    });
}

STDMETHODIMP HartChannel::GetSupportedProtocols(BSTR* result)
{
    // Detach passes the string to the caller, who has to free it under the rules of COM.
    return com::Guard([&] {
        *result =
            com::Bstr(L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMProtocolsSchema.xml' "
                      L"xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><fdt:BusCategories><fdt:BusCategory" +
                      Attribute(L"busCategory", kHartProtocol) + L" busCategoryName='HART'/></fdt:BusCategories></FDT>")
                .Detach();
    });
}

// Sequences are not offered: this and the next two methods refuse them all.
STDMETHODIMP HartChannel::SequenceBegin(BSTR, VARIANT_BOOL* result)
{
    return Refuse(result);
}

STDMETHODIMP HartChannel::SequenceStart(BSTR, VARIANT_BOOL* result)
{
    return Refuse(result);
}

STDMETHODIMP HartChannel::SequenceEnd(BSTR, VARIANT_BOOL* result)
{
    return Refuse(result);
}

// A device added at an address goes before the main one. With the main device placed at 0 and
// another added at 5, address 5 reaches the other, 0 the main one, and 7 gets silence. Unplaced,
// the main device would answer at 7 too.
Reply HartChannel::Exchange(std::uint8_t address, std::uint8_t command, std::span<const std::uint8_t> request)
{
    if (const auto other = m_others.find(address); other != m_others.end())
        return other->second(command, request);
    if (!m_placedAt || *m_placedAt == address)
        return m_device(command, request);
    return {.kind = Reply::Kind::Silence};
}

// Looks among the root's direct children and takes the first of that name; a document without it
// is an invalid argument. Each call loads m_document anew.
xml::Node HartChannel::Read(BSTR document, const wchar_t* request)
{
    m_document.Load(com::Text(document));
    for (const xml::Node& element : m_document.Root().Children()) {
        if (element.BaseName() == request)
            return element;
    }
    throw com::Error(E_INVALIDARG);
}

void HartChannel::Record(HartRequest request)
{
    // With recording off, the list does not grow during long runs.
    if (options.record)
        m_requests.push_back(std::move(request));
}

// Keys are in upper case, so the reference is brought to that form and the DTM may send it in
// either. A request without a reference finds nothing, as no key is empty.
HartChannel::Connections::iterator HartChannel::CurrentConnection(const xml::Node& request)
{
    std::wstring reference = request.AttributeOr(L"communicationReference");
    std::ranges::transform(reference, reference.begin(), towupper);
    return m_connections.find(reference);
}

// Runs when the event fires and not when it is queued, so `tamper` acts as it is set at that
// moment.
com::Bstr HartChannel::Outgoing(std::wstring document) const
{
    if (tamper)
        tamper(document);
    return com::Bstr(document);
}

std::wstring HartChannel::ErrorDocument(const std::wstring& error, const std::wstring& tag)
{
    return Document(L"<fdt:CommunicationError" + Attribute(L"communicationError", error) + Attribute(L"tag", tag) +
                    L"/>");
}

void HartChannel::Connect(const com::Ptr<IFdtCommunicationEvents>& sink, const std::wstring& invokeId,
                          const xml::Node& request)
{
    // These texts are copied out first, because ending a connection below can let in another
    // request, whose Read replaces m_document.
    const std::wstring tag = request.AttributeOr(L"fdt:tag");
    const std::wstring address = request.Select(L"ShortAddress").AttributeOr(L"shortAddress");
    // COM guarantees equal pointers for the same object only for IUnknown, so this is what tells
    // whether two sinks belong to one DTM.
    const com::Ptr<IUnknown> identity = sink.Query<IUnknown>();
    // References are gathered first, since EndConnection erases from the map that the loop walks
    // through.
    std::vector<std::wstring> earlier;
    for (const auto& [reference, connection] : m_connections) {
        if (connection.identity == identity)
            earlier.push_back(reference);
    }
    for (const std::wstring& reference : earlier)
        EndConnection(reference);

    const auto answer = [&](const std::wstring& reference, const std::wstring& response) {
        // Captures by copy, as the event may run long after this call. A sink without the newer
        // interface gets the plain response even if options.fdt121 is set.
        Event event = [=, this, fdt121 = options.fdt121] {
            if (const auto sink2 = fdt121 ? sink.As<IFdtCommunicationEvents2>() : nullptr)
                sink2->OnConnectResponse2(com::Bstr(invokeId), Outgoing(kParentInformation), Outgoing(response));
            else
                sink->OnConnectResponse(com::Bstr(invokeId), Outgoing(response));
        };
        if (options.holdConnectAnswers)
            return m_heldConnectAnswers.push_back({options.connectDelay, Pending{reference, std::move(event)}});
        Deliver(std::move(event), options.connectDelay, reference);
    };
    // No connection is made, and the empty reference keeps the error answer from being dropped
    // with one.
    if (options.connect != Handling::Serve)
        return answer({}, ErrorDocument(L"noConnection", tag));

    for (int time = 0; time < (options.answerConnectTwice ? 2 : 1); ++time) {
        std::wstring reference = com::NewUuid();
        std::ranges::transform(reference, reference.begin(), towupper);
        // The entry has to exist before the answer, which may run at once and have the DTM use the
        // new reference from inside it.
        m_connections[reference] = {sink, identity, tag,
                                    static_cast<std::uint8_t>(std::wcstoul(address.c_str(), nullptr, 10))};
        answer(reference,
               Document(L"<ConnectResponse" + Attribute(L"fdt:tag", tag) + L" preambleCount='5' primaryMaster='1'" +
                        Attribute(L"communicationReference", reference) + L"><ShortAddress" +
                        Attribute(L"shortAddress", address) + L"/></ConnectResponse>"));
    }
}

void HartChannel::Respond(const std::wstring& invokeId, const std::wstring& reference, const HartRequest& request)
{
    // The request was accepted, but nothing ever comes back.
    if (request.reply.kind == Reply::Kind::Silence)
        return;

    // The device's own delay and the time on the line add up.
    const auto delay = request.reply.delay + (options.linePace ? TimeOnTheLine(request) : std::chrono::milliseconds{});
    // The reply takes the connection down instead of answering. Should the connection end earlier,
    // this event goes with it.
    if (request.reply.kind == Reply::Kind::Abort)
        return Deliver([this, reference] { AbortConnection(reference); }, delay, reference);

    const Connection& connection = m_connections.at(reference);
    const std::wstring response = options.exchange == Handling::Serve ? ExchangeResponse(request, reference)
                                                                      : ErrorDocument(L"timeout", connection.tag);
    Deliver([=, this, sink = connection.sink] { sink->OnTransactionResponse(com::Bstr(invokeId), Outgoing(response)); },
            delay, reference);
}

void HartChannel::EndConnection(std::wstring reference)
{
    const auto connection = m_connections.find(reference);
    if (connection == m_connections.end())
        return;

    // Letting go of the DTM's object calls its apartment, which lets other calls in: be in order before that.
    std::vector<Pending> lost;
    // Steps on before it extracts, because the iterator of an extracted element can no longer be
    // used to advance.
    for (auto event = m_events.begin(); event != m_events.end();) {
        if (event->second.reference == reference)
            lost.push_back(std::move(m_events.extract(event++).mapped()));
        else
            ++event;
    }
    for (auto held = m_heldConnectAnswers.begin(); held != m_heldConnectAnswers.end();) {
        if (held->second.reference == reference) {
            lost.push_back(std::move(held->second));
            held = m_heldConnectAnswers.erase(held);
        } else
            ++held;
    }
    // Moved out before the erase, so the sink is released when `gone` and `lost` are destroyed at
    // the end, with map, queue and list already in order.
    const Connection gone = std::move(connection->second);
    m_connections.erase(connection);
}

void HartChannel::Deliver(Event event, std::chrono::milliseconds delay, std::wstring reference)
{
    if (options.answerInsideCall && delay.count() == 0)
        return event();
    // Events due at the same time stay in the order in which they were added, as a multimap puts
    // equal keys behind each other.
    m_events.emplace(Clock::now() + delay, Pending{std::move(reference), std::move(event)});
    // Posting lets the DTM's request return before its answer arrives. An event that is not yet
    // due makes the handler start the timer.
    PostMessageW(m_window.Handle(), kEventsDue, 0, 0);
}

// An event lets further requests in, and with them this function again.
void HartChannel::DeliverDueEvents()
{
    // An event can release the last outside reference to the channel, and the loop still needs its
    // members.
    const com::Ptr<HartChannel> alive(this);
    while (!m_events.empty()) {
        const auto wait = m_events.begin()->first - Clock::now();
        // Rounds up: a wait of 0.4 ms becomes 1 ms, while 0 would fire too early and start the
        // timer over and over.
        if (wait.count() > 0)
            return m_timer.StartOnce(std::chrono::ceil<std::chrono::milliseconds>(wait));
        // Taken out of the queue before it runs, so that a nested call of this function cannot run
        // it a second time.
        m_events.extract(m_events.begin()).mapped().event();
    }
}

} // namespace frame
