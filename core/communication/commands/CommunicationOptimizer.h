#pragma once

#include "common/Param.h"

#include <mutex>
#include <set>
#include <vector>

class CCommandAssembler;
class CCommandSelector;
struct CommandIdentifier;

// Spares reads whose answer is on its way already. A parameter is "covered" from the moment a read that brings it is
// queued until that read has ended, however it ends. Safe for any thread.
class CCommunicationOptimizer {
public:
    CCommunicationOptimizer(const CCommandSelector& selector, const CCommandAssembler& assembler)
        : m_selector(selector), m_assembler(assembler)
    {}

    // True when the parameter's read command brings something that is not covered; all it brings is covered then.
    // Whoever is told true either has the read carried out or calls InvalidateCommand.
    bool PrepareRead(Param parameter);

    // Uncovers all that the parameter's read command brings.
    void InvalidateCommand(Param parameter);

    // Uncovers all that a command brings.
    void Invalidate(const CommandIdentifier& command);

    void Clear();
    bool Contains(Param parameter) const;

private:
    std::vector<Param> ParametersOf(const CommandIdentifier& command) const;

    const CCommandSelector& m_selector;
    const CCommandAssembler& m_assembler;
    mutable std::mutex m_mutex;
    std::set<Param> m_covered;
};
