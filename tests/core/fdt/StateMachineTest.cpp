/*
 * Checks which state changes the machine accepts, what a refusal leaves behind and which observers
 * a change reaches. The tests force or ask for a state and compare the outcome with a table or
 * with strict mocks, which fail on a call nobody expected. Observers are registered with the
 * tracker that the machine hands out, so they hear of what SetState does.
 */
#include "core/fdt/state/DTMStateMachine.h"
#include "core/infrastructure/BaseException.h"

#include <gmock/gmock.h>

using namespace testing;
using enum DTMState;

namespace {

struct Observer : IStateObserver {
    MOCK_METHOD(void, OnStateChanged, (DTMState, DTMState, const std::wstring&), (override));
};

TEST(StateMachine, AllowsExactlyTheTransitionsOfTheLifeCycle)
{
    // Rows are the current state and columns the next, both in the order of DTMState.
    constexpr const char* kAllowed[] = {
        ".1.1.......1", "..1........1", "....1......1", "....1......1", ".....1.....1", ".........111",
        ".......1..1.", "......1...1.", ".......1..1.", "...........1", ".....1..1...", ".1.1........",
    };
    for (int from = 0; from < 12; ++from) {
        CDTMStateMachine machine;
        // Forced, because a new machine is in Up, from where row 0 allows only the states 1, 3 and
        // 11.
        machine.SetState(static_cast<DTMState>(from), true);
        std::string allowed;
        for (int to = 0; to < 12; ++to)
            allowed += machine.IsTransitionAllowed(static_cast<DTMState>(to)) ? '1' : '.';
        EXPECT_EQ(allowed, kAllowed[from]) << from;
    }
}

TEST(StateMachine, ARefusedTransitionChangesNothing)
{
    CDTMStateMachine machine;
    StrictMock<Observer> observer;
    // Registered for the refused target, so a notification sent before the check would fail the
    // strict mock.
    machine.GetStateTracker().AddObserver(Running, observer);

    EXPECT_THAT([&] { machine.SetState(Running); },
                Throws<CBaseException>(AllOf(Property(&CBaseException::GetErrorCode, ErrorCode::InvalidStateTransition),
                                             Property(&CBaseException::GetDetails, L"Up -> Running"))));
    EXPECT_EQ(machine.GetState(), Up);
}

TEST(StateMachine, TellsTheMatchingObserversInOrderEvenWhenOneThrows)
{
    CDTMStateMachine machine;
    machine.SetState(Running, true);
    StrictMock<Observer> always, afterCommunication, removed;
    CStateTracker& tracker = machine.GetStateTracker();
    tracker.AddObserver(Configured, always);
    tracker.AddObserver(CommunicationSet, Configured, afterCommunication);
    tracker.RemoveObserver(tracker.AddObserver(Configured, removed));

    const InSequence order;
    EXPECT_CALL(always, OnStateChanged(Running, Configured, IsEmpty()));
    // This observer throws an int, and the one registered after it must still be told.
    EXPECT_CALL(always, OnStateChanged(CommunicationSet, Configured, Eq(L"why"))).WillOnce(Throw(1));
    EXPECT_CALL(afterCommunication, OnStateChanged(CommunicationSet, Configured, Eq(L"why")));
    machine.SetState(Configured);
    // Forcing the state the machine already has tells nobody: no call from Configured to
    // Configured is expected.
    machine.SetState(Configured, true);
    machine.SetState(CommunicationSet);
    machine.SetState(Configured, false, L"why");
}

} // namespace
