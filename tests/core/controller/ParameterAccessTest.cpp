#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "core/controller/DTMCore.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/methods/Operations.h"
#include "platform/com/Variant.h"
#include "platform/system/Event.h"
#include "platform/system/Thread.h"
#include "platform/system/Wait.h"
#include "tests/support/RecordingView.h"
#include "tests/support/Waiting.h"
#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/positioner/Positioner.h"

#include <gmock/gmock.h>

#include <atomic>
#include <bit>

namespace {

using namespace std::chrono_literals;
using namespace testing;

// The real DTM in this process, with a simulated positioner. The test's thread is the frame's. Another thread calls the
// DTM as a view would, and is held as it comes to take the lock of the values for a given time in its call, while the
// other threads go on.
class HeldView : public testing::Test {
protected:
    HeldView()
    {
        dtm.StartNew();
        dtm.Connect(channel.Get());
        Parameters().GetLock().Watch(&m_watcher);
    }

    ~HeldView() override
    {
        m_release.Set();
        view.Join();
        Parameters().GetLock().Watch(nullptr);
    }

    CParameters& Parameters() { return core->Implementation().GetMethodOperations().GetEnvironment().parameters; }

    double Value(Param parameter)
    {
        const std::scoped_lock lock(Parameters().GetLock());
        return CConversions::to_double(
            Parameters().GetDataSet(DataSet::Online).GetPrimitiveParameter(parameter).GetDisplayValue());
    }

    bool Execute(ViewCommand command, Param parameter)
    {
        return dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Online), ToNumber(command),
                       std::to_wstring(ToNumber(parameter)));
    }

    void SetValue(Param parameter, const std::wstring& value)
    {
        EXPECT_EQ(
            dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(DataSet::Online), ToNumber(parameter), value),
            L"");
    }

    void AwaitIdle()
    {
        com::Variant idle;
        ASSERT_TRUE(WaitUntil([&] {
            com::Check(dtm.Object().Query<IDTMBaseServices>()->GetItem(com::Bstr(L"IsIdle"), idle.Put()));
            return idle.ToBool();
        }));
    }

    // Runs the call on the view's thread, and comes back once it is held or has ended. The last call must have been
    // released.
    void CallAsTheView(int heldAtApproach, std::function<void()> call)
    {
        m_heldAt = heldAtApproach;
        m_approaches = 0;
        m_held.Reset();
        m_release.Reset();
        view = sys::Thread([this, call = std::move(call)] {
            m_viewThread = GetCurrentThreadId();
            call();
        });
        ASSERT_TRUE(sys::WaitAny({m_held.Get(), view.Get()}, 30s));
    }
    // Lets the view's thread go on, and waits for the end of its call.
    void ReleaseTheView()
    {
        m_release.Set();
        ASSERT_TRUE(view.Join(30s));
    }

    positioner::Positioner device;
    const com::Ptr<frame::HartChannel> channel = com::Make<frame::HartChannel>(device);
    com::Ptr<CDTMCore> core = com::Make<CDTMCore>();
    frame::Dtm dtm{core.Get(), L"DTM-1"};
    sys::Thread view;

private:
    std::atomic<DWORD> m_viewThread = 0;
    int m_approaches = 0; // of the view's thread
    int m_heldAt = 0;
    sys::Event m_held{sys::Event::Mode::ManualReset};
    sys::Event m_release{sys::Event::Mode::ManualReset};
    const CParameterLock::Watcher m_watcher = [this] {
        if (GetCurrentThreadId() == m_viewThread && ++m_approaches == m_heldAt) {
            m_held.Set();
            sys::Wait(m_release.Get(), 30s);
        }
    };
};

// After a move, the read under way still ends at the old address, and what it brings is forgotten as the last
// positioner's once that connection has closed. A view that sets a value as that answer arrives doesn't make the old
// positioner's value its own choice: a later write of the same command must not carry it to the new positioner. It
// carries what the view chose.
TEST_F(HeldView, SetsNoValueAsChosenThatTheOldAddressBringsMeanwhile)
{
    constexpr float kOldPositionersP = 7;
    Execute(ViewCommand::ReadParameter, Param::BasicPidP);
    AwaitIdle();
    ASSERT_EQ(device.Get("PidP"), 5);

    const auto moveAsTheOldOneAnswers = [&](const auto& serve) {
        dtm.MoveTo(L"9");
        CallAsTheView(2, [&] {
            com::Bstr refusal;
            core->SetParameterValue(ToNumber(DataSet::Online), ToNumber(Param::BasicPidP), com::Bstr(L"9"),
                                    refusal.Put());
        });
        positioner::Reply reply = serve();
        for (int shift = 24, index = 0; shift >= 0; shift -= 8)
            reply.data.at(index++) = static_cast<std::uint8_t>(std::bit_cast<std::uint32_t>(kOldPositionersP) >> shift);
        return reply;
    };
    device.Inject(moveAsTheOldOneAnswers, positioner::Command(169), {.times = 1});
    Execute(ViewCommand::ReadParameter, Param::BasicPidP);
    AwaitIdle();
    ReleaseTheView();
    AwaitIdle();

    SetValue(Param::BasicPidI, L"2");
    Execute(ViewCommand::WriteParameter, Param::BasicPidI);
    AwaitIdle();
    EXPECT_EQ(device.Get("PidI"), 2);
    EXPECT_NE(device.Get("PidP"), kOldPositionersP) << "the last positioner's value went to the new one";
    EXPECT_EQ(device.Get("PidP"), 9);
}

// A view gives a value and then has it written, in two calls. The answer to a read that was asked before the value was
// typed, and that lands between them, doesn't replace it: the write would otherwise send the device's own value, and
// be told as done. A read that the view asks after it has typed brings the device's value over it.
TEST_F(HeldView, AReadAskedBeforeAValueWasTypedLeavesItForItsWrite)
{
    const struct {
        const char* name;
        ViewCommand then;
        const wchar_t* typed;
        double value; // in the device and in the data set
    } cases[] = {
        {"written", ViewCommand::WriteParameter, L"9", 9},
        {"read anew", ViewCommand::ReadParameter, L"3", 9},
    };
    Execute(ViewCommand::ReadParameter, Param::BasicPidP);
    AwaitIdle();
    ASSERT_EQ(device.Get("PidP"), 5);
    for (const auto& [name, then, typed, value] : cases) {
        SCOPED_TRACE(name);
        VARIANT_BOOL accepted = VARIANT_FALSE;
        const auto typeAsItAnswers = [&](const auto& serve) {
            CallAsTheView(2, [&] {
                com::Bstr refusal;
                core->SetParameterValue(ToNumber(DataSet::Online), ToNumber(Param::BasicPidP), com::Bstr(typed),
                                        refusal.Put());
                core->ExecuteCommand(ToNumber(DataSet::Online), ToNumber(then),
                                     com::Bstr(std::to_wstring(ToNumber(Param::BasicPidP))), &accepted);
            });
            return serve();
        };
        device.Inject(typeAsItAnswers, positioner::Command(169), {.times = 1});
        Execute(ViewCommand::ReadParameter, Param::BasicPidP);
        AwaitIdle();
        ReleaseTheView();
        AwaitIdle();
        EXPECT_EQ(accepted, VARIANT_TRUE);
        EXPECT_EQ(device.Get("PidP"), value) << "the write went out with the device's own value";
        EXPECT_EQ(Value(Param::BasicPidP), value);
    }
}

// As the frame lets go of the line, the views may still send what stops the valve. One that sends as the worker stops
// taking requests is told that its request was not taken: else it would wait for an answer that never comes. A write
// that is not taken leaves the events of its values for the next one, which goes on a new line: from what the device
// is not known to hold, not from the last line's value.
TEST_F(HeldView, TellsAViewThatSendsAsTheLineIsLetGoThatItsRequestWasNotTaken)
{
    Execute(ViewCommand::ReadParameter, Param::BasicPidI);
    AwaitIdle();
    SetValue(Param::BasicPidI, L"2");
    const com::Ptr<RecordingView> page = com::Make<RecordingView>();
    ASSERT_TRUE(dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Test.View", L"view-1", page.Get(), VARIANT_FALSE));
    VARIANT_BOOL accepted = VARIANT_FALSE;
    page->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code != ToNumber(UpdateCode::CommunicationEnding))
            return;
        CallAsTheView(1, [&] {
            core->ExecuteCommand(ToNumber(DataSet::Online), ToNumber(ViewCommand::WriteParameter),
                                 com::Bstr(std::to_wstring(ToNumber(Param::BasicPidI))), &accepted);
        });
    };
    dtm.Disconnect();
    ReleaseTheView();
    EXPECT_EQ(accepted, VARIANT_FALSE) << "taken, but it never runs";
    page->onUpdate = nullptr;
    dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, L"view-1", VARIANT_FALSE);

    dtm.Connect(channel.Get());
    dtm.Frame().calls.clear();
    Execute(ViewCommand::WriteParameter, Param::BasicPidI);
    AwaitIdle();
    EXPECT_EQ(device.Get("PidI"), 2);
    EXPECT_THAT(
        dtm.Frame().CallsTo(L"OnAuditTrailEvent"),
        Contains(Contains(HasSubstr(L"<ChangedFrom><AuditTrailVariable fdt:display=''/></ChangedFrom><ChangedTo>"
                                    L"<AuditTrailVariable fdt:display='2.0'/>"))));
}

} // namespace
