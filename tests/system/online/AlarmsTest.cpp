#include "platform/window/Timer.h"
#include "platform/xml/Xml.h"
#include "tests/system/OnlineDtm.h"

using namespace testing;
using namespace std::chrono_literals;
namespace fault = positioner::fault;

namespace {

constexpr auto kPeriod = 1h;

class Alarms : public OnlineDtm {
protected:
    // Time passes only when the test says so.
    Alarms()
    {
        GoOnline();
        SetItem(L"AlarmPollingPeriod", std::to_wstring(std::chrono::milliseconds(kPeriod).count()));
    }

    void Tick()
    {
        Settle();
        win::AdvanceMessageWindowTimers(kPeriod);
    }

    // Each list that the view was sent, as "alarms in the device: code/status ...".
    std::vector<std::wstring> TakeLists()
    {
        std::vector<std::wstring> lists;
        for (const auto& update : TakeUpdates(UpdateCode::AlarmDescription, UpdateCode::AlarmServiceError)) {
            const xml::Node root = xml::Document::Parse(update.text).Root();
            lists.push_back(root.AttributeOr(L"alarmsInDevice") + L":");
            for (const xml::Node& alarm : root.Children())
                lists.back() += L" " + alarm.AttributeOr(L"code") + L"/" + alarm.AttributeOr(L"status");
        }
        return lists;
    }
};

TEST_F(Alarms, AnAlarmComesIsAcknowledgedAndGoes)
{
    Execute(ViewCommand::StartAlarmPolling);
    EXPECT_THAT(TakeLists(), ElementsAre(L"0:"));

    device.RaiseAlarm(12, 1, 2);
    Tick();
    Settle();
    EXPECT_THAT(view->updates,
                Contains(FieldsAre(400, LR"(<AlarmDescription alarmsInDevice="1">)"
                                        LR"(<Alarm code="12" status="2" data="513"/></AlarmDescription>)")));
    Execute(ViewCommand::AcknowledgeAlarm, L"12");
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 12/2", L"1: 12/3"));

    device.ClearAlarm(12);
    Tick();
    Tick();
    EXPECT_THAT(TakeLists(), ElementsAre(L"1:", L"1:", L"0:"));
    EXPECT_THAT(TakeTraffic(), ElementsAre("249 00FF000000", "249 01FF000000", "249 020C020000", "249 03FF000000",
                                           "249 040C010000", "249 05FF000000"));

    Execute(ViewCommand::StopAlarmPolling);
    Tick();
    EXPECT_THAT(TakeTraffic(), IsEmpty());
}

// The answer to an acknowledgement names its alarm by code, and may be the first that this DTM hears of it.
TEST_F(Alarms, AnAlarmAcknowledgedBeforeAnyPollIsListedUnderItsOwnCode)
{
    device.RaiseAlarm(12, 1, 2);
    Execute(ViewCommand::AcknowledgeAlarm, L"12");
    EXPECT_THAT(TakeLists(), ElementsAre(L"0: 12/3"));

    Execute(ViewCommand::PollAllAlarms);
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 12/3"));
}

// The answer to an acknowledgement is about the alarm that it names. One about another alarm is an earlier answer that
// a channel has taken for this request's: the alarm that it names has ended since, and is not listed again.
TEST_F(Alarms, AnAcknowledgementAnswerAboutAnotherAlarmIsNotTaken)
{
    int answers = 0;
    std::wstring acknowledged12;
    channel->tamper = [&](std::wstring& document) {
        if (++answers == 2)
            acknowledged12 = document;
        else if (answers == 4)
            document = acknowledged12;
    };
    device.RaiseAlarm(12);
    device.RaiseAlarm(40);
    Execute(ViewCommand::StartAlarmPolling);
    Execute(ViewCommand::AcknowledgeAlarm, L"12");
    EXPECT_THAT(TakeLists(), ElementsAre(L"2: 40/2 12/2", L"2: 12/3 40/2"));

    device.ClearAlarm(12);
    device.Exchange(249, std::vector<std::uint8_t>{0, 12, 1, 0, 0}); // another master confirms its end
    Tick();
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 40/2"));
    Execute(ViewCommand::AcknowledgeAlarm, L"40");
    EXPECT_THAT(TakeLists(), IsEmpty());
    channel->tamper = nullptr;

    Tick();
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 40/3"));
}

// An acknowledgement under way as the frame moves the DTM is answered at the old address: the alarm that it names is
// none of the positioner that answers now.
TEST_F(Alarms, AnAcknowledgementThatAMoveOvertakesListsNothing)
{
    device.RaiseAlarm(12, 1, 2);
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); },
                  positioner::Command(positioner::kAlarmCommand), {.times = 1});
    Execute(ViewCommand::AcknowledgeAlarm, L"12");
    Settle();
    EXPECT_THAT(TakeLists(), Each(Not(HasSubstr(L"12/"))));
}

// The confirmation that a poll queues for the end of an alarm may still wait as the frame moves the DTM: it names an
// alarm of the positioner at the old address, and goes out to no other.
TEST_F(Alarms, AConfirmationThatWaitsAsTheFrameMovesTheDtmGoesToNoOtherPositioner)
{
    positioner::Positioner other;
    other.Set("DeviceId", 0x054321);
    channel->PlaceDevice(0);
    channel->AddDevice(9, other);
    device.RaiseAlarm(12);
    Execute(ViewCommand::StartAlarmPolling);
    Tick();
    device.ClearAlarm(12);
    device.Inject([&](const auto& serve) { return Read(Param::Tag), serve(); },
                  positioner::Command(positioner::kAlarmCommand), {.times = 1});
    device.Inject([&](const auto& serve) { return MoveTo(L"9"), serve(); }, positioner::Command(13), {.times = 1});
    channel->TakeTraffic();
    Tick();
    Settle();

    const auto traffic = channel->TrafficByAddress();
    ASSERT_THAT(traffic, IsSupersetOf({"0 13", "0 disconnect"}));
    EXPECT_THAT(traffic, Each(AnyOf(StartsWith("0 "), "9 connect", "9 0", EndsWith("FF000000"))));
    channel->RemoveDevice(9);
}

TEST_F(Alarms, MoreThanFiveArriveInOneCycleAndKeepTheOrderOfTheDevice)
{
    for (const std::uint8_t code : {40, 7, 63, 2, 86, 19, 33})
        device.RaiseAlarm(code);
    const std::wstring firstFive = L"7: 33/2 19/2 86/2 2/2 63/2";
    const std::wstring all = firstFive + L" 7/2 40/2";

    Execute(ViewCommand::PollAllAlarms);
    EXPECT_THAT(TakeTraffic(), ElementsAre("249 00FE000000", "249 01FF000000"));
    EXPECT_THAT(TakeLists(), ElementsAre(firstFive, all));
    Tick();
    EXPECT_THAT(TakeLists(), ElementsAre(all, all));
}

// Poll All asks the device for its alarms from the first: its answer begins a cycle, even in the middle of one.
TEST_F(Alarms, PollAllInTheMiddleOfACycleBeginsANewOne)
{
    for (const std::uint8_t code : {40, 7, 63, 2, 86, 19, 33})
        device.RaiseAlarm(code);
    const std::wstring firstFive = L"7: 33/2 19/2 86/2 2/2 63/2";
    const std::wstring all = firstFive + L" 7/2 40/2";

    HoldWorker();
    Execute(ViewCommand::StartAlarmPolling);
    Execute(ViewCommand::PollAllAlarms);
    EXPECT_THAT(TakeTraffic(),
                ElementsAre("249 00FF000000", "249 01FE000000", "249 02FF000000", "249 03FF000000", "249 04FF000000"));
    EXPECT_THAT(TakeLists(), ElementsAre(firstFive, firstFive, all, all, all));
}

// Another master may confirm the end of an alarm before this DTM has seen it end. A cycle that the positioner has
// finished without the alarm tells that it is gone; until then, its place in a long cycle is kept.
TEST_F(Alarms, AnAlarmThatTheCycleNoLongerBringsIsNoLongerListed)
{
    const auto endElsewhere = [&](std::uint8_t code) {
        device.ClearAlarm(code);
        device.Exchange(249, std::vector<std::uint8_t>{0, code, 1, 0, 0});
    };
    device.RaiseAlarm(40);
    Execute(ViewCommand::StartAlarmPolling);
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 40/2"));
    endElsewhere(40);
    device.RaiseAlarm(12);
    Tick();
    Execute(ViewCommand::AcknowledgeAlarm, L"12");
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 12/2", L"1: 12/3"));

    for (const std::uint8_t code : {7, 63, 2, 86, 19, 33})
        device.RaiseAlarm(code);
    Tick();
    TakeLists();
    endElsewhere(12);
    Tick();
    EXPECT_THAT(TakeLists(), ElementsAre(L"6: 33/2 19/2 86/2 2/2 63/2 12/3", L"6: 33/2 19/2 86/2 2/2 63/2 7/2"));
}

// Another master takes the end of a cycle, and this DTM counts the next cycle on as the rest of the one before. Its
// alarms are forgotten all the same once a whole cycle no longer brings them.
TEST_F(Alarms, AnAlarmOfACycleThatAnotherMasterCutIsForgottenOnceItIsGone)
{
    for (const std::uint8_t code : {40, 7, 63, 2, 86, 19, 33})
        device.RaiseAlarm(code);
    const auto takenByAnotherMaster = [](const std::function<positioner::Reply()>& serve) {
        serve();
        return serve();
    };
    device.Inject(takenByAnotherMaster, positioner::Command(249), {.after = 1, .times = 1});
    Execute(ViewCommand::StartAlarmPolling);
    Settle();
    device.ClearAlarm(2);
    device.Exchange(249, std::vector<std::uint8_t>{0, 2, 1, 0, 0});
    Tick();
    TakeLists();

    Execute(ViewCommand::AcknowledgeAlarm, L"33");
    EXPECT_THAT(TakeLists(), ElementsAre(L"6: 7/2 19/2 33/3 40/2 63/2 86/2"));
}

// A cycle of five alarms or fewer is whole in one answer, even when this DTM missed the end of the long cycle before
// it: the long cycle that follows begins with its own first answer.
TEST_F(Alarms, ALongCycleAfterAShortOneBeginsAnew)
{
    for (const std::uint8_t code : {40, 7, 63, 2, 86, 19, 33})
        device.RaiseAlarm(code);
    device.ClearAlarm(86);
    device.ClearAlarm(19);
    // The confirmations of the two cleared alarms go out between the two polls of the cycle, whose end is lost.
    device.Inject(fault::GarbledAnswer(), positioner::Command(249), {.after = 3, .times = 1});
    Execute(ViewCommand::StartAlarmPolling);
    Settle();
    EXPECT_THAT(TakeTraffic(), ElementsAre("249 00FF000000", "249 0113010000", "249 0256010000", "249 03FF000000"));
    Tick();
    EXPECT_THAT(TakeLists(), Contains(L"5: 33/2 2/2 63/2 7/2 40/2"));

    device.RaiseAlarm(12);
    device.RaiseAlarm(5);
    Tick();
    const std::wstring all = L"7: 5/2 12/2 33/2 2/2 63/2 7/2 40/2";
    EXPECT_THAT(TakeLists(), ElementsAre(all, all));
}

TEST_F(Alarms, AMalformedAnswerKeepsTheListAndIsNoLoss)
{
    device.RaiseAlarm(5);
    Execute(ViewCommand::StartAlarmPolling);
    Settle();
    for (const std::size_t size : {0, 2, 4, 9, 33}) {
        device.Inject(fault::Answer(positioner::Bytes(size, 2)), positioner::kEverything, {.times = 1});
        Tick();
        Settle();
    }
    device.Inject(fault::Answer({0, 5}));
    Execute(ViewCommand::AcknowledgeAlarm, L"5");

    EXPECT_THAT(TakeLists(), AllOf(SizeIs(6), Each(L"1: 5/2")));
    EXPECT_EQ(Item(L"NbrComLost_AlarmService").ToLong(), 0);
}

// The first byte of a poll answer is the device's frame id, which need not repeat anything of the request.
TEST_F(Alarms, APollAnswerIsTakenWhateverItsFrameIdSays)
{
    device.Inject(fault::Answer({0x27, 1, 12, 2, 1, 2, 0, 0xAD}), positioner::Command(249), {.times = 1});
    Execute(ViewCommand::StartAlarmPolling);
    EXPECT_THAT(TakeLists(), ElementsAre(L"1: 12/2"));
}

TEST_F(Alarms, TheTimeOutFallsWithQuickPollsAndRisesWithFailures)
{
    Execute(ViewCommand::StartAlarmPolling);
    for (int poll = 2; poll <= 6; ++poll)
        Tick();
    Settle();
    EXPECT_EQ(Item(L"Time_out_AS").ToLong(), 9000);

    channel->options.exchange = frame::HartChannel::Handling::CommunicationError;
    for (int poll = 0; poll < 3; ++poll)
        Tick();
    EXPECT_THAT(TakeLists(), SizeIs(6));
    EXPECT_EQ(Item(L"Time_out_AS").ToLong(), 12000);
    EXPECT_EQ(Item(L"NbrComLost_AlarmService").ToLong(), 3);

    channel->options.exchange = frame::HartChannel::Handling::Serve;
    Tick();
    EXPECT_THAT(TakeLists(), SizeIs(1));

    // The device heard no poll: it is a loss like a silence, and no list seems to be new.
    device.Inject(fault::CommunicationStatus(), positioner::Command(249), {.times = 2});
    Tick();
    Tick();
    Settle();
    EXPECT_THAT(TakeLists(), IsEmpty());
    EXPECT_EQ(Item(L"NbrComLost_AlarmService").ToLong(), 2);
    EXPECT_EQ(Item(L"Time_out_AS").ToLong(), 14000);

    // A long outage raises it up to the longest wait of an exchange, and no further: from there it falls again.
    channel->options.exchange = frame::HartChannel::Handling::CommunicationError;
    for (int poll = 0; poll < 20; ++poll)
        Tick();
    Settle();
    EXPECT_EQ(Item(L"Time_out_AS").ToLong(), 30000);
    channel->options.exchange = frame::HartChannel::Handling::Serve;
    for (int poll = 0; poll < 6; ++poll)
        Tick();
    Settle();
    EXPECT_EQ(Item(L"Time_out_AS").ToLong(), 29000);
}

// Each DTM waits for its own positioner's alarms as long as that one needs: a quick valve beside it shortens nothing.
TEST_F(Alarms, TheTimeOutOfAPollIsThatOfItsOwnDtm)
{
    OtherDtm slow;
    slow.GoOnline();
    slow.SetItem(L"AlarmPollingPeriod", std::to_wstring(std::chrono::milliseconds(kPeriod).count()));

    Execute(ViewCommand::StartAlarmPolling);
    for (int poll = 1; poll < 60 && Item(L"Time_out_AS").ToLong() > 2000; ++poll)
        Tick();
    ASSERT_EQ(Item(L"Time_out_AS").ToLong(), 2000);

    slow.device.Inject(fault::Delay(2500ms), positioner::Command(249));
    slow.Execute(ViewCommand::StartAlarmPolling);
    EXPECT_THAT(slow.TakeUpdates(UpdateCode::AlarmDescription, UpdateCode::AlarmDescription), SizeIs(1));
}

TEST_F(Alarms, TicksDoNotPileUpWhileTheWorkerIsBusy)
{
    Execute(ViewCommand::StartAlarmPolling);
    TakeTraffic();
    HoldWorker();
    win::AdvanceMessageWindowTimers(30 * kPeriod);
    EXPECT_EQ(Item(L"NumberOfITemInQueue").ToLong(), 1);
    EXPECT_THAT(TakeTraffic(), ElementsAre("249 01FF000000"));
}

// A tick that comes while the stop waits in the queue puts a poll behind it. That poll still runs, but must not start
// the timer again: the page that asked for the stop has gone.
TEST_F(Alarms, APollQueuedBehindTheStopDoesNotStartThePollsAgain)
{
    Execute(ViewCommand::StartAlarmPolling);
    TakeTraffic();
    HoldWorker();
    EXPECT_TRUE(Execute(ViewCommand::StopAlarmPolling));
    win::AdvanceMessageWindowTimers(kPeriod);
    EXPECT_EQ(Item(L"NumberOfITemInQueue").ToLong(), 2);
    EXPECT_THAT(TakeTraffic(), ElementsAre("249 01FF000000"));
    Tick();
    Tick();
    EXPECT_THAT(TakeTraffic(), IsEmpty());

    Execute(ViewCommand::StartAlarmPolling);
    Tick();
    EXPECT_THAT(TakeTraffic(), ElementsAre("249 02FF000000", "249 03FF000000"));
}

// A page that is left stops the polls, and would not learn that the queue had refused it.
TEST_F(Alarms, PollingStopsAlsoWhenTheQueueIsFull)
{
    Execute(ViewCommand::StartAlarmPolling);
    TakeTraffic();
    HoldWorker();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(Execute(ViewCommand::EditModelStarted));
    EXPECT_FALSE(Execute(ViewCommand::EditModelStarted));
    EXPECT_TRUE(Execute(ViewCommand::StopAlarmPolling));
    Tick();
    EXPECT_THAT(TakeTraffic(), IsEmpty());
}

} // namespace
