#include "common/CommandNumber.h"
#include "common/ServiceMode.h"
#include "common/ToNumber.h"
#include "platform/window/Timer.h"
#include "platform/xml/Xml.h"
#include "tests/support/WallClock.h"
#include "tests/system/DtmLog.h"
#include "tests/system/OnlineDtm.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

using namespace testing;
using namespace std::chrono_literals;
namespace fault = positioner::fault;

namespace {

using Connection = OnlineDtm;
using Handling = frame::HartChannel::Handling;

TEST_F(Connection, IsMadeAgainAfterTheChannelHasAbortedIt)
{
    GoOnline();
    device.Inject(fault::Abort(), positioner::kEverything, {.times = 1});
    Read(Param::Tag);
    Settle();
    EXPECT_EQ(DtmInfo(L"state"), L"CommunicationSet");

    SetItem(L"AlarmPollingPeriod", L"20000");
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("13", "connect", "0", "13"));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnOnlineStateChanged"), ElementsAre(Contains(L"0"), Contains(L"1")));
}

// The polling addresses to which the DTM has connected, in order.
std::vector<std::wstring> ConnectedAddresses(const frame::HartChannel& channel)
{
    std::vector<std::wstring> addresses;
    for (const frame::HartRequest& request : channel.Requests()) {
        if (request.kind == frame::HartRequest::Kind::Connect) {
            const xml::Document document = xml::Document::Parse(request.document);
            addresses.push_back(document.Select(L"//ShortAddress").AttributeOr(L"shortAddress"));
        }
    }
    return addresses;
}

// Another device may answer at the address that the frame has just moved this one away from.
TEST_F(Connection, GoesToTheAddressThatTheFrameHasSetLast)
{
    const struct {
        bool online;
        const wchar_t* address;
        std::vector<std::string> traffic;
    } cases[] = {
        {false, L"4", {"connect", "0", "13"}},
        {true, L"9", {"disconnect", "connect", "0", "13"}},
    };
    for (const auto& [online, address, traffic] : cases) {
        SCOPED_TRACE(online ? "online" : "not yet connected");
        if (online)
            GoOnline();
        const xml::Document parameters = xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
        parameters.Select(L"//SlaveAddress").SetAttribute(L"slaveAddress", address);
        ASSERT_TRUE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", parameters.Xml()));

        Read(Param::Tag);
        Settle();
        EXPECT_THAT(ConnectedAddresses(*channel), ElementsAre(address));
        EXPECT_EQ(TakeTraffic(), traffic);
    }
}

// The frame may write a polling address with leading zeros: the same number leads to the same positioner, whose work
// must not be stopped as for a move, while another number still moves the DTM.
TEST_F(Connection, TheSameAddressInAnotherSpellingIsNoMove)
{
    GoOnline();
    int endings = 0;
    view->onUpdate = [&](const RecordingView::Update& update) {
        endings += update.code == ToNumber(UpdateCode::CommunicationEnding) ? 1 : 0;
    };
    const struct {
        const wchar_t* address;
        std::vector<std::string> traffic;
        int endings;
    } cases[] = {
        {L"00", {"13"}, 0},
        {L"9", {"disconnect", "connect", "0", "13"}, 1},
        {L"009", {"13"}, 1},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.address);
        MoveTo(expected.address);
        Read(Param::Tag);
        Settle();
        EXPECT_THAT(ConnectedAddresses(*channel), Each(Eq(L"9")));
        EXPECT_EQ(TakeTraffic(), expected.traffic);
        EXPECT_EQ(endings, expected.endings);
    }
    view->onUpdate = nullptr;
}

// A polling address must fit its byte: one that doesn't would be taken, stored, and then refuse every line.
TEST_F(Connection, AnAddressBeyondAByteIsRefusedWithOrWithoutALine)
{
    for (const bool withLine : {true, false}) {
        SCOPED_TRACE(withLine ? "with a line" : "without a line");
        if (!withLine)
            dtm.Disconnect();
        const xml::Document parameters = xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
        parameters.Select(L"//SlaveAddress").SetAttribute(L"slaveAddress", L"256");
        EXPECT_FALSE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", parameters.Xml()));
        if (!withLine)
            dtm.Connect(channel.Get());

        Read(Param::Tag);
        Settle();
        EXPECT_THAT(ConnectedAddresses(*channel), Each(L"0"));
    }
}

// A positioner that answers the check of the device at the old address, after the move, is not the one that the new
// address must lead to.
TEST_F(Connection, AMoveDuringTheCheckOfTheDeviceLetsAnyPositionerOfTheKindAnswerAtTheNewAddress)
{
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(0), {.times = 1});
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "13", "disconnect"));
    device.Set("DeviceId", 0x054321);

    Write(Param::CutOffLow, L"1");
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", StartsWith("186 ")));
    EXPECT_EQ(device.Get("CutOffLow"), 1);
}

// A connection that is being made as the frame moves the DTM reaches the old address, where another positioner may
// answer, and is let go. The write that waits for it was meant for the positioner that the line had: it goes out at
// neither address, as a write that waits in the queue, and its ticket says so. One typed after the move goes to the new
// address.
TEST_F(Connection, MadeWhileTheFrameMovesTheDtmCarriesAWriteToNeitherAddress)
{
    const auto tracked = [](ViewCommand command, const std::wstring& text) {
        return L"waited;" + std::to_wstring(ToNumber(command)) + L";" + text;
    };
    const auto bulk = [&](BulkFrame frame, int dataId, const std::wstring& data) {
        return tracked(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId='" +
                                                     std::to_wstring(ToNumber(frame)) + L"' dataId='" +
                                                     std::to_wstring(dataId) + L"' data='" + data + L"'/>");
    };
    const struct {
        const char* name;
        std::wstring request;
        std::function<double(positioner::Positioner&)> written;
    } cases[] = {
        {"parameter", tracked(ViewCommand::WriteParameter, std::to_wstring(ToNumber(Param::CutOffLow))),
         [](positioner::Positioner& device) { return device.Get("CutOffLow"); }},
        {"group", bulk(BulkFrame::WriteGroup, 27, L""),
         [](positioner::Positioner& device) { return device.Get("MaxLinkagePlay"); }},
        {"array", bulk(BulkFrame::DownloadArray, 225, L"0102"),
         [](positioner::Positioner& device) { return static_cast<double>(device.ArrayData(225).size()); }},
    };
    for (const auto& [name, request, written] : cases) {
        SCOPED_TRACE(name);
        OtherDtm line; // not yet connected
        const double before = written(line.device);
        line.SetValue(Param::CutOffLow, L"1");
        line.SetValue(Param::MaxLinkagePlay, L"7");
        EXPECT_TRUE(line.Execute(ViewCommand::Tracked, request));
        ASSERT_TRUE(WaitUntil([&] { return !ConnectedAddresses(*line.channel).empty(); }));
        ASSERT_FALSE(line.dtm.Frame().Count(L"OnOnlineStateChanged")) << "the connection was made before the move";
        line.MoveTo(L"7");

        line.Settle();
        EXPECT_THAT(ConnectedAddresses(*line.channel), ElementsAre(L"0"));
        EXPECT_THAT(line.TakeTraffic(), ElementsAre("connect", "disconnect"));
        EXPECT_EQ(written(line.device), before);
        EXPECT_THAT(line.TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestNotSent),
                    ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestNotSent), L"waited")));

        line.Write(Param::CutOffLow, L"1");
        line.Settle();
        EXPECT_THAT(ConnectedAddresses(*line.channel), ElementsAre(L"7"));
        EXPECT_THAT(line.TakeTraffic(), ElementsAre("connect", "0", StartsWith("186 ")));
        EXPECT_EQ(line.device.Get("CutOffLow"), 1);
    }
}

// So does an acknowledgement of an alarm, which the alarm service sends on its own turn: the alarm that it names is the
// positioner's at the old address, and the one at the new address may have one of that code that no one has seen.
TEST_F(Connection, MadeWhileTheFrameMovesTheDtmCarriesAnAcknowledgementToNeitherAddress)
{
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    other.RaiseAlarm(12, 1, 2);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    EXPECT_TRUE(Execute(ViewCommand::AcknowledgeAlarm, L"12"));
    ASSERT_TRUE(WaitUntil([&] { return !ConnectedAddresses(*channel).empty(); }));
    ASSERT_FALSE(dtm.Frame().Count(L"OnOnlineStateChanged")) << "the connection was made before the move";
    MoveTo(L"9");

    Settle();
    EXPECT_THAT(channel->TrafficByAddress(), ElementsAre("0 connect", "0 disconnect"));
    Execute(ViewCommand::PollAllAlarms);
    Settle();
    EXPECT_THAT(view->updates, Contains(FieldsAre(ToNumber(UpdateCode::AlarmDescription), HasSubstr(L"status=\"2\""))));
    channel->RemoveDevice(9);
}

// While the line was down, the positioner may have been replaced by one of another type or maker, or by another of
// its kind: the writes that wait were meant for the one that has gone.
TEST_F(Connection, MadeAgainCarriesNothingToAnotherDevice)
{
    const std::pair<const char*, double> others[] = {
        {"DeviceType", 210}, {"ManufacturerId", 42}, {"DeviceId", 0x054321}};
    for (const auto& [variable, value] : others) {
        SCOPED_TRACE(variable);
        GoOnline();
        channel->AbortConnection();
        // Until the DTM has heard of it, a write goes to the channel on the connection that has gone.
        ASSERT_TRUE(WaitUntil([&] { return DtmInfo(L"state") != L"Online"; }));
        const double own = device.Get(variable);
        device.Set(variable, value);
        device.TakeWrites();
        Write(Param::CutOffLow, L"1");
        Bulk(BulkFrame::WriteGroup, 13);
        Settle();
        EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "0"));
        EXPECT_THAT(device.TakeWrites(), IsEmpty());
        EXPECT_THAT(TakeUpdates(UpdateCode::BulkResponse, UpdateCode::RequestFailed), ElementsAre(FieldsAre(457, _)));
        EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                    ElementsAre(Contains(HasSubstr(L"could not be written")), Contains(HasSubstr(L"group 13"))));

        device.Set(variable, own);
        Write(Param::CutOffLow, L"1");
        EXPECT_THAT(TakeTraffic(), ElementsAre("0", StartsWith("186 ")));
    }
}

// A calibration or a test that the positioner runs goes on while another device answers in its place: that one's
// restart is none of the positioner's.
TEST_F(Connection, TellsNothingOfTheRestartOfAnotherDevice)
{
    GoOnline();
    channel->AbortConnection();
    ASSERT_TRUE(WaitUntil([&] { return DtmInfo(L"state") != L"Online"; }));
    const double own = device.Get("DeviceId");
    device.Set("DeviceId", 0x054321);
    device.Restart();
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0"));
    EXPECT_THAT(TakeUpdates(UpdateCode::DeviceRestarted, UpdateCode::DeviceRestarted), IsEmpty());

    device.Set("DeviceId", own);
    device.Restart();
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("0", "13"));
    EXPECT_THAT(TakeUpdates(UpdateCode::DeviceRestarted, UpdateCode::DeviceRestarted), SizeIs(1));
}

// The frame that hands the DTM a new line may have had the positioner replaced meanwhile, and means the new one.
TEST_F(Connection, ANewLineTakesAnotherPositionerOfItsKind)
{
    GoOnline();
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    dtm.Connect(channel.Get());
    Write(Param::CutOffLow, L"1");
    EXPECT_THAT(TakeTraffic(), ElementsAre("disconnect", "connect", "0", StartsWith("186 ")));
    EXPECT_EQ(device.Get("CutOffLow"), 1);
}

// What the last positioner gave is not the new one's: a write reads what travels with it from the new one first, and is
// refused when the new one doesn't give it.
TEST_F(Connection, AWriteOnANewLineCarriesNothingOfTheLastPositioner)
{
    GoOnline();
    Read(Param::DeviationAlarmDistance);
    Read(Param::Limit1AlarmMin);
    Bulk(BulkFrame::ReadGroup, ToNumber(Group::ValveData));
    Settle(); // the release drops the reads that wait
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    device.Set("DeviationAlarmTime", 20);
    device.Set("Limit1AlarmMax", 80);
    device.Set("Booster", 0);
    dtm.Connect(channel.Get());
    TakeTraffic();

    device.Inject(fault::ResponseCode(positioner::kAccessRestricted), positioner::Command(221), {.times = 1});
    Write(Param::DeviationAlarmDistance, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "221"));
    EXPECT_EQ(device.Get("DeviationAlarmDistance"), 10);

    Write(Param::DeviationAlarmDistance, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre("221", StartsWith("220 ")));
    Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='222' commandTransaction='0'/>");
    SetValue(Param::TransferFunction, L"1");
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::ValveData));
    Settle();
    EXPECT_EQ(device.Get("DeviationAlarmDistance"), 5);
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 20);
    EXPECT_EQ(device.Get("Limit1AlarmMax"), 80);
    EXPECT_EQ(device.Get("TransferFunction"), 1);
    EXPECT_EQ(device.Get("Booster"), 0);
}

// A view takes the first response code that it hears during a write for the write's: the reads that the write makes
// first on a new line tell none.
TEST_F(Connection, TheReadsBeforeAWriteOnANewLineTellTheViewsNoResponseCode)
{
    GoOnline();
    Read(Param::Tag);
    Settle();
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    dtm.Connect(channel.Get());
    TakeUpdates(UpdateCode::ResponseCodeInfo, UpdateCode::ResponseCodeInfo);

    device.Inject(fault::ResponseCode(positioner::kAccessRestricted), positioner::Command(18), {.times = 1});
    Write(Param::Tag, L"PV-7");
    EXPECT_THAT(TakeUpdates(UpdateCode::ResponseCodeInfo, UpdateCode::ResponseCodeInfo),
                ElementsAre(Field(&RecordingView::Update::text, HasSubstr(L"commandNumber=\"18\""))));
    EXPECT_THAT(device.Text("Tag"), Not(StartsWith("PV-7")));
}

// What no positioner has given is the DTM's own default: a write that carries it beside the value that it writes
// reads it from the positioner first.
TEST_F(Connection, AWriteCarriesNothingThatThePositionerHasNotGiven)
{
    device.Set("RampStartPoint", 600);
    Write(Param::Tag, L"PV-7");
    SetValue(Param::RampAmplitude, L"7");
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::RampTest));
    EXPECT_THAT(TakeTraffic(),
                ElementsAre("connect", "0", "13", StartsWith("18 "), "250 050009", StartsWith("250 030009025807")));
    EXPECT_THAT(device.Text("Tag"), StartsWith("PV-7"));
    EXPECT_THAT(device.Text("Descriptor"), StartsWith("FEED WATER"));
    EXPECT_EQ(device.Get("DateYear"), 123);
    EXPECT_EQ(device.Get("RampAmplitude"), 7);
    EXPECT_EQ(device.Get("RampStartPoint"), 600);
}

// What the DTM shows as the device's is what the positioner on this line has given or a view has chosen: neither its
// own defaults nor the values of the last positioner count as available, however new they are.
TEST_F(Connection, ShowsAsAvailableOnlyWhatThisLineHasBrought)
{
    EXPECT_EQ(Available(Param::DeviationAlarmDistance), L"0");
    Read(Param::DeviationAlarmDistance);
    Settle();
    EXPECT_EQ(Available(Param::DeviationAlarmDistance), L"1");

    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    dtm.Connect(channel.Get());
    EXPECT_EQ(Available(Param::DeviationAlarmDistance), L"0");
    SetValue(Param::DeviationAlarmTime, L"5");
    EXPECT_EQ(Available(Param::DeviationAlarmTime), L"1");
    Read(Param::DeviationAlarmDistance);
    Settle();
    EXPECT_EQ(Available(Param::DeviationAlarmDistance), L"1");
}

// A value grows old with the time since the device gave it, whatever the wall clock says meanwhile: one that was set
// back by an hour would otherwise show an old value as the device's for that hour.
TEST_F(Connection, AValueGrowsOldAlsoWhileTheWallClockIsSetBack)
{
    Read(Param::DeviationAlarmDistance);
    Settle();
    ASSERT_TRUE(SetTheWallClockBack()) << "only tests/clock.sh can set the wall clock back";
    EXPECT_EQ(Available(Param::DeviationAlarmDistance), L"1");
    EXPECT_TRUE(WaitUntil([&] { return Available(Param::DeviationAlarmDistance) == L"0"; }, 30s));
}

// Another positioner may answer at the address to which the frame moves this one.
TEST_F(Connection, AWriteAtAMovedAddressCarriesNothingOfTheLastPositioner)
{
    GoOnline();
    Read(Param::DeviationAlarmDistance);
    Settle();
    device.Set("DeviceId", 0x054321);
    device.Set("DeviationAlarmTime", 20);
    const xml::Document parameters = xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
    parameters.Select(L"//SlaveAddress").SetAttribute(L"slaveAddress", L"9");
    ASSERT_TRUE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", parameters.Xml()));
    Settle();
    TakeTraffic();

    Write(Param::DeviationAlarmDistance, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "221", StartsWith("220 ")));
    EXPECT_EQ(device.Get("DeviationAlarmDistance"), 5);
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 20);
}

// What is asked for after the move is meant for the positioner at the new address, though the worker is still busy:
// nothing more goes out on the connection to the old one.
TEST_F(Connection, AWriteAfterAMoveWaitsForTheOldConnectionToClose)
{
    GoOnline();
    // A worker held in a call to the frame would be let go by the move, whose wait pumps messages: it is held on the
    // line instead, in an exchange with the old positioner.
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), Write(Param::CutOffLow, L"1"), serve(); },
                  positioner::Command(13), {.times = 1});
    Read(Param::Tag);
    Settle();
    EXPECT_THAT(ConnectedAddresses(*channel), ElementsAre(L"9"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("13", "disconnect", "connect", "0", StartsWith("186 ")));
}

// A write that waits as the frame moves the DTM took its values on the last positioner's line: the engineer's among
// them, which the new positioner's would replace. It is refused, and nothing of it reaches the new positioner.
TEST_F(Connection, AWriteThatWaitsAsTheFrameMovesTheDtmIsRefused)
{
    GoOnline();
    Read(Param::DeviationAlarmDistance);
    TakeTraffic();
    HoldWorker();
    Write(Param::DeviationAlarmDistance, L"5");
    MoveTo(L"9");
    device.Set("DeviceId", 0x054321);
    device.Set("DeviationAlarmTime", 20);

    EXPECT_THAT(TakeTraffic(), ElementsAre("disconnect"));
    EXPECT_NE(device.Get("DeviationAlarmDistance"), 5);
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 20);
}

// Nor does one that carries only what a view chose for it, such as a switch out of service, or an acknowledgement of
// an alarm: another positioner may answer at the new address, and they were meant for the one at the old.
TEST_F(Connection, WhatWaitsAsTheFrameMovesTheDtmAndWouldChangeThePositionerGoesToNoOther)
{
    const struct {
        const char* name;
        ViewCommand command;
        std::wstring text;
    } cases[] = {
        {"service switch", ViewCommand::WriteParameter, std::to_wstring(ToNumber(Param::ServiceMode))},
        {"acknowledgement", ViewCommand::AcknowledgeAlarm, L"12"},
    };
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    other.RaiseAlarm(12, 1, 2);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    for (const auto& [name, command, text] : cases) {
        SCOPED_TRACE(name);
        MoveTo(L"0");
        GoOnline();
        other.Set("ServiceMode", kInService);
        SetValue(Param::ServiceMode, std::to_wstring(kOutOfService));
        HoldWorker();
        EXPECT_TRUE(Execute(ViewCommand::Tracked, L"waited;" + std::to_wstring(ToNumber(command)) + L";" + text));
        MoveTo(L"9");
        Settle();

        EXPECT_THAT(channel->TrafficByAddress(), ElementsAre("0 disconnect"));
        EXPECT_EQ(other.Get("ServiceMode"), kInService);
        EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestNotSent),
                    ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestNotSent), L"waited")));
        channel->TakeTraffic();
    }
    Execute(ViewCommand::PollAllAlarms);
    Settle();
    EXPECT_THAT(view->updates, Contains(FieldsAre(ToNumber(UpdateCode::AlarmDescription), HasSubstr(L"status=\"2\""))));
    channel->RemoveDevice(9);
}

// A HART command that a view runs only to read, as the positioner page reads its ends of travel, goes on as a read of
// a parameter does: its answer is the positioner's that answers now. One that writes goes to no other.
TEST_F(Connection, AHartCommandThatWaitsAsTheFrameMovesTheDtmGoesOnOnlyIfItReads)
{
    const struct {
        CommandNumber command;
        std::vector<std::string> traffic;
        UpdateCode end;
    } cases[] = {
        {CommandNumber::ReadCutOff, {"0 disconnect", "9 connect", "9 0", "9 187 00"}, UpdateCode::RequestDone},
        {CommandNumber::WriteCutOff, {"0 disconnect"}, UpdateCode::RequestNotSent},
    };
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    for (const auto& [command, traffic, end] : cases) {
        SCOPED_TRACE(ToNumber(command));
        MoveTo(L"0");
        GoOnline();
        HoldWorker();
        EXPECT_TRUE(Execute(ViewCommand::Tracked, L"waited;" + std::to_wstring(ToNumber(ViewCommand::RunHartCommand)) +
                                                      L";<CommandIdentifier commandNumber=\"" +
                                                      std::to_wstring(ToNumber(command)) +
                                                      L"\" commandTransaction=\"0\"/>"));
        MoveTo(L"9");
        Settle();

        EXPECT_EQ(channel->TrafficByAddress(), traffic);
        EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestNotSent),
                    ElementsAre(FieldsAre(ToNumber(end), L"waited")));
        channel->TakeTraffic();
    }
    channel->RemoveDevice(9);
}

TEST_F(Connection, AGroupWriteThatWaitsAsTheFrameMovesTheDtmIsToldAsFailed)
{
    GoOnline();
    Bulk(BulkFrame::ReadGroup, ToNumber(Group::ValveData));
    Settle();
    SetValue(Param::TransferFunction, L"1");
    TakeTraffic();
    TakeUpdates(UpdateCode::BulkResponse, UpdateCode::RequestFailed);
    HoldWorker();
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::ValveData));
    MoveTo(L"9");
    device.Set("DeviceId", 0x054321);
    device.Set("TransferFunction", 0);

    EXPECT_THAT(TakeTraffic(), ElementsAre("disconnect"));
    EXPECT_EQ(device.Get("TransferFunction"), 0);
    EXPECT_THAT(TakeUpdates(UpdateCode::BulkResponse, UpdateCode::RequestFailed), IsEmpty());
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"could not be written"))));
}

// The answer to a read that was under way as the frame moved the DTM comes from the old address: what it brings is
// the last positioner's, and travels with no write to the new one.
TEST_F(Connection, AnAnswerFromTheOldAddressAfterAMoveTravelsWithNoWrite)
{
    GoOnline();
    Read(Param::DeviationAlarmDistance);
    TakeTraffic();
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(221), {.times = 1});
    Read(Param::DeviationAlarmDistance);
    EXPECT_THAT(TakeTraffic(), ElementsAre("221", "disconnect"));
    device.Set("DeviceId", 0x054321);
    device.Set("DeviationAlarmTime", 20);

    Write(Param::DeviationAlarmDistance, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "221", StartsWith("220 ")));
    EXPECT_EQ(device.Get("DeviationAlarmDistance"), 5);
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 20);
}

// A view that shows such a value hears that it is not the device's any more once the old connection has closed.
TEST_F(Connection, AViewHearsThatAnAnswerFromTheOldAddressIsNotTheNewPositioners)
{
    GoOnline();
    const std::wstring id = std::to_wstring(ToNumber(Param::DeviationAlarmDistance));
    std::vector<std::wstring> shown; // as a control shows the value whenever it hears of it
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::ParameterChanged) && update.text == id)
            shown.push_back(Available(Param::DeviationAlarmDistance));
    };
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(221), {.times = 1});
    Read(Param::DeviationAlarmDistance);
    EXPECT_THAT(TakeTraffic(), ElementsAre("221", "disconnect"));
    view->onUpdate = nullptr;
    ASSERT_THAT(shown, Not(IsEmpty()));
    EXPECT_EQ(shown.back(), L"0");
}

// A positioner that has started again tells of it once, in whichever of its answers reaches the DTM first: the views
// hear of it even when that answer refuses the request, comes after the DTM has stopped waiting for it, or is handed
// over by a channel as the answer to a later request.
TEST_F(Connection, TellsTheViewsOfARestartWhicheverAnswerBringsIt)
{
    std::wstring before; // an answer to the same read before the restart
    std::wstring late;
    int answers = 0;
    const auto handOverLate = [&](std::wstring& document) {
        if (++answers == 1)
            late = std::exchange(document, before);
        else if (answers == 2)
            document = late;
    };
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"refusal",
         [&] {
             device.Inject(fault::ResponseCode(positioner::kAccessRestricted), positioner::kEverything, {.times = 1});
         }},
        {"late answer",
         [&] { ShortenTheWait(), device.Inject(fault::Delay(1s), positioner::kEverything, {.times = 1}); }},
        {"answer to a later request", [&] { answers = 0, channel->tamper = handOverLate; }},
    };
    const auto restarts = [&] {
        return std::ranges::count(view->updates, ToNumber(UpdateCode::DeviceRestarted), &RecordingView::Update::code);
    };
    GoOnline();
    for (const auto& [name, spoil] : cases) {
        channel->tamper = [&](const std::wstring& document) { before = document; };
        Read(Param::DeviationAlarmDistance);
        EXPECT_THAT(TakeTraffic(), ElementsAre("221")) << name;
        view->updates.clear();

        spoil();
        device.Restart();
        Read(Param::DeviationAlarmDistance);
        Read(Param::Tag);
        Settle();
        EXPECT_TRUE(WaitUntil([&] { return restarts() != 0; })) << name;
        channel->tamper = nullptr;
        device.ClearFaults();
        SetItem(L"AlarmPollingPeriod", L"20000");
        Read(Param::Tag);
        TakeTraffic();
        EXPECT_EQ(restarts(), 1) << name;
    }
}

// Nor does such a read spare one that a view asks for after the move: that one goes to the new positioner.
TEST_F(Connection, AReadUnderWayAtTheOldAddressSparesNoReadAfterAMove)
{
    GoOnline();
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), Read(Param::DeviationAlarmDistance), serve(); },
                  positioner::Command(221), {.times = 1});
    Read(Param::DeviationAlarmDistance);
    EXPECT_THAT(TakeTraffic(), ElementsAre("221", "disconnect", "connect", "0", "221"));
    EXPECT_EQ(Available(Param::DeviationAlarmDistance), L"1");
}

// The read that comes before a write on a new line must not put the device's old values in place of those that the
// write carries: the answer to a group's write tells nothing of its values, and the next write would send them.
TEST_F(Connection, AWriteOnANewLineLeavesItsValuesToTheNext)
{
    GoOnline();
    Bulk(BulkFrame::ReadGroup, ToNumber(Group::ValveData));
    Settle();
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    device.Set("TransferFunction", 0);
    device.Set("Booster", 0);
    dtm.Connect(channel.Get());

    SetValue(Param::TransferFunction, L"1");
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::ValveData));
    Settle();
    SetValue(Param::Booster, L"1");
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::ValveData));
    Settle();
    EXPECT_EQ(device.Get("TransferFunction"), 1);
    EXPECT_EQ(device.Get("Booster"), 1);
}

// A value typed on the last line goes to the new positioner as that one gives it: the audit trail has no change of it.
TEST_F(Connection, AWriteOnANewLineRecordsOnlyTheChangesThatItCarries)
{
    GoOnline();
    Read(Param::DeviationAlarmDistance);
    Settle();
    SetValue(Param::DeviationAlarmTime, L"33");
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    device.Set("DeviationAlarmTime", 20);
    dtm.Connect(channel.Get());
    dtm.Frame().calls.clear();

    Write(Param::DeviationAlarmDistance, L"5");
    Settle();
    ASSERT_EQ(device.Get("DeviationAlarmDistance"), 5);
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 20);
    std::vector<std::wstring> changed;
    for (const auto& arguments : dtm.Frame().CallsTo(L"OnAuditTrailEvent"))
        changed.push_back(xml::Document::Parse(arguments.back()).Select(L"//AuditTrailVariableEvent/@fdt:name").Text());
    EXPECT_THAT(changed, ElementsAre(L"distance"));
}

// What the DTM shows on a new line is the last positioner's. Typed again as it stands, or typed back to it, it is no
// edit that changes nothing: the write takes this positioner from its own value to it, and the audit trail records it.
TEST_F(Connection, AWriteOnANewLineRecordsAValueTypedAsTheLastPositionerHadIt)
{
    const struct {
        const char* name;
        const wchar_t* typedOnTheLastLine;
    } cases[] = {{"typed as shown", nullptr}, {"typed back", L"1"}};
    for (const auto& [name, typedOnTheLastLine] : cases) {
        SCOPED_TRACE(name);
        device.Set("SmallStepCycles", 2);
        GoOnline();
        Bulk(BulkFrame::ReadGroup, ToNumber(Group::SmallStepTest));
        Settle();
        if (typedOnTheLastLine)
            SetValue(Param::SmallStepCycles, typedOnTheLastLine);
        dtm.Disconnect();
        device.Set("DeviceId", device.Get("DeviceId") + 1);
        device.Set("SmallStepCycles", 1);
        dtm.Connect(channel.Get());
        GoOnline();

        SetValue(Param::SmallStepCycles, L"2");
        Bulk(BulkFrame::WriteGroup, ToNumber(Group::SmallStepTest));
        Settle();
        ASSERT_EQ(device.Get("SmallStepCycles"), 2);
        std::vector<std::wstring> changed;
        for (const auto& arguments : dtm.Frame().CallsTo(L"OnAuditTrailEvent")) {
            const xml::Document event = xml::Document::Parse(arguments.back());
            changed.push_back(event.Select(L"//AuditTrailVariableEvent/@fdt:name").Text() + L"-> " +
                              event.Select(L"//ChangedTo/AuditTrailVariable/@fdt:display").Text());
        }
        EXPECT_THAT(changed, ElementsAre(L"ss nbr cycles -> 2"));
    }
}

// A project keeps what the positioner that it was saved with gave, and may be opened on a line to another one.
frame::ProjectData ProjectOfAnotherPositioner()
{
    OtherDtm other;
    other.device.Set("DeviationAlarmTime", 33);
    other.device.Set("Booster", 0);
    other.device.Set("PositionUnit", 2); // millimetres
    other.Read(Param::DeviationAlarmDistance);
    other.Read(Param::UpperRangeValue);
    other.Bulk(BulkFrame::ReadGroup, ToNumber(Group::ValveData));
    other.Settle();
    other.dtm.Disconnect();
    return other.dtm.Save();
}

// The range values go out in the unit that their command carries. Given in the unit of another positioner, they are
// not sent in that of this one: the write is refused, and the data set takes this positioner's unit and values, so that
// the next write is made in them.
class UnitOfAnotherPositioner : public OnlineDtm {
protected:
    using OnlineDtm::OnlineDtm;

    // Reads on a line to this positioner, which is then made another one.
    void MeetAnotherPositioner(const std::function<void()>& read, const std::function<void()>& change)
    {
        GoOnline();
        read();
        Settle(); // the end of the line would drop the reads that still wait
        dtm.Disconnect();
        device.Set("DeviceId", device.Get("DeviceId") + 1);
        change();
        dtm.Connect(channel.Get());
        TakeTraffic();
        dtm.Frame().calls.clear();
    }

    // By the parameter's write, or by its command: 80 in percent, or 70 in millimetres.
    void ExpectTheRangeInItRefusedOnce(bool byCommand = false)
    {
        const double upper = device.Get("UpperRangeValue");
        const auto write = [&] {
            SetValue(Param::UpperRangeValue, byCommand ? L"70" : L"80");
            EXPECT_TRUE(Execute(byCommand ? ViewCommand::RunHartCommand : ViewCommand::WriteParameter,
                                byCommand ? L"<CommandIdentifier commandNumber='35' commandTransaction='0'/>"
                                          : std::to_wstring(ToNumber(Param::UpperRangeValue))));
        };
        write();
        EXPECT_THAT(TakeTraffic(), AllOf(Not(Contains(StartsWith("35 "))), Contains(StartsWith("15"))));
        EXPECT_EQ(device.Get("UpperRangeValue"), upper);
        EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                    ElementsAre(Contains(HasSubstr(byCommand ? L"command 35" : L"could not be written"))));
        EXPECT_EQ(Value(Param::PositionUnitCode), byCommand ? L"49" : L"57");
        EXPECT_THAT(Value(Param::UpperRangeValue), StartsWith(std::to_wstring(static_cast<int>(upper))));

        write();
        EXPECT_THAT(TakeTraffic(), ElementsAre(StartsWith(byCommand ? "35 31428C0000" : "35 3942A00000")));
        EXPECT_EQ(device.Get("UpperRangeValue"), byCommand ? 70 : 80);
        // From this positioner's value: the refused write's value in the other unit was never the device's.
        const std::vector<std::vector<std::wstring>> events = dtm.Frame().CallsTo(L"OnAuditTrailEvent");
        ASSERT_THAT(events, SizeIs(1));
        EXPECT_THAT(
            xml::Document::Parse(events[0].back()).Select(L"//ChangedFrom/AuditTrailVariable/@fdt:display").Text(),
            StartsWith(std::to_wstring(static_cast<int>(upper))));
    }
};

TEST_F(UnitOfAnotherPositioner, OnANewLineIsNotTakenForThisOnes)
{
    device.Set("PositionUnit", 2); // millimetres
    MeetAnotherPositioner([&] { Read(Param::UpperRangeValue); },
                          [&] {
                              device.Set("PositionUnit", 1);
                              device.Set("UpperRangeValue", 90);
                          });
    ExpectTheRangeInItRefusedOnce();
    MeetAnotherPositioner([] {}, [&] { device.Set("PositionUnit", 2); });
    ExpectTheRangeInItRefusedOnce(true);
}

// A group's values are given in the units that it carries where these are more than a matter of display: the actuator's
// area in the square centimetres or inches of its unit, but the spring range in kilopascals whatever unit shows it.
TEST_F(UnitOfAnotherPositioner, OnANewLineIsNotTakenForThisOnesByAGroup)
{
    const auto readGroup = [&] { Bulk(BulkFrame::ReadGroup, ToNumber(Group::ActuatorData)); };
    const auto writeGroup = [&](Param parameter, const std::wstring& value) {
        SetValue(parameter, value);
        Bulk(BulkFrame::WriteGroup, ToNumber(Group::ActuatorData));
        Settle();
    };
    device.Set("AreaUnit", 1); // square inches
    device.Set("ActuatorArea", 500);
    MeetAnotherPositioner(readGroup, [&] {
        device.Set("AreaUnit", 0);
        device.Set("ActuatorArea", 3200);
    });
    writeGroup(Param::ActuatorArea, L"600");
    EXPECT_EQ(device.Get("ActuatorArea"), 3200);
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"group 7"))));
    EXPECT_THAT(Value(Param::ActuatorArea), StartsWith(L"3200"));
    writeGroup(Param::ActuatorArea, L"600");
    EXPECT_EQ(device.Get("ActuatorArea"), 600);
    EXPECT_EQ(device.Get("AreaUnit"), 0);

    MeetAnotherPositioner(readGroup, [&] { device.Set("SpringRangeUnit", 1); }); // from bar to psi
    writeGroup(Param::SpringRangeUpper, L"30");
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), IsEmpty());
    EXPECT_EQ(device.Get("SpringRangeUpper"), 3000);
    EXPECT_EQ(device.Get("SpringRangeUnit"), 1);
}

// A value is typed in the unit that the DTM shows beside it, by its description or by the rules of a unit, though its
// write may not carry that unit: until the line has brought the unit, the write reads it first, and is refused when the
// device has another one.
TEST_F(UnitOfAnotherPositioner, OnANewLineIsNotTakenForThisOnesBesideAValueThatAWriteCarries)
{
    const struct {
        const char* unit;
        double last, now;
        std::function<void()> readUnit;
        Param parameter;
        const char* variable;
        const wchar_t* typed;      // in the last positioner's unit
        const wchar_t* typedAgain; // in this one's
        const char* write;
    } cases[] = {
        {"PositionUnit", 2, 1, [&] { Read(Param::UpperRangeValue); }, Param::DifferenceAlarmMax, "DifferenceAlarmMax",
         L"5", L"6", "230 "}, // millimetres, then percent
        {"TemperatureUnit", 2, 0, [&] { Bulk(BulkFrame::ReadGroup, ToNumber(Group::Units)); },
         Param::TemperatureAlarmMax, "TemperatureAlarmMax", L"300", L"100", "228 "}, // kelvin, then degrees Celsius
    };
    for (const auto& [unit, last, now, readUnit, parameter, variable, typed, typedAgain, write] : cases) {
        SCOPED_TRACE(variable);
        device.Set(unit, last);
        MeetAnotherPositioner(
            [&] {
                readUnit();
                Read(parameter);
            },
            [&] { device.Set(unit, now); });
        const double before = device.Get(variable);
        Write(parameter, typed);
        EXPECT_THAT(TakeTraffic(), Not(Contains(StartsWith(write))));
        EXPECT_EQ(device.Get(variable), before);
        EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"could not be written"))));

        Write(parameter, typedAgain);
        EXPECT_THAT(TakeTraffic(), ElementsAre(StartsWith(write)));
        EXPECT_EQ(device.Get(variable), std::stod(typedAgain));
    }
}

// A unit that the device doesn't give holds the write back; one that it gives as it was lets it through.
TEST_F(UnitOfAnotherPositioner, BesideAValueThatAWriteCarriesIsReadFirst)
{
    device.Set("PositionUnit", 2); // millimetres on both
    MeetAnotherPositioner([&] { Read(Param::UpperRangeValue); }, [] {});
    device.Inject(fault::ResponseCode(positioner::kAccessRestricted), positioner::Command(33), {.times = 1});
    Write(Param::DifferenceAlarmMax, L"5");
    EXPECT_THAT(TakeTraffic(), AllOf(Contains(StartsWith("33 ")), Not(Contains(StartsWith("230 ")))));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"could not be written"))));

    Write(Param::DifferenceAlarmMax, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre(StartsWith("33 "), StartsWith("230 ")));
    EXPECT_EQ(device.Get("DifferenceAlarmMax"), 5);
}

// Nor is a unit that no line and no project has brought, the DTM's own default: the C+ limits are given in the aux
// unit, which is percent here and milliamperes in this positioner. The write reads the unit first, and is refused.
TEST_F(Connection, AUnitThatIsOnlyTheDtmsDefaultIsReadBeforeAValueBesideItIsWritten)
{
    const struct {
        const char* unit;
        double deviceUnit;
        Param parameter;
        const char* variable;
        const char* readUnit;
        const char* write;
        double typedAgain; // in the device's unit
    } cases[] = {
        {"AuxUnitCode", 39, Param::CPlusAlarmMin, "CPlusAlarmMin", "33 ", "226 ", 6},                // mA
        {"PositionUnit", 2, Param::DifferenceAlarmMax, "DifferenceAlarmMax", "33 ", "230 ", 6},      // mm
        {"TemperatureUnit", 2, Param::TemperatureAlarmMax, "TemperatureAlarmMax", "3", "228 ", 300}, // kelvin
    };
    for (const auto& [unit, deviceUnit, parameter, variable, readUnit, write, typedAgain] : cases) {
        SCOPED_TRACE(variable);
        OtherDtm fresh;
        fresh.device.Set(unit, deviceUnit);
        const double before = fresh.device.Get(variable);
        fresh.Read(parameter); // as a page reads before its Apply: the write has nothing else to read
        fresh.Settle();
        fresh.Write(parameter, L"50");
        fresh.Settle();
        EXPECT_THAT(fresh.TakeTraffic(), AllOf(Contains(StartsWith(readUnit)), Not(Contains(StartsWith(write)))));
        EXPECT_EQ(fresh.device.Get(variable), before);
        EXPECT_THAT(fresh.dtm.Frame().CallsTo(L"OnErrorMessage"),
                    ElementsAre(Contains(HasSubstr(L"could not be written"))));

        // The number typed beside the old unit is not offered again under the device's: the device gives its own
        // value anew, and only a number typed beside the new unit goes out.
        EXPECT_THAT(fresh.Value(parameter), StartsWith(std::to_wstring(static_cast<int>(before))));
        EXPECT_TRUE(fresh.Execute(ViewCommand::WriteParameter, std::to_wstring(ToNumber(parameter))));
        fresh.Settle();
        EXPECT_EQ(fresh.device.Get(variable), before);
        fresh.Write(parameter, std::to_wstring(static_cast<int>(typedAgain)));
        fresh.Settle();
        EXPECT_EQ(fresh.device.Get(variable), typedAgain);
    }
}

// Nor when the device gives no value anew: the number stays beside the device's unit, but was not typed in it. The
// write is refused until the device has given its value, or a number has been typed beside the unit now shown.
TEST_F(Connection, ANumberTypedBesideAnotherUnitIsNotSentWhenTheDeviceDoesNotGiveItAnew)
{
    device.Set("AuxUnitCode", 39); // milliamperes; percent in the DTM, which has not read it
    const double before = device.Get("CPlusAlarmMin");
    ShortenTheWait();
    Read(Param::CPlusAlarmMin);
    TakeTraffic();
    device.Inject(fault::Silence(), positioner::Command(227));
    Write(Param::CPlusAlarmMin, L"50");
    EXPECT_THAT(TakeTraffic(), AllOf(Contains(StartsWith("33 ")), Contains("227"), Not(Contains(StartsWith("226 ")))));
    ASSERT_EQ(Value(Param::AuxUnitCode), L"39");
    device.ClearFaults();

    EXPECT_TRUE(Execute(ViewCommand::WriteParameter, std::to_wstring(ToNumber(Param::CPlusAlarmMin))));
    EXPECT_THAT(TakeTraffic(), Not(Contains(StartsWith("226 "))));
    EXPECT_EQ(device.Get("CPlusAlarmMin"), before);
    EXPECT_THAT(Value(Param::CPlusAlarmMin), StartsWith(std::to_wstring(static_cast<int>(before))));

    Write(Param::CPlusAlarmMin, L"6");
    EXPECT_THAT(TakeTraffic(), Contains(StartsWith("226 ")));
    EXPECT_EQ(device.Get("CPlusAlarmMin"), 6);
}

// Another master, or the positioner's own display, may change a unit that the line has brought. The positioner tells
// every master so in each answer: the units that it gave count as unknown again, and a value typed beside one of them
// is not written under the new unit.
TEST_F(Connection, AUnitChangedByAnotherMasterIsReadBeforeAValueBesideItIsWritten)
{
    const struct {
        const char* name;
        std::function<void(positioner::Positioner&)> change; // to milliamperes
    } cases[] = {
        {"another master",
         [](auto& device) {
             device.Exchange(53, positioner::Bytes{5, 39}, positioner::Master::Secondary);
         }},
        {"the display", [](auto& device) { device.SetAtTheDisplay("AuxUnitCode", 39); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        OtherDtm fresh;
        fresh.device.Set("AuxUnitCode", 57); // percent, as in the DTM
        const double before = fresh.device.Get("CPlusAlarmMin");
        fresh.Read(Param::AuxUnitCode);
        fresh.Read(Param::CPlusAlarmMin);
        fresh.Settle();
        ASSERT_EQ(fresh.Value(Param::AuxUnitCode), L"57");

        change(fresh.device);
        fresh.Read(Param::Tag); // any answer tells of the change
        fresh.Settle();
        fresh.TakeTraffic();
        fresh.Write(Param::CPlusAlarmMin, L"50");
        fresh.Settle();
        EXPECT_THAT(fresh.TakeTraffic(), AllOf(Contains(StartsWith("33 ")), Not(Contains(StartsWith("226 ")))));
        EXPECT_EQ(fresh.device.Get("CPlusAlarmMin"), before);
        EXPECT_EQ(fresh.Value(Param::AuxUnitCode), L"39");

        fresh.Write(Param::CPlusAlarmMin, L"6");
        fresh.Settle();
        EXPECT_EQ(fresh.device.Get("CPlusAlarmMin"), 6);
    }
}

// The first answer to tell of the change may be one to a read that the write makes before it goes out: the limits
// beside the typed one are unknown to the line. The unit that the write relied on is then in doubt too, and the number
// typed beside it does not go out.
TEST_F(Connection, AUnitChangedByAnotherMasterIsNotReliedOnWhenAReadBeforeTheWriteTellsOfIt)
{
    device.Set("AuxUnitCode", 57); // percent, as in the DTM
    const double before = device.Get("CPlusAlarmMin");
    Read(Param::AuxUnitCode);
    Settle();
    device.Exchange(53, positioner::Bytes{5, 39}, positioner::Master::Secondary); // to milliamperes
    TakeTraffic();

    Write(Param::CPlusAlarmMin, L"50");
    EXPECT_THAT(TakeTraffic(), AllOf(Contains(StartsWith("227")), Not(Contains(StartsWith("226 ")))));
    EXPECT_EQ(device.Get("CPlusAlarmMin"), before);
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"could not be written"))));
}

// Another tool that speaks as the same master may reset the bit that tells of a change, as the DTM never does: the next
// change is news again, and the number typed beside the unit that it changes does not go out.
TEST_F(Connection, AUnitChangedAfterAnotherToolHasResetTheBitIsReadBeforeAValueBesideItIsWritten)
{
    device.Set("AuxUnitCode", 57); // percent, as in the DTM
    device.SetAtTheDisplay("TransferFunction", 1);
    const double before = device.Get("CPlusAlarmMin");
    Read(Param::AuxUnitCode);
    Read(Param::CPlusAlarmMin);
    Settle();
    device.Exchange(positioner::kResetConfigurationChanged, {});
    Read(Param::Tag);
    Settle();
    device.SetAtTheDisplay("AuxUnitCode", 39); // milliamperes
    Read(Param::Tag);
    Settle();
    TakeTraffic();

    Write(Param::CPlusAlarmMin, L"50");
    Settle();
    EXPECT_THAT(TakeTraffic(), AllOf(Contains(StartsWith("33 ")), Not(Contains(StartsWith("226 ")))));
    EXPECT_EQ(device.Get("CPlusAlarmMin"), before);
}

// What a write reads first comes in the positioner's unit, and is not sent under another one that a view has chosen
// beside it: the write is refused, and the data set takes the positioner's unit, so that the next choice converts what
// the positioner has given. By a group, whose area the unit converts, and by a command that carries a unit code.
TEST_F(Connection, AUnitThatAViewHasChosenIsNotGivenToWhatTheWriteReadsFirst)
{
    const struct {
        const char* name;
        Param unit;
        const wchar_t* chosen;
        std::function<void()> write;
        const char* deviceUnit;
        const char* value;
        double own;
        double converted;
    } cases[] = {
        {"group", Param::AreaUnit, L"1", [&] { Bulk(BulkFrame::WriteGroup, ToNumber(Group::ActuatorData)); },
         "AreaUnit", "ActuatorArea", 3200, 496},
        {"command", Param::PositionUnitCode, L"49", [&] { Write(Param::UpperRangeValue, L"80"); }, "PositionUnit",
         "LowerRangeValue", 10, 10},
    };
    for (const auto& [name, unit, chosen, write, deviceUnit, value, own, converted] : cases) {
        SCOPED_TRACE(name);
        const double unitCode = device.Get(deviceUnit);
        device.Set(value, own);
        GoOnline();
        SetValue(unit, chosen);
        write();
        Settle();
        EXPECT_EQ(device.Get(deviceUnit), unitCode);
        EXPECT_EQ(device.Get(value), own);
        EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), SizeIs(1));

        SetValue(unit, chosen);
        write();
        Settle();
        EXPECT_NE(device.Get(deviceUnit), unitCode);
        EXPECT_EQ(device.Get(value), converted);
    }
}

// Nor does the unit that the old address gives after a move, as such a write reads it: another write of the value,
// asked for before that connection closes, is refused rather than sent under the new positioner's unit.
TEST_F(UnitOfAnotherPositioner, GivenByTheOldAddressAfterAMoveTellsNothingBesideAValueThatAWriteCarries)
{
    device.Set("PositionUnit", 2); // millimetres on the earlier line and at the old address, percent at the new one
    MeetAnotherPositioner([&] { Read(Param::UpperRangeValue); }, [&] { device.Set("PositionUnit", 1); });
    device.Inject(
        [&](const auto& serve) {
            MoveTo(L"9");
            positioner::Reply reply = serve();
            reply.data.at(1) = 49; // the position unit code of the positioner at the old address
            return reply;
        },
        positioner::Command(33), {.times = 1});
    device.Inject(
        [&](const auto& serve) {
            Write(Param::DifferenceAlarmMax, L"6");
            return fault::ResponseCode(positioner::kAccessRestricted)(serve);
        },
        positioner::Command(230), {.times = 1});
    const double before = device.Get("DifferenceAlarmMax");
    Write(Param::DifferenceAlarmMax, L"5");
    EXPECT_THAT(TakeTraffic(), AllOf(Contains("disconnect"), Contains(StartsWith("230 ")).Times(1)));
    EXPECT_EQ(device.Get("DifferenceAlarmMax"), before);
}

class LoadedProject : public UnitOfAnotherPositioner {
protected:
    LoadedProject() : UnitOfAnotherPositioner(ProjectOfAnotherPositioner()) {}
};

TEST_F(LoadedProject, HoldsAUnitThatIsNotTakenForThisPositionersOwn)
{
    ExpectTheRangeInItRefusedOnce();
}

// The difference alarm's limit is given in the position unit, which its command doesn't carry: millimetres in the
// project, percent here.
TEST_F(LoadedProject, HoldsAUnitBesideAValueThatIsNotTakenForThisPositionersOwn)
{
    Write(Param::DifferenceAlarmMax, L"5");
    EXPECT_THAT(TakeTraffic(), Not(Contains(StartsWith("230 "))));
    EXPECT_EQ(Value(Param::PositionUnitCode), L"57");
    Write(Param::DifferenceAlarmMax, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre(StartsWith("230 ")));
}

// The values that the project brings are read from this positioner before a write carries them, by a parameter's
// command and by a group.
TEST_F(LoadedProject, AWriteCarriesNothingOfThePositionerThatTheProjectWasSavedWith)
{
    Write(Param::DeviationAlarmDistance, L"5");
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "221", StartsWith("220 ")));
    SetValue(Param::TransferFunction, L"1");
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::ValveData));
    Settle();
    EXPECT_EQ(device.Get("DeviationAlarmDistance"), 5);
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 10);
    EXPECT_EQ(device.Get("TransferFunction"), 1);
    EXPECT_EQ(device.Get("Booster"), 1);
    EXPECT_THAT(Value(Param::DeviationAlarmTime), StartsWith(L"10"));
}

// A positioner that is busy as a new connection checks it, or puts its answer off, has not shown itself to be another
// device: the request fails for what happened, and the next one checks it again. What its answer tells by the device
// status, it tells this master only once: the views hear of its restart.
TEST_F(Connection, ACheckOfTheDeviceThatShowsNoIdentityFailsItsRequestForWhatHappened)
{
    const struct {
        const char* name;
        std::uint8_t code;
    } cases[] = {{"busy", 32}, {"delayed", 33}};
    GoOnline();
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        dtm.Disconnect();
        dtm.Connect(channel.Get());
        channel->TakeTraffic();
        device.Restart();
        device.Inject(fault::ResponseCode(code), positioner::Command(0), {.times = 1});
        DtmLog log(DtmLog::Threads::OfThisProcess);
        Read(Param::Tag);
        EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0"));
        EXPECT_THAT(log.Take(), AllOf(HasSubstr("Requested information is not available"),
                                      HasSubstr("answered the check with response code " + std::to_string(code)),
                                      Not(HasSubstr("not the expected one"))));
        EXPECT_THAT(TakeUpdates(UpdateCode::DeviceRestarted, UpdateCode::DeviceRestarted), SizeIs(1));

        Read(Param::Tag);
        EXPECT_THAT(TakeTraffic(), ElementsAre("0", "13"));
        EXPECT_THAT(TakeUpdates(UpdateCode::DeviceRestarted, UpdateCode::DeviceRestarted), IsEmpty());
    }
}

TEST_F(Connection, IsClosedInOrderAndCanBeSetAgain)
{
    GoOnline();
    Execute(ViewCommand::StartAlarmPolling);
    TakeTraffic();
    HoldWorker();
    Read(Param::Tag);
    Read(Param::CutOffLow);
    ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
    AwaitQueueLength(1); // the request to disconnect
    EXPECT_FALSE(Execute(ViewCommand::ReadParameter, L"117"));
    dtm.Disconnect(); // asks a second time

    EXPECT_THAT(channel->TakeTraffic(), ElementsAre("disconnect"));
    EXPECT_EQ(dtm.Frame().Count(L"OnPreparedToReleaseCommunication"), 1u);
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnProgress").back(), ElementsAre(_, Not(StartsWith(L"##")), L"100", L"0"));

    dtm.Connect(channel.Get());
    Read(Param::Tag);
    win::AdvanceMessageWindowTimers(1min);
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "13"));
}

// A channel may make the connection that it was asked for after the DTM has stopped waiting for it, and after the frame
// has let go of the line. The DTM lets that connection go at the channel that made it, once the frame has set that
// channel again; another channel set in its place hears nothing of it, and the connection of its own line stays.
TEST_F(Connection, ALateConnectionOfTheLastLineIsLetGoOnlyAtItsOwnChannel)
{
    positioner::Positioner second;
    const auto another = com::Make<frame::HartChannel>(second);
    for (const bool sameChannel : {true, false}) {
        SCOPED_TRACE(sameChannel ? "the same channel again" : "another channel");
        channel->TakeTraffic();
        bool answered = false;
        channel->tamper = [&](const std::wstring& document) {
            answered |= document.find(L"ConnectResponse") != std::wstring::npos;
        };
        channel->options.holdConnectAnswers = true; // the DTM waits ten seconds for a connection
        Read(Param::Tag);
        Settle();
        dtm.Disconnect();
        channel->options.holdConnectAnswers = false;

        const com::Ptr<frame::HartChannel>& next = sameChannel ? channel : another;
        dtm.Connect(next.Get());
        if (!sameChannel) {
            another->TakeTraffic();
            Read(Param::Tag);
            Settle(); // a read asked while the same one is under way ends with it
            ASSERT_TRUE(another->IsConnected());
        }
        channel->ReleaseConnectAnswers();
        ASSERT_TRUE(WaitUntil([&] { return answered; }));
        channel->tamper = nullptr;
        // The answer is handed to the DTM's events thread, which lets the connection go on its own time.
        if (sameChannel) {
            ASSERT_TRUE(WaitUntil([&] {
                const std::vector<std::string> sent = channel->Traffic();
                return std::ranges::find(sent, "abort") != sent.end();
            }));
        }
        Read(Param::Tag);
        Settle();

        const std::vector<std::string> traffic = channel->TakeTraffic();
        if (sameChannel) {
            EXPECT_THAT(traffic, ElementsAre("connect", "abort", "connect", "0", "13"));
        } else {
            EXPECT_THAT(traffic, ElementsAre("connect"));
            EXPECT_THAT(another->TakeTraffic(), ElementsAre("connect", "0", "13", "13"));
            EXPECT_TRUE(another->IsConnected());
        }
        dtm.Disconnect();
        dtm.Connect(channel.Get());
    }
}

// A channel that answers a connect request a second time, with another connection, has made one that no request holds
// and nobody else would close: the DTM lets it go there, and goes on with the connection that it took.
TEST_F(Connection, ASecondConnectionInAnswerToOneRequestIsLetGo)
{
    channel->options.answerConnectTwice = true;
    Read(Param::Tag);
    Settle();
    EXPECT_TRUE(WaitUntil([&] { return channel->CountConnections() == 1; }));
    channel->options.answerConnectTwice = false;
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), UnorderedElementsAre("connect", "abort", "0", "13", "13"));

    dtm.Disconnect();
    EXPECT_FALSE(channel->IsConnected());
}

// A channel to a positioner of its own, which the frame may hand over in place of the first one.
struct AnotherChannel {
    positioner::Positioner device;
    com::Ptr<frame::HartChannel> channel = com::Make<frame::HartChannel>(device);

    frame::HartChannel* operator->() const { return channel.Get(); }
    frame::HartChannel* Get() const { return channel.Get(); }
    // How many references to it are held.
    ULONG References() const
    {
        channel->AddRef();
        return channel->Release();
    }
};

// The frame takes the channel back once it has let go of the line, whether it prepared for that or let go of it after
// the connection had ended: the DTM keeps no reference to it.
TEST_F(Connection, KeepsNoReferenceToAChannelThatTheFrameHasTakenBack)
{
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared ? "prepared" : "unprepared");
        const AnotherChannel another;
        const ULONG before = another.References();
        dtm.Disconnect();
        channel->TakeTraffic();
        dtm.Connect(another.Get());
        Read(Param::Tag);
        Settle();
        ASSERT_TRUE(another->IsConnected());
        if (prepared) {
            dtm.Disconnect();
        } else {
            another->AbortConnection();
            ASSERT_TRUE(WaitUntil([&] { return DtmInfo(L"state") != L"Online"; }));
            ASSERT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
        }

        // A worker that is slow to end lets go of it on a thread of its own, soon after.
        EXPECT_TRUE(WaitUntil([&] { return another.References() == before; })) << another.References();
        dtm.Connect(channel.Get());
        Read(Param::Tag);
        EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "13"));
    }
}

// A connection that the channel was asked for and has not made keeps that channel with the DTM after the line ends, to
// let the connection go there should it come: the end of the DTM lets go of the channel all the same.
TEST_F(Connection, TheEndOfTheDtmLetsGoOfAChannelThatStillOwesItAConnection)
{
    const AnotherChannel another;
    const ULONG before = another.References();
    dtm.Disconnect();
    dtm.Connect(another.Get());
    another->options.connectDelay = 60s; // the DTM waits ten seconds for a connection
    Read(Param::Tag);
    ASSERT_TRUE(WaitUntil([&] { return another->Requests().size() == 1; }));
    dtm.Disconnect();
    ASSERT_GT(another.References(), before);

    dtm.Release();
    EXPECT_TRUE(WaitUntil([&] { return another.References() == before; })) << another.References();
}

// A process has room for calls into only so many apartments in its life: the DTM must not use up one for each line.
TEST_F(Connection, CanBeReleasedAndSetAgainManyTimes)
{
    constexpr int kTimes = 100;
    GoOnline();
    for (int time = 0; time < kTimes; ++time) {
        dtm.Disconnect();
        dtm.Connect(channel.Get());
        Read(Param::Tag);
        ASSERT_THAT(TakeTraffic(), Contains("connect")) << time;
        // A wait of the steps above that ran out would be waited out again on every line that is left.
        ASSERT_FALSE(HasFailure()) << time;
    }
}

TEST_F(Connection, WritesOutliveAFlushAndGoOutBeforeTheDisconnect)
{
    GoOnline();
    HoldWorker();
    Bulk(BulkFrame::ReadGroup, 13);
    Bulk(BulkFrame::WriteGroup, 13);
    Bulk(BulkFrame::DownloadArray, 225, L"01");
    Write(Param::CutOffLow, L"1");
    Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='188' commandTransaction='1'/>");
    SetItem(L"FlushQueue");
    dtm.Disconnect();

    // Each write reads first what it carries beside the value that it writes, for the positioner hasn't given it.
    EXPECT_THAT(channel->Traffic(), ElementsAre("186 003F800000", "250 05000D", StartsWith("250 03000D"),
                                                "250 0900E1000101", "189 01", StartsWith("188 01"), "disconnect"));
}

TEST_F(Connection, WritesToASilentDeviceHoldTheReleaseUpOnlyForAWhile)
{
    constexpr std::size_t kWrites = 15; // whose waits would add up to nearly two minutes
    GoOnline();
    ShortenTheWait();
    device.Inject(fault::Silence());
    HoldWorker();
    for (std::size_t i = 0; i < kWrites; ++i)
        Write(Param::CutOffLow, L"1");
    dtm.Disconnect();

    EXPECT_THAT(channel->Traffic(), AllOf(SizeIs(Lt(kWrites)), Contains("disconnect")));
}

TEST_F(Connection, TheFrameMayReleaseTheDtmFromInsideTheConfirmation)
{
    GoOnline();
    bool released = false;
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name == L"OnPreparedToReleaseCommunication") {
            EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
            dtm.Release();
            released = true;
        }
    };
    ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
    EXPECT_TRUE(WaitUntil([&] { return released; }));
}

// The frame's thread pumps messages while the views hear of a move, and the frame may prepare to let go of the line
// from there, just before a view hears of the move: what that view sends to stop its work is taken all the same, and
// goes out at the old address before the line is let go.
TEST_F(Connection, AStopSentAsTheFramePreparesToLetGoOfTheLineDuringAMoveGoesOut)
{
    GoOnline();
    std::optional<bool> taken;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code != ToNumber(UpdateCode::CommunicationEnding) || taken)
            return;
        EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
        SetValue(Param::CutOffLow, L"1");
        taken = Execute(ViewCommand::WriteParameter, std::to_wstring(ToNumber(Param::CutOffLow)));
    };
    MoveTo(L"9");
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToReleaseCommunication") == 1; }));
    view->onUpdate = nullptr;

    EXPECT_EQ(taken, true);
    EXPECT_THAT(channel->TrafficByAddress(), ElementsAre("0 0", "0 186 003F800000", "0 disconnect"));
    EXPECT_EQ(device.Get("CutOffLow"), 1);
}

// The positioner may have been given the new address, and a stop that a view sends as it hears of the move goes
// unanswered at the old one. When the frame lets go of the line meanwhile, no connection to the new address follows:
// the stop is not sent again, and the frame hears that it has failed, for the view that posted it waits for no answer.
TEST_F(Connection, AStopThatTheEndOfTheLineKeepsFromTheNewAddressIsToldAsFailed)
{
    ShortenTheWait();
    GoOnline();
    channel->PlaceDevice(9);
    bool heard = false;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code != ToNumber(UpdateCode::CommunicationEnding) || std::exchange(heard, true))
            return;
        EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
        Write(Param::CutOffLow, L"1");
    };
    MoveTo(L"9");
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToReleaseCommunication") == 1; }));
    view->onUpdate = nullptr;

    EXPECT_THAT(channel->TrafficByAddress(), Each(StartsWith("0 ")));
    EXPECT_NE(device.Get("CutOffLow"), 1);
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"could not be written"))));
}

// The frame moves the DTM to 9, and again to 5 as the channel answers the close that the first move queued.
class MoveDuringTheClose : public OnlineDtm {
protected:
    void MoveTwice()
    {
        bool movedAgain = false;
        channel->tamper = [&](const std::wstring& document) {
            if (document.find(L"DisconnectResponse") != std::wstring::npos && !std::exchange(movedAgain, true))
                MoveTo(L"5");
        };
        MoveTo(L"9");
        Settle();
        view->onUpdate = nullptr;
        channel->tamper = nullptr;
    }
};

// The frame may move the DTM again while the connection to the address that the first move left is being closed:
// what the views send as they hear of the second move goes out where their work ran, not at the address that the frame
// names last, where another positioner may answer.
TEST_F(MoveDuringTheClose, AStopSentAsTheFrameMovesTheDtmAgainDuringTheCloseGoesToTheOldAddress)
{
    GoOnline();
    int stops = 0;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::CommunicationEnding))
            Write(Param::CutOffLow, std::to_wstring(++stops));
    };
    MoveTwice();

    ASSERT_EQ(stops, 2);
    EXPECT_THAT(channel->TrafficByAddress(), ElementsAre("0 0", "0 186 003F800000", "0 disconnect", "0 connect", "0 0",
                                                         "0 186 0040000000", "0 disconnect"));
}

// The DTM may have given the positioner the new address, and a stop that no device answered at the old one goes out at
// the new one after the close. The frame may move the DTM again while that close waits for the channel: the stop goes
// out at the address that the frame names last, where the positioner has gone, not at the one that it left first.
TEST_F(MoveDuringTheClose, AStopForTheNewAddressFollowsAMoveDuringTheClose)
{
    ShortenTheWait();
    GoOnline();
    channel->PlaceDevice(5);
    bool heard = false;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::CommunicationEnding) && !std::exchange(heard, true))
            Write(Param::CutOffLow, L"1");
    };
    MoveTwice();

    EXPECT_THAT(channel->TrafficByAddress(),
                ElementsAre("0 0", "0 disconnect", "5 connect", "5 0", "5 186 003F800000"));
    EXPECT_EQ(device.Get("CutOffLow"), 1);
}

// The connection has ended, as a lost line or a failed exchange ends it, and the view sends `stops` when it first
// hears that the line ends.
class EndOfTheLine : public OnlineDtm {
protected:
    void StopOnHearingTheEnd(std::function<void()> stops)
    {
        GoOnline();
        channel->AbortConnection();
        ASSERT_TRUE(WaitUntil([&] { return DtmInfo(L"state") != L"Online"; }));
        TakeTraffic();
        view->onUpdate = [heard = false, stops = std::move(stops)](const RecordingView::Update& update) mutable {
            if (update.code == ToNumber(UpdateCode::CommunicationEnding) && !std::exchange(heard, true))
                stops();
        };
    }
};

// A frame may let go of the line unprepared once the connection has ended, and move the DTM while the stops that the
// views sent as they heard of it go out: the release returns once they all have, at the old address, ahead of the close
// of its connection.
TEST_F(EndOfTheLine, UnpreparedWithAMoveMeanwhileReturnsOnceTheStopsHaveGoneOut)
{
    StopOnHearingTheEnd([&] {
        Write(Param::CutOffLow, L"1");
        Write(Param::CutOffLow, L"2");
    });
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(186), {.times = 1});

    EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
    view->onUpdate = nullptr;
    // Another positioner may have been given the old address since the first stop went out there.
    EXPECT_THAT(channel->TrafficByAddress(),
                ElementsAre("0 connect", "0 0", "0 186 003F800000", "0 0", "0 186 0040000000", "0 disconnect"));
    EXPECT_EQ(device.Get("CutOffLow"), 2);
}

// The stops may outlast the release's patience, with the connection that they made still open: the release ends the
// line all the same, and leaves the DTM offline without a channel, ready for the next one.
TEST_F(EndOfTheLine, UnpreparedWhoseStopsOutlastTheWaitLeavesTheDtmReadyForANewLine)
{
    StopOnHearingTheEnd([&] {
        Write(Param::CutOffLow, L"1");
        Write(Param::CutOffLow, L"2");
    });
    device.Inject(fault::Delay(25s), positioner::Command(186), {.times = 2});

    EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
    view->onUpdate = nullptr;
    EXPECT_EQ(DtmInfo(L"state"), L"Configured");
    EXPECT_FALSE(channel->IsConnected());
    ASSERT_TRUE(WaitUntil([&] { return dtm.Ask(&IDtm::SetCommunication, channel.Get()); }));
    EXPECT_EQ(DtmInfo(L"state"), L"CommunicationSet");
}

// What a view sends as it hears of a move goes out at the old address at once. A write that waited since before the
// move and that it would have stayed behind would undo it after the close.
TEST_F(Connection, AStopBeforeAMoveIsNotUndoneByAWriteThatWaitedForIt)
{
    GoOnline();
    bool heard = false;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::CommunicationEnding) && !std::exchange(heard, true))
            Write(Param::CutOffLow, L"2");
    };
    device.Inject([&](const auto& serve) { return Write(Param::CutOffLow, L"1"), MoveTo(L"9"), serve(); },
                  positioner::Command(13), {.times = 1});
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("13", "0", "186 0040000000", "disconnect"));
    view->onUpdate = nullptr;
    EXPECT_EQ(device.Get("CutOffLow"), 2);
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"could not be written"))));
}

// A positioner that answers the check at the address that the DTM leaves busy, or puts its answer off, is there: a stop
// that the views send as they hear of the move asks it again, for after the close it can't be sent there any more.
TEST_F(Connection, AStopBeforeAMoveChecksAgainAPositionerThatAnswersBusy)
{
    for (const auto& [code, to] : {std::pair{32, L"9"}, std::pair{34, L"0"}}) {
        SCOPED_TRACE(code);
        GoOnline();
        bool heard = false;
        view->onUpdate = [&](const RecordingView::Update& update) {
            if (update.code == ToNumber(UpdateCode::CommunicationEnding) && !std::exchange(heard, true))
                Write(Param::CutOffLow, L"1");
        };
        device.Set("CutOffLow", 0);
        device.Inject(fault::ResponseCode(static_cast<std::uint8_t>(code)), positioner::Command(0), {.times = 2});
        MoveTo(to);
        Settle();
        view->onUpdate = nullptr;

        EXPECT_THAT(channel->TakeTraffic(), ElementsAre("0", "0", "0", "186 003F800000", "disconnect"));
        EXPECT_EQ(device.Get("CutOffLow"), 1);
    }
}

// A page that repeats a stop once it has heard that the line ends means the positioner that the line has then: after a
// move, that may be another one than the line had first. As the line ends, the connection has shown it already, and the
// repeat needs no second check. On the next line, before the page has heard of it, another positioner of the kind may
// answer: the repeat goes out nowhere, and the page hears that it has failed.
TEST_F(Connection, ARequestForTheLastPositionerGoesOutOnlyOnTheLineThatHadIt)
{
    const auto writeForTheLastPositioner = [&](const wchar_t* ticket) {
        SetValue(Param::CutOffLow, L"1");
        EXPECT_TRUE(Execute(ViewCommand::TrackedForTheLastDevice,
                            std::wstring(ticket) + L";" + std::to_wstring(ToNumber(ViewCommand::WriteParameter)) +
                                L";" + std::to_wstring(ToNumber(Param::CutOffLow))));
    };
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    GoOnline();
    MoveTo(L"9");
    Read(Param::Tag);
    TakeTraffic();
    bool heard = false;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::CommunicationEnding) && !std::exchange(heard, true))
            writeForTheLastPositioner(L"at the end");
    };
    dtm.Disconnect();
    view->onUpdate = nullptr;
    EXPECT_THAT(channel->TakeTraffic(), ElementsAre("186 003F800000", "disconnect"));
    EXPECT_EQ(other.Get("CutOffLow"), 1);

    channel->RemoveDevice(9);
    channel->PlaceDevice(9);
    dtm.Connect(channel.Get());
    writeForTheLastPositioner(L"on the next line");
    EXPECT_THAT(TakeTraffic(), IsEmpty());
    EXPECT_NE(device.Get("CutOffLow"), 1);
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestDone), L"at the end"),
                            FieldsAre(ToNumber(UpdateCode::RequestFailed), L"on the next line")));
}

// A page's repeat of a stop, sent once it has heard of a move, is meant for the positioner that the line had then. A
// write queued ahead of it may reach another positioner at the new address, and the line may end before the repeat has
// its turn: the end notes that other one as the line's, but the repeat does not go to it.
TEST_F(Connection, ARepeatAfterAMoveGoesToNoOtherPositionerThatALaterEndOfTheLineFinds)
{
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    GoOnline();
    int endings = 0;
    view->onUpdate = [&](const RecordingView::Update& update) {
        endings += update.code == ToNumber(UpdateCode::CommunicationEnding);
    };
    device.Inject(
        [&](const auto& serve) {
            MoveTo(L"9");
            Write(Param::CutOffLow, L"2");
            SetValue(Param::CutOffLow, L"1");
            EXPECT_TRUE(Execute(ViewCommand::TrackedForTheLastDevice,
                                L"repeat;" + std::to_wstring(ToNumber(ViewCommand::WriteParameter)) + L";" +
                                    std::to_wstring(ToNumber(Param::CutOffLow))));
            return serve();
        },
        positioner::Command(13), {.times = 1});
    other.Inject(
        [&](const auto& serve) {
            EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
            EXPECT_TRUE(WaitUntil([&] { return endings == 2; }));
            return serve();
        },
        positioner::Command(186), {.times = 1});
    Read(Param::Tag);
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToReleaseCommunication") == 1; }));
    view->onUpdate = nullptr;

    EXPECT_THAT(channel->TrafficByAddress(),
                ElementsAre("0 13", "0 disconnect", "9 connect", "9 0", "9 186 0040000000", "9 0", "9 disconnect"));
    EXPECT_EQ(other.Get("CutOffLow"), 2);
    EXPECT_THAT(view->updates, Contains(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"repeat")));
    channel->RemoveDevice(9);
}

// After a move, the line's positioner is still the one that it had until a device shows itself at the new address,
// also through a second move. One that answers the check there only busy has not: a repeat that a page sends as the
// line then ends is meant for the positioner that ran its work, and another one that answers there at last does not
// take it.
TEST_F(Connection, ARepeatAsTheLineEndsGoesToNoPositionerThatTheNewAddressHasNotShownYet)
{
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->PlaceDevice(0);
    for (const std::uint8_t address : {9, 5}) {
        channel->AddDevice(address, other);
    }
    for (const std::vector<std::wstring>& moves : {std::vector<std::wstring>{L"9"}, {L"9", L"5"}}) {
        SCOPED_TRACE(moves.size());
        if (moves.size() > 1) { // on a new line, at the first address again
            MoveTo(L"0");
            dtm.Connect(channel.Get());
        }
        GoOnline();
        other.Inject(fault::ResponseCode(32), positioner::Command(0));
        for (const std::wstring& address : moves) {
            MoveTo(address);
            Read(Param::Tag);
            Settle();
        }
        TakeTraffic();
        bool heard = false;
        view->onUpdate = [&](const RecordingView::Update& update) {
            if (update.code != ToNumber(UpdateCode::CommunicationEnding) || std::exchange(heard, true))
                return;
            other.ClearFaults();
            SetValue(Param::CutOffLow, L"1");
            EXPECT_TRUE(Execute(ViewCommand::TrackedForTheLastDevice,
                                L"repeat;" + std::to_wstring(ToNumber(ViewCommand::WriteParameter)) + L";" +
                                    std::to_wstring(ToNumber(Param::CutOffLow))));
        };
        dtm.Disconnect();
        view->onUpdate = nullptr;

        EXPECT_THAT(channel->TakeTraffic(), ElementsAre("0", "disconnect"));
        EXPECT_NE(other.Get("CutOffLow"), 1);
        EXPECT_THAT(view->updates, Contains(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"repeat")));
    }
    channel->RemoveDevice(9);
    channel->RemoveDevice(5);
}

// A stop that no device answered at the address that the DTM left goes out at the new one after the close, for the
// positioner that ran the work, and so does a page's repeat of a stop once it has heard of the move. Either may still
// wait as the frame moves the DTM again: the stops of that move are sent ahead of it, and it is no write that would
// undo them.
TEST_F(Connection, AStopForTheLastPositionerThatWaitsAsTheFrameMovesTheDtmAgainIsNotDropped)
{
    GoOnline();
    int moves = 0;
    view->onUpdate = [&](const RecordingView::Update& update) {
        if (update.code == ToNumber(UpdateCode::CommunicationEnding) && ++moves == 2)
            Write(Param::CutOffLow, L"1");
    };
    device.Inject(
        [&](const auto& serve) {
            MoveTo(L"9");
            SetValue(Param::CutOffLow, L"1");
            EXPECT_TRUE(Execute(ViewCommand::TrackedForTheLastDevice,
                                L"repeat;" + std::to_wstring(ToNumber(ViewCommand::WriteParameter)) + L";" +
                                    std::to_wstring(ToNumber(Param::CutOffLow))));
            MoveTo(L"5");
            return serve();
        },
        positioner::Command(13), {.times = 1});
    Read(Param::Tag);
    Settle();
    view->onUpdate = nullptr;

    EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                Contains(FieldsAre(ToNumber(UpdateCode::RequestDone), L"repeat")));
    EXPECT_THAT(channel->TrafficByAddress(),
                ElementsAre("0 13", "0 0", "0 186 003F800000", "0 disconnect", "5 connect", "5 0", "5 186 003F800000"));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), IsEmpty());
}

// The frame may move the DTM while the views hear that the line ends, and another positioner may answer at the new
// address: a stop that makes the connection again goes to the old address, where the work runs.
TEST_F(EndOfTheLine, PreparedWithAMoveMeanwhileSendsTheStopsToTheOldAddress)
{
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    StopOnHearingTheEnd([&] {
        MoveTo(L"9");
        Write(Param::CutOffLow, L"1");
    });
    ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnPreparedToReleaseCommunication") == 1; }));
    view->onUpdate = nullptr;

    EXPECT_THAT(channel->TrafficByAddress(), ElementsAre("0 connect", "0 0", "0 186 003F800000", "0 disconnect"));
    EXPECT_EQ(device.Get("CutOffLow"), 1);
    EXPECT_NE(other.Get("CutOffLow"), 1);
    channel->RemoveDevice(9);
}

struct Trouble {
    const char* name;
    positioner::Fault fault;
    Handling connect = Handling::Serve;
    Handling disconnect = Handling::Serve;
    bool answerInsideCall = false;
};

class ReleaseInTrouble : public OnlineDtm, public WithParamInterface<Trouble> {};

TEST_P(ReleaseInTrouble, IsConfirmedInTheMiddleOfAnExchange)
{
    const Trouble& trouble = GetParam();
    device.Inject(trouble.fault);
    channel->options.connect = trouble.connect;
    channel->options.disconnect = trouble.disconnect;
    channel->options.answerInsideCall = trouble.answerInsideCall;
    ShortenTheWait();

    Bulk(BulkFrame::ReadGroup, 13);
    Bulk(BulkFrame::UploadArray, 211);
    const std::size_t underWay = trouble.connect == Handling::Serve ? 2 : 1;
    ASSERT_TRUE(WaitUntil([&] { return channel->Requests().size() >= underWay; }));

    dtm.Disconnect();
    EXPECT_FALSE(channel->IsConnected());
    EXPECT_EQ(DtmInfo(L"state"), L"Configured");
    dtm.Release();
}

INSTANTIATE_TEST_SUITE_P(, ReleaseInTrouble,
                         Values(Trouble{"Silence", fault::Silence()}, Trouble{"LateAnswer", fault::Delay(1500ms)},
                                Trouble{"ResponseCode", fault::ResponseCode(positioner::kAccessRestricted)},
                                Trouble{"CommunicationStatus", fault::CommunicationStatus()},
                                Trouble{"ShortAnswer", fault::ShortAnswer()},
                                Trouble{"GarbledAnswer", fault::GarbledAnswer()}, Trouble{"Abort", fault::Abort()},
                                Trouble{"AbortInsideTheCall", fault::Abort(), Handling::Serve, Handling::Serve, true},
                                Trouble{"ConnectIgnored", fault::Silence(), Handling::Ignore},
                                Trouble{"DisconnectIgnored", fault::ResponseCode(positioner::kAccessRestricted),
                                        Handling::Serve, Handling::Ignore},
                                Trouble{"DisconnectFails", fault::ResponseCode(positioner::kAccessRestricted),
                                        Handling::Serve, Handling::Fail}),
                         [](const TestParamInfo<Trouble>& info) { return info.param.name; });

struct GoingOn {
    const char* name;
    bool lineLost; // or let go of by the frame
    bool release;  // or a new line, which waits until the old one has been let go
};

class GoingOnWhenOffline : public OnlineDtm, public WithParamInterface<GoingOn> {};

// As a frame that goes on as soon as it hears that the DTM is offline, before any confirmation: the thread that tells
// it is still in that call, and the end of the communication waits for that thread.
TEST_P(GoingOnWhenOffline, FromInsideTheNewsIsConfirmed)
{
    const GoingOn& step = GetParam();
    GoOnline();
    bool handled = false;
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name != L"OnOnlineStateChanged" || call.arguments.back() != L"0" || std::exchange(handled, true))
            return;
        EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
        if (step.release)
            EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToRelease));
        else
            EXPECT_FALSE(dtm.Ask(&IDtm::SetCommunication, channel.Get()));
    };
    if (step.lineLost)
        channel->AbortConnection();
    else
        ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToReleaseCommunication));

    const wchar_t* confirmation = step.release ? L"OnPreparedToRelease" : L"OnPreparedToReleaseCommunication";
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(confirmation) == 1; }));
    EXPECT_TRUE(handled);
    if (!step.release) {
        EXPECT_TRUE(dtm.Ask(&IDtm::SetCommunication, channel.Get()));
        Read(Param::Tag);
        EXPECT_THAT(TakeTraffic(), ElementsAre("disconnect", "connect", "0", "13"));
    }
}

// A frame that lets go of a lost line from inside the news, unprepared, finds the next line refused only until the old
// one has ended, on a thread of its own, and then offline as it expects.
TEST_F(OnlineDtm, ALostLineLetGoOfFromInsideTheNewsCanBeSetAgain)
{
    GoOnline();
    bool handled = false;
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name != L"OnOnlineStateChanged" || call.arguments.back() != L"0" || std::exchange(handled, true))
            return;
        EXPECT_TRUE(dtm.Ask(&IDtm::ReleaseCommunication));
        EXPECT_FALSE(dtm.Ask(&IDtm::SetCommunication, channel.Get()));
    };
    channel->AbortConnection();
    ASSERT_TRUE(WaitUntil([&] { return handled; }));

    ASSERT_TRUE(WaitUntil([&] { return dtm.Ask(&IDtm::SetCommunication, channel.Get()); }));
    EXPECT_EQ(DtmInfo(L"state"), L"CommunicationSet");
    TakeTraffic();
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "13"));
}

INSTANTIATE_TEST_SUITE_P(, GoingOnWhenOffline,
                         Values(GoingOn{"LetGoThenReleased", false, true}, GoingOn{"LetGoThenSetAgain", false, false},
                                GoingOn{"LostThenReleased", true, true}),
                         [](const TestParamInfo<GoingOn>& info) { return info.param.name; });

} // namespace
