/*
 * Puts the device behind one lock and answers requests to it. The public methods go through With,
 * which takes the lock and lets a running clock catch up before the action runs. A request passes
 * from Exchange through the fault that strikes it, if there is one, to Serve; Exchange then adds
 * the status bits owed to the asking master. The mutex is not recursive, so a fault or hook must
 * not call back into the positioner.
 */
#include "tools/positioner/Positioner.h"

#include "tools/positioner/Commands.h"

#include <utility>

namespace positioner {

Positioner::Positioner(Profile profile) : m_device(profile) {}

Reply Positioner::Exchange(std::uint8_t command, std::span<const std::uint8_t> request, Master master)
{
    return With([&](Device& device) {
        const auto serve = [&] { return Serve(command, request); };
        // The subject of a bulk request comes from its data, so a fault can be aimed at one group
        // or array as well as at the whole command.
        const Fault* fault = NextFault(command == kBulkCommand ? BulkTransfers::SubjectOf(request) : Command(command));
        const std::uint64_t changesBefore = device.configurationChanges;
        Reply reply = fault ? (*fault)(serve) : serve();
        // The counter is compared, not the reply, so a write whose answer gets lost still marks
        // the change for both masters.
        if (device.configurationChanges != changesBefore)
            m_configurationChanged.fill(true);
        // Only an answer carries the device status: silence, or a report of a spoilt request, leaves it to the next.
        const auto index = static_cast<std::size_t>(master);
        // This comes before the bits are set below, so the answer to the reset no longer carries
        // the bit. If a fault swallows that answer, the flag stays.
        if (command == kResetConfigurationChanged && reply.kind == Reply::Kind::Answer && reply.status == 0)
            m_configurationChanged[index] = false;
        if (reply.kind == Reply::Kind::Answer) {
            if (std::exchange(m_coldStartUntold[index], false))
                reply.deviceStatus |= kColdStart;
            if (m_configurationChanged[index])
                reply.deviceStatus |= kConfigurationChanged;
        }
        return reply;
    });
}

void Positioner::Restart()
{
    With([this](Device& device) {
        device.Restart();
        m_coldStartUntold.fill(true);
    });
}

Reply Positioner::Serve(std::uint8_t command, std::span<const std::uint8_t> request)
{
    try {
        if (command == kAlarmCommand)
            return {.data = m_device.alarms.Serve(request)};
        if (command == kBulkCommand)
            return {.data = m_bulk.Serve(request)};
        if (command == kResetConfigurationChanged)
            return {};
        return ServeCommand(m_device, command, request);
    } catch (const Refusal& refusal) {
        return {.status = refusal.responseCode};
    }
}

const Fault* Positioner::NextFault(Subject subject)
{
    // With after = 1 and times = 2 the first request passes, the next two are struck and later
    // ones pass. A fault still counting down lets the search go on to younger ones; a strike ends
    // it, so younger faults do not count that request.
    for (auto& [fault, target, occurrence] : m_injections) {
        if (occurrence.times == 0 || !target.Covers(subject))
            continue;
        if (occurrence.after > 0) {
            --occurrence.after;
            continue;
        }
        --occurrence.times;
        return &fault;
    }
    return nullptr;
}

double Positioner::Get(std::string_view name)
{
    return With([&](Device& device) { return device.Get(name); });
}

void Positioner::Set(std::string_view name, double value)
{
    With([&](Device& device) { device.Set(name, value); });
}

std::string Positioner::Text(std::string_view name)
{
    return With([&](Device& device) { return device.Text(name); });
}

void Positioner::SetAtTheDisplay(std::string_view name, double value)
{
    With([&](Device& device) {
        device.Set(name, value);
        m_configurationChanged.fill(true);
    });
}

void Positioner::SetText(std::string_view name, std::string text)
{
    With([&](Device& device) { device.SetText(name, std::move(text)); });
}

Bytes Positioner::ArrayData(int id)
{
    return With([&](Device& device) { return device.arrays.at(id); });
}

void Positioner::SetArrayData(int id, Bytes data)
{
    With([&](Device& device) { device.arrays[id] = std::move(data); });
}

std::vector<std::string> Positioner::TakeChanges()
{
    // The list starts empty again, so a variable that changes once more is listed once more.
    return With([](Device& device) { return std::exchange(device.changes, {}); });
}

std::vector<Subject> Positioner::TakeWrites()
{
    return With([](Device& device) { return std::exchange(device.writes, {}); });
}

void Positioner::RaiseAlarm(std::uint8_t code, std::uint8_t category, std::uint8_t priority)
{
    With([&](Device& device) { device.alarms.Raise(code, category, priority); });
}

void Positioner::ClearAlarm(std::uint8_t code)
{
    With([&](Device& device) { device.alarms.Clear(code); });
}

void Positioner::Advance(Milliseconds time)
{
    With([&](Device& device) { device.Advance(time); });
}

void Positioner::RunClock(double speed)
{
    With([&](Device&) {
        // With has already let time pass at the old speed. The starting point is set anew because
        // CatchUp leaves it alone while the clock stands still; that pause would otherwise be made
        // up at the new speed.
        m_clockSpeed = speed;
        m_caughtUp = std::chrono::steady_clock::now();
    });
}

// A running clock needs no thread: whoever looks at the positioner first lets the time pass that has gone by.
void Positioner::CatchUp()
{
    if (m_clockSpeed <= 0)
        return;
    // Only whole milliseconds are taken: after 2.7 ms m_caughtUp moves by 2, and 0.7 is left for
    // the next call. At speed 10, 25 ms become 250 ms for the device.
    const auto elapsed = std::chrono::floor<Milliseconds>(std::chrono::steady_clock::now() - m_caughtUp);
    m_caughtUp += elapsed;
    m_device.Advance(std::chrono::round<Milliseconds>(elapsed * m_clockSpeed));
}

void Positioner::Inject(Fault fault, Subject subject, Occurrence occurrence)
{
    With([&](Device&) { m_injections.push_back({std::move(fault), subject, occurrence}); });
}

void Positioner::ClearFaults()
{
    With([this](Device&) { m_injections.clear(); });
}

} // namespace positioner
