#include "common/ToNumber.h"
#include "platform/xml/Xml.h"
#include "tests/system/OnlineDtm.h"
#include "tests/system/WatchedStream.h"

#include <algorithm>
#include <cstdint>
#include <functional>

using namespace testing;
namespace fault = positioner::fault;

namespace {

struct ViewCommands : OnlineDtm {
    // The positioner's next answer to the command comes changed.
    void ChangeNextAnswer(int command, const std::function<void(positioner::Reply&)>& change)
    {
        device.Inject(
            [change](const std::function<positioner::Reply()>& serve) {
                positioner::Reply reply = serve();
                change(reply);
                return reply;
            },
            positioner::Command(command), {.times = 1});
    }

    // The channel hands over the first answer that it gets again for each later one, as one that took a late answer
    // for the next request's would.
    void RepeatTheFirstAnswer()
    {
        channel->tamper = [first = std::wstring()](std::wstring& document) mutable {
            if (first.empty())
                first = document;
            else
                document = first;
        };
    }

    // Sends the view command for the parameter, of which the views hear under the ticket.
    bool Track(const std::wstring& ticket, ViewCommand command, Param id)
    {
        return Execute(ViewCommand::Tracked,
                       ticket + L";" + std::to_wstring(ToNumber(command)) + L";" + std::to_wstring(ToNumber(id)));
    }
};

// The offline descriptor of the project that the DTM saves.
std::wstring StoredDescriptor(const frame::Dtm& dtm)
{
    frame::Dtm restored;
    restored.StartFrom(dtm.Save());
    long kind = 0;
    return xml::Document::Parse(restored.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(DataSet::Offline),
                                             ToNumber(Param::Descriptor), &kind))
        .Select(L"//@value")
        .Text();
}

TEST_F(ViewCommands, TheFirstRequestConnectsAndTheViewsFollowTheStates)
{
    EXPECT_THAT(TakeTraffic(), IsEmpty());
    view->updates.clear();

    device.Set("DeviationAlarmDistance", 7.5);
    Read(Param::DeviationAlarmDistance);

    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "221"));
    EXPECT_THAT(
        TakeUpdates(UpdateCode::DtmInfo, UpdateCode::DtmInfo),
        ElementsAre(FieldsAre(1, L"<DTMInfo isCommunicating='1' />"), FieldsAre(1, L"<DTMInfo state='GoingOnline' />"),
                    FieldsAre(1, L"<DTMInfo state='Online' />"), FieldsAre(1, L"<DTMInfo isCommunicating='0' />")));
    EXPECT_THAT(view->updates, Contains(FieldsAre(100, L"117")));
    EXPECT_THAT(Value(Param::DeviationAlarmDistance), StartsWith(L"7.5"));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnOnlineStateChanged"), ElementsAre(ElementsAre(L"DTM-1", L"1")));
}

// What goes beside the value that is written is what the device holds: a value that it hasn't given is read first.
TEST_F(ViewCommands, AWriteSendsTheWholeCommandOfItsParameter)
{
    device.Set("DeviationAlarmTime", 12);
    Write(Param::DeviationAlarmDistance, L"10");
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "221", "220 0041200000414000000000"));
    EXPECT_EQ(device.Get("DeviationAlarmTime"), 12);

    Write(Param::DeviationAlarmDistance, L"11");
    EXPECT_THAT(TakeTraffic(), ElementsAre("220 0041300000414000000000"));
    Write(Param::LimitHigh, L"90");
    Read(Param::CutOffLow);
    EXPECT_THAT(TakeTraffic(), ElementsAre("188 0142B40000", "187 00"));
}

TEST_F(ViewCommands, WritesOvertakeReadsAndEachOther)
{
    GoOnline();
    HoldWorker();
    Read(Param::DeviationAlarmDistance);
    Read(Param::Tag);
    Write(Param::CutOffLow, L"1");
    Write(Param::LimitHigh, L"90");
    EXPECT_THAT(TakeTraffic(), ElementsAre("188 0142B40000", "186 003F800000", "221", "13"));
}

TEST_F(ViewCommands, EachQueuedWriteCarriesItsOwnValuesAndTheLastOneStays)
{
    GoOnline();
    HoldWorker();
    Write(Param::DeviationAlarmDistance, L"2");
    Write(Param::DeviationAlarmTime, L"8");
    Write(Param::DeviationAlarmDistance, L"4");
    EXPECT_THAT(TakeTraffic(), ElementsAre("221", "220 0040000000412000000000", "220 0040000000410000000000",
                                           "220 0040800000410000000000"));

    // The answer to the read arrives before the commands go out.
    HoldWorker();
    Read(Param::CutOffLow);
    for (const wchar_t* value : {L"1", L"2"}) {
        SetValue(Param::CutOffLow, value);
        Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='186' commandTransaction='0'/>");
    }
    EXPECT_THAT(TakeTraffic(), ElementsAre("187 00", "186 003F800000", "186 0040000000"));

    // A write doesn't overtake a command or a group that carries an older value of its parameter.
    HoldWorker();
    SetValue(Param::CutOffLow, L"3");
    Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='186' commandTransaction='0'/>");
    Write(Param::CutOffLow, L"4");
    EXPECT_THAT(TakeTraffic(), ElementsAre("186 0040400000", "186 0040800000"));
    EXPECT_EQ(device.Get("CutOffLow"), 4);

    HoldWorker();
    SetValue(Param::TransferFunction, L"1");
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::ValveData));
    Write(Param::TransferFunction, L"2");
    Settle();
    EXPECT_EQ(device.Get("TransferFunction"), 2);
}

TEST_F(ViewCommands, AUnitThatIsAddressedThroughAPresetCarriesItsOwnValueToo)
{
    GoOnline();
    HoldWorker();
    Write(Param::TemperatureUnitCode, L"33");
    SetValue(Param::TemperatureUnitCode, L"32");
    EXPECT_THAT(TakeTraffic(), Contains("53 0221"));
}

// Command 53 names the variable whose units it writes, and the answer names it again: an answer that names another one
// confirms no write of these units, nor does it give the other variable's.
TEST_F(ViewCommands, AnAnswerToAUnitWriteThatNamesAnotherVariableConfirmsNothing)
{
    GoOnline();
    Read(Param::PressureUnitCode);
    Settle();
    const std::wstring pressureUnit = Value(Param::PressureUnitCode);
    ChangeNextAnswer(53, [](positioner::Reply& reply) {
        reply.data.at(0) = 3; // the supply pressure's code
    });

    SetValue(Param::TemperatureUnitCode, L"33");
    EXPECT_TRUE(Track(L"write", ViewCommand::WriteParameter, Param::TemperatureUnitCode));
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"write")));
    EXPECT_THAT(TakeTraffic(), Contains("53 0221"));
    EXPECT_EQ(Value(Param::PressureUnitCode), pressureUnit);
}

// A point of the characteristic curve is read by its index, which the answer gives back first: the answer for another
// point does not become this one's. The answer below names point 2 but carries point 3's new X, so a DTM that took it
// would show 77. It must show what point 3 last gave on this line, and tell that the read failed: the engineer then
// knows that the value shown is not the device's present one.
TEST_F(ViewCommands, AnAnswerForAnotherPointOfTheCurveIsRefused)
{
    GoOnline();
    SetValue(Param::CurvePointIndex, L"3");
    Read(Param::CurvePointX);
    Settle();
    const std::wstring x = Value(Param::CurvePointX);
    ASSERT_NE(x, L"77");
    device.Set("CurveX3", 77);
    ChangeNextAnswer(193, [](positioner::Reply& reply) { reply.data.at(0) = 2; });

    EXPECT_TRUE(Track(L"read", ViewCommand::ReadParameter, Param::CurvePointX));
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"read")));
    EXPECT_THAT(TakeTraffic(), ElementsAre("193 03", "193 03"));
    EXPECT_EQ(Value(Param::CurvePointIndex), L"3");
    EXPECT_EQ(Value(Param::CurvePointX), x);
}

// A write of a point names it first too, and the answer names it again before the values that the device took: one for
// another point confirms no write of this one, and neither moves the index nor gives that point's values as this one's.
// The values themselves may come back rounded.
TEST_F(ViewCommands, AnAnswerToAWriteOfAPointThatNamesAnotherPointConfirmsNothing)
{
    const auto write = [&] {
        EXPECT_TRUE(Track(L"write", ViewCommand::WriteParameter, Param::CurvePointX));
        return TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed);
    };
    GoOnline();
    SetValue(Param::CurvePointIndex, L"3");
    Read(Param::CurvePointX);
    Settle();
    const std::wstring y = Value(Param::CurvePointY);
    ChangeNextAnswer(192, [](positioner::Reply& reply) {
        reply.data = {2, 0x41, 0x30, 0, 0, 0x41, 0x40, 0, 0}; // point 2, with its 11 and 12
    });

    SetValue(Param::CurvePointX, L"40");
    EXPECT_THAT(write(), ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"write")));
    EXPECT_THAT(TakeTraffic(), Contains(StartsWith("192 0342200000")));
    EXPECT_EQ(Value(Param::CurvePointIndex), L"3");
    EXPECT_THAT(Value(Param::CurvePointX), StartsWith(L"40"));
    EXPECT_EQ(Value(Param::CurvePointY), y);

    ChangeNextAnswer(192, [](positioner::Reply& reply) {
        reply.data.at(4) = 0x01; // the device's 40 is a little more than the one sent
    });
    EXPECT_THAT(write(), ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestDone), L"write")));
    EXPECT_EQ(Value(Param::CurvePointIndex), L"3");
}

// The end code only tells which end the travel settings of an answer belong to: no command sends it, so no write
// can change it.
TEST_F(ViewCommands, TheEndCodeIsNotWritten)
{
    GoOnline();
    Write(Param::TravelEnd, L"1");
    EXPECT_THAT(TakeTraffic(), IsEmpty());
}

// The slots of command 33 stand for the position, the setpoint, the deviation and the aux input by their place. An
// answer that names another variable in one of them is not theirs, and the next read still asks for them.
TEST_F(ViewCommands, AnAnswerThatNamesAnotherVariableInASlotIsRefused)
{
    GoOnline();
    device.Set("PositionValue", 40);
    Read(Param::PositionValue);
    EXPECT_THAT(TakeTraffic(), ElementsAre("33 00010405"));
    ASSERT_THAT(Value(Param::PositionValue), StartsWith(L"40"));

    device.Set("PositionValue", 60);
    ChangeNextAnswer(33, [](positioner::Reply& reply) {
        reply.data.at(0) = 3; // the supply pressure's code
    });
    Read(Param::PositionValue);
    EXPECT_THAT(TakeTraffic(), ElementsAre("33 00010405"));
    EXPECT_EQ(Value(Param::VariableSlot1), L"0");
    EXPECT_THAT(Value(Param::PositionValue), StartsWith(L"40"));

    Read(Param::PositionValue);
    EXPECT_THAT(TakeTraffic(), ElementsAre("33 00010405"));
    EXPECT_THAT(Value(Param::PositionValue), StartsWith(L"60"));
}

// The travel settings of the two ends share their commands, whose first byte names the end in the request and again in
// the answer. An answer for the other end, such as the late answer to a request for it, is not this request's: its
// value does not become this end's, and a write that it answers is not confirmed.
TEST_F(ViewCommands, AnAnswerForTheOtherEndOfTravelIsRefused)
{
    const auto tracked = [&](const wchar_t* ticket, ViewCommand command) {
        EXPECT_TRUE(Track(ticket, command, Param::CutOffLow));
        return TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed);
    };
    const auto failed = [](const wchar_t* ticket) {
        return ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestFailed), ticket));
    };
    GoOnline();
    device.Set("CutOffLow", 1.5);
    Read(Param::CutOffLow);
    EXPECT_THAT(TakeTraffic(), ElementsAre("187 00"));
    ASSERT_THAT(Value(Param::CutOffLow), StartsWith(L"1.5"));

    RepeatTheFirstAnswer(); // the answer to "187 01"
    Read(Param::CutOffHigh);
    EXPECT_THAT(TakeTraffic(), ElementsAre("187 01"));
    EXPECT_THAT(tracked(L"read", ViewCommand::ReadParameter), failed(L"read"));
    channel->tamper = nullptr;
    EXPECT_THAT(TakeTraffic(), ElementsAre("187 00"));
    EXPECT_THAT(Value(Param::CutOffLow), StartsWith(L"1.5"));

    // Nor does one that only warns, as of a value set to the nearest that the device can hold.
    for (const std::uint8_t status : {0, 8}) {
        SCOPED_TRACE(static_cast<int>(status));
        ChangeNextAnswer(186, [status](positioner::Reply& reply) {
            reply.status = status;
            reply.data.at(0) = 1;
        });
        SetValue(Param::CutOffLow, L"2");
        EXPECT_THAT(tracked(L"write", ViewCommand::WriteParameter), failed(L"write"));
        EXPECT_THAT(TakeTraffic(), ElementsAre("186 0040000000"));
    }
}

// Not so a calibration of a pressure sensor: the last byte of its answer, which names the sensor in the request, is
// taken whatever it holds, for devices give there what they will.
TEST_F(ViewCommands, ACalibrationOfAPressureSensorIsConfirmedWhateverTheLastByteOfItsAnswer)
{
    GoOnline();
    device.Set("CMinusKpa", 0);
    ChangeNextAnswer(202, [](positioner::Reply& reply) {
        reply.data.back() = 0; // the C+ sensor
    });
    SetValue(Param::CMinusCalibrationLower, L"0");
    EXPECT_TRUE(Track(L"calibration", ViewCommand::WriteParameter, Param::CMinusCalibrationLower));
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestDone), L"calibration")));
    EXPECT_THAT(TakeTraffic(), ElementsAre("202 0000000001"));
}

TEST_F(ViewCommands, AReadOfValuesThatAreOnTheirWayIsDropped)
{
    GoOnline();
    HoldWorker();
    Read(Param::DeviationAlarmDistance);
    Read(Param::DeviationAlarmTime);
    EXPECT_THAT(TakeTraffic(), ElementsAre("221"));
}

// A read that is spared for another that brings its values ends as that one does: a view that waits for it must not
// take the values that it shows for the device's when the other read has failed, or has been dropped.
TEST_F(ViewCommands, AReadThatIsSparedEndsAsTheReadThatBringsItsValues)
{
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"brought", [] {}},
        {"refused", [&] { device.Inject(fault::ResponseCode(6), positioner::Command(221), {.times = 1}); }},
        {"dropped", [&] { Execute(ViewCommand::DropQueuedReads); }},
    };
    GoOnline();
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        HoldWorker();
        Read(Param::DeviationAlarmDistance);
        EXPECT_TRUE(Track(L"spared", ViewCommand::ReadParameter, Param::DeviationAlarmTime));
        end();
        const UpdateCode outcome =
            std::string_view(name) == "brought" ? UpdateCode::RequestDone : UpdateCode::RequestFailed;
        EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                    ElementsAre(FieldsAre(ToNumber(outcome), L"spared")));
    }
}

TEST_F(ViewCommands, AReadThatEndsWithoutItsValuesHoldsNoLaterOneBack)
{
    const auto read = [&] { Read(Param::DeviationAlarmDistance); };
    const auto readWhileHeld = [&] { HoldWorker(), read(); };
    const auto readWith = [&](positioner::Fault fault) {
        device.Inject(fault, positioner::Command(221), {.times = 1}), read();
    };
    const std::pair<const char*, std::function<void()>> mishaps[] = {
        {"dropped", [&] { readWhileHeld(), Execute(ViewCommand::DropQueuedReads); }},
        {"flushed", [&] { readWhileHeld(), SetItem(L"FlushQueue"); }},
        {"offline category", [&] { Execute(ViewCommand::ReadParameter, L"117", DataSet::Offline); }},
        {"refused", [&] { readWith(fault::ResponseCode(6)); }},
        {"short", [&] { readWith(fault::ShortAnswer()); }},
        {"aborted", [&] { readWith(fault::Abort()); }},
        {"released", [&] { readWhileHeld(), dtm.Disconnect(), dtm.Connect(channel.Get()); }},
    };
    GoOnline();
    for (const auto& [name, mishap] : mishaps) {
        mishap();
        TakeTraffic();
        read();
        EXPECT_THAT(TakeTraffic(), Contains("221")) << name;
    }
}

// A channel that took the late answer to one request for the answer to the next hands over bytes about another
// command: they must not become the values of this one, and the request has failed.
TEST_F(ViewCommands, AnAnswerAboutAnotherCommandIsNotTakenForTheRequestsOwn)
{
    const auto tracked = [&](const wchar_t* ticket, ViewCommand command) {
        EXPECT_TRUE(Track(ticket, command, Param::DeviationAlarmDistance));
    };
    GoOnline();
    device.Set("DeviationAlarmDistance", 7.5);
    Read(Param::DeviationAlarmDistance);
    Settle();

    RepeatTheFirstAnswer(); // the answer to command 13
    Read(Param::Tag);
    tracked(L"read", ViewCommand::ReadParameter);
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestFailed, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"read")));
    EXPECT_THAT(Value(Param::DeviationAlarmDistance), StartsWith(L"7.5"));

    SetValue(Param::DeviationAlarmDistance, L"10");
    tracked(L"write", ViewCommand::WriteParameter);
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestFailed, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"write")));
    EXPECT_THAT(Value(Param::DeviationAlarmDistance), StartsWith(L"10"));

    channel->tamper = nullptr;
    TakeTraffic();
    Read(Param::DeviationAlarmDistance);
    EXPECT_THAT(TakeTraffic(), ElementsAre("221"));
    EXPECT_THAT(Value(Param::DeviationAlarmDistance), StartsWith(L"10"));
}

// Its first status byte tells what went wrong with the request on the line; the second one is then no device status.
TEST_F(ViewCommands, AnAnswerThatReportsACommunicationErrorLeavesTheDeviceStatusAsItWas)
{
    device.Inject(fault::DeviceStatus(0x90), positioner::Command(221), {.times = 1});
    Read(Param::DeviationAlarmDistance);
    Settle();
    ASSERT_EQ(Value(Param::DeviceStatus), L"144");

    device.Inject(fault::CommunicationStatus(0x88), positioner::Command(221), {.times = 1});
    Read(Param::DeviationAlarmDistance);
    Settle();
    EXPECT_EQ(Value(Param::DeviceStatus), L"144");
}

// Beside a code that HART keeps for warnings the device has carried the write out, whether the command's table knows
// the code or not. A code that HART keeps for errors refuses it, though the device echoes the request.
TEST_F(ViewCommands, AWriteAnsweredWithAWarningThatTheTableDoesNotKnowIsDone)
{
    const auto answering = [](std::uint8_t code) -> positioner::Fault {
        return [code](const auto&) { return positioner::Reply{.status = code, .data = {0x00, 0x40, 0, 0, 0}}; };
    };
    const std::pair<std::uint8_t, UpdateCode> cases[] = {
        {24, UpdateCode::RequestDone},  {30, UpdateCode::RequestDone},   {96, UpdateCode::RequestDone},
        {127, UpdateCode::RequestDone}, {28, UpdateCode::RequestFailed},
    };
    GoOnline();
    for (const auto& [code, end] : cases) {
        device.Inject(answering(code), positioner::Command(186), {.times = 1});
        SetValue(Param::CutOffLow, L"2");
        EXPECT_TRUE(Track(L"write", ViewCommand::WriteParameter, Param::CutOffLow));
        EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                    ElementsAre(FieldsAre(ToNumber(end), L"write")))
            << int{code};
    }
}

// The device has carried out a write that it answers with a warning, but perhaps with another value than the one sent,
// as one set to the nearest that it can hold: what the DTM shows is what it holds. The echo beside the warning tells
// it; without one, it is read anew.
TEST_F(ViewCommands, AWriteAnsweredWithAWarningShowsWhatTheDeviceTook)
{
    struct Case {
        int command;
        positioner::Reply reply;
        Param parameter;
        const char* name;
        double held; // by the device, which answers without taking the value
        const wchar_t* typed;
        const wchar_t* shown;
        const char* last; // of the traffic: the write, or the read that follows it
    };
    const Case cases[] = {
        {186,
         {.status = 8, .data = {0x00, 0x3F, 0xC0, 0, 0}},
         Param::CutOffLow,
         "CutOffLow",
         1.5,
         L"2",
         L"1.5",
         "186 "},
        {35, {.status = 14}, Param::UpperRangeValue, "UpperRangeValue", 95, L"90", L"95", "15"},
    };
    GoOnline();
    for (const Case& each : cases) {
        device.Set(each.name, each.held);
        device.Inject([reply = each.reply](const auto&) { return reply; }, positioner::Command(each.command),
                      {.times = 1});
        TakeTraffic();
        SetValue(each.parameter, each.typed);
        EXPECT_TRUE(Track(L"write", ViewCommand::WriteParameter, each.parameter));
        EXPECT_THAT(TakeUpdates(UpdateCode::RequestDone, UpdateCode::RequestFailed),
                    ElementsAre(FieldsAre(ToNumber(UpdateCode::RequestDone), L"write")))
            << each.command;
        const std::vector<std::string> traffic = TakeTraffic();
        ASSERT_THAT(traffic, Contains(StartsWith(std::to_string(each.command) + " ")));
        EXPECT_THAT(traffic.back(), StartsWith(each.last)) << each.command;
        EXPECT_THAT(Value(each.parameter), StartsWith(each.shown)) << each.command;
    }
}

TEST(ViewCommandsWithoutChannel, AReadIsSkippedAndHoldsNoLaterOneBack)
{
    positioner::Positioner device;
    const auto channel = com::Make<frame::HartChannel>(device);
    frame::Dtm dtm;
    dtm.StartNew();
    const auto execute = [&](long command, const wchar_t* text) {
        EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, 2, command, text));
    };

    execute(4, L"117");
    execute(11, L"<Event/>");
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnEndTransaction") == 1; }));

    dtm.Connect(channel.Get());
    execute(4, L"117");
    ASSERT_TRUE(WaitUntil([&] { return channel->Requests().size() >= 3; }));
    EXPECT_THAT(channel->Traffic(), ElementsAre("connect", "0", "221"));
}

TEST_F(ViewCommands, DroppingTakesOnlyTheRequestsOfItsSort)
{
    GoOnline();
    for (const ViewCommand drop : {ViewCommand::DropQueuedReads, ViewCommand::DropQueuedWrites}) {
        HoldWorker();
        Read(Param::Tag);
        Write(Param::CutOffLow, L"1");
        Bulk(BulkFrame::ReadGroup, 13);
        Execute(drop, {}, DataSet::Offline);
        EXPECT_EQ(Item(L"NumberOfITemInQueue").ToLong(), 4);
        Execute(drop);
        EXPECT_THAT(TakeTraffic(),
                    ElementsAre(drop == ViewCommand::DropQueuedReads ? "186 003F800000" : "13", StartsWith("250")));
    }
}

TEST_F(ViewCommands, AFullQueueRefuses)
{
    HoldWorker();
    Read(Param::Tag);
    Write(Param::CutOffLow, L"1");
    for (int i = 0; i < 18; ++i)
        EXPECT_TRUE(Execute(ViewCommand::EditModelStarted));
    EXPECT_FALSE(Execute(ViewCommand::EditModelStarted));

    SetItem(L"MaxNumberOfWorkerQueueItems", L"21");
    EXPECT_TRUE(Execute(ViewCommand::EditModelStarted));
    EXPECT_FALSE(Execute(ViewCommand::EditModelStarted));

    // A page that is left drops what it has asked for, which only shortens the queue.
    EXPECT_TRUE(Execute(ViewCommand::DropQueuedReads));
    EXPECT_TRUE(Execute(ViewCommand::DropQueuedWrites));
    EXPECT_EQ(Item(L"NumberOfITemInQueue").ToLong(), 19);

    // The end of an edit is no device work, and the page would not learn that it was refused.
    SetValue(Param::Descriptor, L"applied", DataSet::Offline);
    EXPECT_TRUE(Execute(ViewCommand::Apply, {}, DataSet::Offline));
    EXPECT_TRUE(Execute(ViewCommand::Close, {}, DataSet::Offline));
    Settle();
    EXPECT_EQ(StoredDescriptor(dtm), L"APPLIED         ");
    EXPECT_THAT(TakeTraffic(), IsEmpty());
}

// What may change the device may be what stops the valve, and the page that sends it as it is left would not learn of
// a refusal. A read is held back.
TEST_F(ViewCommands, AFullQueueTakesWhatMayChangeTheDevice)
{
    GoOnline();
    Bulk(BulkFrame::ReadGroup, 13);
    TakeTraffic();
    HoldWorker();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(Execute(ViewCommand::EditModelStarted));
    EXPECT_FALSE(Execute(ViewCommand::ReadParameter, std::to_wstring(ToNumber(Param::Tag))));
    EXPECT_FALSE(Execute(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId='5' dataId='13' data=''/>"));

    Write(Param::CutOffLow, L"1");
    SetValue(Param::CutOffLow, L"2");
    Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='186' commandTransaction='0'/>");
    Bulk(BulkFrame::WriteGroup, 13);
    EXPECT_EQ(Item(L"NumberOfITemInQueue").ToLong(), 23);
    const std::vector<std::string> traffic = TakeTraffic();
    EXPECT_THAT(traffic, AllOf(Contains("186 003F800000"), Contains("186 0040000000"), SizeIs(3)));
}

TEST_F(ViewCommands, NonsenseFailsOrIsDroppedAndTheWorkerGoesOn)
{
    EXPECT_THROW(Execute(ViewCommand::ReadParameter, L"x"), com::Error);
    EXPECT_THROW(Execute(ViewCommand::WriteParameter, L""), com::Error);
    for (const long command : {2, 3, 8, 9, 14, 20, 99})
        EXPECT_TRUE(Execute(ViewCommand{command}, L"<256", DataSet{0}));
    EXPECT_TRUE(Execute(ViewCommand::WriteParameter, L"999999"));
    EXPECT_TRUE(Execute(ViewCommand::ReadParameter, L"999999"));
    Read(Param::Tag);
    EXPECT_THAT(TakeTraffic(), ElementsAre("connect", "0", "13"));
}

// No read brings a value that no command reads, and a tracked command inside another one is none that the worker
// knows: a view that follows either must not hear that it was done.
TEST_F(ViewCommands, WhatNothingCarriesOutIsNotToldDone)
{
    GoOnline();
    EXPECT_TRUE(Track(L"unknown", ViewCommand::ReadParameter, Param{65000}));
    EXPECT_TRUE(Track(L"write-only", ViewCommand::ReadParameter, Param::WriteProtectPassword));
    for (const ViewCommand inner : {ViewCommand::Tracked, ViewCommand::TrackedForTheLastDevice}) {
        EXPECT_THROW(Execute(ViewCommand::Tracked, L"outer;" + std::to_wstring(ToNumber(inner)) + L";inner;4;117"),
                     com::Error);
    }
    const auto started = ToNumber(UpdateCode::RequestStarted);
    const auto failed = ToNumber(UpdateCode::RequestFailed);
    EXPECT_THAT(TakeUpdates(UpdateCode::RequestStarted, UpdateCode::RequestFailed),
                ElementsAre(FieldsAre(started, L"unknown"), FieldsAre(failed, L"unknown"),
                            FieldsAre(started, L"write-only"), FieldsAre(failed, L"write-only")));
    EXPECT_THAT(TakeTraffic(), IsEmpty());
}

TEST_F(ViewCommands, ATagFromTheDeviceBecomesTheDtmsAndIsSaved)
{
    GoOnline();
    dtm.Save();
    dtm.Frame().onCall = [&](const frame::Call& call) {
        if (call.name == L"SaveRequest")
            dtm.Save();
    };
    Read(Param::Tag);
    Settle();
    EXPECT_THAT(DtmInfo(L"tag"), StartsWith(L"FV-101"));
    EXPECT_EQ(dtm.Frame().Count(L"SaveRequest"), 1u);
}

// The DTM is known to the frame by the positioner's tag: one that is only typed, or that the positioner refuses, is not
// its own.
TEST_F(ViewCommands, ATypedTagBecomesTheDtmsOnlyOnceThePositionerHasTakenIt)
{
    const auto tags = [&] {
        const xml::Document parameters = xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
        return std::vector{DtmInfo(L"tag"), parameters.Select(L"//DtmDevice/@fdt:tag").Text()};
    };
    GoOnline();
    Read(Param::Tag);
    Settle();
    device.Inject(fault::ResponseCode(positioner::kWriteProtected), positioner::Command(18), {.times = 1});
    Write(Param::Tag, L"PV-7");
    Settle();
    EXPECT_THAT(device.Text("Tag"), StartsWith("FV-101"));
    EXPECT_THAT(tags(), Each(StartsWith(L"FV-101")));

    SetValue(Param::Tag, L"PV-8");
    EXPECT_THAT(tags(), Each(StartsWith(L"FV-101"))) << "typed, not yet written";
    Write(Param::Tag, L"PV-8");
    Settle();
    EXPECT_THAT(tags(), Each(StartsWith(L"PV-8")));
}

// The tag is the first item of the data set: one that arrives while the later ones are written is not in the stream.
TEST_F(ViewCommands, ATagThatArrivesDuringASaveKeepsTheDataSetDirty)
{
    GoOnline();
    dtm.Save();
    const auto stream = com::Make<WatchedStream>();
    stream->onWrite = [&](const frame::ProjectData& written) {
        if (!HoldsText(written, L"<BusInformation"))
            return;
        stream->onWrite = nullptr;
        Read(Param::Tag);
        ASSERT_TRUE(WaitUntil([&] { return DtmInfo(L"tag").starts_with(L"FV-101"); }));
    };
    const auto persist = dtm.Object().Query<IPersistStreamInit>();
    ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);

    ASSERT_EQ(stream->onWrite, nullptr) << "the tag was never read";
    EXPECT_FALSE(HoldsText(frame::StreamData(stream), L"FV-101"));
    EXPECT_EQ(persist->IsDirty(), S_OK);
}

// A page that is left, or a control that is closed, sends its last writes without waiting for their ends: when one
// fails, only the frame can still tell the user.
TEST_F(ViewCommands, AWriteThatFailsWithNobodyWaitingReachesTheFramesErrors)
{
    const auto tracked = [&](ViewCommand command, const std::wstring& text) {
        EXPECT_TRUE(Execute(ViewCommand::Tracked, L"ticket;" + std::to_wstring(ToNumber(command)) + L";" + text));
    };
    const auto errors = [&] { return dtm.Frame().CallsTo(L"OnErrorMessage"); };
    const std::wstring cutOffLow = L"Parameter " + std::to_wstring(ToNumber(Param::CutOffLow)) + L" ";
    const struct {
        const char* name;
        positioner::Fault fault;
        positioner::Subject subject;
        std::function<void()> write;
        std::wstring told; // to the frame; empty for nothing
    } cases[] = {
        {"a parameter, no answer", fault::ShortAnswer(), positioner::Command(186),
         [&] { Write(Param::CutOffLow, L"1"); }, cutOffLow},
        {"a parameter, refused", fault::ResponseCode(6), positioner::Command(186),
         [&] { Write(Param::CutOffLow, L"1"); }, cutOffLow},
        {"a group", fault::ShortAnswer(), positioner::Group(13), [&] { Bulk(BulkFrame::WriteGroup, 13); }, L"group 13"},
        // It went out and was answered: the frame must not be told that it was never sent.
        {"a command, refused", fault::ResponseCode(6), positioner::Command(188),
         [&] {
             Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='188' commandTransaction='1'/>");
         },
         L"HART command 188 was not confirmed by the device"},
        // A warning beside the answer's data says that the device has carried the write out, whichever way it went.
        {"a parameter, with a warning", fault::Warning(positioner::kUpdateFailure), positioner::Command(186),
         [&] { Write(Param::CutOffLow, L"1"); }, L""},
        {"a command, with a warning", fault::Warning(positioner::kUpdateFailure), positioner::Command(188),
         [&] {
             Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='188' commandTransaction='1'/>");
         },
         L""},
        {"tracked, by an open view", fault::ShortAnswer(), positioner::Command(186),
         [&] { tracked(ViewCommand::WriteParameter, std::to_wstring(ToNumber(Param::CutOffLow))); }, L""},
        {"a parameter without a command of its own", fault::ShortAnswer(), positioner::kEverything,
         [&] { Write(Param::MinPulse1Up, L"1500"); }, L""},
    };
    GoOnline();
    for (const auto& [name, fault, subject, write, told] : cases) {
        device.Inject(fault, subject);
        write();
        Settle();
        device.ClearFaults();
        if (told.empty())
            EXPECT_THAT(errors(), IsEmpty()) << name;
        else
            EXPECT_THAT(errors(), ElementsAre(ElementsAre(L"DTM-1", HasSubstr(told)))) << name;
        dtm.Frame().calls.clear();
    }
    EXPECT_THAT(view->updates, Contains(FieldsAre(ToNumber(UpdateCode::RequestFailed), L"ticket")));
    Write(Param::CutOffLow, L"1");
    Settle();
    EXPECT_THAT(errors(), IsEmpty()) << "a write that succeeds";

    device.Inject(fault::ShortAnswer(), positioner::Group(13));
    HoldWorker();
    tracked(ViewCommand::BulkRequest, L"<BulkUpDownLoadRequest frameId='" +
                                          std::to_wstring(ToNumber(BulkFrame::WriteGroup)) +
                                          L"' dataId='13' data=''/>");
    ASSERT_TRUE(dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, L"view-1", VARIANT_FALSE));
    EXPECT_TRUE(WaitUntil([&] { return !errors().empty(); }));
    EXPECT_THAT(errors(), ElementsAre(ElementsAre(L"DTM-1", HasSubstr(L"group 13")))) << "after the view has closed";
}

// A write that reads first what it leaves to the device puts back what was typed before that read, not what it carries
// itself: a value typed since, for the write behind it, stays, and shows as the device's once that write is confirmed.
TEST_F(ViewCommands, AValueTypedForTheNextWriteOutlivesTheReadsOfTheOneBefore)
{
    GoOnline();
    HoldWorker();
    SetValue(Param::MaxLinkagePlay, L"300");
    Bulk(BulkFrame::WriteGroup, 27);
    SetValue(Param::MaxLinkagePlay, L"400");
    Bulk(BulkFrame::WriteGroup, 27);
    Settle();
    EXPECT_EQ(device.Get("MaxLinkagePlay"), 400);
    EXPECT_EQ(Value(Param::MaxLinkagePlay), L"400") << "the first write's value shown over the last one's";
    EXPECT_EQ(Available(Param::MaxLinkagePlay), L"1");
}

// The positioner sums up its units in bits that a read of the start-up settings brings, and changes them only once it
// has taken another unit: until then a pressure typed beside the unit that a view chose is taken in that unit.
TEST_F(ViewCommands, APressureIsTakenInTheUnitThatAViewChoseBeforeThePositionerHasTakenIt)
{
    device.Set("PressureUnit", 1); // psi
    Bulk(BulkFrame::ReadGroup, ToNumber(Group::Units));
    SetValue(Param::PressureUnit, L"2"); // kilopascals
    Bulk(BulkFrame::ReadGroup, ToNumber(Group::StartUp));
    Settle();
    EXPECT_EQ(Value(Param::SupplyCalibrationUpper), L"700.0");
    Write(Param::SupplyCalibrationUpper, L"400");
    Settle();
    EXPECT_NEAR(device.Get("SupplyCalibrationUpper"), 400, 0.01);
}

// A project saved before those bits were read again holds the unit that the positioner had before.
TEST_F(ViewCommands, APressureOfALoadedProjectIsShownInTheUnitThatWasChosen)
{
    device.Set("PressureUnit", 2); // kilopascals
    Bulk(BulkFrame::ReadGroup, ToNumber(Group::StartUp));
    SetValue(Param::PressureUnit, L"1"); // psi
    Bulk(BulkFrame::WriteGroup, ToNumber(Group::Units));
    Settle();
    ASSERT_EQ(device.Get("PressureUnit"), 1);
    SetValue(Param::SupplyCalibrationUpper, L"58");

    frame::Dtm restored;
    restored.StartFrom(dtm.Save());
    long kind = 0;
    const std::wstring point = restored.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(DataSet::Online),
                                            ToNumber(Param::SupplyCalibrationUpper), &kind);
    EXPECT_EQ(xml::Document::Parse(point).Select(L"//@value").Text(), L"58.0");
}

// An online value that a view has typed is shown as changed, not as the device's, until the device has taken it,
// whichever way its write ended: refused, unanswered or dropped. Once it is written, or the device's value is read over
// it, it is the device's again.
TEST_F(ViewCommands, ATypedValueIsShownAsTheDevicesOnlyOnceTheDeviceHasTakenIt)
{
    const positioner::Fault refused = fault::ResponseCode(positioner::kWriteProtected);
    const auto write = [&](Param parameter, const wchar_t* value) { return [=, this] { Write(parameter, value); }; };
    const auto group = [&] {
        SetValue(Param::MaxLinkagePlay, L"300");
        Bulk(BulkFrame::WriteGroup, 27);
    };
    const struct {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> write;
        std::function<void()> after;
        Param parameter;
        const wchar_t* typed;
        const char* variable;
    } cases[] = {
        {"refused", [&] { device.Inject(refused, positioner::Command(186)); }, write(Param::CutOffLow, L"3"), [] {},
         Param::CutOffLow, L"3.0", "CutOffLow"},
        {"unanswered", [&] { device.Inject(fault::Silence(), positioner::Command(186)); },
         write(Param::CutOffLow, L"4"), [] {}, Param::CutOffLow, L"4.0", "CutOffLow"},
        {"dropped from the queue", [&] { HoldWorker(); }, write(Param::CutOffLow, L"5"),
         [&] { Execute(ViewCommand::DropQueuedWrites); }, Param::CutOffLow, L"5.0", "CutOffLow"},
        {"a group, refused", [&] { device.Inject(refused, positioner::Group(27)); }, group, [] {},
         Param::MaxLinkagePlay, L"300", "MaxLinkagePlay"},
        // The write reads the values beside it first, and puts its own back over what that brings.
        {"refused after the values beside it were read", [&] { device.Inject(refused, positioner::Command(222)); },
         write(Param::Limit1AlarmMin, L"4"), [] {}, Param::Limit1AlarmMin, L"4.0", "Limit1AlarmMin"},
    };
    const auto described = [&](Param parameter) {
        long kind = 0;
        const xml::Document description = xml::Document::Parse(dtm.Ask(
            &IDTMParameterAccess::GetParameterControlData, ToNumber(DataSet::Online), ToNumber(parameter), &kind));
        return std::vector{description.Select(L"//@value").Text(), description.Select(L"//@modified").Text()};
    };
    GoOnline();
    ShortenTheWait();
    Read(Param::CutOffLow);
    Bulk(BulkFrame::ReadGroup, 27);
    Settle();
    for (const auto& [name, spoil, write, after, parameter, typed, variable] : cases) {
        SCOPED_TRACE(name);
        const double held = device.Get(variable);
        spoil();
        write();
        after();
        Settle();
        device.ClearFaults();
        EXPECT_EQ(device.Get(variable), held);
        EXPECT_THAT(described(parameter), ElementsAre(typed, L"1"));

        write();
        Settle();
        EXPECT_NE(device.Get(variable), held);
        EXPECT_THAT(described(parameter), ElementsAre(typed, L"0")) << "written";
    }
    SetValue(Param::CutOffLow, L"7");
    EXPECT_THAT(described(Param::CutOffLow), ElementsAre(L"7.0", L"1"));
    Read(Param::CutOffLow);
    Settle();
    EXPECT_THAT(described(Param::CutOffLow), ElementsAre(L"5.0", L"0")) << "read over";
}

TEST_F(ViewCommands, OnlyEditsThatAreAppliedReachTheAuditTrail)
{
    const auto editAnd = [&](ViewCommand command, const wchar_t* tag) {
        SetValue(Param::Tag, tag, DataSet::Offline);
        Execute(command, {}, DataSet::Offline);
        Settle();
    };
    editAnd(ViewCommand::Close, L"DROPPED");
    EXPECT_THAT(Value(Param::Tag, DataSet::Offline), Not(StartsWith(L"DROPPED")));
    editAnd(ViewCommand::Apply, L"APPLIED");

    EXPECT_THAT(dtm.Frame().CallsTo(L"OnAuditTrailEvent"), ElementsAre(Contains(HasSubstr(L"APPLIED"))));
    EXPECT_EQ(DtmInfo(L"dataSetState"), L"validModified");

    dtm.Frame().calls.clear();
    editAnd(ViewCommand::Apply, L"APPLIED");
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnAuditTrailEvent"), ElementsAre(Contains(HasSubstr(L"APPLIED"))))
        << "the same text again";
}

// What the positioner has carried out is recorded once, in a transaction of its own, from the value before; what it
// has refused or never confirmed is not. The events of online values don't go with the edits of the project.
TEST_F(ViewCommands, TheAuditTrailRecordsTheWritesThatTheDeviceCarriedOut)
{
    const auto cutOff = [&](const wchar_t* value) { return [=, this] { Write(Param::CutOffLow, value); }; };
    const auto group = [&](const wchar_t* value) {
        return [=, this] {
            SetValue(Param::MaxLinkagePlay, value);
            Bulk(BulkFrame::WriteGroup, 27);
        };
    };
    const auto runCutOff = [&] {
        Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='186' commandTransaction='0'/>");
    };
    // 14 goes out once as the fault has it, and then 12, the value before, as the device answers.
    const auto typedBackAfter = [&](positioner::Fault fault) {
        return [=, this] {
            device.Inject(fault, positioner::Command(186), {.times = 1});
            SetValue(Param::CutOffLow, L"14");
            runCutOff();
            Settle();
            SetValue(Param::CutOffLow, L"12");
            runCutOff();
        };
    };
    const auto readCurvePoint = [&] {
        SetValue(Param::CurvePointIndex, L"3");
        Execute(ViewCommand::RunHartCommand, L"<CommandIdentifier commandNumber='193' commandTransaction='0'/>");
    };
    const auto recorded = [](const wchar_t* change) {
        return std::vector<std::wstring>{L"OnStartTransaction", change, L"OnEndTransaction"};
    };
    const positioner::Fault refused = fault::ResponseCode(positioner::kWriteProtected);
    const positioner::Fault refusedWithEcho = [](const auto&) {
        return positioner::Reply{.status = positioner::kWriteProtected, .data = {0x3F, 0x00, 0x00, 0x00}};
    };
    struct Case {
        const char* name;
        positioner::Fault fault;
        positioner::Subject subject;
        std::function<void()> write;
        std::vector<std::wstring> trail;
    };
    const Case cases[] = {
        {"confirmed", nullptr, positioner::Command(186), cutOff(L"1"), recorded(L"cut_off: 0.0 -> 1.0")},
        {"typed twice", nullptr, positioner::Command(186),
         [&] {
             SetValue(Param::CutOffLow, L"7");
             Write(Param::CutOffLow, L"1.5");
         },
         recorded(L"cut_off: 1.0 -> 1.5")},
        {"after a typed value was read over", nullptr, positioner::Command(186),
         [&] {
             SetValue(Param::CutOffLow, L"7");
             device.Set("CutOffLow", 1.5);
             Read(Param::CutOffLow);
             Settle();
             Write(Param::CutOffLow, L"2");
         },
         recorded(L"cut_off: 1.5 -> 2.0")},
        {"refused", refused, positioner::Command(186), cutOff(L"3"), {}},
        {"unanswered", fault::Silence(), positioner::Command(186), cutOff(L"4"), {}},
        {"with a warning", fault::Warning(positioner::kSpanTooSmall), positioner::Command(35),
         [&] { Write(Param::UpperRangeValue, L"95"); }, recorded(L"position_upper_range_value: 100.0 -> 95.0")},
        {"a group, with a warning", fault::Warning(positioner::kUpdateFailure), positioner::Group(27), group(L"258"),
         recorded(L"tolerated_play_fixed: 0 -> 258")},
        {"a group, refused", refused, positioner::Group(27), group(L"300"), {}},
        {"a group, written again after a refusal", nullptr, positioner::Group(27),
         [&] {
             device.Inject(refused, positioner::Group(27), {.times = 1});
             group(L"310")();
             Settle();
             Bulk(BulkFrame::WriteGroup, 27);
         },
         recorded(L"tolerated_play_fixed: 258 -> 310")},
        // The group was never read: the write reads it first, and puts back what it carries.
        {"a group read by its write, written again after a refusal", nullptr, positioner::Group(11),
         [&] {
             device.Inject(refused, positioner::Group(11), {.after = 1, .times = 1});
             SetValue(Param::SmallStepStartPoint, L"643");
             Bulk(BulkFrame::WriteGroup, ToNumber(Group::SmallStepTest));
             Settle();
             Bulk(BulkFrame::WriteGroup, ToNumber(Group::SmallStepTest));
         },
         recorded(L"ss start point:  -> 643")},
        // Two writes queued one behind the other: the device ends at the last value, from the value before the first.
        {"written twice, the first refused", nullptr, positioner::Command(186),
         [&] {
             HoldWorker();
             device.Inject(refused, positioner::Command(186), {.times = 1});
             cutOff(L"8")();
             cutOff(L"9")();
             Settle();
             cutOff(L"9")();
         },
         recorded(L"cut_off: 2.0 -> 9.0")},
        {"written twice, both refused, then again", nullptr, positioner::Command(186),
         [&] {
             HoldWorker();
             device.Inject(refused, positioner::Command(186), {.times = 2});
             cutOff(L"10")();
             cutOff(L"11")();
             Settle();
             cutOff(L"11")();
         },
         recorded(L"cut_off: 9.0 -> 11.0")},
        // The device carried the command out, but its answer can't be taken apart: the change is recorded with the
        // next write that carries it.
        {"a command whose answer is cut short, run again", nullptr, positioner::Command(186),
         [&] {
             device.Inject(fault::ShortAnswer(), positioner::Command(186), {.times = 1});
             SetValue(Param::CutOffLow, L"12");
             runCutOff();
             Settle();
             runCutOff();
         },
         recorded(L"cut_off: 11.0 -> 12.0")},
        // The device may hold the value of the write whose answer was cut short: going back to the value before is a
        // change too. A write dropped from the queue never left.
        {"a command whose answer is cut short, typed back and run again", nullptr, positioner::Command(186),
         typedBackAfter(fault::ShortAnswer()), recorded(L"cut_off: 12.0 -> 12.0")},
        {"a write dropped from the queue, typed back and run again",
         nullptr,
         positioner::Command(186),
         [&] {
             HoldWorker();
             cutOff(L"14")();
             Execute(ViewCommand::DropQueuedWrites);
             Settle();
             SetValue(Param::CutOffLow, L"12");
             runCutOff();
         },
         {}},
        // Nor did one that the device refused reach it.
        {"a command refused, typed back and run again", nullptr, positioner::Command(186), typedBackAfter(refused), {}},
        // A refusal that comes with the request's bytes is one all the same: HART keeps its code for errors.
        {"a command refused with an echo, typed back and run again",
         nullptr,
         positioner::Command(186),
         typedBackAfter(refusedWithEcho),
         {}},
        // Beside a warning the device has carried the command out, even when the answer leaves its data out.
        {"a command that warns without its data, typed back and run again", nullptr, positioner::Command(186),
         typedBackAfter(fault::Warning(positioner::kUpdateFailure, fault::ShortAnswer(100))),
         recorded(L"cut_off: 12.0 -> 12.0")},
        // The online values stay as they were typed when the page is closed, and so do the events of their changes.
        {"a group refused, the page closed, then written again", nullptr, positioner::Group(27),
         [&] {
             device.Inject(refused, positioner::Group(27), {.times = 1});
             group(L"320")();
             Settle();
             Execute(ViewCommand::Close);
             Settle();
             Bulk(BulkFrame::WriteGroup, 27);
         },
         recorded(L"tolerated_play_fixed: 310 -> 320")},
        // What the device held before is not known: the last positioner's value or the default is not told as its.
        {"a value that the line never gave", nullptr, positioner::Command(220),
         [&] { Write(Param::DeviationAlarmDistance, L"15"); }, recorded(L"distance:  -> 15.0")},
        {"a write dropped from the queue, then a command that carries its value", nullptr, positioner::Command(186),
         [&] {
             HoldWorker();
             cutOff(L"13")();
             Execute(ViewCommand::DropQueuedWrites);
             Settle();
             runCutOff();
         },
         recorded(L"cut_off: 12.0 -> 13.0")},
        // The read that brings what travels with a write brings its own values too, but they go out as typed.
        {"refused after the values beside it were read, then written again", nullptr, positioner::Command(222),
         [&] {
             device.Inject(refused, positioner::Command(222), {.times = 1});
             Write(Param::Limit1AlarmMin, L"5");
             Settle();
             Write(Param::Limit1AlarmMin, L"5");
         },
         recorded(L"l1_position_min:  -> 5.0")},
        // A command that reads sends the selection that it reads, which changes nothing in the device.
        {"a command that only reads, after a typed selection", nullptr, positioner::Command(193), readCurvePoint, {}},
    };
    const auto trail = [&] {
        std::vector<std::wstring> calls;
        bool holding = false; // the worker, in a transaction of its own
        for (const frame::Call& call : dtm.Frame().calls) {
            if (call.name == L"OnAuditTrailEvent" && call.arguments.back() == L"<Hold/>") {
                calls.pop_back();
                holding = true;
            } else if (holding && call.name == L"OnEndTransaction") {
                holding = false;
            } else if (call.name == L"OnAuditTrailEvent") {
                const xml::Document event = xml::Document::Parse(call.arguments.back());
                calls.push_back(event.Select(L"//AuditTrailVariableEvent/@fdt:name").Text() + L": " +
                                event.Select(L"//ChangedFrom/AuditTrailVariable/@fdt:display").Text() + L" -> " +
                                event.Select(L"//ChangedTo/AuditTrailVariable/@fdt:display").Text());
            } else if (call.name.find(L"Transaction") != std::wstring::npos) {
                calls.push_back(call.name);
            }
        }
        dtm.Frame().calls.clear();
        return calls;
    };
    GoOnline();
    ShortenTheWait();
    device.Set("CutOffLow", 0.0);
    device.Set("MaxLinkagePlay", 0);
    device.Set("DeviationAlarmDistance", 20.0);
    const auto readBack = [&] {
        Read(Param::CutOffLow);
        Read(Param::UpperRangeValue);
        Bulk(BulkFrame::ReadGroup, 27);
        Settle();
        trail();
    };
    readBack();
    for (const auto& [name, fault, subject, write, expected] : cases) {
        if (fault)
            device.Inject(fault, subject);
        write();
        Settle();
        device.ClearFaults();
        EXPECT_THAT(trail(), ElementsAreArray(expected)) << name;
        readBack();
    }

    SetValue(Param::CutOffLow, L"5");
    SetValue(Param::Tag, L"APPLIED", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    EXPECT_THAT(trail(), ElementsAre(L"OnStartTransaction", HasSubstr(L"APPLIED"), L"OnEndTransaction"));

    dtm.Frame().answers.auditTransaction = false;
    cutOff(L"6")();
    SetValue(Param::Tag, L"REFUSED", DataSet::Offline);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"OnStartTransaction") == 2; }));
    dtm.Frame().answers.auditTransaction = true;
    Settle();
    EXPECT_THAT(trail(), ElementsAre(L"OnStartTransaction", L"OnStartTransaction")) << "a transaction not opened";
}

// The page's Close flushes the queue: an Apply or a Close that still waits there must end its edits all the same.
TEST_F(ViewCommands, TheEndOfAnEditOutlivesAFlush)
{
    const auto stored = [&] { return StoredDescriptor(dtm); };
    const auto editAndLeave = [&](const wchar_t* text, ViewCommand command) {
        HoldWorker();
        SetValue(Param::Descriptor, text, DataSet::Offline);
        Execute(command, {}, DataSet::Offline);
        SetItem(L"FlushQueue");
        Settle();
    };

    editAndLeave(L"applied", ViewCommand::Apply);
    EXPECT_EQ(stored(), L"APPLIED         ");
    editAndLeave(L"discarded", ViewCommand::Close);
    Execute(ViewCommand::Apply, {}, DataSet::Offline);
    Settle();
    EXPECT_EQ(stored(), L"APPLIED         ");
}

TEST_F(ViewCommands, FunctionsHaveTheirDataSets)
{
    const auto categoryOf = [&](int function) {
        long category = -1;
        com::Check(dtm.Object().Query<IDTMParameterAccess>()->GetFunctionCategory(
            com::Bstr(frame::FunctionCallDocument(function)), &category));
        return category;
    };
    EXPECT_THAT((std::vector{categoryOf(2), categoryOf(3), categoryOf(21), categoryOf(7)}), ElementsAre(1, 2, 2, -1));
}

// The DTM's one function is not printable, and its pages are no functions.
TEST_F(ViewCommands, NothingCanBeDocumentedOrPrinted)
{
    for (const int function : {3, 2003, 5000}) {
        const std::wstring id = std::to_wstring(function);
        EXPECT_TRUE(Execute(ViewCommand::FunctionDocumentation,
                            L"<UserDocumentation functionId='" + id +
                                L"'><DocumentationData>text</DocumentationData></UserDocumentation>"));
        EXPECT_TRUE(Execute(ViewCommand::Print, id));
        if (function != 3)
            SetItem(L"PrintView", id);
        Settle();
        EXPECT_EQ(dtm.Ask(&IDtmDocumentation::GetDocumentation, frame::FunctionCallDocument(function)), L"");
    }
    EXPECT_EQ(dtm.Frame().Count(L"OnPrint"), 0u);
}

TEST(ViewCommandsBeforeInitNew, Fail)
{
    const frame::Dtm dtm;
    EXPECT_THROW(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, 2, 4, L"117"), com::Error);
    EXPECT_THROW(dtm.Ask(&IDTMParameterAccess::GetLayoutDescription, 2), com::Error);
    EXPECT_THROW(dtm.Ask(&IDTMParameterAccess::CancelMethod, 0), com::Error);
    EXPECT_THROW(dtm.Ask(&IDtmDocumentation::GetDocumentation, frame::FunctionCallDocument(3)), com::Error);
    EXPECT_FALSE(dtm.Ask(&IDtmOnlineParameter::UploadRequest, L"1", L"FDT"));
}

} // namespace
