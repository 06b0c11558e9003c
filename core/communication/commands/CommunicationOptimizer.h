#pragma once

#include "common/Param.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CCommandAssembler;
class CCommandSelector;
struct CommandIdentifier;

// How a read that spares others ends: those that it spares end alike.
class CCoveringRead {
public:
    void Succeed() { m_succeeded = true; }
    bool HasSucceeded() const { return m_succeeded; }

private:
    std::atomic<bool> m_succeeded = false;
};

// The read to carry out, when the parameter's read command brings something that is not covered; otherwise the reads
// that cover all that it brings, which the read that is spared waits for.
struct ReadCover {
    std::shared_ptr<CCoveringRead> read;
    std::vector<std::shared_ptr<const CCoveringRead>> coveredBy;
};

// Spares reads whose answer is on its way already. A parameter is "covered" from the moment a read that brings it is
// queued until that read has ended, however it ends. Safe for any thread.
class CCommunicationOptimizer {
public:
    CCommunicationOptimizer(const CCommandSelector& selector, const CCommandAssembler& assembler)
        : m_selector(selector), m_assembler(assembler)
    {}

    // Covers all that the parameter's read command brings. Whoever is given a read either has it carried out, and tells
    // it when it has succeeded, or calls InvalidateCommand.
    ReadCover Cover(Param parameter);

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
    std::map<Param, std::shared_ptr<CCoveringRead>> m_covered; // and the read that covers each
};
