/*
 * Keeps a running score by comparing new statistics with the previous ones: a rise costs a step, a
 * fall earns one.
 */
#include "gui/views/common/CommunicationQuality.h"

#include "gui/views/common/Page.h"

#include <algorithm>

CommunicationQualityState::Statistics CommunicationQualityState::Statistics::Read(const CPage& page)
{
    return {page.GetNumberItem(L"NbreOfReemission"), page.GetNumberItem(L"NbrComLost_AlarmService"),
            page.GetNumberItem(L"NumberOfITemInQueue"), page.GetNumberItem(L"Transaction_Time"),
            page.GetNumberItem(L"Transaction_Time_AS")};
}

void CommunicationQualityState::Update(const Statistics& now, Counts counts)
{
    const auto rate = [&](int Statistics::*statistic, int threshold, bool bounded) {
        // Only the new value meets the threshold: a queue falling from 12 to 9 earns nothing, from
        // 12 to 10 a step.
        const int value = now.*statistic;
        if (value < threshold)
            return;
        if (value > last.*statistic && (!bounded || score > 0))
            score -= kScoreStep;
        else if (value < last.*statistic && (!bounded || score <= kFullScore))
            score += kScoreStep;
    };
    // At a bound of the score the order tells: the information page rates the queue first, as it lists it.
    const bool bounded = counts == Counts::Bounded;
    // At score 0, a growing queue rated before falling re-emissions ends at 10; rated after them,
    // at 0.
    if (bounded)
        rate(&Statistics::queued, 10, true);
    rate(&Statistics::reemissions, 1, bounded);
    rate(&Statistics::lostAlarmExchanges, 1, bounded);
    if (!bounded)
        rate(&Statistics::queued, 10, false);
    rate(&Statistics::transactionTime, 3001, true);
    rate(&Statistics::alarmTransactionTime, 5001, true);
    largestQueue = std::max(largestQueue, now.queued);
    // Replaced last, because the ratings above compare with it.
    last = now;
}
