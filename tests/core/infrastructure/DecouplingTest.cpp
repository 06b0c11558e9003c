/*
 * Checks that calls posted to a CMessageDecoupler run later, in order, on the thread that owns it,
 * and that a CInvokeDecoupler runs its call on another thread. The message tests post first and
 * pump afterwards, since nothing runs until the owner pumps its messages.
 */
#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/InvokeDecoupler.h"
#include "core/infrastructure/MessageDecoupler.h"
#include "platform/system/Event.h"
#include "tests/core/CapturedLog.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class MessageDecoupler : public testing::Test {
protected:
    std::vector<std::string> events;
    // Optional, so that the close callback and a posted call can destroy the decoupler from
    // inside.
    std::optional<CMessageDecoupler> decoupler{std::in_place, [this] {
                                                   events.emplace_back("closed");
                                                   decoupler.reset();
                                               }};
};

TEST_F(MessageDecoupler, RunsCallsLaterInOrderOnItsOwnThread)
{
    const DWORD owner = GetCurrentThreadId();
    const sys::Thread poster([&] {
        decoupler->Post([&] { events.emplace_back(GetCurrentThreadId() == owner ? "first" : "wrong thread"); });
        decoupler->Post([] { throw 1; });
        decoupler->Post([&] { events.emplace_back("last"); });
        decoupler->PostClose();
        decoupler->Post([&] { events.emplace_back("too late"); });
    });
    sys::Wait(poster.Get());
    EXPECT_THAT(events, ElementsAre());

    sys::PumpInputFreeMessages();
    EXPECT_THAT(events, ElementsAre("first", "last", "closed"));
}

TEST_F(MessageDecoupler, ReportsTheCloseOnlyAfterACallThatPumpsHasReturned)
{
    decoupler->Post([&] {
        decoupler->PostClose();
        decoupler->PostClose();
        // Pumping here would deliver the close in the middle of the call, and its callback
        // destroys the decoupler, so the report has to wait for the call to return. Two closes
        // yield one report.
        sys::PumpInputFreeMessages();
        EXPECT_FALSE(decoupler->Post([] {}));
        events.emplace_back("returned");
    });
    sys::PumpInputFreeMessages();
    EXPECT_THAT(events, ElementsAre("returned", "closed"));
}

TEST_F(MessageDecoupler, CallsNothingOnceDestroyed)
{
    decoupler->Post([&] { decoupler.reset(); });
    decoupler->Post([&] { events.emplace_back("call"); });
    decoupler->PostClose();
    sys::PumpInputFreeMessages();
    EXPECT_THAT(events, ElementsAre());
}

TEST(InvokeDecoupler, RunsACallInItsOwnApartmentAndLogsItsFailure)
{
    CapturedLog log;
    {
        sys::Event returned;
        CInvokeDecoupler decoupler;
        EXPECT_FALSE(decoupler.Invoke({}));
        EXPECT_TRUE(decoupler.Invoke([&] {
            // Waits until Invoke has returned, so a call run in the caller's thread would hang
            // here.
            sys::Wait(returned.Get());
            // RPC_E_CHANGED_MODE means that this thread already belongs to a single-threaded
            // apartment.
            EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
            throw CBaseException(ErrorCode::Busy, L"details");
        }));
        returned.Set();
    }
    // Read after the block has ended the decoupler, by which time the failure has to be in the
    // log.
    EXPECT_THAT(log.Take(), HasSubstr("DTM is busy\ndetails\n"));
}

} // namespace
