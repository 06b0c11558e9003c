#include "tests/system/OnlineDtm.h"
#include "tools/frame/Usage.h"

#include <functional>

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

class RepeatedFailure : public OnlineDtm {
protected:
    // So many that one object kept by each round stands out from what the system itself keeps now and then.
    static constexpr int kRounds = 50;
    // Before the count: what is made once, or for the first failure of a kind.
    static constexpr int kFirstRounds = 3;
    // Measured over the rounds below: less than 100 bytes a round.
    static constexpr std::size_t kHeapBytesPerRound = 256;
    // The RPC runtime opens and closes pipes and events of its own as it pleases.
    static constexpr std::size_t kSlackHandles = kRounds / 5;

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
TEST_F(RepeatedFailure, LeavesNoHandleThreadWindowOrMemoryBehind)
{
    const auto read = [this] {
        Read(Param::Tag);
        Settle();
    };
    const auto withChannel = [this, read](Handling Options::*step, Handling handling) {
        return [=, this] {
            if (step == &Options::connect) {
                channel->AbortConnection();
                Settle();
            }
            channel->options.*step = handling;
            read();
            channel->options.*step = Handling::Serve;
        };
    };
    const auto withDevice = [this, read](std::function<positioner::Fault()> fault, int times) {
        return [=, this] {
            device.Inject(fault(), positioner::kEverything, {.times = times});
            read();
            device.ClearFaults();
        };
    };
    const struct {
        const char* failure;
        std::function<void()> round;
    } cases[] = {
        {"an exchange that the channel refuses", withChannel(&Options::exchange, Handling::Refuse)},
        {"an exchange that the channel fails", withChannel(&Options::exchange, Handling::Fail)},
        {"an exchange answered with a communication error",
         withChannel(&Options::exchange, Handling::CommunicationError)},
        {"a connection that the channel refuses", withChannel(&Options::connect, Handling::Refuse)},
        {"a connection that the channel fails", withChannel(&Options::connect, Handling::Fail)},
        {"answers that the positioner garbles", withDevice(fault::GarbledAnswer, 3)},
        {"a connection that the channel aborts under a read",
         [&] {
             withDevice(fault::Abort, 1)();
             read();
         }},
        {"documents that can't be read",
         [&] {
             EXPECT_FALSE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", L"<FDT><broken"));
             EXPECT_FALSE(dtm.Ask(&IDtm::Config, L"<FDT/"));
             Execute(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId=");
             Settle();
         }},
        {"an upload that the positioner refuses halfway",
         [&] {
             device.Inject(fault::ResponseCode(7), positioner::kEverything, {.after = 3});
             EXPECT_TRUE(dtm.Ask(&IDtmOnlineParameter::UploadRequest, L"up", L"FDT"));
             Settle();
             device.ClearFaults();
         }},
    };
    channel->options.record = false;
    GoOnline();
    ShortenTheWait();
    for (const auto& [failure, round] : cases) {
        SCOPED_TRACE(failure);
        for (int i = 0; i < kFirstRounds; ++i)
            round();
        Forget();
        const Holdings before;
        for (int i = 0; i < kRounds; ++i) {
            round();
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
}

} // namespace
