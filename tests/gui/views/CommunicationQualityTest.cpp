/*
 * Checks how the communication score follows the statistics from one update to the next. Each
 * update compares new statistics with the last ones and moves the score in steps of 10, down for a
 * rise and up for a fall. Counts selects both the bounds and the order of rating, which the second
 * test separates by starting at 0 and 110.
 */
#include "gui/views/common/CommunicationQuality.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using Counts = CommunicationQualityState::Counts;
using Statistics = CommunicationQualityState::Statistics;
using testing::ElementsAre;

// Feeds the values in turn to one state, so each is compared with its predecessor, and overwrites
// each with the score it led to. The other statistics stay at their defaults.
std::vector<int> Scores(int Statistics::*statistic, std::vector<int> values, int start, Counts counts)
{
    CommunicationQualityState quality{.score = start};
    for (int& value : values) {
        Statistics now;
        now.*statistic = value;
        quality.Update(now, counts);
        value = quality.score;
    }
    return values;
}

TEST(CommunicationQualityTest, OnlyChangesAboveAThresholdMoveTheScore)
{
    EXPECT_THAT(Scores(&Statistics::reemissions, {0, 2, 2, 1}, 100, Counts::Unbounded), ElementsAre(100, 90, 90, 100));
    // From 15 to 11 the score recovers, but not from 11 to 3, as the new value is no longer above
    // the threshold.
    EXPECT_THAT(Scores(&Statistics::queued, {12, 15, 11, 3}, 100, Counts::Bounded), ElementsAre(90, 80, 90, 90));
    EXPECT_THAT(Scores(&Statistics::transactionTime, {3000, 3500, 2500}, 100, Counts::Unbounded),
                ElementsAre(100, 90, 90));
    EXPECT_THAT(Scores(&Statistics::alarmTransactionTime, {9000, 8000, 7000, 6000}, 100, Counts::Unbounded),
                ElementsAre(90, 100, 110, 110));
    EXPECT_THAT(Scores(&Statistics::lostAlarmExchanges, {1, 2}, 10, Counts::Bounded), ElementsAre(0, 0));
    EXPECT_THAT(Scores(&Statistics::lostAlarmExchanges, {1, 2}, 10, Counts::Unbounded), ElementsAre(0, -10));
}

// At a bound of the score, the order in which the statistics are rated decides: the information page rates the queue
// first, the dashboards after the two counts.
TEST(CommunicationQualityTest, EachPageRatesTheStatisticsInItsOwnOrder)
{
    const auto score = [](int start, Counts counts) {
        CommunicationQualityState quality{.score = start, .last = {.reemissions = 5}};
        quality.Update({.reemissions = 4, .queued = 12}, counts);
        return quality.score;
    };
    // Here the queue takes nothing from 0 and the fall in reemissions then adds 10. Rated the
    // other way round, as with Unbounded, 0 becomes 10 and then 0 again.
    EXPECT_EQ(score(0, Counts::Bounded), 10);
    EXPECT_EQ(score(110, Counts::Bounded), 110);
    EXPECT_EQ(score(0, Counts::Unbounded), 0);
    EXPECT_EQ(score(110, Counts::Unbounded), 110);
}

} // namespace
