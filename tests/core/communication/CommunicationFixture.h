/*
 * Lets communication tests run the real provider against a simulated channel. RecordingDtm plays
 * the DTM and notes state changes, errors and progress as text, while ConnectionFixture joins it
 * to the channel, the provider and the HART access. A test sets the reply, runs its exchange
 * through OnWorker and then compares the channel's traffic with the DTM's events. Events may be
 * recorded on one thread and taken on another, hence the mutex around them.
 */
#pragma once

#include "common/Conversions.h"
#include "core/communication/connection/CommunicationProvider.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/persistence/PersistenceManager.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/state/DTMStateMachine.h"
#include "core/infrastructure/BaseException.h"
#include "platform/com/GlobalPtr.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/Stubs.h"
#include "tests/support/Waiting.h"
#include "tools/frame/HartChannel.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace communication_test {

inline Bytes Hex(std::wstring_view text)
{
    return CConversions::to_byte_array(text, true);
}

// Turns whatever the action throws into a value, so a test can compare codes and carry an error
// out of a worker thread. An empty result means that nothing was thrown.
inline std::optional<CBaseException> ErrorOf(const std::function<void()>& action)
{
    try {
        action();
        return {};
    } catch (...) {
        return CBaseException::FromCurrent();
    }
}

// An empty optional does not match, so an action that throws nothing cannot pass for the expected
// error.
MATCHER_P(IsError, code, "")
{
    if (arg)
        *result_listener << std::hex << static_cast<int>(arg->GetErrorCode()) << " " << arg->what();
    return arg && arg->GetErrorCode() == code;
}

// The DTM as the communication sees it: the real state machine, and a record of what the frame is told.
class RecordingDtm final : public StubStatus,
                           public StubInterfaceAccess,
                           public StubNotification,
                           public StubContainer,
                           public IDTMBaseCallback {
public:
    // The transition check is skipped, so this start does not depend on the state in which the
    // machine is created.
    RecordingDtm() { m_machine.SetState(DTMState::CommunicationSet, true); }

    std::vector<std::wstring> TakeEvents()
    {
        const std::scoped_lock lock(m_mutex);
        return std::exchange(m_events, {});
    }

    void Record(std::wstring event)
    {
        const std::scoped_lock lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    com::GlobalPtr<IFdtCommunication> channel;
    // Mutable because the const getter counts its own calls.
    mutable std::atomic<int> channelFetches = 0;
    // Holds the reason of the latest state change; a change without a reason clears it.
    std::wstring abortReason;
    std::function<void(DTMState)> onState;
    std::wstring systemTag = L"sys";
    com::Ptr<IUnknown> child;
    bool grantsLock = true;
    CDeviceType deviceType;
    CPersistenceManager persistence{*this, *this, *this, *this, deviceType};

    DTMState GetState() const override { return m_machine.GetState(); }
    void SetState(DTMState state, bool skipCheck = false, const std::wstring& reason = {}) override
    {
        m_machine.SetState(state, skipCheck);
        abortReason = reason;
        Record(CDTMStateMachine::GetStateName(state));
        // Called after the event is recorded and with the mutex free, so the callback may change
        // the state again, and its events follow this one.
        if (onState)
            onState(state);
    }
    void VerifyCondition(FdtFunction function) const override
    {
        if (!m_machine.IsFunctionAllowed(function))
            throw CBaseException(ErrorCode::RejectedByStateMachine);
    }
    void SetDataSetState(DataSetState state) override
    {
        Record(L"data set " + std::to_wstring(static_cast<int>(state)));
    }
    // The angle brackets force the tag to be escaped wherever it is put into XML.
    std::wstring GetTag() const override { return L"FV<1>"; }
    std::wstring GetSystemTag() const override { return systemTag; }

    com::Ptr<IFdtCommunication> GetFdtCommunication() const override
    {
        ++channelFetches;
        return channel.Get();
    }

    bool SignalSaveRequest() override { return Record(L"save"), true; }
    void SignalError(const std::wstring& message) override { Record(L"error " + message); }
    void SignalProgress(const std::wstring&, short percent, bool show) override
    {
        Record(std::to_wstring(percent) + (show ? L"%" : L"% hidden"));
    }

    bool LockDataSet() override { return grantsLock; }
    com::Ptr<IUnknown> GetDTMForSystemTag(const std::wstring&) override { return child; }

private:
    // The stubs answer what the communication has no use for; these answers differ from theirs.
    bool IsModifiedInDevice() const override { return false; }
    bool UnlockDataSet() override { return true; }
    bool ReleaseDTMForSystemTag(const std::wstring&) override { return true; }

    CDTMStateMachine m_machine;
    std::mutex m_mutex;
    std::vector<std::wstring> m_events;
};

// A provider on the frame's channel, which lives on the test's thread. Exchanges belong in OnWorker.
class ConnectionFixture : public testing::Test {
protected:
    using Reply = positioner::Reply;
    using Handling = frame::HartChannel::Handling;

    ConnectionFixture()
    {
        // The channel must be in place first, because the start of the line takes it from the DTM.
        dtm.channel = com::GlobalPtr<IFdtCommunication>(channel.Get());
        provider.Initialize();
        access.SetConnectArguments({dtm.GetTag(), 5});
    }

    static std::optional<CBaseException> OnWorker(const std::function<void()>& work)
    {
        std::optional<CBaseException> error;
        // An exception must not leave the worker thread, so it is caught there and handed back
        // when the work is done.
        InOtherApartment([&] { error = ErrorOf(work); });
        return error;
    }

    void Connect()
    {
        // A failed assertion leaves this helper alone: the test goes on, with events and traffic
        // not cleared.
        ASSERT_FALSE(OnWorker([&] { access.Reconnect(); }));
        dtm.TakeEvents();
        channel->TakeTraffic();
    }

    // The device answers with `reply`, unless a test gives it more to do.
    Reply reply;
    // Looked up anew at each exchange, so a test may replace it or the reply between two requests.
    std::function<Reply(std::uint8_t command)> device = [this](std::uint8_t) { return reply; };

    CapturedLog log;
    // Members are destroyed in reverse order, so the access and the provider go before the DTM and
    // the channel that they use.
    com::Ptr<frame::HartChannel> channel =
        com::Make<frame::HartChannel>([this](std::uint8_t command, ByteSpan) { return device(command); });
    RecordingDtm dtm;
    CCommunicationProvider provider{dtm, dtm};
    CHartAccessSynchron access{provider};
};

} // namespace communication_test
