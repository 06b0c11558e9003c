/*
 * Takes the connection to the HART channel through connecting, exchanging, disconnecting, aborting
 * and the end of the line, with answers that come in time, late or not at all. Worker threads use
 * the provider through its HART access while the channel lives on the test's thread; afterwards
 * the traffic, the DTM's state changes and the error code are compared. Several tests replace the
 * wait times, so that a lost answer costs milliseconds, or set an hour where something else must
 * end the wait. The last groups test the events thread and the reading of response documents
 * without a provider.
 */
#include "core/communication/connection/CommunicationEventsThread.h"
#include "platform/com/Apartment.h"
#include "platform/com/Bstr.h"
#include "platform/com/ModuleLock.h"
#include "platform/system/Event.h"
#include "platform/system/Thread.h"
#include "tests/core/communication/CommunicationFixture.h"

namespace communication_test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr CommandNumber kCommand = CommandNumber::BulkData;

class Connection : public ConnectionFixture {
protected:
    // Sends over whatever connection there is and opens none. After an error the response still
    // holds the result of an earlier exchange.
    std::optional<CBaseException> Exchange()
    {
        return OnWorker([&] { response = access.DataExchange(kCommand, Hex(L"05000D")); });
    }

    HARTResponse response;
};

class ConnectionTiming : public Connection, public testing::WithParamInterface<bool> {
protected:
    // When true, the channel answers before the request call has returned, so the provider must be
    // ready for the answer before it makes the call.
    ConnectionTiming() { channel->options.answerInsideCall = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(LaterOrInsideTheCall, ConnectionTiming, testing::Bool());

TEST_P(ConnectionTiming, ConnectsExchangesAndDisconnects)
{
    reply = {.status = 8, .deviceStatus = 0x40, .data = Hex(L"06000DFF")};
    // This fails without reaching the channel: the traffic checked below begins with the connect.
    EXPECT_THAT(Exchange(), IsError(ErrorCode::InvalidCommunicationReference));

    EXPECT_FALSE(OnWorker([&] {
        access.EnsureConnected();
        EXPECT_EQ(dtm.GetState(), DTMState::Online);
        // The second call finds the connection open, so the traffic holds a single connect.
        access.EnsureConnected();
        response = access.DataExchange(kCommand, Hex(L"05000D"));
        access.Disconnect();
    }));

    EXPECT_EQ(response.data, Hex(L"06000DFF"));
    EXPECT_EQ(response.status, (HARTResponseStatus{0x40, HARTResponseStatus::Kind::CommandResponse, 8}));
    EXPECT_THAT(channel->Traffic(), ElementsAre("connect", "250 05000D", "disconnect"));
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"GoingOnline", L"Online", L"GoingOffline", L"CommunicationSet"));
    const xml::Node request = xml::Document::Parse(channel->Requests().front().document).Select(L"//ConnectRequest");
    EXPECT_EQ(request.Attribute(L"fdt:tag"), L"FV<1>");
    EXPECT_EQ(request.Select(L"ShortAddress").Attribute(L"shortAddress"), L"5");
    EXPECT_EQ(log.Take(), "");
}

TEST_P(ConnectionTiming, AnAbortOfTheChannelEndsTheExchangeAndTheNextOneReconnects)
{
    Connect();
    reply.kind = Reply::Kind::Abort;

    const auto error = Exchange();

    ASSERT_THAT(error, IsError(ErrorCode::NoResponse));
    // The details tell two ends of a wait apart: 3 after an abort by the channel, 0 where the time
    // ran out, as in the test of the late answer.
    EXPECT_EQ(error->GetDetails(), L"3");
    EXPECT_EQ(provider.GetConnectionState(), ConnectionState::Aborted);
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"CommunicationSet"));
    const xml::Node reason = xml::Document::Parse(dtm.abortReason).Select(L"//fdt:CommunicationError");
    EXPECT_EQ(reason.Attribute(L"communicationError"), L"abort");
    EXPECT_EQ(reason.Attribute(L"tag"), L"FV<1>");

    reply = {};
    Connect();
    EXPECT_FALSE(Exchange());
}

TEST_F(Connection, ALateAnswerIsNotTakenForTheNextOne)
{
    Connect();
    access.SetWaitTimes({.dataExchange = 20ms});
    reply = {.data = {1}, .delay = 400ms};
    const auto error = Exchange();
    ASSERT_THAT(error, IsError(ErrorCode::NoResponse));
    EXPECT_EQ(error->GetDetails(), L"0");

    access.SetWaitTimes({});
    // The first answer comes after 400 ms, long after its wait of 20 ms, and so while this second
    // exchange is waiting. It must be dropped there, or the response would be 1 instead of 2.
    reply = {.data = {2}, .delay = 400ms};
    EXPECT_FALSE(Exchange());
    EXPECT_EQ(response.data, Bytes{2});
    // A wait that runs out does not end the connection, so no state change is reported.
    EXPECT_THAT(dtm.TakeEvents(), IsEmpty());
}

// A channel that answers a connect request after the DTM has stopped waiting has made a connection that nobody would
// ever close. It is let go, and the next connection goes on.
TEST_F(Connection, AConnectionThatTheChannelMakesAfterTheWaitIsLetGo)
{
    access.SetWaitTimes({.connect = 20ms});
    channel->options.holdConnectAnswers = true;
    EXPECT_THAT(OnWorker([&] { access.Reconnect(); }), IsError(ErrorCode::NoResponse));
    // The channel counts itself as connected while its answer is still held, though the DTM has
    // already given up.
    EXPECT_TRUE(channel->IsConnected());

    channel->ReleaseConnectAnswers();
    EXPECT_TRUE(WaitUntil([&] { return !channel->IsConnected(); }, 5s));
    EXPECT_THAT(channel->TakeTraffic(), ElementsAre("connect", "abort"));
    // The abort of the stray connection is not reported; both events come from the attempt that
    // failed.
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"GoingOnline", L"CommunicationSet"));

    access.SetWaitTimes({});
    channel->options.holdConnectAnswers = false;
    Connect();
    EXPECT_FALSE(Exchange());
    EXPECT_TRUE(channel->IsConnected());
}

// The line may be let go before the channel answers a connect request, during the wait or after it: the connection
// that the answer brings is let go all the same, though the line has no events thread of its own any more.
TEST_F(Connection, AConnectionThatTheChannelMakesAfterTheLineIsLetGoIsLetGo)
{
    channel->options.holdConnectAnswers = true;
    for (const bool duringTheWait : {false, true}) {
        SCOPED_TRACE(duringTheWait ? "during the wait" : "after the wait");
        // An hour cannot run out during the test, so in that pass it is Terminate that wakes the
        // wait. With 20 ms the attempt has failed by itself before the line is let go.
        access.SetWaitTimes({.connect = duringTheWait ? 1h : 20ms});
        std::optional<CBaseException> error;
        std::atomic<bool> waited = false;
        sys::Thread worker([&] {
            const com::Apartment apartment;
            error = ErrorOf([&] { access.Reconnect(); });
            waited = true;
        });
        ASSERT_TRUE(WaitUntil([&] { return channel->Requests().size() == 1u && (duringTheWait || waited); }));
        InOtherApartment([&] { provider.Terminate(); });
        worker.Join();
        EXPECT_THAT(error, IsError(ErrorCode::NoResponse));

        channel->ReleaseConnectAnswers();
        EXPECT_TRUE(WaitUntil([&] { return !channel->IsConnected(); }, 5s));
        // Taking the traffic empties the list of requests too, so the second pass can count from
        // one again.
        EXPECT_THAT(channel->TakeTraffic(), ElementsAre("connect", "abort"));
        provider.Initialize();
    }
}

TEST_F(Connection, AFailedRequestLeavesTheConnectionAsItWas)
{
    const std::pair<Handling, ErrorCode> cases[] = {
        {Handling::Ignore, ErrorCode::NoResponse},
        {Handling::Refuse, ErrorCode::RequestDenied},
        {Handling::Fail, ErrorCode::ComException},
        {Handling::CommunicationError, ErrorCode::FdtCommunicationError},
    };
    for (const auto& [handling, code] : cases) {
        SCOPED_TRACE(static_cast<int>(handling));
        // Puts one handling on all three kinds of request. An ignored request ends by its time
        // running out, hence the short wait for that case.
        const auto misbehave = [&, handling = handling](bool on) {
            const Handling now = on ? handling : Handling::Serve;
            channel->options = {.connect = now, .exchange = now, .disconnect = now};
            const auto wait = now == Handling::Ignore ? 10ms : CHartAccessSynchron::kDefaultWait;
            access.SetWaitTimes({wait, wait, wait});
        };

        misbehave(true);
        EXPECT_THAT(OnWorker([&] { access.Reconnect(); }), IsError(code));
        EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"GoingOnline", L"CommunicationSet"));

        misbehave(false);
        Connect();
        // A second connect on an open connection fails with a code of its own and changes no
        // state, as the events below show.
        EXPECT_THAT(OnWorker([&] { access.Reconnect(); }), IsError(ErrorCode{0x962}));

        misbehave(true);
        EXPECT_THAT(Exchange(), IsError(code));
        EXPECT_THAT(OnWorker([&] { access.Disconnect(); }), IsError(code));
        // GoingOffline is taken back to Online, since the connection still stands. The failed
        // exchange before it leaves no event.
        EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"GoingOffline", L"Online"));

        // The abort ends the connection even while the channel misbehaves, so the next case starts
        // unconnected.
        OnWorker([&] { access.Abort(); });
        EXPECT_FALSE(channel->IsConnected());
        EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"CommunicationSet"));
    }
}

TEST_F(Connection, TerminateWakesAnExchangeAndAConnectThatGetNoAnswer)
{
    access.SetWaitTimes({1h, 1h, 1h});
    reply.kind = Reply::Kind::Silence;

    for (const bool connected : {true, false}) {
        channel->options.connect = connected ? Handling::Serve : Handling::Ignore;
        std::optional<CBaseException> error;
        sys::Thread worker([&] {
            const com::Apartment apartment;
            error = ErrorOf([&] {
                access.Reconnect();
                access.DataExchange(kCommand);
            });
        });
        // Two requests mean that the exchange is waiting, one that the connect is. Terminating
        // earlier would not test a wait under way.
        ASSERT_TRUE(WaitUntil([&] { return channel->Requests().size() == (connected ? 2u : 1u); }));

        InOtherApartment([&] { provider.Terminate(); });

        // Checked before the join: the state is back when Terminate returns, whether or not the
        // woken thread has finished.
        EXPECT_EQ(dtm.GetState(), DTMState::CommunicationSet);
        worker.Join();
        EXPECT_THAT(error, IsError(ErrorCode::NoResponse));
        // Without an answered connect there is no connection to abort, so the connect stays the
        // last entry.
        EXPECT_EQ(channel->TakeTraffic().back(), connected ? "abort" : "connect");
        EXPECT_FALSE(channel->IsConnected());
        EXPECT_THAT(Exchange(), IsError(ErrorCode::NotInitialized));
        provider.Initialize();
    }
}

// The end of a line may be finished only as the frame sets the next channel. The connection that is let go then is the
// old channel's: the new one must not hear its abort.
TEST_F(Connection, TheEndOfTheLineAbortsItsConnectionOnlyAtItsOwnChannel)
{
    Connect();
    const auto next = com::Make<frame::HartChannel>([this](std::uint8_t command, ByteSpan) { return device(command); });
    dtm.channel = com::GlobalPtr<IFdtCommunication>(next.Get());

    InOtherApartment([&] { provider.Terminate(); });
    EXPECT_THAT(next->TakeTraffic(), IsEmpty());
    EXPECT_EQ(provider.GetConnectionState(), ConnectionState::Disconnected);

    dtm.channel = com::GlobalPtr<IFdtCommunication>(channel.Get());
    provider.Initialize();
    Connect();
    InOtherApartment([&] { provider.Terminate(); });
    // With its own channel still in place the abort does arrive. It belongs to the second
    // connection, as Connect has cleared the traffic before.
    EXPECT_THAT(channel->TakeTraffic(), ElementsAre("abort"));
}

TEST_F(Connection, NoEventArrivesAfterTerminateThoughTheChannelKeepsTheSink)
{
    Connect();
    dtm.channel = {}; // the channel does not hear of the end

    provider.Terminate();
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"CommunicationSet"));

    channel->AbortConnection();
    // An abort that still got through would have left the state Aborted.
    EXPECT_EQ(provider.GetConnectionState(), ConnectionState::Disconnected);
}

TEST_F(Connection, TheFrameMayCallBackFromEveryStateChange)
{
    // As a frame does that asks the DTM something when it is told of the change, and gives up the line on the way.
    dtm.onState = [&](DTMState state) {
        access.IsConnected();
        if (state == DTMState::Online)
            access.Abort();
    };

    // The abort runs inside the change to Online, so Reconnect finds the connection gone when the
    // callback returns and must not report success.
    EXPECT_THAT(OnWorker([&] { access.Reconnect(); }), IsError(ErrorCode::NoConnection));
    EXPECT_THAT(dtm.TakeEvents(), ElementsAre(L"GoingOnline", L"Online", L"CommunicationSet"));
}

TEST_F(Connection, TheSystemTagIsSentOnlyWhileTheParentKnowsIt)
{
    access.SetConnectArguments({L"tag", 0, L"ABC", {1, 2, 1, 0}});
    const auto connect = [&](bool fdt121) {
        channel->options.fdt121 = fdt121;
        channel->TakeTraffic();
        EXPECT_FALSE(OnWorker([&] { access.Reconnect(), access.Disconnect(); }));
        return xml::Document::Parse(channel->Requests().front().document)
            .Select(L"//ConnectRequest")
            .AttributeOr(L"fdt:systemTag");
    };

    EXPECT_EQ(connect(true), L"ABC");
    EXPECT_EQ(provider.GetParentFdtVersion(), (SchemaVersion{1, 2, 1, 0}));
    // The request goes out before the parent's answer is known, so it follows what the previous
    // connection found. The older parent therefore still gets the tag once, and no more on the
    // next connect.
    EXPECT_EQ(connect(false), L"ABC");
    EXPECT_EQ(connect(false), L"");
}

TEST_F(Connection, AnOptimizedThreadFetchesEachChannelOnce)
{
    dtm.channelFetches = 0; // the start of the line has taken its channel
    sys::Event ended;
    sys::Event begun;
    std::optional<CBaseException> error;
    const sys::Thread worker([&] {
        const com::Apartment apartment;
        error = ErrorOf([&] {
            // While this lives, the thread keeps the channel it has fetched, so connect, exchange
            // and disconnect share one fetch.
            const CCommunicationProvider::Optimization optimization(provider);
            access.Reconnect();
            access.DataExchange(kCommand);
            access.Disconnect();
            EXPECT_EQ(dtm.channelFetches, 1);

            provider.Terminate();
            ended.Set();
            sys::Wait(begun.Get()); // the next line, which takes its channel too
            // Read after the new line has started, so the fetch of that start is not counted
            // below. One more must follow, because the kept channel belongs to the line that
            // ended.
            const int fetched = dtm.channelFetches;
            access.Reconnect();
            EXPECT_EQ(dtm.channelFetches, fetched + 1);
        });
    });
    // Messages are pumped because the worker's calls reach the channel on this thread. Waiting for
    // the worker as well ends the wait if it fails before it sets the event.
    sys::MessagePumpingWaitAny({ended.Get(), worker.Get()});
    provider.Initialize();
    begun.Set();
    worker.Join();
    EXPECT_FALSE(error);
}

TEST_F(Connection, HartAccessIsRecursiveAndKeepsOtherThreadsOut)
{
    const auto othersGetIt = [&] {
        bool got = false;
        // This needs another thread, since the owner would be let in again. Access gained here is
        // given back at the end of the statement.
        InOtherApartment([&] { got = CAutoHARTAccessRelease(access, 1ms).HasAccess(); });
        return got;
    };
    CAutoHARTAccessRelease outer(access);
    {
        CAutoHARTAccessRelease inner(access, 0ms);
        EXPECT_TRUE(inner.HasAccess());
        // Released by hand and then destroyed: a second release by the destructor would give up
        // the outer hold, and the check below would find the access free.
        inner.Release();
    }
    EXPECT_FALSE(othersGetIt());
    outer.Release();
    EXPECT_TRUE(othersGetIt());
}

// Holds the loader's lock, which a new thread needs before it runs its body.
class LoaderLock {
public:
    // Locking yields a cookie that unlocking needs. A copy of the object would unlock a second
    // time, hence none is allowed.
    LoaderLock() { Call<Lock>("LdrLockLoaderLock")(0, nullptr, &m_cookie); }
    LoaderLock(const LoaderLock&) = delete;
    LoaderLock& operator=(const LoaderLock&) = delete;
    ~LoaderLock() { Call<Unlock>("LdrUnlockLoaderLock")(0, m_cookie); }

private:
    using Lock = LONG(WINAPI*)(ULONG, ULONG*, ULONG_PTR*);
    using Unlock = LONG(WINAPI*)(ULONG, ULONG_PTR);

    template <typename Function>
    static Function Call(const char* name)
    {
        // ntdll is loaded in every Windows process, so its handle can be looked up without loading
        // the library.
        return reinterpret_cast<Function>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
    }

    ULONG_PTR m_cookie = 0;
};

// The counter is atomic and goes up last, so a waiting test that sees the new count also sees the
// text written before it.
struct EventsTarget : CommunicationEvents {
    void OnAbort(const std::wstring&) override { ++calls; }
    void OnConnectResponse(const std::wstring&, const std::optional<std::wstring>&, const std::wstring&) override
    {
        ++calls;
    }
    void OnDisconnectResponse(const std::wstring&, const std::wstring&) override { ++calls; }
    void OnTransactionResponse(const std::wstring& invokeId, const std::wstring&) override
    {
        answered = invokeId;
        ++calls;
    }

    std::atomic<int> calls = 0;
    std::wstring answered; // before calls counts it
};

TEST(EventsThread, ALateStartFailsInTimeAndTheThreadEndsByItselfWithoutCallingTheTarget)
{
    EventsTarget target;
    // If something else held the module already, the wait below could not show that the thread has
    // let go of it.
    ASSERT_FALSE(com::ModuleLock::IsHeld());

    {
        const LoaderLock lock; // so the thread can't start while the constructor waits for it
        // The thread is created but cannot reach its body, so the constructor gives up after 100
        // ms and throws.
        EXPECT_THAT(ErrorOf([&] { CCommunicationEventsThread events(target, 100ms); }),
                    IsError(ErrorCode::CannotCreateThread));
    }
    // Its state, and the DLL with it, stay held until the thread has run and ended.
    EXPECT_TRUE(WaitUntil([] { return !com::ModuleLock::IsHeld(); }));
    // The thread has run by now, though its constructor failed. A caller may have destroyed the
    // target after such a failure, so the thread must not call it.
    EXPECT_EQ(target.calls, 0);
}

// A channel of the process calls the sink itself, on its own thread, instead of a proxy into another apartment: the
// answer is left for the events thread without a hand-off to a thread of that apartment and back.
TEST(EventsThread, EveryApartmentOfTheProcessCallsTheSinkItself)
{
    EventsTarget target;
    CCommunicationEventsThread events(target);
    const com::Ptr<IFdtCommunicationEvents> sink = events.GetEventSink();
    IFdtCommunicationEvents* elsewhere = nullptr;
    InOtherApartment([&] { elsewhere = events.GetEventSink().Get(); });
    EXPECT_EQ(elsewhere, sink.Get());

    // The call only leaves the answer for the events thread; the target hears of it there, hence
    // the wait.
    ASSERT_EQ(sink->OnTransactionResponse(com::Bstr(L"id"), com::Bstr(L"<FDT/>")), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return target.calls == 1; }));
    EXPECT_EQ(target.answered, L"id");
}

TEST(HartDocuments, ReadsAResponseWhateverItsPrefixes)
{
    CHartXMLExtractor extractor;
    extractor.LoadXML(L"<h:FDT xmlns:h='a' xmlns:t='b'><h:DataExchangeResponse><t:CommunicationData byteArray='fe9B'/>"
                      L"<h:Status deviceStatus='255'><h:CommandResponse value='0'/><h:CommunicationStatus value='136'/>"
                      L"</h:Status></h:DataExchangeResponse></h:FDT>");

    const HARTResponse response = extractor.GetResponse();

    EXPECT_EQ(response.data, (Bytes{0xFE, 0x9B}));
    // Both kinds of status are in the document, and the communication status wins over the command
    // response.
    EXPECT_EQ(response.status, (HARTResponseStatus{255, HARTResponseStatus::Kind::CommunicationStatus, 136}));
}

TEST(HartDocuments, RefusesMalformedResponses)
{
    // A Status without a response inside is refused like a missing one. 256 is one more than a
    // byte holds, and ABC has an odd number of digits, which makes no whole bytes.
    const std::pair<const wchar_t*, ErrorCode> cases[] = {
        {L"", ErrorCode::InvalidXml},
        {L"<FDT>", ErrorCode::InvalidXml},
        {L"<FDT/>", ErrorCode::MissingXmlAttribute},
        {L"<FDT><Status deviceStatus='0'/></FDT>", ErrorCode::MissingXmlAttribute},
        {L"<FDT><Status deviceStatus='0'><CommandResponse value='256'/></Status></FDT>", ErrorCode::StandardException},
        {L"<FDT><CommunicationData byteArray='ABC'/><Status deviceStatus='0'><CommandResponse "
         L"value='0'/></Status></FDT>",
         ErrorCode::StandardException},
        {L"<FDT xmlns:x='b'><x:CommunicationError/></FDT>", ErrorCode::FdtCommunicationError},
    };
    CHartXMLExtractor extractor;
    for (const auto& [text, code] : cases)
        EXPECT_THAT(ErrorOf([&, text = text] { extractor.LoadXML(text), extractor.GetResponse(); }), IsError(code))
            << text;
}

TEST(HartDocuments, TakesOnlyARealCommunicationReference)
{
    // The attribute is found with or without a prefix, and a document that cannot be parsed gives
    // no reference instead of an error.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<FDT xmlns:fftypes='f'><ConnectResponse fftypes:communicationReference='7'/></FDT>", L"7"},
        {L"<FDT><ConnectResponse communicationReference='00000000-0000-0000-0000-000000000000'/></FDT>", L""},
        {L"<FDT", L""},
    };
    for (const auto& [text, reference] : cases)
        EXPECT_EQ(CHartXMLExtractor::ExtractCommunicationReference(text), reference) << text;
}

} // namespace
} // namespace communication_test
