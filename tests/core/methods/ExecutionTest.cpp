/*
 * Runs scripted device methods through the DTM and plays the user, the frame and the device around
 * them. A started method shows pages, which the test awaits with NextPage and answers with a
 * click, an entry or a cancel. The trace collects what the method bodies did, and Outcome delivers
 * it once a started run is over. Much of the code is about abort lists: when they run, in which
 * order, and how cancelling, going offline or failing affects them.
 */
#include "tests/core/methods/MethodFixture.h"
#include "tests/core/XmlTesting.h"

using namespace testing;

namespace {

using MethodExecution = MethodFixture;

// The update a view gets when a method has ended, whether it was completed or aborted.
const RecordingView::Update kFinished{5001, L""};

TEST_F(MethodExecution, AMethodAsksTheUserWritesToTheDeviceAndEnds)
{
    device.Inject(positioner::fault::ResponseCode(32), positioner::Command(19), {.times = 1}); // busy
    Start(Define([&](CHARTBuiltInLibrary& library) {
        // Fetches the number from the device first, so that the message below can show 4711.
        library.SendCommand({CommandNumber::ReadFinalAssemblyNumber});
        // In the message, %{step} finds this variable by its name, while %{0} is the first entry
        // of the parameter list.
        library.Variables().AddVariable<CUInt8Parameter>(L"step", Param{1})->SetDouble(2);
        library.Acknowledge(L"Step %{step}: the number is %{0}", {Param::FinalAssemblyNumber});
        library.GetDevVarValue(L"New number", {}, Parameter(Param::FinalAssemblyNumber));
        // The choice counts from 0, so "Yes" is 1, which is what the test enters on the last page.
        if (library.SelectFromList(L"Write it?", {}, L"No;Yes") != 1)
            ScriptedMethod::AbortMethod();
        // The response code 32 is 0x20. It shares no bit with the abort mask 0x50 but matches the
        // retry mask, so the write is repeated and not given up.
        library.masks.responseCode = {.abort = 0x50, .retry = 0x20};
        library.SendCommand({CommandNumber::WriteFinalAssemblyNumber});
    }));

    EXPECT_EQ(MessageOf(NextPage()), L"Step 2: the number is 4711");
    Click(L"ok");
    Enter(NextPage(), L"66051");
    Enter(NextPage(), L"1");

    EXPECT_EQ(NextUpdate(), kFinished);
    EXPECT_THAT(Outcome(), ElementsAre("done"));
    // The entered 66051 is 0x010203, sent as three bytes. Command 19 appears twice because the
    // fault hits only the first attempt.
    EXPECT_THAT(channel->Traffic(), ElementsAre("connect", "0", "16", "0", "19 010203", "0", "19 010203"));
    EXPECT_EQ(device.Get("FinalAssemblyNumber"), 66051);
    EXPECT_FALSE(Operations().IsMethodRunning());
}

TEST_F(MethodExecution, WhatCannotBeDoneIsOnlyLogged)
{
    Cancel();
    Respond(L"<Late/>");
    EXPECT_FALSE(Operations().CancelMethod());
    EXPECT_FALSE(Operations().SetResponse(L""));
    // An unknown id is logged and still answered with true, whereas an unknown name throws.
    EXPECT_TRUE(Operations().ExecuteMethod(99));
    EXPECT_THROW(Operations().ExecuteMethodByName(L"no_such_name"), std::runtime_error);

    Marker("replaced", 7);
    // Takes the id 7 away from the first marker, so only "second" can run under it later.
    Marker("second", 7);
    Start(Define([](auto& library) { library.PutMessage(L"Waiting"); }));
    NextPage();
    EXPECT_TRUE(Operations().IsMethodRunning());
    // The call is accepted with true but does not run the method, so the outcome holds no
    // "second".
    EXPECT_TRUE(Operations().ExecuteMethod(7));
    Click(L"ok");
    EXPECT_THAT(Outcome(), ElementsAre("done"));
    EXPECT_THAT(Execute(*Operations().GetMethod(7)), ElementsAre("second"));

    EXPECT_THAT(log.Take(), AllOf(HasSubstr("There is a cancel but no method is running."), HasSubstr("<Late/>"),
                                  HasSubstr("Method with id 99 does not exist"),
                                  HasSubstr("There is already a method with id 7 ! The old one was overwritten."),
                                  HasSubstr("There is a method call while another method is running.")));
}

TEST_F(MethodExecution, AMethodGoesByTheNameOfItsId)
{
    const auto describe = [&] {
        return Outline(dtm.Ask(&IDTMParameterAccess::GetControlData, 2L,
                               L"<ListOfControls id='1'><Control tag='self_test_method'/></ListOfControls>"),
                       L"//ControlData");
    };
    EXPECT_EQ(describe(), L"");

    // The tag self_test_method belongs to the id 20002, not to the name "self test". Before a
    // method with this id exists, the frame gets no control data for the tag.
    ScriptedMethod& method = Marker("self test", 20002);
    // Label and help are keys of language texts, which the frame receives as "OK" and "Cancel".
    method.SetLabel(L"METHOD_LABEL_OK");
    method.SetHelp(L"METHOD_LABEL_CANCEL");
    EXPECT_EQ(describe(), L"ControlData[tag=self_test_method label=OK name= tooltip=Cancel onlineMethod=1]");
    EXPECT_TRUE(Operations().ExecuteMethodByName(L"self_test_method"));
    EXPECT_THAT(trace, ElementsAre("self test"));
}

TEST_F(MethodExecution, WhateverEndsTheBodyRunsTheAbortListInItsOrder)
{
    // The body calls whatever this variable holds at the time, so one method can end in a
    // different way on each run.
    std::function<void()> step = [] {};
    ScriptedMethod& method = Add([&](auto&) { step(); });
    ScriptedMethod& twice = Marker("twice");
    // The same method may be listed twice and then runs twice, at its own places in the order.
    for (ScriptedMethod* abortMethod : {&twice, &Marker("undo", 20001), &Marker("other"), &twice})
        method.AddAbortMethod(*abortMethod);
    // A completed run returns its text and leaves the abort list alone. An aborted one returns an
    // empty text.
    EXPECT_EQ(method.Execute(L"!", kViewKey, nullptr), L"done!");
    EXPECT_THAT(trace, IsEmpty());

    // Leaving by an abort, a cancel, a matched mask or an ordinary exception must have the same
    // effect.
    const std::function<void()> endings[] = {
        [] { ScriptedMethod::AbortMethod(); },
        [] { throw cancel_exception(); },
        [] { throw CBuiltInAbortException{CBuiltInAbortException::Reason::MaskMatched}; },
        [] { throw std::logic_error("failed"); },
    };
    for (const auto& ending : endings) {
        step = ending;
        EXPECT_EQ(method.Execute(L"!", kViewKey, nullptr), L"");
        EXPECT_THAT(std::exchange(trace, {}), ElementsAre("twice", "undo", "other", "twice"));
    }

    // Removes only the first of the two entries for this method, so "twice" is still there at the
    // end of the list. A name that is not listed is ignored.
    method.RemoveAbortMethod(twice.GetId());
    method.RemoveAbortMethod(L"undo");
    method.RemoveAbortMethod(L"unknown");
    EXPECT_THAT(Execute(method), ElementsAre("other", "twice"));
    method.ClearAbortMethods();
    EXPECT_THAT(Execute(method), IsEmpty());
}

TEST_F(MethodExecution, AnAbortMethodThatCannotRunEndsTheList)
{
    struct Broken : ScriptedMethod {
        using ScriptedMethod::ScriptedMethod;
        // Overrides Execute itself, so the exception comes from outside a body and is not turned
        // into an abort.
        std::wstring Execute(const std::wstring&, const std::wstring&, CMethodBase*) override
        {
            throw std::bad_alloc();
        }
    };
    Broken& broken = Add<Broken>({});
    ScriptedMethod& method = Define([](auto&) { ScriptedMethod::AbortMethod(); });
    method.AddAbortMethod(broken);
    method.AddAbortMethod(Marker("too late"));

    // The failure ends the list before "too late" runs, yet the view still learns that the method
    // has finished.
    EXPECT_THAT(Execute(method), ElementsAre("aborted"));
    EXPECT_EQ(NextUpdate(), kFinished);
    EXPECT_THAT(log.Take(), HasSubstr("Method abort handler failed."));

    // Started directly, the exception reaches the caller, and the mark of a running method must be
    // cleared all the same.
    EXPECT_THROW(Operations().ExecuteMethod(broken.GetId()), std::bad_alloc);
    EXPECT_FALSE(Operations().IsMethodRunning());
}

TEST_F(MethodExecution, AnAbortListThatLeadsBackToItsMethodEndsThere)
{
    ScriptedMethod& method = Define([](auto&) { ScriptedMethod::AbortMethod(); });
    ScriptedMethod& undo = Add([this](auto&) {
        trace.push_back("undo");
        ScriptedMethod::AbortMethod(); // as when the device is gone
    });
    undo.AddAbortMethod(method);
    // Closes the circle: the method aborts to undo, and undo aborts back to the method. The second
    // entry is refused because the method is already running, so each body runs once.
    method.AddAbortMethod(undo);

    EXPECT_THAT(Execute(method), ElementsAre("aborted", "undo"));
    EXPECT_THAT(log.Take(),
                AllOf(HasSubstr("Method abort handler failed."),
                      HasSubstr("Method with id " + std::to_string(method.GetId()) + " is already running")));
    // A second run gives the same result, so the refusal leaves no method marked as running.
    EXPECT_THAT(Execute(method), ElementsAre("aborted", "undo"));
}

TEST_F(MethodExecution, AnAbortMethodHasPagesOfItsOwnThatNoCancelReaches)
{
    const auto other = com::Make<RecordingView>();
    Register(other, L"Other.View");
    ScriptedMethod& method = Define([](auto& library) { library.Acknowledge(L"Go on?"); });
    method.AddAbortMethod(Define([](auto& library) { library.PutMessage(L"Return to automatic"); }));

    Start(method);
    NextPage();
    // Ends the first page and starts the abort method. The same call on the page of the abort
    // method has no effect, and only the click closes it.
    Cancel();
    EXPECT_EQ(MessageOf(NextPage()), L"Return to automatic");
    Cancel();
    Click(L"ok");
    EXPECT_THAT(Outcome(), ElementsAre("aborted", "done"));
    // Two ends are reported, one for the abort method and one for the method itself.
    EXPECT_EQ(NextUpdate(), kFinished);
    EXPECT_EQ(NextUpdate(), kFinished);

    // An abort method has no control key: only its page and its end went to all.
    std::erase_if(other->updates, [](const auto& update) { return update.code < 5000; });
    EXPECT_THAT(other->updates, ElementsAre(Field(&RecordingView::Update::text, HasSubstr(L"automatic")), kFinished));
}

TEST_F(MethodExecution, ABodyThatRunsItsAbortListItselfGetsTheAnswersAgainAfterwards)
{
    // The body needs the method it belongs to, which exists only after Define returns, so it is
    // captured through this pointer.
    ScriptedMethod* method = nullptr;
    method = &Define([&](CHARTBuiltInLibrary& library) {
        method->Abort();
        library.PutMessage(L"Undone");
    });
    Start(*method);
    NextPage();
    // After Abort no abort method may remain set as the running one. The click then reaches the
    // page of the body, which goes on to its regular end after "aborted".
    EXPECT_EQ(method->GetRunningAbortMethod(), nullptr);
    Click(L"ok");
    EXPECT_THAT(Outcome(), ElementsAre("aborted", "done"));
}

TEST_F(MethodExecution, ACancelInADelayEndsTheNextPageThatWaitsButNotTheNextRun)
{
    bool ask = true;
    bool requested = false;
    // Stays signalled until it is reset. The last run below relies on this: it sends no cancel and
    // passes the wait at once.
    sys::Event cancelSent(sys::Event::Mode::ManualReset);
    ScriptedMethod* method = nullptr;
    method = &Define([&](CHARTBuiltInLibrary& library) {
        library.DelayTime(1);
        // Holds the body until the cancel has been sent, so the outcome does not depend on how
        // long the delay takes.
        sys::Wait(cancelSent.Get());
        requested = method->IsCancelRequested();
        // An information page does not wait for the user, so the pending cancel does not end the
        // method here but at Acknowledge.
        library.ShowInfo(L"Settled");
        trace.push_back("delayed");
        if (ask)
            library.Acknowledge(L"Go on?");
    });
    const auto cancelInTheDelay = [&] {
        cancelSent.Reset();
        Start(*method);
        EXPECT_EQ(MessageOf(NextPage()), L"\nDelay for 1 s");
        Cancel();
        cancelSent.Set();
        while (NextUpdate() != kFinished) {
        }
        return Outcome();
    };

    EXPECT_THAT(cancelInTheDelay(), ElementsAre("delayed", "aborted"));
    EXPECT_TRUE(requested);

    // Without a page that waits, the cancel has nothing to end and the method completes.
    ask = false;
    EXPECT_THAT(cancelInTheDelay(), ElementsAre("delayed", "done"));

    // Asks again but sends no cancel. The request left over from the previous run must not end
    // this one.
    ask = true;
    Start(*method);
    while (MessageOf(NextPage()) != L"Go on?") {
    }
    Click(L"ok");
    EXPECT_THAT(Outcome(), ElementsAre("delayed", "done"));
    EXPECT_FALSE(requested);
}

TEST_F(MethodExecution, GoingOfflineEndsTheMethodWhileItsAbortMethodsStillReachTheDevice)
{
    ScriptedMethod& method = Define([](auto& library) { library.Delay(3600, L"Stroking"); });
    // Would wait forever for a user who cannot answer. Going offline ends this page too, and the
    // next abort method still gets its turn.
    method.AddAbortMethod(Define([](auto& library) { library.Acknowledge(L"Nobody answers this"); }));
    method.AddAbortMethod(Add([](auto& library) { library.SendCommand({CommandNumber::SelfTest}); }));
    Start(method);
    NextPage();

    dtm.Disconnect();
    EXPECT_FALSE(Operations().IsMethodRunning());
    EXPECT_THAT(Outcome(), ElementsAre("aborted", "aborted"));
    // Command 41 comes before "disconnect", so the connection stays open until the abort list is
    // done.
    EXPECT_THAT(channel->Traffic(), ElementsAre("connect", "0", "41", "disconnect"));

    // A method that needs no device still runs after going offline.
    EXPECT_THAT(Execute(Define([](auto& library) { library.DelayTime(1); })), ElementsAre("done"));
}

TEST_F(MethodExecution, ReleasingTheDtmEndsAMethodThatWaitsForTheUser)
{
    // Goes offline beforehand, so it is the release that ends the method and not the loss of the
    // connection.
    dtm.Disconnect();
    Start(Define([](auto& library) { library.Acknowledge(L"Nobody answers this"); }));
    NextPage();

    dtm.Release();
    // Reads the trace without waiting, so the method must have ended by the time Release returns.
    EXPECT_THAT(trace, ElementsAre("aborted"));
    core.Reset();
    EXPECT_THAT(Outcome(), ElementsAre("aborted"));
}

TEST_F(MethodExecution, AWaitThatFailsIsNeitherAnAnswerNorAnEndlessDelay)
{
    // With this event gone, a wait fails at once. A failed wait must neither pass for the user's
    // answer nor keep the delay going, so both methods abort.
    sys::Event taken = std::move(Environment().ending); // leaves a handle on which no wait works
    EXPECT_THAT(Execute(Define([](auto& library) { library.Acknowledge(L"Open?"); })), ElementsAre("aborted"));
    EXPECT_THAT(Execute(Define([](auto& library) { library.Delay(3600, L"Wait"); })), ElementsAre("aborted"));
    // Puts the event back, since the environment goes on using it after this test.
    Environment().ending = std::move(taken);
}

TEST_F(MethodExecution, ProgressGoesToTheFrameOnRequest)
{
    const ScriptedMethod& method = Marker("");
    // The last argument false keeps the progress from the frame, so only the second call arrives
    // there, with its numbers as text.
    method.NotifyProgress(10, true, L"Silent", false);
    method.NotifyProgress(40, true, L"Stroking");
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnProgress"), ElementsAre(ElementsAre(L"DTM-1", L"Stroking", L"40", L"1")));
}

} // namespace
