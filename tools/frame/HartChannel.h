#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Object.h"
#include "platform/idl/Fdt.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"
#include "platform/xml/Xml.h"
#include "tools/positioner/Protocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace positioner {
class Positioner;
}

namespace frame {

// One request of the DTM, as the channel saw it.
struct HartRequest {
    enum class Kind { Connect, Exchange, Disconnect, Abort };

    Kind kind = Kind::Exchange;
    std::wstring document;
    // The polling address of the connection that it was made on or asks for, if it names one of them
    std::optional<std::uint8_t> address = std::nullopt;

    // Of an exchange
    std::uint8_t command = 0;
    positioner::Bytes data = {};
    positioner::Reply reply = {};

    // "connect", "disconnect", "abort", or the command in decimal and its data in hexadecimal: "0", "250 05000D".
    std::string Text() const;
};

// The frame's HART channel, with one device on its line, or several at addresses of their own. Each DTM on the line
// has a connection of its own; a DTM that connects again lets its earlier connection go. The channel belongs to the
// thread that made it, which must pump messages for requests to arrive and answers to leave. Make it with com::Make.
class HartChannel final : public com::Object<IFdtCommunication> {
public:
    using Device = std::function<positioner::Reply(std::uint8_t command, std::span<const std::uint8_t> request)>;

    // What the channel itself does with a request. What the device does is up to the device.
    enum class Handling {
        Serve,
        Ignore,             // accepts it and never answers
        Refuse,             // answers the call with false
        Fail,               // answers the call with E_FAIL
        CommunicationError, // answers with an error document
    };

    struct Options {
        bool answerInsideCall = false;            // unless the device delays its answer
        std::chrono::milliseconds connectDelay{}; // before the answer to a connect request
        bool holdConnectAnswers = false;          // until ReleaseConnectAnswers, after the delay
        bool linePace = false;                    // an exchange takes as long as at 1200 bit/s
        bool fdt121 = false;                      // answers a connect request through IFdtCommunicationEvents2
        bool answerConnectTwice = false;          // the second time with a connection of its own
        bool record = true;
        Handling connect = Handling::Serve;
        Handling exchange = Handling::Serve;
        Handling disconnect = Handling::Serve;
    };

    // The positioner outlives the channel's use.
    explicit HartChannel(positioner::Positioner& positioner);
    explicit HartChannel(Device device);

    Options options;
    // May change each document on its way to the DTM.
    std::function<void(std::wstring& document)> tamper;

    // Whether any connection is open, or one to that address.
    bool IsConnected() const { return !m_connections.empty(); }
    bool IsConnected(std::uint8_t address) const;
    std::size_t CountConnections() const { return m_connections.size(); }

    // Ends every connection as a channel does whose line is gone. Answers that are under way are lost.
    void AbortConnection();

    // Sends the answers to connect requests that it has held, in their order, each after its delay.
    void ReleaseConnectAnswers();

    // The device answers at every polling address until it is placed at one. Another device may answer at an address
    // of its own. Where no device answers, a connection is still made, and its exchanges go unanswered.
    void PlaceDevice(std::uint8_t address) { m_placedAt = address; }
    void AddDevice(std::uint8_t address, Device device) { m_others.insert_or_assign(address, std::move(device)); }
    // The positioner outlives the channel's use.
    void AddDevice(std::uint8_t address, positioner::Positioner& positioner);
    void RemoveDevice(std::uint8_t address) { m_others.erase(address); }

    const std::vector<HartRequest>& Requests() const { return m_requests; }
    std::vector<std::string> Traffic() const; // the Text of each
    std::vector<std::string> TakeTraffic();   // and forgets them
    // Each with the polling address that its connection was made to: "0 250 0302", "9 connect".
    std::vector<std::string> TrafficByAddress() const;

    // IFdtCommunication
    STDMETHODIMP Abort(BSTR document) override;
    STDMETHODIMP ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId, BSTR document,
                                VARIANT_BOOL* result) override;
    STDMETHODIMP DisconnectRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result) override;
    STDMETHODIMP TransactionRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result) override;
    STDMETHODIMP GetSupportedProtocols(BSTR* result) override;
    STDMETHODIMP SequenceBegin(BSTR, VARIANT_BOOL* result) override;
    STDMETHODIMP SequenceStart(BSTR, VARIANT_BOOL* result) override;
    STDMETHODIMP SequenceEnd(BSTR, VARIANT_BOOL* result) override;

private:
    using Clock = std::chrono::steady_clock;
    using Event = std::function<void()>;

    struct Connection {
        com::Ptr<IFdtCommunicationEvents> sink;
        com::Ptr<IUnknown> identity; // of the DTM's object behind the sink
        std::wstring tag;
        std::uint8_t address = 0;
    };
    using Connections = std::map<std::wstring, Connection>; // by reference, in upper case

    xml::Node Read(BSTR document, const wchar_t* request);
    void Record(HartRequest request);
    // The connection whose reference the request carries, or null
    Connections::iterator CurrentConnection(const xml::Node& request);
    com::Bstr Outgoing(std::wstring document) const;
    static std::wstring ErrorDocument(const std::wstring& error, const std::wstring& tag);

    void Connect(const com::Ptr<IFdtCommunicationEvents>& sink, const std::wstring& invokeId, const xml::Node& request);
    void Respond(const std::wstring& invokeId, const std::wstring& reference, const HartRequest& request);
    void EndConnection(std::wstring reference);
    void AbortConnection(std::wstring reference); // a copy: the connection goes with its key

    // An event of a connection is lost with it.
    void Deliver(Event event, std::chrono::milliseconds delay = {}, std::wstring reference = {});
    void DeliverDueEvents();

    positioner::Reply Exchange(std::uint8_t address, std::uint8_t command, std::span<const std::uint8_t> request);

    Device m_device;
    std::optional<std::uint8_t> m_placedAt;
    std::map<std::uint8_t, Device> m_others;
    xml::Document m_document;
    std::vector<HartRequest> m_requests;

    Connections m_connections;

    struct Pending {
        std::wstring reference;
        Event event;
    };
    std::multimap<Clock::time_point, Pending> m_events;
    std::vector<std::pair<std::chrono::milliseconds, Pending>> m_heldConnectAnswers; // each with its delay
    win::MessageWindow m_window;
    win::Timer m_timer;
};

} // namespace frame
