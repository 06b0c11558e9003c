#pragma once

#include "tools/positioner/Alarms.h"
#include "tools/positioner/Protocol.h"
#include "tools/positioner/Store.h"

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace positioner {

enum class Profile {
    Current,
    Older, // refuses the groups of the optimized exchange, 52 to 62
};

// The inside of the positioner: the store, the alarms, the clock, and the hooks through which each file of behaviours/
// brings one topic to life. Not synchronised; Positioner holds the lock.
class Device : public Store {
public:
    using Hook = std::function<void()>;

    static constexpr Milliseconds kTick{100};

    explicit Device(Profile profile);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Runs before the answer to a read is put together; for an array, before its first frame.
    void OnRead(Subject subject, Hook hook);
    // Runs after the host's values are stored; for an array, after its last frame. A hook that throws a Refusal takes
    // the write back. A command without data counts as a write.
    void OnWrite(Subject subject, Hook hook);
    // The same for one variable, by whichever command or group it comes. These run after the hooks of the subject.
    void OnWrite(std::string_view variable, Hook hook);
    // Runs for every kTick of simulated time.
    void OnTick(Hook hook);
    // Runs as the positioner starts again after a loss of power: what it was doing is lost, what it has stored is not.
    void OnRestart(Hook hook);

    void Restart();

    void Advance(Milliseconds time);
    Milliseconds Uptime() const { return m_uptime; }

    // For the protocol. A layout is the names of variables in wire order, separated by blanks.
    Bytes Read(Subject subject, std::string_view layout);
    void Write(Subject subject, std::string_view layout, std::span<const std::uint8_t> data);
    Bytes Encode(std::string_view layout) const;
    Bytes ReadArray(int id);
    void WriteArray(int id, Bytes data);

    const Profile profile;
    Alarms alarms;
    // The variables to which the host has written a new value, each once, in the order of their first change
    std::vector<std::string> changes;
    // Every write that the host asked for, in order, also one of the same values, or one that was refused; but not
    // one that only selects what the next read answers
    std::vector<Subject> writes;
    // How often the configuration has changed: by a write of any master that changed a stored value, or at the display
    std::uint64_t configurationChanges = 0;

private:
    using SubjectHooks = std::vector<std::pair<Subject, Hook>>;

    static void Run(const SubjectHooks& hooks, Subject subject);
    void RunWriteHooks(Subject subject, std::span<const std::string_view> names);

    SubjectHooks m_readHooks;
    SubjectHooks m_writeHooks;
    std::vector<std::pair<std::string, Hook>> m_variableHooks;
    std::vector<Hook> m_tickHooks;
    std::vector<Hook> m_restartHooks;
    Milliseconds m_uptime{0};
    Milliseconds m_sinceTick{0};
};

} // namespace positioner
