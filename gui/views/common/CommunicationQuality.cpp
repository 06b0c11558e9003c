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
        const int value = now.*statistic;
        if (value < threshold)
            return;
        if (value > last.*statistic && (!bounded || score > 0))
            score -= kScoreStep;
        else if (value < last.*statistic && (!bounded || score <= kFullScore))
            score += kScoreStep;
    };
    rate(&Statistics::reemissions, 1, counts == Counts::Bounded);
    rate(&Statistics::lostAlarmExchanges, 1, counts == Counts::Bounded);
    rate(&Statistics::queued, 10, counts == Counts::Bounded);
    rate(&Statistics::transactionTime, 3001, true);
    rate(&Statistics::alarmTransactionTime, 5001, true);
    largestQueue = std::max(largestQueue, now.queued);
    last = now;
}
