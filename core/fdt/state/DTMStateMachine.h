#pragma once

#include "core/fdt/state/DTMState.h"
#include "core/fdt/state/StateTracker.h"

#include <atomic>
#include <string>

// The life-cycle state of one DTM: which changes and which calls it allows. Any thread may use it.
class CDTMStateMachine {
public:
    DTMState GetState() const { return m_state; }

    // Throws when the transition is not allowed, unless the check is skipped.
    void SetState(DTMState state, bool skipCheck = false, const std::wstring& reason = {});

    bool IsTransitionAllowed(DTMState to) const;
    bool IsFunctionAllowed(FdtFunction function) const;
    bool IsCommunicationEstablished() const;

    CStateTracker& GetStateTracker() { return m_tracker; }

    static std::wstring GetStateName(DTMState state);
    static std::wstring GetConditionName(FdtFunction function);

private:
    std::atomic<DTMState> m_state = DTMState::Up;
    CStateTracker m_tracker;
};
