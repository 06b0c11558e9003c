/*
 * Checks that views registered with the DTM get its notifications completely and in order, and
 * that views, locks and the DTM itself are let go properly. The fixture starts a DTM for each
 * test, Open and Close register and unregister views, and Broadcast causes updates while noting in
 * sent what a view should receive. Updates arrive asynchronously, so tests wait for them before
 * they compare. Callbacks on the view and the frame call back into the DTM in the middle of its
 * own calls, to cover reentrancy.
 */
#include "platform/idl/Dtm.h"
#include "tests/support/RecordingView.h"
#include "tests/support/Waiting.h"
#include "tests/system/fdt/Server.h"
#include "tools/frame/Dtm.h"

#include <gmock/gmock.h>

using namespace testing;
using Updates = std::vector<RecordingView::Update>;

namespace {

// Release returns the count that is left, so 1 means that only the caller's pointer remains. While
// the DTM still holds one reference, the result is 2 and the wait goes on. The test itself must
// hold no second pointer to the view.
bool IsLetGo(const com::Ptr<RecordingView>& view)
{
    return WaitUntil([&] {
        view->AddRef();
        return view->Release() == 1;
    });
}

// DllCanUnloadNow answers S_OK only when the server has no living objects, so this sees the
// destruction without holding a pointer that would prevent it.
bool IsTheDtmDestroyed()
{
    return WaitUntil([] { return CallExport(GetModuleHandleW(L"ZarnHARTDTM.dll"), "DllCanUnloadNow") == S_OK; });
}

class ViewNotification : public Test {
protected:
    ViewNotification() { dtm.StartNew(); }

    // Expects the registration to succeed, lock included. Tests of a refusal call
    // RegisterActiveXControl themselves.
    com::Ptr<RecordingView> Open(const wchar_t* invokeId, VARIANT_BOOL lock = VARIANT_FALSE)
    {
        const auto view = com::Make<RecordingView>();
        EXPECT_TRUE(dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Test.View", invokeId, view.Get(), lock));
        return view;
    }

    bool Close(const std::wstring& invokeId, VARIANT_BOOL unlock = VARIANT_FALSE)
    {
        return dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, invokeId, unlock);
    }

    // Each change of the permission for private dialogs is one broadcast.
    void Broadcast(std::size_t count)
    {
        while (count-- > 0) {
            // The values alternate, beginning with enabled, because a repeated value is no change
            // and sends nothing. After three broadcasts, for example, sent.size() is 3 and the
            // next one disables.
            const bool enable = sent.size() % 2 == 0;
            // Noted before the call, so that a Broadcast from inside a callback continues with the
            // right value and order.
            sent.push_back(
                {1, enable ? L"<DTMInfo isPrivateDialogEnabled='1' />" : L"<DTMInfo isPrivateDialogEnabled='0' />"});
            dtm.Ask(&IDtm::PrivateDialogEnabled, com::ToVariantBool(enable));
        }
    }

    frame::Dtm dtm;
    Updates sent;
};

TEST_F(ViewNotification, TwoViewsGetEverythingInOrder)
{
    const auto first = Open(L"1");
    const auto second = Open(L"2");
    Broadcast(100);
    // The hundredth broadcast had index 99 and disabled the dialogs, so the DTM already stands at
    // false here.
    dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_BOOL{1}); // Only -1 is true, so this is no change.
    Broadcast(1);

    // Only the second view is waited for: the first, opened earlier, is expected to have been
    // served by then. With >=, a surplus update ends the wait too and shows in the comparison.
    ASSERT_TRUE(WaitUntil([&] { return second->updates.size() >= sent.size(); }));
    EXPECT_EQ(first->updates, sent);
    EXPECT_EQ(second->updates, sent);
}

TEST_F(ViewNotification, OneViewMissesNothingWhileTheOtherUnregisters)
{
    const auto leaving = Open(L"invoke-a");
    const auto staying = Open(L"invoke-b");
    leaving->onUpdate = [&](const auto&) {
        if (leaving->updates.size() == 20) {
            // The id is given in capitals although the view was opened in small letters: ids are
            // matched without regard to case, and the frame is later told the registered spelling.
            EXPECT_TRUE(Close(L"INVOKE-A"));
            Broadcast(10);
        }
    };
    Broadcast(100);

    // The 100 broadcasts of the test and the 10 from inside the callback make 110. The leaving
    // view keeps exactly its first 20, since nothing may reach it after it has unregistered.
    ASSERT_TRUE(WaitUntil([&] { return staying->updates.size() >= 110; }));
    EXPECT_EQ(staying->updates, sent);
    EXPECT_EQ(leaving->updates, Updates(sent.begin(), sent.begin() + 20));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnApplicationClosed"), ElementsAre(ElementsAre(L"invoke-a")));
    EXPECT_TRUE(IsLetGo(leaving));
}

TEST_F(ViewNotification, TheReleaseClosesTheViewsAndSurvivesANotificationUnderWay)
{
    const auto view = Open(L"1", VARIANT_TRUE);
    // The frame answers the close request by unregistering the view within that very call, which
    // gives its lock back while the release is still running.
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name == L"CloseActiveXControlRequest")
            Close(call.arguments[0], VARIANT_TRUE);
    };
    Broadcast(50);
    ASSERT_TRUE(WaitUntil([&] { return !view->updates.empty(); }));
    // Returns as soon as the notification thread waits for this one with its next call.
    MsgWaitForMultipleObjectsEx(0, nullptr, 1000, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE);

    // The notification thread is now waiting for this thread. A release that waited for it in turn
    // without serving its call would never return.
    dtm.Release();
    EXPECT_EQ(dtm.Frame().Count(L"OnApplicationClosed"), 1u);
    EXPECT_EQ(dtm.Frame().Count(L"LockDataSet"), dtm.Frame().Count(L"UnlockDataSet"));
}

TEST_F(ViewNotification, AViewThatTheFrameLeavesOpenIsLetGoAtTheRelease)
{
    const auto view = Open(L"1");
    // This reference keeps the DTM alive after the release, so the view must be let go by the
    // release itself and not by the DTM's destruction.
    const com::Ptr<IDtm> heldByTheView = dtm.Object();
    Broadcast(1);
    ASSERT_TRUE(WaitUntil([&] { return view->updates == sent; }));
    dtm.Release();

    EXPECT_THAT(dtm.Frame().CallsTo(L"CloseActiveXControlRequest"), ElementsAre(ElementsAre(L"1")));
    EXPECT_TRUE(IsLetGo(view));
}

// As when the view shows a message box, and the frame closes the project from its message loop.
TEST_F(ViewNotification, TheFrameMayReleaseTheDtmFromInsideANotification)
{
    const auto view = Open(L"1");
    view->onUpdate = [&](const auto&) { dtm.Release(); };
    Broadcast(2);

    ASSERT_TRUE(WaitUntil([&] { return !dtm.Object(); }));
    EXPECT_TRUE(IsTheDtmDestroyed());
    EXPECT_TRUE(IsLetGo(view));
    // Two updates were broadcast, but the release came during the first, so the second must not be
    // delivered.
    EXPECT_THAT(view->updates, SizeIs(1));
}

TEST_F(ViewNotification, TheFrameMayReleaseTheDtmFromInsideACloseRequest)
{
    const auto view = Open(L"1");
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name == L"CloseActiveXControlRequest" && Close(L"1"))
            dtm.Release();
    };
    // The handler unregisters the view and then releases the DTM while the DTM's own call to the
    // frame is still on the stack.
    ASSERT_EQ(dtm.Object().Query<IDTMBaseServices>()->CloseRequest(com::Bstr(L"1")), S_OK);

    ASSERT_TRUE(WaitUntil([&] { return !dtm.Object(); }));
    EXPECT_TRUE(IsTheDtmDestroyed());
}

TEST_F(ViewNotification, ACloseRequestReachesTheFrameAfterItHasReturned)
{
    const auto view = Open(L"1");
    ASSERT_EQ(dtm.Object().Query<IDTMBaseServices>()->CloseRequest(com::Bstr(L"1")), S_OK);
    // Still zero right after the return: the request is delivered later, and not from inside
    // CloseRequest.
    EXPECT_EQ(dtm.Frame().Count(L"CloseActiveXControlRequest"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"CloseActiveXControlRequest") == 1; }));
}

TEST_F(ViewNotification, AViewIsRegisteredEvenWhenItsLockIsRefused)
{
    dtm.Frame().answers.lockDataSet = false;
    const auto view = com::Make<RecordingView>();
    // The result reports the refused lock, not a failed registration: the broadcast below still
    // reaches the view.
    EXPECT_FALSE(dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Test.View", L"1", view.Get(), VARIANT_TRUE));
    Broadcast(1);
    EXPECT_TRUE(WaitUntil([&] { return view->updates == sent; }));
}

// A registration without a control is listed and counted like any other, until it unregisters and gives its lock
// back. An unregistration under an id that no view has gives back none: it would be another view's.
TEST_F(ViewNotification, OnlyARegisteredViewGivesBackALock)
{
    const auto view = Open(L"1", VARIANT_TRUE);
    EXPECT_TRUE(dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Test.View", L"2",
                        static_cast<IDtmActiveXControl*>(nullptr), VARIANT_TRUE));
    // Forgets the calls made by the registrations, so that the checks below see only what the
    // closings cause.
    dtm.Frame().calls.clear();
    // For an unknown id, the result depends on the lock: asking to give one back fails, while a
    // plain unregistration succeeds. Neither reaches the frame.
    EXPECT_FALSE(Close(L"3", VARIANT_TRUE));
    EXPECT_TRUE(Close(L"3"));
    EXPECT_THAT(dtm.Frame().calls, IsEmpty());

    EXPECT_TRUE(Close(L"1", VARIANT_TRUE));
    // Two registrations hold the lock, so the first to close leaves the data set locked. The frame
    // is asked to unlock once, when the last one gives its lock back.
    EXPECT_EQ(dtm.Frame().Count(L"UnlockDataSet"), 0u);
    EXPECT_FALSE(dtm.Ask(&IDtm::PrepareToDelete));
    EXPECT_TRUE(Close(L"2", VARIANT_TRUE));
    EXPECT_EQ(dtm.Frame().Count(L"UnlockDataSet"), 1u);
    EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToDelete));
}

TEST_F(ViewNotification, TheFunctionNamesItsControlButCannotBeInvoked)
{
    EXPECT_THAT(dtm.Ask(&IDtm::GetFunctions, frame::OperationPhaseDocument()), HasSubstr(LR"(enabled="0")"))
        << "there is no channel yet";
    EXPECT_EQ(dtm.Ask(&IDtmActiveXInformation::GetActiveXProgId, frame::FunctionCallDocument(3)),
              L"ZarnDTMGUI.GenericView");
    // A function without a control answers with an empty ProgID.
    EXPECT_EQ(dtm.Ask(&IDtmActiveXInformation::GetActiveXProgId, frame::FunctionCallDocument(4)), L"");
    EXPECT_FALSE(dtm.Ask(&IDtm::InvokeFunctionRequest, L"1", frame::FunctionCallDocument(3)));
}

} // namespace

// A frame that lets another view open while it locks the data set for the first one is asked for one lock: the data
// set is unlocked when both have closed. The second view goes without the lock.
TEST_F(ViewNotification, ALockAskedForInsideTheFramesLockIsNotAskedOfItAgain)
{
    com::Ptr<RecordingView> second;
    bool opened = false;
    dtm.Frame().onCall = [&](const frame::Call& call) {
        // The flag is set before the second view registers, so a further LockDataSet from inside
        // that registration would not open yet another view.
        if (call.name == L"LockDataSet" && !std::exchange(opened, true)) {
            second = com::Make<RecordingView>();
            EXPECT_FALSE(
                dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Test.View", L"2", second.Get(), VARIANT_TRUE));
        }
    };
    const auto first = Open(L"1", VARIANT_TRUE);
    // The second view was registered although its lock was refused, so it closes without giving
    // one back. Only the first view's closing unlocks the data set.
    EXPECT_TRUE(Close(L"2"));
    EXPECT_TRUE(Close(L"1", VARIANT_TRUE));
    EXPECT_EQ(dtm.Frame().Count(L"LockDataSet"), 1u);
    EXPECT_EQ(dtm.Frame().Count(L"UnlockDataSet"), 1u);
}
