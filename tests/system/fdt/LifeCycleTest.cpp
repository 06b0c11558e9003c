/*
 * Takes a HART DTM through the calls that an FDT frame makes, from creation to the final release,
 * and checks what it answers, what it tells the frame and what it leaves behind. frame::Dtm plays
 * the frame's side: it starts the DTM, makes calls through Ask and records in Frame() what the DTM
 * calls back. Several of these callbacks come from the message loop or a worker thread, so they
 * are waited for with WaitUntil before they are counted. DllCanUnloadNow answers for the whole
 * DLL, so a DTM that outlives one test can also fail a later one in the same process.
 */
#include "common/DataSet.h"
#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/ViewCommand.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Thread.h"
#include "platform/window/Timer.h"
#include "platform/xml/Xml.h"
#include "tests/support/RecordingView.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Waiting.h"
#include "tests/system/DtmLog.h"
#include "tests/system/fdt/Server.h"
#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/frame/Usage.h"
#include "tools/positioner/Positioner.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <ocidl.h>
#include <optional>

using namespace testing;
using frame::Ask;

namespace {

// COM starts threads and windows of its own at its first use, so the first run only sets the mark.
void ExpectNothingLeftBy(const std::function<void()>& run)
{
    run();
    const std::size_t threads = frame::Threads();
    const std::size_t windows = frame::Windows();
    // Repeating the run makes a leak add up: if each run left one thread, the mark would hold one
    // and the count would end five above it.
    for (int i = 0; i < 5; ++i)
        run();
    // A thread may end a little after the release, and one that was counted in the mark may have
    // gone by now, hence the wait and the <=. Windows get no such allowance: their number must
    // match at once.
    EXPECT_TRUE(WaitUntil([&] { return frame::Threads() <= threads; })) << frame::Threads() << " for " << threads;
    EXPECT_EQ(frame::Windows(), windows);
}

// Reads the state from the document that a frame would get. It needs a DTM whose device type is
// set: before that, GetDTMInfo fails with a bare <DTMInfo/>, which carries no state.
std::wstring StateOf(const frame::Dtm& dtm)
{
    return xml::Document::Parse(dtm.Ask(&IDTMBaseServices::GetDTMInfo)).Root().AttributeOr(L"state");
}

// Stops one step short of the device type, so that a test can make the calls to IDtm::InitNew and
// Config itself. InitNew of the persistence interface has to come first, as the DTM refuses an
// environment before it.
void Enable(const frame::Dtm& dtm)
{
    ASSERT_EQ(dtm.Object().Query<IPersistStreamInit>()->InitNew(), S_OK);
    ASSERT_TRUE(dtm.Ask(&IDtm::Environment, dtm.SystemTag(), &dtm.Frame()));
}

// Builds the request from the DTM's own information, so that the name is the one thing that
// differs from what the DTM offers. The DTM must have its environment already, because
// GetInformation gives an empty text before that.
std::wstring DeviceTypeNamed(const frame::Dtm& dtm, const std::wstring& name)
{
    const auto information = xml::Document::Parse(dtm.Ask(&IDtmInformation::GetInformation));
    information.Select(L"//fdt:DtmDeviceType/fdt:VersionInformation").SetAttribute(L"name", name);
    return frame::DeviceTypeDocument(information.Xml());
}

TEST(LifeCycle, TheReleaseIsConfirmedOnceFromTheMessageLoopAndLeavesNothing)
{
    ExpectNothingLeftBy([] {
        // The inner scope destroys the frame's DTM object and hands out the container alone, so
        // that from here on nothing but the DTM itself can keep the DTM alive.
        const auto container = [] {
            frame::Dtm dtm;
            dtm.StartNew();
            const com::Ptr<frame::Container> frame = &dtm.Frame();
            EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToRelease));
            // The confirmation must not come from inside PrepareToRelease: the frame would be told
            // to let go while its own call is still on the stack.
            EXPECT_EQ(frame->Count(L"OnPreparedToRelease"), 0u);
            return frame;
        }();

        // The frame has let go, and the DTM keeps itself alive until it has confirmed.
        const HMODULE server = GetModuleHandleW(L"ZarnHARTDTM.dll");
        EXPECT_EQ(CallExport(server, "DllCanUnloadNow"), S_FALSE);
        EXPECT_TRUE(WaitUntil([&] { return CallExport(server, "DllCanUnloadNow") == S_OK; }));
        // The outer list is the calls and the inner one their arguments, so this demands exactly
        // one confirmation with the tag as its only argument. A second confirmation would fail
        // here.
        EXPECT_THAT(container->CallsTo(L"OnPreparedToRelease"), ElementsAre(ElementsAre(L"DTM-1")));
        // Release returns the count that remains, and the AddRef before it makes the pair neutral.
        // The 1 is the reference of container itself; a DTM that had kept its pointer to the frame
        // would make it 2.
        container->AddRef();
        EXPECT_EQ(container->Release(), 1u) << "the DTM still holds the frame";
    });
}

// A frame may hold hundreds of DTMs that it has only loaded.
TEST(LifeCycle, ALoadedDtmHasNoWindowAndNoThreadBeforeItIsUsed)
{
    frame::Dtm first; // the first use of COM makes threads and windows of its own
    first.StartNew();
    const frame::ProjectData project = first.Save();
    const std::size_t threads = frame::Threads();
    const std::size_t windows = frame::Windows();

    // The first DTM lives on and is part of both marks, so whatever is counted beyond them belongs
    // to this second one.
    frame::Dtm dtm(L"DTM-2");
    dtm.StartFrom(project);
    EXPECT_EQ(frame::Windows(), windows);
    EXPECT_TRUE(WaitUntil([&] { return frame::Threads() <= threads; })) << frame::Threads() << " for " << threads;
}

TEST(LifeCycle, ADtmThatIsReleasedAtWorkLeavesNothing)
{
    // The device outlives the runs, while each run makes its own channel and DTM.
    positioner::Positioner device;
    ExpectNothingLeftBy([&] {
        const auto channel = com::Make<frame::HartChannel>(device);
        frame::Dtm dtm;
        dtm.StartNew();
        dtm.Connect(channel.Get());
        // Neither the upload nor the command is waited for, only the connection, so the line is
        // taken away while there may still be work to do.
        EXPECT_TRUE(dtm.Ask(&IDtmOnlineParameter::UploadRequest, L"upload", L"FDT"));
        EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, 2, 12, L""));
        EXPECT_TRUE(WaitUntil([&] { return channel->IsConnected(); }));
        dtm.Disconnect();
        dtm.Release();

        // An upload that the release cuts short is still reported as finished, and just once. The
        // recording container can be read after Release, since it belongs to the frame's side.
        EXPECT_EQ(dtm.Frame().Count(L"OnUploadFinished"), 1u);
        const HMODULE server = GetModuleHandleW(L"ZarnHARTDTM.dll");
        // Waiting inside the run keeps a DTM that is still on its way out from being counted in
        // the next one.
        EXPECT_TRUE(WaitUntil([&] { return CallExport(server, "DllCanUnloadNow") == S_OK; }));
    });
}

// As when the frame closes the project from inside a call of the worker thread, which waits for the frame's thread
// meanwhile: the release is confirmed once that call has returned, and the DTM then goes.
TEST(LifeCycle, TheFrameMayReleaseTheDtmFromInsideACallOfTheWorker)
{
    // Each case names the call from inside which the frame releases the DTM, the action that makes
    // the worker arrive at that call, and the call that must come directly before the
    // confirmation.
    const struct {
        const wchar_t* call;
        std::function<void(const frame::Dtm&)> cause;
        const wchar_t* lastCallBefore;
    } cases[] = {
        {L"SaveRequest",
         [](const frame::Dtm& dtm) {
             EXPECT_EQ(dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(DataSet::Offline),
                               ToNumber(Param::Tag), L"FV-9"),
                       L"");
             EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Offline),
                                 ToNumber(ViewCommand::Apply), L""));
         },
         L"UnlockDataSet"},
        {L"OnStartTransaction",
         [](const frame::Dtm& dtm) {
             EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Online),
                                 ToNumber(ViewCommand::AuditEvent), L"<Event/>"));
         },
         L"OnEndTransaction"},
    };
    for (const auto& [call, cause, lastCallBefore] : cases) {
        frame::Dtm dtm;
        dtm.StartNew();
        const HMODULE server = GetModuleHandleW(L"ZarnHARTDTM.dll");
        // The copy as std::wstring lets the comparisons below go by text. With the const wchar_t*
        // of the table, call == L"SaveRequest" would compare two addresses.
        dtm.Frame().onCall = [&, call = std::wstring(call)](const frame::Call& made) {
            // The call is already recorded when onCall runs, so the count is 1 during the first
            // such call. Later ones pass by, and the release is asked for once.
            if (made.name != call || dtm.Frame().Count(call) != 1)
                return;
            // The save has to come before the release is asked for, as the frame can't save
            // afterwards.
            if (call == L"SaveRequest")
                dtm.Save();
            EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToRelease));
            EXPECT_EQ(dtm.Frame().Count(L"OnPreparedToRelease"), 0u);
        };
        cause(dtm);

        ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToRelease") == 1; })) << call;
        const std::vector<frame::Call>& calls = dtm.Frame().calls;
        ASSERT_GE(calls.size(), 2u);
        // The confirmation is the last call, at [-1], so [-2] is the one before it. In the first
        // case that is UnlockDataSet: the worker finishes its save and gives back the lock before
        // the DTM lets the frame go. The size check above keeps [-2] inside the vector.
        EXPECT_EQ(calls.end()[-2].name, lastCallBefore) << call;
        dtm.Release();
        EXPECT_TRUE(WaitUntil([&] { return CallExport(server, "DllCanUnloadNow") == S_OK; })) << call;
    }
}

// The frame saves no more once the release is through. It may release the DTM from inside a call of the worker, with a
// page's Apply still waiting or under way: the edits reach the project all the same, and so does their audit trail,
// also when the page's Close or another Apply waits behind the Apply.
TEST(LifeCycle, AnApplyThatTheWorkerHasNotEndedAtTheReleaseReachesTheProject)
{
    // auditAhead puts an audit event before the Apply, and behind is a command that follows it.
    // With the event ahead, the first OnStartTransaction belongs to the event and the Apply is
    // still waiting; without it, the same call means that the Apply itself is under way.
    const struct {
        const char* name;
        bool auditAhead;
        std::optional<ViewCommand> behind;
        const wchar_t* releasedIn;
    } cases[] = {
        {"waiting behind an audit event", true, {}, L"OnStartTransaction"},
        {"under way", false, {}, L"OnStartTransaction"},
        {"under way, with the Close behind it", false, ViewCommand::Close, L"OnStartTransaction"},
        {"telling the audit trail, with another Apply behind it", false, ViewCommand::Apply, L"OnAuditTrailEvent"},
    };
    for (const auto& [name, auditAhead, behind, releasedIn] : cases) {
        SCOPED_TRACE(name);
        frame::Dtm dtm;
        dtm.StartNew();
        // This copy is from before the edits. If the DTM didn't ask for a save after the Apply,
        // the project would keep it and the restored descriptor would be the old one.
        frame::ProjectData project = dtm.Save();
        dtm.Frame().onCall = [&, releasedIn = std::wstring(releasedIn)](const frame::Call& made) {
            // Every request replaces the project, so the last one decides what the restored DTM
            // gets, also when the request comes after PrepareToRelease.
            if (made.name == L"SaveRequest") {
                project = dtm.Save();
            } else if (made.name == releasedIn && dtm.Frame().Count(made.name) == 1) {
                EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToRelease));
            }
        };
        const auto execute = [&](DataSet category, ViewCommand command, const wchar_t* text) {
            EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(category), ToNumber(command), text));
        };
        if (auditAhead)
            execute(DataSet::Online, ViewCommand::AuditEvent, L"<Event/>");
        for (const auto& [parameter, value] :
             {std::pair(Param::Descriptor, L"applied"), std::pair(Param::Tag, L"FV-9")})
            EXPECT_EQ(dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(DataSet::Offline), ToNumber(parameter),
                              value),
                      L"");
        execute(DataSet::Offline, ViewCommand::Apply, L"");
        if (behind)
            execute(DataSet::Offline, *behind, L"");
        ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToRelease") == 1; }));
        // A lock without its unlock would leave the project's data set closed to others after the
        // DTM has gone.
        EXPECT_EQ(dtm.Frame().Count(L"LockDataSet"), dtm.Frame().Count(L"UnlockDataSet"));
        // The two edits may be told in one call or in two: each Contains looks for its text in the
        // arguments of all the calls.
        EXPECT_THAT(dtm.Frame().CallsTo(L"OnAuditTrailEvent"),
                    AllOf(Contains(Contains(HasSubstr(L"APPLIED"))), Contains(Contains(HasSubstr(L"FV-9")))));
        dtm.Release();

        frame::Dtm restored;
        restored.StartFrom(project);
        long kind = 0;
        // The descriptor comes back in capitals and filled up with blanks to 16 characters: the 7
        // of "applied" and 9 blanks.
        EXPECT_EQ(xml::Document::Parse(restored.Ask(&IDTMParameterAccess::GetParameterControlData,
                                                    ToNumber(DataSet::Offline), ToNumber(Param::Descriptor), &kind))
                      .Select(L"//@value")
                      .Text(),
                  L"APPLIED         ");
    }
}

TEST(LifeCycle, ACreationThatFailsLeavesNothing)
{
    // A server that has handed out a class stays loaded, so its copy can't be deleted before the process ends: the
    // copies of earlier runs are cleared here instead.
    constexpr std::wstring_view kFolder = L"incomplete";
    for (const auto& earlier : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        // With an error_code remove_all doesn't throw, so a folder whose DLL another process still
        // has open is passed over and left for a later run.
        std::error_code stillOpen;
        if (earlier.path().filename().wstring().starts_with(kFolder))
            std::filesystem::remove_all(earlier.path(), stillOpen);
    }
    const TemporaryFolder withoutTexts{std::wstring(kFolder)};
    // The DLL is copied alone into an empty folder, so it finds none of the files that it would
    // have beside it, and the creation fails.
    ASSERT_TRUE(CopyFileW(ServerPath().c_str(), (withoutTexts / L"Incomplete.dll").c_str(), FALSE));
    const HMODULE server = LoadLibraryW((withoutTexts / L"Incomplete.dll").c_str());

    ExpectNothingLeftBy([&] {
        com::Ptr<IClassFactory> factory;
        // The class object is taken from the export of this copy, because CoCreateInstance would
        // go by the registration and not by the copy. Handing out the factory still works; it is
        // the creation of the DTM that fails.
        ASSERT_EQ(CallExport(server, "DllGetClassObject", &CLSID_DTMCore, &IID_IClassFactory, factory.PutVoid()), S_OK);
        com::Ptr<IDtm> dtm;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDtm, dtm.PutVoid()), E_FAIL);
    });
    // There is no wait here, as a creation that fails has to clear up before it returns. The
    // factories went with the end of each run.
    EXPECT_EQ(CallExport(server, "DllCanUnloadNow"), S_OK);
    FreeLibrary(server);
}

TEST(LifeCycle, ACreationForAnInterfaceThatTheDtmLacksLeavesNothing)
{
    const HMODULE server = LoadLibraryW(ServerPath().c_str());
    com::Ptr<IPersist> missing;
    // IPersistStreamInit derives from IPersist, yet the DTM answers only for the former. The
    // refusal comes when the object is asked for the interface, and the object must then go at
    // once, as the next check doesn't wait.
    EXPECT_EQ(CoCreateInstance(CLSID_DTMCore, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, missing.PutVoid()),
              E_NOINTERFACE);
    EXPECT_EQ(CallExport(server, "DllCanUnloadNow"), S_OK);
}

// A frame gives a DTM up when a step of its start is refused, and may do so again and again, as with a project whose
// data can't be loaded. It prepares the release of the DTM and lets go: nothing of the DTM may stay.
TEST(LifeCycle, ADtmGivenUpAfterARefusedStepOfItsStartLeavesNothing)
{
    constexpr int kRounds = 20;
    // What a round may leave in the heaps of the system; a DTM that stays keeps some 360 KB.
    constexpr std::size_t kBytesPerRound = 2048;

    frame::ProjectData project;
    {
        frame::Dtm dtm;
        dtm.StartNew();
        project = dtm.Save();
    }
    // The first half begins like a good project and then breaks off, so the load gets under way
    // before it fails.
    const frame::ProjectData cut(project.begin(), project.begin() + static_cast<long>(project.size() / 2));
    const auto load = [](frame::Dtm& dtm, const frame::ProjectData& data) {
        return dtm.Object().Query<IPersistStreamInit>()->Load(frame::MakeStream(data).Get());
    };
    const struct {
        const char* refused;
        std::function<void(frame::Dtm&)> start;
    } cases[] = {
        {"the project's data", [&](frame::Dtm& dtm) { EXPECT_EQ(load(dtm, cut), E_FAIL); }},
        {"the environment",
         [](frame::Dtm& dtm) {
             // The path is among the answers of this DTM's own frame, so clearing it doesn't reach
             // the other cases.
             dtm.Frame().answers.schemaPath.clear();
             ASSERT_EQ(dtm.Object().Query<IPersistStreamInit>()->InitNew(), S_OK);
             EXPECT_FALSE(dtm.Ask(&IDtm::Environment, dtm.SystemTag(), &dtm.Frame()));
         }},
        {"the user",
         [&](frame::Dtm& dtm) {
             // This case gets furthest: data and environment are accepted, and the DTM is given up
             // with both in its hands.
             ASSERT_EQ(load(dtm, project), S_OK);
             dtm.GiveEnvironment();
             EXPECT_FALSE(dtm.Ask(&IDtm::Config, L"<FDT/>"));
         }},
    };
    const HMODULE server = GetModuleHandleW(L"ZarnHARTDTM.dll");
    const auto nothingLives = [&] {
        return WaitUntil([&] { return CallExport(server, "DllCanUnloadNow") == S_OK; }, std::chrono::seconds(10));
    };
    for (const auto& [refused, start] : cases) {
        SCOPED_TRACE(refused);
        const auto giveUp = [&] {
            frame::Dtm dtm;
            start(dtm);
        };        // the frame's side of the release is in the destructor
        giveUp(); // what the first DTM makes for the process
        EXPECT_TRUE(nothingLives());

        // Measured only after the first DTM has gone, so that its memory doesn't raise the mark
        // and hide a later leak.
        const std::size_t before = frame::MeasureHeaps().Total();
        for (int i = 0; i < kRounds; ++i)
            giveUp();
        EXPECT_TRUE(nothingLives());
        const std::size_t after = frame::MeasureHeaps().Total();
        // The limit is 20 * 2048 = 40960 bytes over all the rounds, so even a single DTM that
        // stayed, with its 360 KB, would exceed it about nine times. The message subtracts as
        // double because the heaps may have shrunk, and an unsigned difference would then wrap
        // round.
        EXPECT_LE(after, before + kRounds * kBytesPerRound)
            << (static_cast<double>(after) - static_cast<double>(before)) / kRounds << " bytes a round";
    }
}

// Outside an apartment COM creates nothing: a service that was set up during the load would be missing afterwards.
TEST(LifeCycle, TheDllNeedsNoComWhileItLoads)
{
    // The code that runs at the load runs once, so this test needs a process in which the DLL
    // hasn't been loaded yet.
    ASSERT_FALSE(GetModuleHandleW(L"ZarnHARTDTM.dll"));
    sys::Thread([] {
        EXPECT_TRUE(LoadLibraryW(ServerPath().c_str()));
        com::Ptr<IGlobalInterfaceTable> table;
        // Proves that the new thread really had no apartment while the DLL was loaded. A
        // multithreaded apartment elsewhere in the process would serve this thread too, and the
        // load would have shown nothing.
        EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IGlobalInterfaceTable, table.PutVoid()),
                  CO_E_NOTINITIALIZED);
    }).Join();
    EXPECT_FALSE(GetModuleHandleW(L"msxml3.dll"));

    // What the load left out must now be made on demand, so a DTM has to start as usual.
    frame::Dtm dtm;
    dtm.StartNew();
    dtm.Release();
}

TEST(LifeCycle, CallsOutOfOrderAreRefusedAndLogged)
{
    DtmLog log;
    frame::Dtm dtm;
    const auto persist = dtm.Object().Query<IPersistStreamInit>();

    // The data set has to be set up by InitNew or Load before the environment is given. The state
    // in the log is still Up.
    EXPECT_FALSE(dtm.Ask(&IDtm::Environment, L"DTM-1", &dtm.Frame()));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("Level: 1"), HasSubstr("Operation rejected by the state machine"),
                                  HasSubstr("IDtm::Environment [State:Up]"), HasSubstr(" (core/fdt/dtm/")));
    EXPECT_EQ(dtm.Ask(&IDtmInformation::GetInformation), L"");
    EXPECT_EQ(persist->Save(frame::MakeStream().Get(), TRUE), E_FAIL);
    EXPECT_THAT(log.Take(), HasSubstr("IPersistXXX::Save [State:Up]"));
    com::Bstr functions;
    // Here the refusal shows in the empty result and not in the HRESULT, so a frame has to look at
    // the text as well.
    EXPECT_EQ(dtm.Object()->GetFunctions(nullptr, functions.Put()), S_OK);
    EXPECT_EQ(functions.Get(), nullptr);
    EXPECT_EQ(dtm.Object()->PrepareToRelease(nullptr), E_POINTER);
    // Up to here the DTM has no container that it accepted, so its refusals can go to the log
    // only.
    EXPECT_THAT(dtm.Frame().calls, IsEmpty());

    // The start succeeds on the same object, so the refused calls have not moved its state.
    dtm.StartNew();
    EXPECT_EQ(persist->InitNew(), E_FAIL);
    EXPECT_FALSE(dtm.Ask(&IDtm::Config, frame::UserDocument()));
    EXPECT_FALSE(dtm.Ask(&IDtm::ReleaseCommunication));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("Level: 1, Zarn HART"), HasSubstr("IDtm::Config [State:Configured]")));
    EXPECT_EQ(StateOf(dtm), L"Configured");
}

// A frame that hands over no channel has given the DTM no line: the DTM stays as it was, and takes the next channel.
TEST(LifeCycle, NoChannelIsTakenForALine)
{
    positioner::Positioner device;
    const auto channel = com::Make<frame::HartChannel>(device);
    frame::Dtm dtm;
    dtm.StartNew();
    EXPECT_FALSE(dtm.Ask(&IDtm::SetCommunication, static_cast<IFdtCommunication*>(nullptr)));
    EXPECT_EQ(StateOf(dtm), L"Configured");

    dtm.Connect(channel.Get());
    EXPECT_EQ(StateOf(dtm), L"CommunicationSet");
}

TEST(LifeCycle, AWholeLifeLogsNoErrorAndNoWarning)
{
    // The log is opened before the DTM is made and read after its release, so that messages from
    // both ends of its life count too.
    DtmLog log;
    frame::Dtm dtm;
    dtm.StartNew();
    dtm.Ask(&IDtm::GetFunctions, frame::OperationPhaseDocument());
    dtm.Ask(&IDtmParameter::GetParameters, L"FDT");
    dtm.Save();
    dtm.Release();
    EXPECT_EQ(log.Take(), "");
}

// Without a container the DTM could neither lock its data set, nor ask for a save, nor tell the frame of anything.
TEST(LifeCycle, AnEnvironmentWithoutContainerOrSchemaPathIsRefusedAndMayBeGivenAgain)
{
    DtmLog log;
    frame::Dtm dtm;
    ASSERT_EQ(dtm.Object().Query<IPersistStreamInit>()->InitNew(), S_OK);
    // The schema path is asked of the container, so a missing container brings the same message as
    // an empty path.
    EXPECT_FALSE(dtm.Ask(&IDtm::Environment, L"DTM-1", static_cast<IFdtContainer*>(nullptr)));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("Level: 1"), HasSubstr("FDT schema path is not available")));

    const std::wstring schemaPath = std::exchange(dtm.Frame().answers.schemaPath, L"");
    EXPECT_FALSE(dtm.Ask(&IDtm::Environment, L"DTM-1", &dtm.Frame()));
    EXPECT_THAT(log.Take(), HasSubstr("FDT schema path is not available"));

    // Both left the DTM where it was, which takes its environment only once.
    dtm.Frame().answers.schemaPath = schemaPath;
    EXPECT_TRUE(dtm.Ask(&IDtm::Environment, L"DTM-1", &dtm.Frame()));
}

TEST(LifeCycle, OnlyTheExactDeviceTypeIsAccepted)
{
    frame::Dtm dtm;
    Enable(dtm);

    // One name differs in its capitals and the other in a trailing blank, so neither case nor
    // blanks are forgiven.
    for (const wchar_t* name : {L"zarn hart", L"Zarn HART "})
        EXPECT_FALSE(dtm.Ask(&IDtm::InitNew, DeviceTypeNamed(dtm, name)));
    EXPECT_FALSE(dtm.Ask(&IDtm::InitNew, L"<FDT"));
    const auto refusal = ElementsAre(L"DTM-1", L"Device type not supported");
    // Three requests were refused but only two are told to the user: the text that isn't
    // well-formed XML fails without a message.
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(refusal, refusal));

    com::Bstr info;
    // The call fails and still fills its out parameter, so a caller that ignores the HRESULT gets
    // a document that parses.
    EXPECT_EQ(dtm.Object().Query<IDTMBaseServices>()->GetDTMInfo(info.Put()), static_cast<HRESULT>(0x80040210));
    EXPECT_EQ(info.Text(), L"<DTMInfo/>");

    EXPECT_TRUE(dtm.Ask(&IDtm::InitNew, DeviceTypeNamed(dtm, L"Zarn HART")));
    EXPECT_FALSE(dtm.Ask(&IDtm::Config, L"<FDT><FDTUserInformation userLevel='maintenance'/></FDT>"));
    // The refused Config changes nothing: the state stays Running with the user level observer,
    // and the next Config is accepted.
    EXPECT_THAT(dtm.Ask(&IDTMBaseServices::GetDTMInfo),
                HasSubstr(LR"(<DTMInfo state="Running" dataSetState="default" tag="Zarn HART" name="Zarn HART" )"
                          LR"(userLevel="observer" isPrivateDialogEnabled="0" modifiedInDevice="0"/>)"));
    EXPECT_TRUE(dtm.Ask(&IDtm::Config, frame::UserDocument()));
}

TEST(LifeCycle, TheDeviceTypeIsTakenUnderThePrefixThatTheFrameChose)
{
    frame::Dtm dtm;
    Enable(dtm);
    // The prefix here is types, while the query below uses fdt. Both stand for the same namespace,
    // and the namespace decides, so a frame may choose its prefix freely.
    ASSERT_TRUE(
        dtm.Ask(&IDtm::InitNew,
                L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMInitSchema.xml'>"
                L"<types:DtmDeviceType xmlns:types='x-schema:FDTDataTypesSchema.xml' manufacturerId='155' "
                L"deviceTypeId='211'><types:VersionInformation name='Zarn HART'/></types:DtmDeviceType></FDT>"));
    ASSERT_TRUE(dtm.Ask(&IDtm::Config, frame::UserDocument()));

    const auto parameters = xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
    EXPECT_EQ(parameters.Select(L"/FDT/fdt:DtmDeviceType/fdt:VersionInformation/@name").Text(), L"Zarn HART");
}

TEST(LifeCycle, TheInformationDocumentDescribesThePositioner)
{
    frame::Dtm dtm;
    Enable(dtm);
    const auto information = xml::Document::Parse(dtm.Ask(&IDtmInformation::GetInformation));

    // The document has a VersionInformation for the DTM and another for the device type, with
    // different names, so the path has to go through DtmInfo.
    EXPECT_EQ(information.Select(L"//DtmInfo/fdt:VersionInformation/@name").Text(), L"Zarn HART DTM");
    const xml::Node deviceType = information.Select(L"//fdt:DtmDeviceType");
    EXPECT_EQ(deviceType.Attribute(L"manufacturerId"), L"155");
    EXPECT_EQ(deviceType.Attribute(L"deviceTypeId"), L"211");
    const xml::Node bus = deviceType.Select(L"fdt:BusCategories/fdt:BusCategory");
    EXPECT_EQ(bus.Attribute(L"busCategory"), L"036D1498-387B-11D4-86E1-00E0987270B9");
    EXPECT_EQ(bus.Select(L"*/@communicationType").Text(), L"required");
}

TEST(LifeCycle, ADtmWithAnOpenViewIsNotDeleted)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const auto view = com::Make<RecordingView>();
    ASSERT_TRUE(dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"View", L"1", view.Get(), VARIANT_FALSE));
    EXPECT_FALSE(dtm.Ask(&IDtm::PrepareToDelete));

    // The view is signed off under the id "1" that it was registered with; after that the same
    // PrepareToDelete is accepted.
    ASSERT_TRUE(dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, L"1", VARIANT_FALSE));
    EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToDelete));
    EXPECT_EQ(StateOf(dtm), L"Destroyed");

    dtm.Release();
    EXPECT_EQ(dtm.Frame().Count(L"SaveRequest"), 0u) << "a deleted data set is not saved";
}

TEST(LifeCycle, CallsAfterTheFinalReleaseGetTheirPresetFailure)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const frame::ProjectData project = dtm.Save();
    // This reference keeps the object in memory after the frame's release, as with a client that
    // lets go too late.
    const com::Ptr<IDtm> late = dtm.Object();
    dtm.Release();
    // Emptied so that the check at the end sees only what the late calls cause.
    dtm.Frame().calls.clear();

    const auto persist = late.Query<IPersistStreamInit>();
    // Starts at 1 so that the 0 below proves that the failing call has written its result.
    ULARGE_INTEGER size{.QuadPart = 1};
    EXPECT_EQ(persist->InitNew(), E_FAIL);
    EXPECT_EQ(persist->Load(frame::MakeStream(project).Get()), E_FAIL);
    EXPECT_EQ(persist->GetSizeMax(&size), E_FAIL);
    EXPECT_EQ(size.QuadPart, 0u);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    EXPECT_FALSE(Ask(late, &IDtm::PrepareToRelease));
    EXPECT_EQ(Ask(late, &IDtmParameter::GetParameters, L"FDT"), L"");
    EXPECT_FALSE(Ask(late, &IDtmParameter::SetParameters, L"FDT", L"<FDT/>"));
    EXPECT_EQ(late.Query<IFdtEvents>()->OnLockDataSet(nullptr, nullptr), S_OK);
    EXPECT_FALSE(Ask(late, &IFdtEvents::OnUnlockDataSet, L"DTM-1", L"somebody"));

    const auto services = late.Query<IDTMBaseServices>();
    const auto view = com::Make<RecordingView>();
    com::Variant item;
    com::Bstr info;
    EXPECT_FALSE(Ask(late, &IDTMBaseServices::LockDataSet));
    EXPECT_FALSE(Ask(late, &IDTMBaseServices::RegisterActiveXControl, L"View", L"1", view.Get(), VARIANT_FALSE));
    EXPECT_EQ(services->CloseRequest(com::Bstr(L"1")), S_OK);
    EXPECT_EQ(services->GetItem(com::Bstr(L"Manufacturer"), item.Put()), static_cast<HRESULT>(0x80040210));
    EXPECT_EQ(services->GetDTMInfo(info.Put()), static_cast<HRESULT>(0x80040210));
    EXPECT_THAT(dtm.Frame().calls, IsEmpty());
}

// The release that PrepareToRelease has set off ends the object, whatever the frame calls before it runs: a start
// from the new data set would be lost under the frame.
TEST(LifeCycle, ADtmThatIsBeingReleasedIsNotStartedAgain)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const frame::ProjectData project = dtm.Save();
    const auto persist = dtm.Object().Query<IPersistStreamInit>();
    ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToRelease));

    // No message loop has run since PrepareToRelease, so these calls arrive between the request
    // and its confirmation.
    EXPECT_EQ(persist->InitNew(), E_FAIL);
    EXPECT_EQ(persist->Load(frame::MakeStream(project).Get()), E_FAIL);
    // The DTM still tells its state here, whereas after the final release GetDTMInfo fails.
    EXPECT_EQ(StateOf(dtm), L"Zombie");
    EXPECT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToRelease") == 1; }));
}

TEST(LifeCycle, DtmsOnSeveralThreadsKeepTheirTextsWhileOthersComeAndGo)
{
    frame::Dtm dtm;
    dtm.StartNew();
    // The second DTM is a temporary: it starts and goes within this one statement, in an apartment
    // of its own, while the first one lives on.
    InOtherApartment([] { frame::Dtm(L"DTM-2").StartNew(); });
    // A text that isn't found comes back as ## and its key, as the next check shows. No such mark
    // means that the texts are still there after the other DTM has gone.
    EXPECT_THAT(dtm.Ask(&IDTMBaseServices::GetText, L"PERSISTENCE_SERVICE_ERROR_LOADING_DATA"), Not(StartsWith(L"##")));
    EXPECT_EQ(dtm.Ask(&IDTMBaseServices::GetText, L"NO_SUCH_KEY"), L"##NO_SUCH_KEY");
}

} // namespace
