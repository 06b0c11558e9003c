#pragma once

#include "tools/positioner/BulkTransfers.h"
#include "tools/positioner/Device.h"
#include "tools/positioner/Faults.h"
#include "tools/positioner/Protocol.h"

#include <array>
#include <chrono>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace positioner {

// A simulated valve positioner: bytes in, bytes out. Every member may be called from any thread.
class Positioner {
public:
    explicit Positioner(Profile profile = Profile::Current);

    // One HART transaction. The data is without the status bytes.
    Reply Exchange(std::uint8_t command, std::span<const std::uint8_t> request, Master master = Master::Primary);

    // A loss of power and the start after it. The first answer that reaches each master then reports a cold start. A
    // positioner that has just been made has been running for a while.
    void Restart();

    // The store, by the names of Variables.cpp. Set stands for how a test finds the positioner; a change at its own
    // display changes its configuration, which each master is then told of.
    double Get(std::string_view name);
    void Set(std::string_view name, double value);
    void SetAtTheDisplay(std::string_view name, double value);
    std::string Text(std::string_view name);
    void SetText(std::string_view name, std::string text);
    Bytes ArrayData(int id);
    void SetArrayData(int id, Bytes data);

    // The variables to which the host has written a new value since the last call
    std::vector<std::string> TakeChanges();
    // Every write that the host has asked for since the last call, refused ones too
    std::vector<Subject> TakeWrites();

    void RaiseAlarm(std::uint8_t code, std::uint8_t category = 0, std::uint8_t priority = 0);
    void ClearAlarm(std::uint8_t code);

    // The clock stands still unless it is advanced or told to run: at 1 in real time, at 0 no longer.
    void Advance(Milliseconds time);
    void RunClock(double speed = 1);

    // Inject(fault::Silence(), Group(13), {.times = 2}). Of several faults that fit a request, the oldest strikes.
    void Inject(Fault fault, Subject subject = kEverything, Occurrence occurrence = {});
    void ClearFaults();

    // Anything else, as one step under the lock
    template <typename Action>
    auto With(Action action)
    {
        const std::scoped_lock lock(m_mutex);
        CatchUp();
        return action(m_device);
    }

private:
    struct Injection {
        Fault fault;
        Subject subject;
        Occurrence occurrence;
    };

    void CatchUp();
    const Fault* NextFault(Subject subject);
    Reply Serve(std::uint8_t command, std::span<const std::uint8_t> request);

    std::mutex m_mutex;
    Device m_device;
    BulkTransfers m_bulk{m_device};
    std::vector<Injection> m_injections;
    std::array<bool, 2> m_coldStartUntold{}; // by master
    // Set by every change of the configuration, for every master, and reset for one by its command 38.
    std::array<bool, 2> m_configurationChanged{};
    double m_clockSpeed = 0;
    std::chrono::steady_clock::time_point m_caughtUp;
};

} // namespace positioner
