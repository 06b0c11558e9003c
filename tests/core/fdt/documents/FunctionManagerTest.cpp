/*
 * Checks how the function manager lists functions, writes and reads function calls, finds the
 * control behind a call and runs device functions. The fixture sets up two kinds: function 3 is
 * registered in code and has a user interface, function 4 exists only in the template and is
 * carried out by the device part. Calls are made as XML by the manager itself and handed back to
 * it. The frame and the device are strict mocks, so a signal or call that a test does not expect
 * fails it.
 */
#include "core/fdt/documents/FunctionManager.h"

#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/services/IDTMNotification.h"
#include "tests/core/XmlTesting.h"

namespace {

using testing::_;

struct Notification : IDTMNotification {
    MOCK_METHOD(void, SignalParameterChanged, (), (override));
    MOCK_METHOD(bool, SignalSaveRequest, (), (override));
    MOCK_METHOD(void, SignalFunctionChanged, (), (override));
    MOCK_METHOD(void, SignalFunctionFinished, (const std::wstring&, bool), (override));
    MOCK_METHOD(void, SingalApplicationClosed, (const std::wstring&), (override));
    MOCK_METHOD(void, SignalPreparedToRelease, (), (override));
    MOCK_METHOD(void, SignalScanResponse, (const std::wstring&, const std::wstring&), (override));
    MOCK_METHOD(void, SignalError, (const std::wstring&), (override));
    MOCK_METHOD(void, SignalOnlineStateChanged, (bool), (override));
    MOCK_METHOD(void, SignalPreparedToReleaseCommunication, (), (override));
    MOCK_METHOD(void, SignalProgress, (const std::wstring&, short, bool), (override));
    MOCK_METHOD(void, SignalUploadFinished, (const std::wstring&, bool), (override));
    MOCK_METHOD(void, SignalDownloadFinished, (const std::wstring&, bool), (override));
    MOCK_METHOD(void, SignalPrint, (long, bool), (override));
    MOCK_METHOD(bool, SignalAuditTrailTransaction, (bool), (override));
    MOCK_METHOD(void, SignalAuditTrailEvent, (const std::wstring&), (override));
    MOCK_METHOD(void, SignalExplorerEvent1, (const std::wstring&, const std::wstring&), (override));
    MOCK_METHOD(void, SignalExplorerEvent2, (const std::wstring&, const std::wstring&), (override));
    MOCK_METHOD(void, SignalExplorerEvent3, (const std::wstring&, const std::wstring&), (override));
};

struct DevicePart : IDTMBaseCallback {
    MOCK_METHOD(bool, Callback_InvokeFunction, (long, const std::wstring&, bool&), (override));
};

// A function with a user interface is recognised by the second base, which names its control. This
// one is available only in the runtime phase.
struct View : CFunctionBase, IFunctionActiveXInfo {
    View(long id, std::wstring progId) : CFunctionBase(id, {OperationPhase::Runtime}), progId(std::move(progId)) {}
    std::wstring GetProgId() const override { return progId; }

    std::wstring progId;
};

// The manager is built on the two mocks, so they are declared before it and destroyed after it.
struct FunctionManager : testing::Test {
    testing::StrictMock<Notification> frame;
    testing::StrictMock<DevicePart> device;
    CFunctionManagerImpl manager{frame, device};

    FunctionManager()
    {
        // The manager takes ownership. The id must match the functionId in the template, since the
        // status written there comes from this object.
        manager.RegisterFunction(std::make_unique<View>(3, L"Msxml2.DOMDocument.3.0"));
        manager.LoadTemplate(FdtDocument(L"DTMFunctionsSchema",
                                         L"<StandardFunction functionId='3'><Status checked='1' enabled='1'/>"
                                         L"</StandardFunction>"
                                         L"<Function functionId='4' printable='1'><Status enabled='1'/></Function>"));
    }

    // Asking for the list also sets the manager's current phase, on which later calls of
    // ExecuteFunction depend.
    std::wstring Functions(const std::wstring& phase)
    {
        return manager.GetXML(FdtDocument(L"FDTOperationPhaseSchema", L"", L"operationPhase='" + phase + L"'"));
    }
    std::wstring Call(long id) { return manager.CreateFunctionCall(id, false); }
};

TEST_F(FunctionManager, TheStatusFollowsTheOperationPhase)
{
    // The template says checked='1', but the registered function is not checked and overrides it.
    EXPECT_EQ(Outline(Functions(L"runtime"), L"//Status"), L"Status[checked=0 enabled=1]");
    // An unknown phase is not refused and leaves the function enabled.
    EXPECT_EQ(Outline(Functions(L"Unknown"), L"//Status"), L"Status[checked=0 enabled=1]");
    EXPECT_THAT([&] { manager.ExecuteFunction(L"id", Call(3)); },
                Raises(ErrorCode::FunctionNotFound, L"3 (is user interface!)"));

    EXPECT_EQ(Outline(Functions(L"service"), L"//Status"), L"Status[checked=0 enabled=0]");
    // In this phase the function is not available at all, so the error carries the bare id. In the
    // runtime phase it was found but could not be executed, being a user interface, and the
    // details said so.
    EXPECT_THAT([&] { manager.ExecuteFunction(L"id", Call(3)); }, Raises(ErrorCode::FunctionNotFound, L"3"));

    EXPECT_THAT([&] { manager.GetXML(L"<FDT operationPhase='runtime'/>"); }, Raises(ErrorCode::InvalidXml));
    // The id 3 is already taken by the fixture.
    EXPECT_THAT([&] { manager.RegisterFunction(std::make_unique<CFunctionBase>(3)); }, Raises(ErrorCode::InvalidKey));
}

TEST_F(FunctionManager, WritesFunctionCalls)
{
    EXPECT_EQ(Outline(manager.CreateFunctionCall(3, true, OperationPhase::Commissioning, ApplicationId::Observe)),
              L"FDT(FDTFunctionCall[func:functionId=3 ops:operationPhase=commissioning]("
              L"appId:ApplicationId[applicationId=fdtObserve]))");
    // With no phase given, the call says notSupported.
    EXPECT_EQ(Outline(manager.CreatePrintFunctionCall(4, true)),
              L"FDT(FDTFunctionCall[func:functionId=4 ops:operationPhase=notSupported])");
    // Only function 4 is marked as printable in the template.
    EXPECT_THAT([&] { manager.CreatePrintFunctionCall(3, true); }, Raises(ErrorCode::FunctionNotFound, L"3"));
}

TEST_F(FunctionManager, FindsTheControlOfACall)
{
    // Binds the functions schema to the prefix f instead of func, so that the id is found only if
    // the namespace is looked up and not the prefix.
    const auto callWithOtherPrefix = [](const std::wstring& id) {
        return FdtDocument(L"DTMFunctionCallSchema",
                           L"<FDTFunctionCall xmlns:f='x-schema:DTMFunctionsSchema.xml' f:functionId='" + id + L"'/>");
    };
    manager.RegisterFunction(std::make_unique<View>(5, L"No.Such"));

    // The class id comes from the registration of MSXML 3 on the machine running the test.
    EXPECT_EQ(manager.FindActiveXClassId(Call(3)), L"F5078F32-C551-11D3-89B9-0000F81FE221");
    EXPECT_EQ(manager.FindActiveXProgId(callWithOtherPrefix(L"5")), L"No.Such");
    // The program id can be read from the function, but nothing is registered under it, so only
    // the step to the class id fails.
    EXPECT_THAT([&] { manager.FindActiveXClassId(Call(5)); }, Raises(ErrorCode::InvalidProgId, L"No.Such"));
    // Function 4 has no registered view; the error carries the whole call, not just the id.
    EXPECT_THAT([&] { manager.FindActiveXProgId(Call(4)); }, Raises(ErrorCode::FunctionNotFound, Call(4)));
    // Only a whole number names a function: the platform's conversion would take 2.6 for 3.
    for (const wchar_t* id : {L"x", L"2.6", L"3.4", L"", L"99999999999"})
        EXPECT_THAT([&] { manager.FindActiveXProgId(callWithOtherPrefix(id)); }, Raises(ErrorCode::ComException)) << id;
}

TEST_F(FunctionManager, TheFrameHearsOfTheEndOfADeviceFunctionUnlessItIsPending)
{
    // The three calls get these actions in turn. The first leaves the pending flag alone, the
    // second sets it through the reference that is the argument with index 2, and the third
    // throws.
    EXPECT_CALL(device, Callback_InvokeFunction(4, _, _))
        .WillOnce(testing::Return(true))
        .WillOnce(testing::DoAll(testing::SetArgReferee<2>(true), testing::Return(true)))
        .WillOnce(testing::Throw(CBaseException(ErrorCode::Busy)));
    EXPECT_CALL(frame, SignalFunctionFinished(testing::Eq(L"done"), true));
    // A failure is both signalled to the frame and passed on to the caller. The pending call has
    // no expectation here, so a signal for it would fail the test.
    EXPECT_CALL(frame, SignalFunctionFinished(testing::Eq(L"failed"), false));

    manager.ExecuteFunction(L"done", Call(4));
    manager.ExecuteFunction(L"pending", Call(4));
    EXPECT_THAT([&] { manager.ExecuteFunction(L"failed", Call(4)); }, Raises(ErrorCode::Busy));
}

} // namespace
