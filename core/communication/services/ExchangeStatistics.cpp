/*
 * Keeps the failure, time-out and transaction time figures of a line. The figures are atomics that
 * can be read without a lock; the mutex guards the running sum and sample count behind the mean.
 */
#include "core/communication/services/ExchangeStatistics.h"

#include "core/communication/connection/HartAccessSynchron.h"

#include <algorithm>

namespace {

constexpr std::int32_t kTimeoutPerFailure = 1000;
constexpr int kSamplesPerMean = 5;

} // namespace

std::chrono::milliseconds ExchangeStatistics::CountFailure()
{
    ++reemissions;
    return std::chrono::milliseconds(ChangeTimeout(dataTimeout, kTimeoutPerFailure));
}

std::int32_t ExchangeStatistics::ChangeTimeout(std::atomic<std::int32_t>& timeout, std::int32_t difference)
{
    constexpr auto kLongest = static_cast<std::int64_t>(CHartAccessSynchron::kLongestExchangeWait.count());
    std::int32_t value = timeout.load();
    std::int32_t changed = 0;
    // The sum is formed in 64 bits so that it cannot overflow before it is capped. When another
    // thread has changed the time-out, the exchange reloads value and the sum is made again, so no
    // change is lost.
    do {
        changed = static_cast<std::int32_t>(std::min(std::int64_t{value} + difference, kLongest));
    } while (!timeout.compare_exchange_weak(value, changed));
    return changed;
}

void ExchangeStatistics::AddTransactionTime(std::chrono::milliseconds sample)
{
    const std::scoped_lock lock(m_mutex);
    m_sum += sample;
    // Samples of 100, 110, 120, 130 and 140 sum to 600 and give 120. Until the fifth arrives, the
    // previous mean stands.
    if (++m_samples == kSamplesPerMean) {
        transactionTime = static_cast<std::int32_t>(m_sum.count() / kSamplesPerMean);
        m_sum = {};
        m_samples = 0;
    }
}

void ExchangeStatistics::ResetTransactionTime()
{
    const std::scoped_lock lock(m_mutex);
    transactionTime = 0;
    m_sum = {};
    m_samples = 0;
}

// The alarm time-out is the new alarm service's to set: at 0, even for a moment, it would fail the next poll.
void ExchangeStatistics::Reset()
{
    for (auto* figure : {&reemissions, &dataTimeout, &alarmConnectionsLost, &alarmTransactionTime})
        *figure = 0;
}
