#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

// The figures of one DTM's line that the views can ask for by name. Times are in milliseconds.
class ExchangeStatistics {
public:
    // Counts a failed data exchange and returns how long the next ones are to wait: a second for each failure so far.
    std::chrono::milliseconds CountFailure();

    // Every fifth sample makes a new mean.
    void AddTransactionTime(std::chrono::milliseconds sample);
    void ResetTransactionTime();

    // All but the transaction time and the alarm time-out.
    void Reset();

    // Changes a time-out by so many milliseconds, and returns it. It rises no further than the longest wait that an
    // exchange is given: beyond that a failure changes no wait, and a DTM that fails for months would see the figure
    // wrap to a negative wait, which fails every exchange at once.
    static std::int32_t ChangeTimeout(std::atomic<std::int32_t>& timeout, std::int32_t difference);

    std::atomic<std::int32_t> reemissions = 0;     // "NbreOfReemission"
    std::atomic<std::int32_t> dataTimeout = 0;     // "Time_out_Data"
    std::atomic<std::int32_t> transactionTime = 0; // "Transaction_Time"

    // Kept by the alarm service
    std::atomic<std::int32_t> alarmConnectionsLost = 0; // "NbrComLost_AlarmService"
    std::atomic<std::int32_t> alarmTransactionTime = 0; // "Transaction_Time_AS"
    std::atomic<std::int32_t> alarmTimeout = 0;         // "Time_out_AS"

private:
    std::mutex m_mutex;
    std::chrono::milliseconds m_sum{};
    int m_samples = 0;
};
