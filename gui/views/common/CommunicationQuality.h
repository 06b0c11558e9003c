#pragma once

class CPage;

// How well the communication keeps up: context.shared.Get<CommunicationQualityState>(). The dashboards and the HART
// information page keep it, so that it survives a change of page.
struct CommunicationQualityState {
    static constexpr int kFullScore = 100;
    static constexpr int kScoreStep = 10;

    // The core's statistics. Times are in milliseconds.
    struct Statistics {
        int reemissions = 0;
        int lostAlarmExchanges = 0;
        int queued = 0;
        int transactionTime = 0;
        int alarmTransactionTime = 0;

        static Statistics Read(const CPage& page);
    };

    // A statistic that changes at or above its threshold moves the score by a step. The times leave a score of 0 or of
    // more than 100 where it is; the dashboards let the counts move it on. Bounded is the information page's way.
    enum class Counts { Unbounded, Bounded };
    void Update(const Statistics& now, Counts counts);

    int score = kFullScore;
    int largestQueue = 0;
    bool slowedDown = false;
    Statistics last;
};
