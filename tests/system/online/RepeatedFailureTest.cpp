#include "tests/system/OnlineDtm.h"
#include "tools/frame/Usage.h"

using namespace testing;
namespace fault = positioner::fault;

namespace {

using Handling = frame::HartChannel::Handling;
using Options = frame::HartChannel::Options;

// What the process holds. The heap is the bytes in use, so that memory the heaps keep for later use doesn't count.
struct Holdings {
    std::size_t handles = frame::Handles();
    std::size_t threads = frame::Threads();
    std::size_t windows = frame::Windows();
    std::size_t gdiObjects = frame::GdiObjects();
    std::size_t heap = frame::MeasureHeaps().Total();
};

class RepeatedFailure;

// One failure, met once a round.
struct Failure {
    const char* name;
    void (*round)(RepeatedFailure&);
};

class RepeatedFailure : public OnlineDtm, public WithParamInterface<Failure> {
public:
    // So many that one object kept by each round stands out from what the system itself keeps now and then.
    static constexpr int kRounds = 50;
    // Before the count: what is made once, or for the first failure of a kind.
    static constexpr int kFirstRounds = 3;
    // Measured over the rounds below: less than 100 bytes a round.
    static constexpr std::size_t kHeapBytesPerRound = 256;
    // The RPC runtime opens and closes pipes and events of its own as it pleases.
    static constexpr std::size_t kSlackHandles = kRounds / 5;

    void ReadTheTag()
    {
        Read(Param::Tag);
        Settle();
    }

    // A read on a channel that handles one step of its work so, once.
    void ReadWithChannel(Handling Options::*step, Handling handling)
    {
        if (step == &Options::connect) {
            channel->AbortConnection();
            Settle();
        }
        channel->options.*step = handling;
        ReadTheTag();
        channel->options.*step = Handling::Serve;
    }

    // A read while the positioner answers the next requests with a fault.
    void ReadWithDevice(const positioner::Fault& fault, int times)
    {
        device.Inject(fault, positioner::kEverything, {.times = times});
        ReadTheTag();
        device.ClearFaults();
    }

    void SendUnreadableDocuments()
    {
        EXPECT_FALSE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", L"<FDT><broken"));
        EXPECT_FALSE(dtm.Ask(&IDtm::Config, L"<FDT/"));
        Execute(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId=");
        Settle();
    }

    void UploadRefusedHalfway()
    {
        device.Inject(fault::ResponseCode(positioner::kWriteProtected), positioner::kEverything, {.after = 3});
        EXPECT_TRUE(dtm.Ask(&IDtmOnlineParameter::UploadRequest, L"up", L"FDT"));
        Settle();
        device.ClearFaults();
    }

protected:
    // What the DTM, the channel and the view record of each round is forgotten: it would grow by design.
    void Forget()
    {
        channel->TakeTraffic();
        device.TakeWrites();
        device.TakeChanges();
        view->updates.clear();
        dtm.Frame().calls.clear();
    }
};

// A failure that the DTM meets again and again, each time on a line that it then uses again, leaves nothing behind: no
// handle of a request, no thread, window or GDI object, and no memory.
TEST_P(RepeatedFailure, LeavesNoHandleThreadWindowOrMemoryBehind)
{
    const auto round = GetParam().round;
    channel->options.record = false;
    GoOnline();
    ShortenTheWait();
    for (int i = 0; i < kFirstRounds; ++i)
        round(*this);
    Forget();
    const Holdings before;
    for (int i = 0; i < kRounds; ++i) {
        round(*this);
        Forget();
    }
    EXPECT_TRUE(WaitUntil([&] { return frame::Threads() <= before.threads; }))
        << frame::Threads() - before.threads << " more threads";
    const Holdings after;
    EXPECT_LE(after.handles, before.handles + kSlackHandles) << after.handles - before.handles << " more handles";
    EXPECT_LE(after.windows, before.windows);
    EXPECT_LE(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.heap, before.heap + kRounds * kHeapBytesPerRound)
        << (static_cast<double>(after.heap) - static_cast<double>(before.heap)) / kRounds << " bytes a round";
}

INSTANTIATE_TEST_SUITE_P(
    , RepeatedFailure,
    Values(
        Failure{"ExchangeRefused", [](RepeatedFailure& t) { t.ReadWithChannel(&Options::exchange, Handling::Refuse); }},
        Failure{"ExchangeFailed", [](RepeatedFailure& t) { t.ReadWithChannel(&Options::exchange, Handling::Fail); }},
        Failure{"CommunicationError",
                [](RepeatedFailure& t) { t.ReadWithChannel(&Options::exchange, Handling::CommunicationError); }},
        Failure{"ConnectionRefused",
                [](RepeatedFailure& t) { t.ReadWithChannel(&Options::connect, Handling::Refuse); }},
        Failure{"ConnectionFailed", [](RepeatedFailure& t) { t.ReadWithChannel(&Options::connect, Handling::Fail); }},
        Failure{"GarbledAnswers", [](RepeatedFailure& t) { t.ReadWithDevice(fault::GarbledAnswer(), 3); }},
        Failure{"ConnectionAbortedUnderARead",
                [](RepeatedFailure& t) {
                    t.ReadWithDevice(fault::Abort(), 1);
                    t.ReadTheTag();
                }},
        Failure{"UnreadableDocuments", [](RepeatedFailure& t) { t.SendUnreadableDocuments(); }},
        Failure{"UploadRefusedHalfway", [](RepeatedFailure& t) { t.UploadRefusedHalfway(); }}),
    [](const TestParamInfo<Failure>& info) { return info.param.name; });

} // namespace
