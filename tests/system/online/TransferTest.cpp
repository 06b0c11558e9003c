#include "common/ToNumber.h"
#include "platform/xml/Xml.h"
#include "tests/system/DtmLog.h"
#include "tests/system/OnlineDtm.h"
#include "tests/system/WatchedStream.h"

#include <functional>
#include <string>
#include <vector>

using namespace testing;
namespace fault = positioner::fault;

namespace {

class Transfer : public OnlineDtm {
protected:
    explicit Transfer(std::wstring_view userLevel = L"planningEngineer") : OnlineDtm(userLevel) { GoOnline(); }

    bool Upload(const wchar_t* id = L"up") { return dtm.Ask(&IDtmOnlineParameter::UploadRequest, id, L"FDT"); }
    bool Download(const wchar_t* id = L"down") { return dtm.Ask(&IDtmOnlineParameter::DownloadRequest, id, L"FDT"); }
    void Cancel(const wchar_t* id) { EXPECT_TRUE(dtm.Ask(&IDtmOnlineParameter::CancelAction, id)); }

    // The frame's user presses Cancel while this command is on the line.
    void CancelDuring(int command, const wchar_t* id)
    {
        device.Inject([this, id](const auto& serve) { return Cancel(id), serve(); }, positioner::Command(command),
                      {.times = 1});
    }

    // What the views and the frame have heard, as "503 Success" and "up 1".
    std::vector<std::wstring> TakeNews()
    {
        std::vector<std::wstring> news;
        for (const auto& [code, text] : TakeUpdates(UpdateCode::DownloadQueued, UpdateCode::UploadFinished))
            news.push_back(std::to_wstring(code) + (text.empty() ? L"" : L" " + text));
        return news;
    }

    std::vector<std::wstring> Finished(const wchar_t* event)
    {
        std::vector<std::wstring> finished;
        for (const auto& arguments : dtm.Frame().CallsTo(event))
            finished.push_back(arguments[0] + L" " + arguments[1]);
        return finished;
    }

    // What the audit trail has been told, as "Upload started.".
    std::vector<std::wstring> Trail()
    {
        std::vector<std::wstring> trail;
        for (const auto& arguments : dtm.Frame().CallsTo(L"OnAuditTrailEvent"))
            trail.push_back(xml::Document::Parse(arguments.back()).Select(L"//@fdt:display").Text());
        return trail;
    }

    std::vector<std::wstring> Uploads() { return Finished(L"OnUploadFinished"); }
    std::vector<std::wstring> Downloads() { return Finished(L"OnDownloadFinished"); }

    void TearDown() override
    {
        const frame::Container& frame = dtm.Frame();
        EXPECT_EQ(frame.Count(L"OnStartTransaction"), frame.Count(L"OnEndTransaction"));
        if (frame.answers.lockDataSet) {
            EXPECT_EQ(frame.Count(L"LockDataSet"), frame.Count(L"UnlockDataSet"));
        }
    }
};

TEST_F(Transfer, WhatAnUploadFetchesADownloadSendsBack)
{
    EXPECT_TRUE(Upload());
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Success"));
    EXPECT_THAT(Uploads(), ElementsAre(L"up 1"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", _, "13"));
    EXPECT_THAT(Value(Param::Tag, DataSet::Offline), StartsWith(L"FV-101"));
    EXPECT_EQ(DtmInfo(L"dataSetState"), L"allDataLoaded");
    EXPECT_GE(dtm.Frame().Count(L"SaveRequest"), 1u);

    EXPECT_TRUE(Download());
    EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Success"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 1"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", StartsWith("18 "), "13"));
    EXPECT_THAT(device.TakeChanges(), IsEmpty());
    EXPECT_THAT(Trail(),
                ElementsAre(L"Upload started.", L"Upload finished.", L"Download started.", L"Download finished."));
    EXPECT_THAT(device.Text("Tag"), StartsWith("FV-101"));
    EXPECT_THAT(device.Text("Descriptor"), StartsWith("FEED WATER"));
    EXPECT_THAT((std::vector{device.Get("DateDay"), device.Get("DateMonth"), device.Get("DateYear")}),
                ElementsAre(15, 6, 123));
}

TEST_F(Transfer, ADownloadSendsWhatWasAppliedAndGoesFirst)
{
    SetValue(Param::Tag, L"PV-7", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    SetValue(Param::Tag, L"TYPED", DataSet::Offline);

    HoldWorker();
    Read(Param::CutOffLow);
    Download();
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", StartsWith("18 "), "13", "187 00"));
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    // What the positioner now holds is what the DTM knows of it, and its own tag.
    EXPECT_THAT(Value(Param::Tag), StartsWith(L"PV-7"));
    EXPECT_THAT(DtmInfo(L"tag"), StartsWith(L"PV-7"));
}

// The engineer applies the edits and then downloads them, while the worker is still busy with the page's reads. The
// download waits for the Apply, and so for what came before it.
TEST_F(Transfer, ADownloadSendsWhatWasAppliedBeforeItWasAskedFor)
{
    HoldWorker();
    Read(Param::CutOffLow);
    SetValue(Param::Tag, L"PV-7", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Download();
    EXPECT_THAT(TakeTraffic(), ElementsAre("187 00", "0", StartsWith("18 "), "13"));
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 1"));
}

// A download asked for after the frame has moved the DTM is meant for the positioner at the new address, whether the
// worker is still in an exchange at the old one or already closing its connection: that close is the DTM's own
// business, and the frame is not refused for it. Nor does it overtake the stops that the views send to the old address
// as they hear of the move.
TEST_F(Transfer, ADownloadAfterAMoveGoesToTheNewAddress)
{
    const auto moveAndDownload = [this] {
        MoveTo(L"9");
        EXPECT_TRUE(Download());
    };
    const struct {
        const char* worker;
        std::function<void()> arrange;
        std::vector<Matcher<std::string>> traffic;
    } cases[] = {
        {"in an exchange at the old address",
         [&] {
             device.Inject([&](const auto& serve) { return moveAndDownload(), serve(); }, positioner::Command(187),
                           {.times = 1});
             Read(Param::CutOffLow);
         },
         {"187 00", "disconnect", "connect", "0", StartsWith("18 "), "13"}},
        {"closing the old connection",
         [&] {
             bool asked = false;
             channel->tamper = [&](const std::wstring& document) {
                 if (!asked && document.find(L"DisconnectResponse") != std::wstring::npos) {
                     asked = true;
                     EXPECT_TRUE(Download());
                 }
             };
             MoveTo(L"9");
             Settle();
             channel->tamper = nullptr;
             EXPECT_TRUE(asked);
         },
         {"disconnect", "connect", "0", StartsWith("18 "), "13"}},
        {"in an exchange at the old address, as the views send their stops there",
         [&] {
             view->onUpdate = [&](const RecordingView::Update& update) {
                 if (update.code == ToNumber(UpdateCode::CommunicationEnding)) {
                     Write(Param::CutOffLow, L"1");
                     EXPECT_TRUE(Download());
                 }
             };
             device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(187),
                           {.times = 1});
             Read(Param::CutOffLow);
             Settle();
             view->onUpdate = nullptr;
         },
         {"187 00", "0", StartsWith("186 "), "disconnect", "connect", "0", StartsWith("18 "), "13"}},
    };
    for (const auto& [worker, arrange, traffic] : cases) {
        SCOPED_TRACE(worker);
        MoveTo(L"0");
        GoOnline();
        arrange();
        EXPECT_THAT(TakeTraffic(), ElementsAreArray(traffic));
        EXPECT_THAT(Downloads(), ElementsAre(L"down 1"));
        dtm.Frame().calls.clear();
    }
}

// An upload that the frame asks for as the views hear of a move waits behind their stops and the close of the old
// connection, and reads the positioner at the new address.
TEST_F(Transfer, AnUploadAskedForAtAMoveReadsTheNewAddress)
{
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::CommunicationEnding)) {
            Write(Param::CutOffLow, L"1");
            EXPECT_TRUE(Upload());
        }
    };
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(187), {.times = 1});
    Read(Param::CutOffLow);
    Settle();
    view->onUpdate = nullptr;
    EXPECT_THAT(TakeTraffic(), ElementsAre("187 00", "0", StartsWith("186 "), "disconnect", "connect", "0", _, "13"));
    EXPECT_THAT(Uploads(), ElementsAre(L"up 1"));
}

TEST_F(Transfer, TheWrongDeviceIsLeftAlone)
{
    device.Set("DeviceType", 212);
    Upload();
    Settle();
    Download();
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Error", L"500", L"502 Error"));
    EXPECT_THAT(Trail(), ElementsAre(L"Upload started.", L"Upload failed.", L"Download started.", L"Download failed."));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", "0"));
    EXPECT_THAT(Uploads(), ElementsAre(L"up 0"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 0"));
    EXPECT_EQ(dtm.Frame().Count(L"OnErrorMessage"), 2u);
}

TEST_F(Transfer, ARefusedParameterFailsTheRun)
{
    device.Inject(fault::ResponseCode(6), positioner::Command(13));
    device.Inject(fault::ResponseCode(7), positioner::Command(18));
    Upload();
    Settle();
    Download();
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Error", L"500", L"502 Error"));
    EXPECT_THAT(Trail(), ElementsAre(L"Upload started.", L"Upload failed.", L"Download started.", L"Download failed."));
    EXPECT_THAT(Uploads(), ElementsAre(L"up 0"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 0"));
    EXPECT_NE(DtmInfo(L"dataSetState"), L"allDataLoaded");
}

// The positioner gave its setpoint unit and then refused its tag: the project would hold that unit beside the old tag,
// which no device ever held together, and a later download would write it. A failed upload takes back what it read, as
// a cancelled one does, and leaves the project as it was.
TEST_F(Transfer, AnUploadThatFailsPartWayLeavesTheProjectAsItWas)
{
    device.Set("SetpointUnitCode", 57);
    SetValue(Param::SetpointUnitCode, L"39", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    const frame::ProjectData before = dtm.Save();
    frame::ProjectData project = before;
    const auto persist = dtm.Object().Query<IPersistStreamInit>();
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name == L"SaveRequest" && persist->IsDirty() == S_OK)
            project = dtm.Save();
    };
    device.Inject(fault::ResponseCode(6), positioner::Command(13));
    Upload();
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Error"));
    dtm.Frame().onCall = nullptr;
    EXPECT_THAT(Uploads(), ElementsAre(L"up 0"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", _, "13"));

    EXPECT_EQ(Value(Param::SetpointUnitCode, DataSet::Offline), L"39");
    EXPECT_TRUE(project == before) << "the frame saved what the upload had read";
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

// A device that refuses a write answers without data. One that answers with the values beside a warning has stored
// them: the positioner holds the project's values, and the frame and the DTM must know it.
TEST_F(Transfer, ADownloadThatTheDeviceConfirmsWithAWarningIsCarriedOut)
{
    SetValue(Param::Tag, L"PV-7", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    device.Inject(fault::Warning(positioner::kUpdateFailure), positioner::Command(18));
    Download();
    EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Success"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 1"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", StartsWith("18 "), "13"));
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_THAT(DtmInfo(L"tag"), StartsWith(L"PV-7"));
}

// The positioner has taken the project's tag, but its answer never came: what the DTM had of the positioner is no
// longer its own, and the next write that carries it reads it first rather than put the old tag back.
TEST_F(Transfer, WhatADownloadLeavesUnconfirmedIsNoLongerTheDevices)
{
    Read(Param::Tag);
    Settle();
    ASSERT_EQ(Available(Param::Tag), L"1");
    SetValue(Param::Tag, L"PV-7", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    ShortenTheWait();
    device.Inject(fault::LostAnswer(), positioner::Command(18));
    Download();
    Settle();
    EXPECT_THAT(Downloads(), ElementsAre(L"down 0"));
    ASSERT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_EQ(Available(Param::Tag), L"0");
    EXPECT_EQ(Available(Param::Descriptor), L"0");

    device.ClearFaults();
    TakeTraffic();
    Write(Param::Descriptor, L"NEW");
    Settle();
    EXPECT_THAT(TakeTraffic(), ElementsAre("13", StartsWith("18 ")));
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_THAT(device.Text("Descriptor"), StartsWith("NEW"));
}

// A write that waits while a download writes what it carries took what the positioner had before: it is refused rather
// than put that back over the project's values, and the log tells why.
TEST_F(Transfer, AWriteThatWaitsForADownloadCarriesNothingThatTheDownloadHasWritten)
{
    Read(Param::Tag);
    Settle();
    SetValue(Param::Tag, L"PV-7", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    device.Inject([&](const auto& serve) { return Write(Param::Descriptor, L"NEW"), serve(); }, positioner::Command(18),
                  {.times = 1});
    DtmLog log(DtmLog::Threads::OfThisProcess);
    Download();
    Settle();
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_THAT(device.Text("Descriptor"), Not(StartsWith("NEW")));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("A write was refused: a value that it took from the device may no longer"),
                                  Not(HasSubstr("moved the DTM"))));
}

TEST_F(Transfer, WithoutTheLockNothingIsTransferred)
{
    dtm.Frame().answers.lockDataSet = false;
    Upload();
    EXPECT_THAT(TakeNews(), ElementsAre(L"501"));
    EXPECT_THAT(TakeTraffic(), IsEmpty());
    EXPECT_THAT(Uploads(), ElementsAre(L"up 0"));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(Contains(L"Locking data set failed. Uploading parameters can not be performed.")));
}

class ObserverTransfer : public Transfer {
protected:
    ObserverTransfer() : Transfer(L"observer") {}
};

TEST_F(ObserverTransfer, IsRefusedEitherWay)
{
    EXPECT_FALSE(Upload());
    EXPECT_FALSE(Download());
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(Contains(L"Uploading parameters can not be performed. (User level = observer)"),
                            Contains(L"Downloading parameters can not be performed. (User level = observer)")));
    EXPECT_THAT(TakeNews(), IsEmpty());
    EXPECT_THAT(TakeTraffic(), IsEmpty());
    EXPECT_THAT(Uploads(), IsEmpty());
    EXPECT_THAT(Downloads(), IsEmpty());
    EXPECT_NE(DtmInfo(L"dataSetState"), L"allDataLoaded");
    EXPECT_THAT(device.Text("Tag"), StartsWith("FV-101"));
}

TEST_F(Transfer, ACancelledUploadLeavesTheDataAndTheNextOneAlone)
{
    SetValue(Param::Tag, L"TYPED", DataSet::Offline);
    CancelDuring(13, L"JOB-A");
    Upload(L"job-a");
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Canceled"));
    EXPECT_THAT(Value(Param::Tag, DataSet::Offline), StartsWith(L"TYPED"));

    Cancel(L"job-a");
    Upload(L"job-a");
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Success"));
    EXPECT_THAT(Uploads(), ElementsAre(L"job-a 1"));
}

// The user saved the project while an upload was on its way, and then cancelled the upload. The frame saves again
// only what says it is dirty.
TEST_F(Transfer, ACancelledUploadDoesNotLeaveHalfOfItselfInTheProject)
{
    const frame::ProjectData before = dtm.Save();
    frame::ProjectData project, halfway;
    const auto persist = dtm.Object().Query<IPersistStreamInit>();
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name == L"SaveRequest" && persist->IsDirty() == S_OK)
            project = dtm.Save();
    };
    device.Inject([&](const auto& serve) { return project = halfway = dtm.Save(), Cancel(L"up"), serve(); },
                  positioner::Command(13), {.times = 1});
    Upload(L"up");
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Canceled"));
    ASSERT_FALSE(halfway == before) << "the save came before the upload had changed anything";

    EXPECT_TRUE(project == before) << "the project keeps what the cancel took back";
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

// The save has written the data set, half the upload in it, but not yet ended when the cancel takes the upload back:
// the project holds what the DTM no longer has, and its next save must put that right.
TEST_F(Transfer, ACancelDuringASaveLeavesTheDtmDirty)
{
    ShortenTheWait();
    const frame::ProjectData before = dtm.Save();
    const frame::Container& frame = dtm.Frame();
    const auto persist = dtm.Object().Query<IPersistStreamInit>();
    const auto stream = com::Make<WatchedStream>();
    stream->onWrite = [&](const frame::ProjectData& written) {
        if (written.size() < before.size()) // the data set is the last item
            return;
        stream->onWrite = nullptr;
        const std::size_t unlocks = frame.Count(L"UnlockDataSet");
        Cancel(L"up");
        ASSERT_TRUE(WaitUntil([&] { return frame.Count(L"UnlockDataSet") > unlocks; })) << "the upload did not end";
    };
    device.Inject(fault::Silence(), positioner::Command(13), {.times = 1});
    Upload(L"up");
    ASSERT_TRUE(WaitUntil([&] { return std::ranges::count(channel->Traffic(), "13") == 1; }));
    EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Canceled"));
    ASSERT_EQ(stream->onWrite, nullptr) << "the save did not come in the middle of the upload";
    ASSERT_FALSE(frame::StreamData(stream) == before) << "the save holds nothing of the upload";

    EXPECT_EQ(persist->IsDirty(), S_OK);
}

TEST_F(Transfer, ACancelledDownloadWritesNothingMore)
{
    CancelDuring(0, L"down");
    Download();
    EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Canceled"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0"));
    EXPECT_THAT(Downloads(), IsEmpty());
}

// A write that is on the line when the user cancels can't be called back: the positioner holds the project's values,
// and the frame and the DTM must know it.
TEST_F(Transfer, ACancelThatComesDuringTheLastWriteIsTooLate)
{
    SetValue(Param::Tag, L"PV-7", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    CancelDuring(18, L"down");
    Download();
    Settle();
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Canceled", L"502 Success"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 1"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", StartsWith("18 "), "13"));
    EXPECT_THAT(DtmInfo(L"tag"), StartsWith(L"PV-7"));
}

// The frame takes a value back into the DTM while a download is on the line: the import's audit transaction opens and
// closes inside the download's, which must still record how the download ended.
TEST_F(Transfer, AValueImportedDuringADownloadLeavesTheDownloadInTheAuditTrail)
{
    const xml::Document document = xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
    const xml::Node variable = document.SelectWhere(L"//fdt:DtmVariable", L"name", L"aux_value");
    variable.Select(L"fdt:StatusInformation").SetAttribute(L"writeAccess", L"1");
    variable.Select(L".//fdt:NumberData").SetAttribute(L"number", L"42");
    device.Inject(
        [&](const auto& serve) {
            EXPECT_TRUE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", document.Xml()));
            return serve();
        },
        positioner::Command(18), {.times = 1});
    Download();
    EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Success"));
    EXPECT_THAT(Trail(), ElementsAre(L"Download started.", L"12.0", L"Download finished."));
}

// An upload replaces what was typed into the project and not yet applied. An Apply after it must not record those
// edits: the project never took them. One that fails takes its values back, and the edits with their events stand.
TEST_F(Transfer, AnUploadTakesTheAuditEventsOfTheEditsThatItReplaces)
{
    const auto typeUploadAndApply = [&](bool fails) {
        SetValue(Param::Tag, L"TYPED", DataSet::Offline);
        if (fails)
            device.Inject(fault::ResponseCode(6), positioner::Command(13), {.times = 1});
        Upload();
        EXPECT_THAT(TakeNews(), ElementsAre(L"501", fails ? L"503 Error" : L"503 Success"));
        SetValue(Param::Descriptor, L"TYPED LATER", DataSet::Offline);
        Execute(ViewCommand::Apply, {}, DataSet::Offline);
        Settle();
    };
    typeUploadAndApply(true);
    EXPECT_THAT(Trail(), ElementsAre(L"Upload started.", L"Upload failed.", L"????????", L"????????????????"));
    dtm.Frame().calls.clear();

    typeUploadAndApply(false);
    EXPECT_THAT(Value(Param::Tag, DataSet::Offline), StartsWith(L"FV-101"));
    EXPECT_THAT(Trail(), ElementsAre(L"Upload started.", L"Upload finished.", L"FEED WATER      "));
}

// One that fails takes back only its own values: what was typed while it read stands, with its event.
TEST_F(Transfer, AFailedUploadLeavesWhatWasTypedWhileItRead)
{
    const std::wstring applied = Value(Param::Descriptor, DataSet::Offline);
    device.Inject(
        [&](const auto& serve) {
            SetValue(Param::Descriptor, L"TYPED DURING", DataSet::Offline);
            return fault::ResponseCode(6)(serve);
        },
        positioner::Command(13), {.times = 1});
    Upload();
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"503 Error"));
    EXPECT_THAT(Value(Param::Descriptor, DataSet::Offline), StartsWith(L"TYPED DURING"));
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    EXPECT_THAT(Trail(), ElementsAre(L"Upload started.", L"Upload failed.", applied));
}

// A download writes what the project has applied. What was typed into it and not yet applied stays, to be applied or
// closed as the engineer chooses, though the device's answers bring the values that were written: typed before the
// download, or while its write was on the line.
TEST_F(Transfer, ADownloadLeavesWhatWasTypedAndNotApplied)
{
    for (const bool whileWriting : {true, false}) {
        const std::string typed = whileWriting ? "TYPED DURING" : "TYPED BEFORE";
        const std::wstring typedWide(typed.begin(), typed.end());
        SCOPED_TRACE(typed);
        const std::wstring applied = Value(Param::Descriptor, DataSet::Offline);
        const auto type = [&] { SetValue(Param::Descriptor, typedWide, DataSet::Offline); };
        if (whileWriting)
            device.Inject([&](const auto& serve) { return type(), serve(); }, positioner::Command(18), {.times = 1});
        else
            type();
        Download();
        EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Success"));
        EXPECT_THAT(device.Text("Descriptor"), Not(StartsWith(typed)));
        EXPECT_THAT(Value(Param::Descriptor, DataSet::Offline), StartsWith(typedWide));
        Execute(ViewCommand::Apply, {}, DataSet::Offline);
        Settle();
        EXPECT_THAT(Trail(), ElementsAre(L"Download started.", L"Download finished.", applied));
        dtm.Frame().calls.clear();
    }
}

TEST_F(Transfer, EachWaitingJobKeepsItsOwnIdAndFate)
{
    HoldWorker();
    for (const wchar_t* id : {L"a", L"b", L"c"})
        Upload(id);
    Cancel(L"b");
    Cancel(L"unknown");
    EXPECT_THAT(TakeNews(), ElementsAre(L"501", L"501", L"501", L"503 Canceled", L"503 Success", L"503 Success"));
    EXPECT_THAT(Uploads(), ElementsAre(L"a 1", L"c 1"));
}

TEST_F(Transfer, AJobThatIsFlushedOrComesTooLateDoesNotLeaveTheFrameWaiting)
{
    HoldWorker();
    Download();
    SetItem(L"FlushQueue");
    EXPECT_THAT(TakeNews(), ElementsAre(L"500", L"502 Error"));
    EXPECT_THAT(Downloads(), ElementsAre(L"down 0"));

    ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
    EXPECT_FALSE(Upload());
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToReleaseCommunication") == 1; }));
    EXPECT_THAT(channel->Traffic(), ElementsAre("disconnect"));
}

} // namespace
