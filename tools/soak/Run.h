#pragma once

#include "platform/system/Event.h"
#include "platform/system/Thread.h"

#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace soak {

// How long a run goes on: for so many steps, or for so much time.
struct Extent {
    int steps = 0;
    std::chrono::minutes time{};
};

// One seeded run. Whatever ends it early, a crash or a hang included, is reported with its seed and step.
class Run {
public:
    Run(std::string name, Extent extent, std::uint32_t seed);
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();

    // Begins the next step. False when there is none left.
    bool Next();
    int Step() const { return m_step; }
    // Says what happens now, which also tells the watchdog that the run is alive.
    void Doing(std::string activity);
    void Count(const std::string& outcome) { ++m_counts[outcome]; }

    // The standard's distributions differ from library to library, and with them would the meaning of a seed.
    std::size_t Below(std::size_t limit) { return limit ? m_random() % limit : 0; }
    bool OneIn(std::size_t cases) { return Below(cases) == 0; }
    template <class Range>
    auto Pick(const Range& range)
    {
        return *std::next(std::begin(range), Below(std::size(range)));
    }

    void Report(const char* verdict) const;
    [[noreturn]] void Fail(const std::string& reason);
    void Require(bool condition, const std::string& reason)
    {
        if (!condition)
            Fail(reason);
    }

private:
    using Clock = std::chrono::steady_clock;

    void Watch();

    const std::string m_name;
    const Extent m_extent;
    const std::uint32_t m_seed;
    const Clock::time_point m_start = Clock::now();
    Clock::time_point m_reported = m_start;
    std::mt19937 m_random;
    std::map<std::string, int> m_counts;

    std::mutex m_mutex; // of what the watchdog reads
    int m_step = 0;
    std::string m_activity = "starting";
    Clock::time_point m_alive = m_start;

    sys::Event m_ended;
    sys::Thread m_watchdog;
};

// For a report: cut short, with all that isn't printable as a number.
std::string Printable(std::wstring_view text);

} // namespace soak
