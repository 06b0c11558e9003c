/*
 * Follows a view from its opening to the dashboard, on a plain start and on starts that a wrong or
 * silent device holds up. OpenView leaves the view at its start page, so that the message there
 * can be read; Start then carries the same view on to the dashboard. A start that was held up
 * needs the device put right first and Retry clicked next, before Start is called.
 */
#include "tools/frame/Bench.h"
#include "tools/frame/ui/Inspection.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing;
using positioner::Profile;

namespace {

constexpr int kStartUp = 2001;
constexpr int kDashboard = 2003;
constexpr int kOptimizedDashboard = 3003;
constexpr int kMessage = 856;
constexpr int kDeviceId = 860;
constexpr int kRetry = 966;

constexpr std::pair<Profile, int> kProfiles[] = {{Profile::Current, kOptimizedDashboard}, {Profile::Older, kDashboard}};

TEST(StartUp, LeadsToTheDashboardOfThePositioner)
{
    for (const auto& [profile, dashboard] : kProfiles) {
        frame::Bench bench({.profile = profile});
        const frame::View& view = bench.OpenView();
        bench.Settle();
        EXPECT_TRUE(frame::Shows(view.Page(), L"PLEASE WAIT"));
        // The tree stays disabled until the start is over, so no other page can be chosen from it
        // before then.
        EXPECT_FALSE(IsWindowEnabled(view.Tree()));
        EXPECT_THAT(frame::FindDefects(view.Window()), IsEmpty());

        bench.Start();
        EXPECT_EQ(view.PageId(), dashboard);
        EXPECT_TRUE(IsWindowEnabled(view.Tree()));
    }
}

// A device of another maker may well use the positioner's device type for something else.
TEST(StartUp, StopsAtAWrongDeviceUntilRetry)
{
    // Each run falsifies one value and leaves the other right, so either mismatch alone must stop
    // the start.
    const std::pair<const char*, double> others[] = {{"DeviceType", 210}, {"ManufacturerId", 42}};
    for (const auto& [profile, dashboard] : kProfiles) {
        for (const auto& [variable, value] : others) {
            SCOPED_TRACE(variable);
            frame::Bench bench({.profile = profile});
            // Kept so that the device can be made right again before Retry.
            const double own = bench.device.Get(variable);
            bench.device.Set(variable, value);
            const frame::View& view = bench.OpenView();
            bench.Advance(3s);
            ASSERT_EQ(view.PageId(), kStartUp);
            EXPECT_THAT(frame::TextOf(bench[kMessage]), StartsWith(L"The device id is not valid"));
            EXPECT_EQ(frame::TextOf(bench[kDeviceId]), L"Not Valid");
            EXPECT_THAT(frame::FindDefects(view.Window()), IsEmpty());

            bench.device.Set(variable, own);
            frame::Click(bench[kRetry]);
            EXPECT_EQ(bench.Start().PageId(), dashboard);
        }
    }
}

TEST(StartUp, OffersRetryWhenTheDeviceDoesNotAnswer)
{
    const std::pair<positioner::Fault, std::wstring> cases[] = {
        {positioner::fault::CommunicationStatus(), L"DTM could not establish"},
        {positioner::fault::Abort(), L"Device disconnected"},
    };
    for (const auto& [fault, message] : cases) {
        frame::Bench bench;
        // Injected before the view opens, so that its first exchange already meets the fault.
        bench.device.Inject(fault);
        bench.OpenView();
        bench.Advance(3s);
        EXPECT_THAT(frame::TextOf(bench[kMessage]), StartsWith(message));

        bench.device.ClearFaults();
        frame::Click(bench[kRetry]);
        EXPECT_EQ(bench.Start().PageId(), kOptimizedDashboard);
    }
}

TEST(StartUp, HandsTheDashboardAStrokeOfLessThanAnInch)
{
    constexpr int kSetpointBar = 306;
    frame::Bench bench;
    bench.device.Set("StrokeLength", 203); // 0.8 inch
    bench.device.Set("StrokeLengthUnit", 1);
    bench.device.Set("SetpointUnit", 2); // mm
    bench.Start();

    // 0.8 inch is 20.32 mm, which rounds to 20; a stroke rounded to tens while still in inches
    // would come out as 0.
    EXPECT_THAT(frame::TextOf(bench[kSetpointBar]), HasSubstr(L"(0 to 20)")) << "millimetres, rounded to tens";
}

} // namespace
