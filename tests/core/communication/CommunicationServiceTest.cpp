/*
 * Sends read, write and raw command requests through the service down to the simulated channel and
 * checks what is sent, what is stored and what the views are told. A test typically sets the
 * reply, hands a request to a worker thread and then compares traffic, parameter values, view
 * updates and log text. A request opens the connection by itself if the test has not done so.
 * kByte and kWord are filled by the same read command, 130, and several tests build on that. The
 * last test checks the averaging of transaction times alone.
 */
#include "core/communication/services/ExchangeStatistics.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "tests/core/communication/ServiceFixture.h"

#include <limits>

namespace communication_test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Kind = CommunicationRequest::Kind;

// Keeps each update as one text of code and value, so order and content are compared together.
class RecordingView : public com::Object<IDtmActiveXControl, IUpdateUI> {
public:
    STDMETHODIMP Init(BSTR, BSTR, IDtm*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP UpdateUI(long code, VARIANT value) override
    {
        updates.push_back(std::to_wstring(code) + L" " + com::Variant(value).ToText());
        return S_OK;
    }

    std::vector<std::wstring> updates;
};

constexpr wchar_t kBusy[] = L"1 <DTMInfo isCommunicating='1' />";
constexpr wchar_t kIdle[] = L"1 <DTMInfo isCommunicating='0' />";

class CommunicationService : public ServiceFixture {
protected:
    CommunicationService()
    {
        views.Initialize();
        views.RegisterControl(L"view", L"id", view.Get());
    }
    // Runs before the members are destroyed, so the views are shut down while the fixture is still
    // whole.
    ~CommunicationService() override { views.Shutdown(); }

    void Handle(const CommunicationRequest& request)
    {
        EXPECT_FALSE(OnWorker([&] { static_cast<void>(service.HandleCommunicationRequest(request)); }));
    }

    std::vector<std::wstring> TakeUpdates()
    {
        // This mark is sent after everything else. Once it has arrived as the last update, the
        // ones before it are there too, and it is taken off again. Without it a missing update
        // could not be told from a late one.
        views.BroadcastNotification(UpdateCode::DialogAnswer, L"end");
        EXPECT_TRUE(WaitUntil([&] { return !view->updates.empty() && view->updates.back() == L"50 end"; }));
        view->updates.pop_back();
        return std::exchange(view->updates, {});
    }

    com::Ptr<RecordingView> view = com::Make<RecordingView>();
    ExchangeStatistics& statistics = access.Statistics();
};

TEST_F(CommunicationService, AReadConnectsStoresAndTellsTheViews)
{
    reply = {.deviceStatus = 0x40, .data = Hex(L"07 1234")};

    Handle({Kind::Read, kWord});

    // The request names kWord alone, yet the answer 07 1234 also fills kByte, as both belong to
    // command 130.
    EXPECT_THAT(channel->Traffic(), ElementsAre("connect", "130"));
    EXPECT_EQ(Get(kByte) + Get(kWord) + Get(Param::DeviceStatus), L"07341240");
    EXPECT_THAT(TakeUpdates(),
                ElementsAre(kBusy, kIdle,
                            L"551 <ResponseCodeInfo commandNumber=\"130\" commandTransaction=\"0\" responseCode=\"0\" "
                            L"responseCodeType=\"0\" responseCodeDescription=\"##fine\" responseCodeHelp=\"##\"/>"));
}

// Beside a warning a write has been carried out, and its echo tells what the device took, which need not be what was
// sent; a read that warns leaves the values as they were. Only code 0 distributes a read's answer.
TEST_F(CommunicationService, OnlyAnErrorFailsAWriteAndOnlyCodeZeroOrAWritesWarningIsDistributed)
{
    struct Case {
        Reply::Kind kind;
        std::uint8_t status;
        bool written;
        const wchar_t* update;
        std::uint8_t deviceStatus; // as stored afterwards
        const wchar_t* stored;
    };
    // A report of a spoilt request carries no device status.
    const Case cases[] = {
        {Reply::Kind::Answer, 8, true, L"responseCode=\"8\" responseCodeType=\"1\"", 8, L"07"},
        {Reply::Kind::Answer, 7, false, L"responseCode=\"7\" responseCodeType=\"4\"", 7, L"00"},
        {Reply::Kind::CommunicationStatus, 0x88, false, L"550 136", 7, L"00"},
        {Reply::Kind::Answer, 9, false, kIdle, 9, L"00"},
    };
    for (const Case& each : cases) {
        Set(kByte, L"00");
        // Response code and device status get the same number, so the stored status tells which
        // case wrote it last. The order of the cases matters: the communication status 0x88 stores
        // none, and the 7 of the case before it stays.
        reply = {each.kind, each.status, each.status, Hex(L"07 1234")};
        EXPECT_FALSE(OnWorker([&] {
            EXPECT_FALSE(service.ReadCommand(kByte));
            EXPECT_EQ(Get(kByte), L"00");
            // The data set holds 00 while the echo says 07, so a 07 afterwards can come from the
            // echo alone.
            EXPECT_EQ(service.WriteCommand(kByte), each.written);
        }));
        EXPECT_EQ(Get(kByte), each.stored);
        EXPECT_EQ(Hex(Get(Param::DeviceStatus)), Bytes{each.deviceStatus});
        EXPECT_THAT(TakeUpdates().back(), HasSubstr(each.update));
    }
    EXPECT_THAT(log.Take(), HasSubstr("Command 131 Transaction 0"));

    // A warning without the echo leaves open what the device took: the value is read anew, and stays unknown when
    // the read brings nothing.
    reply = {.status = 8};
    channel->TakeTraffic();
    EXPECT_FALSE(OnWorker([&] { EXPECT_TRUE(service.WriteCommand(kByte)); }));
    EXPECT_THAT(channel->TakeTraffic(), ElementsAre(testing::StartsWith("131 "), "130"));
    // The read that follows the write meets code 8 as well and so distributes nothing.
    EXPECT_TRUE(parameters.GetDataSet(DataSet::Online).IsUnknownToTheLine(kByte));
    TakeUpdates();

    reply = {.status = 7};
    Handle({.kind = Kind::Command, .command = {kRead}});
    service.SetResponseHandlingDisabled(true);
    Handle({Kind::Read, kByte});
    // Two exchanges give two pairs of notices and no response code: the plain command reports none
    // here, and the disabled handling keeps the read from reporting one.
    EXPECT_THAT(TakeUpdates(), ElementsAre(kBusy, kIdle, kBusy, kIdle));
}

TEST_F(CommunicationService, AnAnswerWithoutDataConfirmsAWriteButFailsARead)
{
    reply = {};
    EXPECT_FALSE(OnWorker([&] {
        EXPECT_TRUE(service.HandleCommunicationRequest({Kind::Write, kByte}));
        EXPECT_TRUE(service.HandleCommunicationRequest({.kind = Kind::Command, .command = {kWrite}}));
        EXPECT_EQ(statistics.reemissions, 0);
        EXPECT_FALSE(service.HandleCommunicationRequest({Kind::Read, kByte}));
    }));
}

TEST_F(CommunicationService, AParameterCanBeReadAgainHoweverItsReadEnded)
{
    const Reply replies[] = {
        {.data = Hex(L"07 1234")},
        {.status = 8},
        {.kind = Reply::Kind::CommunicationStatus, .status = 0x88},
        {.data = Hex(L"07")},
        {.kind = Reply::Kind::Abort},
    };
    // Each pass of the loop starts with the read of kByte claimed. kWord then needs no read of its
    // own, since the same command brings it. The last check of a pass makes the claim for the
    // next.
    ASSERT_TRUE(optimizer.Cover(kByte).read);
    for (const Reply& each : replies) {
        EXPECT_FALSE(optimizer.Cover(kWord).read);
        reply = each;
        Handle({Kind::Read, kByte});
        EXPECT_FALSE(optimizer.Contains(kByte) || optimizer.Contains(kWord));
        EXPECT_TRUE(optimizer.Cover(kByte).read);
    }

    channel->TakeTraffic();
    EXPECT_TRUE(optimizer.Cover(kFloat).read);
    // An invisible parameter is not read, yet its claim must be given up, or kWord would count as
    // under way with no read to bring it. The claim of kFloat belongs to another command and
    // stays.
    parameters.GetPrimitiveParameter(kByte).SetVisible(false);
    Handle({Kind::Read, kByte});
    EXPECT_THAT(channel->Traffic(), IsEmpty());
    EXPECT_FALSE(optimizer.Contains(kWord));
    EXPECT_TRUE(optimizer.Contains(kFloat));
}

TEST_F(CommunicationService, AWriteRunsItsActionAndReadsTheDependentsThatAreNotUnderWay)
{
    CPrimitiveParameter& written = parameters.GetPrimitiveParameter(kFloat);
    written.actions.write = 42;
    for (const Param dependent : {kEnum, kFloat, kByte})
        written.AddDependentParameter(dependent);
    // 00002041 is 10.0 stored low byte first, which travels as 41200000. Finding that in the write
    // shows that the action ran before the request was built.
    service.SetActionRunner([&](std::int32_t action) { Set(kFloat, action == 42 ? L"00002041" : L"FFFFFFFF"); });
    optimizer.Cover(kWord);
    reply.data = Hex(L"41200000");

    Handle({Kind::Write, kFloat});

    // Of the dependents, kEnum has no read command and kByte is already claimed along with kWord.
    // That leaves one read, 132, for kFloat itself.
    EXPECT_THAT(channel->Traffic(), ElementsAre("connect", "133 41200000", "132"));
}

TEST_F(CommunicationService, PresetsAreSentFromEitherDataSet)
{
    selector.AddMapping(kWord, {.command = kWrite, .writePresets = {{kByte, 1}, {kByte, 3}}}, Direction::Write);
    Connect();
    reply.status = 7;

    for (const DataSet dataSet : {DataSet::Online, DataSet::Offline}) {
        parameters.SelectDataSet(dataSet);
        Handle({Kind::Write, kWord});
        // The later of the two presets for kByte wins and gives 03; the 0000 after it is kWord.
        EXPECT_THAT(channel->TakeTraffic(), ElementsAre("131 030000"));
    }
}

TEST_F(CommunicationService, AParameterWithoutACommandIsLoggedAndCausesNoTraffic)
{
    Handle({Kind::Read, kEnum});
    EXPECT_THAT(log.Take(), HasSubstr("No command to read parameter with ID 6"));
    Handle({Kind::Write, kEnum});
    EXPECT_THAT(log.Take(), HasSubstr("Can't find an identifier to write parameter.No name for 6"));
    Handle({Kind::Read, Param{99}});
    EXPECT_THAT(log.Take(), HasSubstr("Error reading parameter"));
    EXPECT_THAT(channel->Traffic(), IsEmpty());
}

TEST_F(CommunicationService, FailuresSetTheExchangeWaitAndLeaveTheOthersLimited)
{
    // One byte where the command's answer needs three, so the failure comes from distributing the
    // answer, not from the channel.
    reply.data = Hex(L"07");
    for (const auto wait : {1000ms, 2000ms}) {
        EXPECT_THAT(OnWorker([&] { service.DataExchange({kRead}); }), IsError(ErrorCode::NotSpecified));
        EXPECT_EQ(access.GetWaitTimes(), (CHartAccessSynchron::WaitTimes{10s, wait, 10s}));
        EXPECT_THAT(TakeUpdates(), ElementsAre(kBusy, kIdle));
    }
    EXPECT_EQ(statistics.reemissions, 2);
    EXPECT_EQ(statistics.dataTimeout, 2000);
    EXPECT_THAT(log.Take(), HasSubstr("Error during communication with synchronizer!"));

    // Failures past the longest wait, and near the end of the figure's range, change it no more.
    for (const std::int32_t figure : {29'500, 500'000, std::numeric_limits<std::int32_t>::max() - 500}) {
        statistics.dataTimeout = figure;
        EXPECT_TRUE(OnWorker([&] { service.DataExchange({kRead}); }));
        EXPECT_EQ(access.GetWaitTimes().dataExchange, 30s) << figure;
        EXPECT_EQ(statistics.dataTimeout, 30'000) << figure;
    }
}

TEST_F(CommunicationService, ARawCommandStoresNothingAndKeepsTheCodeOfItsFailure)
{
    reply = {.deviceStatus = 1, .data = Hex(L"07 1234")};
    EXPECT_FALSE(OnWorker([&] { EXPECT_EQ(service.ExecuteRawCommand({kRead}).data, reply.data); }));
    EXPECT_EQ(Get(kByte) + Get(Param::DeviceStatus), L"0000");

    const auto run = [&] { return OnWorker([&] { service.ExecuteRawCommand({kRead}); }); };
    channel->options.exchange = Handling::CommunicationError;
    EXPECT_THAT(run(), IsError(ErrorCode::FdtCommunicationError));

    channel->options.exchange = Handling::Ignore;
    access.SetWaitTimes({.dataExchange = 1ms});
    EXPECT_THAT(run(), IsError(ErrorCode::NoResponse));

    // The test's thread holds the access here, so the worker is kept out. On one and the same
    // thread it would be granted again, as it is recursive.
    const CAutoHARTAccessRelease taken(access);
    EXPECT_THAT(run(), IsError(ErrorCode::Timeout));
    // Failures of raw commands leave this count alone, unlike those of DataExchange.
    EXPECT_EQ(statistics.reemissions, 0);
}

TEST(ExchangeStatistics, TheTransactionTimeIsTheMeanOfFive)
{
    ExchangeStatistics statistics;
    // The first five add up to 704, a fifth of which is 140.8, cut to 140. The sixth sample leaves
    // the figure as it is; a sliding mean would have moved it to 300.
    for (const auto sample : {100ms, 120ms, 140ms, 160ms, 184ms, 900ms})
        statistics.AddTransactionTime(sample);
    EXPECT_EQ(statistics.transactionTime, 140);
}

} // namespace
} // namespace communication_test
