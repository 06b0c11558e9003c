/*
 * Turns the protocol's reads and writes into accesses to the store, with hooks around them. A
 * layout is split into names, and each variable then encodes or decodes its own bytes in turn.
 * Write hooks run after the decoding, so a hook can judge the values in place and, by a Refusal,
 * have them put back. Time reaches the behaviours only in whole ticks.
 */
#include "tools/positioner/Device.h"

#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/Variables.h"

#include <algorithm>

namespace positioner {
namespace {

// The views point into the layout, whose characters must outlive them. At the last name find
// returns npos, which min cuts to the length, so the loop ends on an empty view.
std::vector<std::string_view> Names(std::string_view layout)
{
    std::vector<std::string_view> names;
    while (!layout.empty()) {
        const std::size_t blank = std::min(layout.find(' '), layout.size());
        names.push_back(layout.substr(0, blank));
        layout.remove_prefix(std::min(blank + 1, layout.size()));
    }
    return names;
}

// Who made the device and which of the maker's devices it is are burnt into it: a write that carries them, such as one
// of a group that holds the device type, leaves them as they are.
bool IsFixed(std::string_view name)
{
    return name == "ManufacturerId" || name == "DeviceType";
}

} // namespace

Device::Device(Profile profile) : profile(profile)
{
    // The variables come first, since OnWrite for a variable looks its name up when a behaviour
    // hooks itself in.
    DefineVariables(*this);
    AddBehaviours(*this);
}

void Device::OnRead(Subject subject, Hook hook)
{
    m_readHooks.emplace_back(subject, std::move(hook));
}

void Device::OnWrite(Subject subject, Hook hook)
{
    m_writeHooks.emplace_back(subject, std::move(hook));
}

void Device::OnWrite(std::string_view variable, Hook hook)
{
    Find(variable); // a misspelt name throws here rather than never being called
    m_variableHooks.emplace_back(variable, std::move(hook));
}

void Device::OnTick(Hook hook)
{
    m_tickHooks.push_back(std::move(hook));
}

void Device::OnRestart(Hook hook)
{
    m_restartHooks.push_back(std::move(hook));
}

void Device::Restart()
{
    for (const Hook& hook : m_restartHooks)
        hook();
}

void Device::Advance(Milliseconds time)
{
    // What falls short of a tick is kept for the next call: 250 ms run two ticks and leave 50 ms,
    // and another 50 ms then run the third.
    for (m_sinceTick += time; m_sinceTick >= kTick; m_sinceTick -= kTick) {
        m_uptime += kTick;
        for (const Hook& hook : m_tickHooks)
            hook();
    }
}

Bytes Device::Read(Subject subject, std::string_view layout)
{
    Run(m_readHooks, subject);
    return Encode(layout);
}

Bytes Device::Encode(std::string_view layout) const
{
    Bytes bytes;
    for (const std::string_view name : Names(layout))
        Find(name).Encode(bytes);
    return bytes;
}

void Device::Write(Subject subject, std::string_view layout, std::span<const std::uint8_t> data)
{
    writes.push_back(subject);
    const std::vector<std::string_view> names = Names(layout);
    std::vector<Variable> before;
    std::vector<std::string_view> changed;
    // Every copy is taken before the first variable is decoded, so a refusal halfway, for want of
    // bytes or by a hook, also restores those already overwritten.
    for (const std::string_view name : names)
        before.push_back(Find(name));
    try {
        for (const std::string_view name : names) {
            // The old encoding gives the width of the variable and is compared with the new bytes.
            // A fixed variable uses up its bytes too, or the next one would start at the wrong
            // place.
            const Bytes old = Encode(name);
            if (data.size() < old.size())
                throw Refusal{kTooFewDataBytes};
            if (!IsFixed(name)) {
                if (!std::ranges::equal(old, data.first(old.size())))
                    changed.push_back(name);
                Find(name).Decode(data.first(old.size()));
            }
            data = data.subspan(old.size());
        }
        RunWriteHooks(subject, names);
    } catch (const Refusal&) {
        for (std::size_t i = 0; i < names.size(); ++i)
            Find(names[i]) = std::move(before[i]);
        throw;
    }
    if (!changed.empty())
        ++configurationChanges;
    for (const std::string_view name : changed) {
        if (std::ranges::find(changes, name) == changes.end())
            changes.emplace_back(name);
    }
}

Bytes Device::ReadArray(int id)
{
    Run(m_readHooks, Array(id));
    return arrays.at(id);
}

void Device::WriteArray(int id, Bytes data)
{
    writes.push_back(Array(id));
    // After the swap data holds the old contents, which serve to undo a refused write and, at the
    // end, to tell whether anything changed.
    arrays.at(id).swap(data);
    try {
        Run(m_writeHooks, Array(id));
    } catch (const Refusal&) {
        arrays.at(id).swap(data);
        throw;
    }
    if (arrays.at(id) != data)
        ++configurationChanges;
}

void Device::Run(const SubjectHooks& hooks, Subject subject)
{
    for (const auto& [hooked, hook] : hooks) {
        if (hooked.Covers(subject))
            hook();
    }
}

void Device::RunWriteHooks(Subject subject, std::span<const std::string_view> names)
{
    Run(m_writeHooks, subject);
    // These hooks run in the order of their registration, not in that of the layout.
    for (const auto& [name, hook] : m_variableHooks) {
        if (std::ranges::find(names, name) != names.end())
            hook();
    }
}

} // namespace positioner
