/*
 * Drives transitions through a real CStateTracker and checks, in order, what the observer passes
 * on to the frame and to its callback. The fixture doubles as the container that supplies the
 * frame interface, so frame calls and callback texts land in one list and their relative order is
 * tested too. Change arms the recording, fires one transition and hands back what it caused.
 */
#include "core/fdt/documents/OnlineStateObserver.h"

#include "tests/core/CapturedLog.h"
#include "tests/core/Stubs.h"
#include "tests/core/XmlTesting.h"
#include "tools/frame/Container.h"

namespace {

using enum DTMState;
using testing::ElementsAre;

struct OnlineStateObserver : testing::Test, StubContainer {
    com::Ptr<frame::Container> container = com::Make<frame::Container>();
    StubStatus status;
    CStateTracker tracker;
    std::vector<std::wstring> heard;
    // Declared last, so that the tracker, the status and the list exist before the observer and
    // outlive it.
    COnlineStateObserver observer{tracker, *this, status, [this](const std::wstring& info) { heard.push_back(info); }};

    com::Ptr<IFdtContainer> GetFrameInterface() const override { return container; }

    // What the frame and the views hear of the transition, in order.
    std::vector<std::wstring> Change(DTMState previous, DTMState current, const std::wstring& reason = {})
    {
        container->onCall = [this](const frame::Call& call) {
            EXPECT_EQ(call.arguments.at(0), L"system");
            const std::wstring& value = call.arguments.at(1);
            heard.push_back(call.name == L"OnStateChanged" ? Outline(value, L"/FDT/*") : call.name + L' ' + value);
        };
        tracker.NotifyObservers(previous, current, reason);
        return std::exchange(heard, {});
    }
};

TEST_F(OnlineStateObserver, AnFdt12FrameHearsOnlyOfTheStartAndTheEndOfBeingOnline)
{
    EXPECT_THAT(Change(Running, Configured), ElementsAre(L"<DTMInfo state='Configured' />"));
    EXPECT_THAT(Change(GoingOnline, CommunicationSet), ElementsAre(L"<DTMInfo state='CommunicationSet' />"));
    EXPECT_THAT(Change(GoingOnline, Online), ElementsAre(L"OnOnlineStateChanged 1", L"<DTMInfo state='Online' />"));
    // The target alone does not decide the text: CommunicationSet reads 'Aborted' when it follows
    // Online, but not when it follows GoingOnline.
    EXPECT_THAT(Change(Online, CommunicationSet, L"<lost/>"),
                ElementsAre(L"OnOnlineStateChanged 0", L"<DTMInfo state='Aborted' />"));
}

TEST_F(OnlineStateObserver, AnFdt121FrameGetsTheTransitionWithItsError)
{
    CapturedLog log;
    status.version = FdtVersion::Fdt121;
    const std::wstring lost = L"DtmStateTransition(PreviousState[fdt:dtmStateMachine=online] "
                              L"CurrentState[fdt:dtmStateMachine=communicationSet]";
    const std::wstring aborted = L"<DTMInfo state='Aborted' />";

    EXPECT_THAT(Change(Configured, CommunicationSet), ElementsAre(L"<DTMInfo state='CommunicationSet' />"));
    EXPECT_THAT(Change(Online, CommunicationSet, FdtDocument(L"Any", L"<fdt:CommunicationError tag='T'/>")),
                ElementsAre(lost + L" fdt:CommunicationError[tag=T])", aborted));
    // A reason that does not parse costs just the error element; the transition is still sent.
    EXPECT_THAT(Change(Online, CommunicationSet, L"no XML"), ElementsAre(lost + L")", aborted));

    // Without IDtmEvents2 the frame hears nothing, yet the callback still gets the state, and the
    // failure is logged with E_FAIL, -2147467259 in decimal.
    container->answers.missingInterfaces = {__uuidof(IDtmEvents2)};
    EXPECT_THAT(Change(Online, GoingOffline), ElementsAre(L"<DTMInfo state='GoingOffline' />"));
    EXPECT_THAT(log.Take(), testing::AllOf(testing::HasSubstr("Failed!"), testing::HasSubstr("-2147467259")));
}

} // namespace
