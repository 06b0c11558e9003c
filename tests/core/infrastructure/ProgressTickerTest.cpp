/*
 * Runs CProgressTicker with a sink that records its reports, and checks stepped runs, timed runs,
 * stopping and failures. The reports come while the test waits, so a test waits for an event and
 * then ends the run or sees its last report before it reads the list.
 */
#include "core/infrastructure/ProgressTicker.h"

#include "core/infrastructure/BaseException.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;

namespace {

// A hidden report is stored with a negative sign, so the closing report of 100 percent with show
// false becomes -100.
constexpr int kHidden = -100; // the last report of a run

class ProgressTicker : public testing::Test {
protected:
    // Signals `enough` at the given count of reports and at the end of a run.
    bool Start(std::size_t count = 0)
    {
        return ticker.Start(
            [this, count](const std::wstring& title, short percent, bool show) {
                // The title also proves that a refused second run named "Another" never reports.
                EXPECT_EQ(title, L"Closing");
                reports.push_back(show ? percent : -percent);
                // A count of 0 never matches, since the list has just grown, so then only the end
                // of the run signals.
                if (reports.size() == count || !show)
                    enough.Set();
            },
            [this] { elapsed = true; });
    }

    std::vector<int> reports;
    bool elapsed = false;
    sys::Event enough;
    CProgressTicker ticker;
};

TEST_F(ProgressTicker, SteppedRunCyclesUntilItIsEnded)
{
    ASSERT_TRUE(Start(6));
    ASSERT_TRUE(ticker.RunProgress(1ms, 30, L"Closing"));
    // A run in progress refuses another one with false and goes on undisturbed.
    EXPECT_FALSE(ticker.RunProgress(1ms, 5ms, L"Another"));
    ASSERT_TRUE(sys::Wait(enough.Get(), 30s));

    EXPECT_EQ(ticker.WaitFinished(), CProgressTicker::State::Idle);
    EXPECT_EQ(reports.back(), kHidden);
    // More than six reports may have come before the run ended, so the rest is cut off. Steps of
    // 30 give 0, 30, 60, 90, then 100 instead of 120, and the next cycle goes on at 30.
    reports.resize(6);
    EXPECT_THAT(reports, ElementsAre(0, 30, 60, 90, 100, 30));
}

TEST_F(ProgressTicker, TimedRunEndsByItself)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ticker.RunProgress(10ms, 100ms, L"Closing"));
    ASSERT_TRUE(sys::Wait(enough.Get(), 30s));

    // The event is set by the hiding report, so the elapsed callback has to come before it.
    EXPECT_TRUE(elapsed);
    reports.pop_back();
    EXPECT_TRUE(std::ranges::is_sorted(reports));
    EXPECT_EQ(reports.front(), 0);
    EXPECT_LE(reports.back(), 100);
}

TEST_F(ProgressTicker, StopEndsARunAtOnceAndAllowsANewStart)
{
    for (int round = 0; round < 2; ++round) {
        reports.clear();
        enough.Reset();
        ASSERT_TRUE(Start(1));
        // With an hour between reports, the hiding one can only come this soon because Stop
        // interrupts the wait.
        ASSERT_TRUE(ticker.RunProgress(1h, 2h, L"Closing"));
        ASSERT_TRUE(sys::Wait(enough.Get(), 30s));
        ticker.Stop();
        // Read without another wait, so Stop must not return before the last report is made.
        EXPECT_THAT(reports, ElementsAre(0, kHidden));
        EXPECT_EQ(ticker.WaitFinished(), CProgressTicker::State::Stopped);
    }
    EXPECT_FALSE(elapsed);
}

TEST_F(ProgressTicker, RefusesBadRunsAndOutlivesAFailingSink)
{
    EXPECT_THROW(ticker.RunProgress(1ms, 10, L""), CBaseException);
    // The sink throws an int, which is no std::exception, and the run must still end as Idle.
    ASSERT_TRUE(ticker.Start([](auto&&...) { throw 1; }));
    EXPECT_THAT([&] { ticker.RunProgress(1ms, 101, L""); },
                testing::Throws<CBaseException>(testing::Property(&CBaseException::GetDetails, L"dwPercentStep=101")));

    ASSERT_TRUE(ticker.RunProgress(1ms, 10, L""));
    EXPECT_EQ(ticker.WaitFinished(false), CProgressTicker::State::Idle);
}

} // namespace
