#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "tests/support/HighContrastScheme.h"
#include "tools/frame/Bench.h"
#include "tools/frame/ui/Grids.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace frame;
using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

constexpr int kAlarmsPage = 2004;
constexpr int kInformationPage = 2005;
constexpr int kCount = 9002;
constexpr int kBack = 9008;
constexpr int kList = 945;
constexpr int kDescription = 359;
constexpr int kPollAll = 263;
constexpr int kUploadLog = 264;
constexpr int kHistory = 842;
constexpr int kStatus = 483;
constexpr int kIgnore = 221;

constexpr COLORREF kIgnoredGrey = RGB(211, 205, 205);

struct AlarmList : Test {
    void Poll()
    {
        Click(bench[kPollAll]);
        bench.Settle();
    }

    void Open(int row)
    {
        DoubleClick(bench[kList], PointOf(bench[kList], row, 1));
        ASSERT_EQ(bench.GetView().PageId(), kInformationPage);
    }

    void UploadLog()
    {
        Click(bench[kUploadLog]);
        ASSERT_TRUE(bench.AdvanceUntil([&] { return IsWindowEnabled(bench[kUploadLog]); }));
    }

    // The information page marks the list's only alarm.
    void IgnoreAnAlarm()
    {
        bench.device.RaiseAlarm(39);
        bench.ShowPage(kAlarmsPage);
        Poll();
        Open(0);
        Click(bench[kIgnore]);
    }

    // The line ends, and the next one reaches another positioner.
    void ConnectAnotherPositioner()
    {
        bench.dtm.Disconnect();
        bench.device.Set("DeviceId", 0x054321);
        bench.dtm.Connect(bench.channel.Get());
        bench.Settle();
    }

    positioner::Positioner other; // another positioner of the kind, which the line may lead to; outlives the bench
    Bench bench;
};

TEST_F(AlarmList, FollowsThePositionersAlarmsInTheOrderOfTheirCodes)
{
    bench.device.RaiseAlarm(3, 1, 0);
    bench.device.RaiseAlarm(40, 3, 3);
    bench.device.RaiseAlarm(87, 0, 0);
    bench.device.RaiseAlarm(12, 9, 9);
    bench.ShowPage(kAlarmsPage);
    Poll();
    EXPECT_THAT(RowsOf(bench[kList]),
                ElementsAre(L"Maintenance Required|Limit 2|Low", L"####|Low CPU voltage| Not defined yet!   ",
                            L"Failure|High supply pressure|Urgent"));
    EXPECT_EQ(ColorOf(bench[kList], 0, 0), RGB(240, 240, 100));
    EXPECT_EQ(ColorOf(bench[kList], 2, 0), RGB(255, 10, 10));
    EXPECT_EQ(ColorOf(bench[kList], 2, 1), GetSysColor(COLOR_WINDOW));

    Click(bench[kList], PointOf(bench[kList], 0, 2));
    EXPECT_EQ(TextsIn(bench[kDescription]).front(), L"Limit 2");
    Press(VK_DOWN);
    Poll(); // the same answer leaves the selection alone
    EXPECT_THAT(TextsIn(bench[kDescription]), ElementsAre(L"Low CPU voltage", HasSubstr(L"voltage of the CPU")));

    bench.device.ClearAlarm(12);
    bench.device.ClearAlarm(40);
    EXPECT_TRUE(bench.AdvanceUntil([&] { return RowsOf(bench[kList]).size() == 1; }));
    EXPECT_EQ(TextOf(bench[kCount]), L"1");
    EXPECT_TRUE(Shows(bench[kDescription], L"Click on an alarm"));
}

// The header of the list counts and names what the list shows: it keeps both through a reply that the list refuses, a
// code 0 among its alarms, and names no alarm whose code the list has no row for.
TEST_F(AlarmList, TheHeaderNamesOnlyWhatTheListShows)
{
    constexpr int kName = 9003;
    bench.device.RaiseAlarm(3, 1, 0);
    bench.device.RaiseAlarm(40, 2, 3);
    bench.ShowPage(kAlarmsPage);
    Poll();
    for (const int spoiler : {0, 87}) {
        SCOPED_TRACE(spoiler);
        bench.device.RaiseAlarm(static_cast<std::uint8_t>(spoiler), 3, 3);
        Poll();
        EXPECT_THAT(RowsOf(bench[kList]), SizeIs(2));
        EXPECT_EQ(TextOf(bench[kCount]), L"2");
        EXPECT_EQ(TextOf(bench[kName]), L"High supply pressure");
        bench.device.ClearAlarm(static_cast<std::uint8_t>(spoiler));
    }
}

// The channel's line breaks and mends while the page is shown: the polls and Poll All make the connection again.
TEST_F(AlarmList, APollAfterTheLineWasLostConnectsAgain)
{
    bench.ShowPage(kAlarmsPage);
    bench.channel->options.connect = HartChannel::Handling::Refuse;
    bench.channel->AbortConnection();
    bench.Advance(10s, 1s);
    EXPECT_THAT(bench.channel->TakeTraffic(), Contains("connect")) << "the polls try the line";

    bench.channel->options.connect = HartChannel::Handling::Serve;
    bench.device.RaiseAlarm(40, 3, 3);
    Poll();
    EXPECT_THAT(bench.channel->TakeTraffic(), AllOf(Contains("connect"), Contains(StartsWith("249 "))));
    EXPECT_THAT(RowsOf(bench[kList]), ElementsAre(L"Failure|High supply pressure|Urgent"));
    EXPECT_EQ(TextOf(bench[kCount]), L"1");
}

// A full queue, and a frame that has taken the line away, leave the DTM nothing to poll with.
TEST_F(AlarmList, APollAllThatTheDtmCannotTakeIsTold)
{
    constexpr std::wstring_view kRefused = L"The DTM is busy or offline. Please try again.";
    bench.ShowPage(kAlarmsPage);
    bench.dtm.Ask(&IDTMBaseServices::SetItem, L"MaxNumberOfWorkerQueueItems", com::Variant(L"0").Get());
    bench.channel->TakeTraffic();
    Poll();
    EXPECT_THAT(bench.channel->TakeTraffic(), IsEmpty());
    EXPECT_EQ(TextOf(bench[kStatus]), kRefused);

    bench.dtm.Ask(&IDTMBaseServices::SetItem, L"MaxNumberOfWorkerQueueItems", com::Variant(L"20").Get());
    Poll();
    EXPECT_THAT(bench.channel->TakeTraffic(), Contains(StartsWith("249 ")));
    EXPECT_EQ(TextOf(bench[kStatus]), L"");

    bench.dtm.Disconnect();
    Poll();
    EXPECT_EQ(TextOf(bench[kStatus]), kRefused);
}

// Halfway between the last row and the bottom, where no row draws its own colour.
COLORREF ColorBelowTheRows(HWND grid)
{
    RECT client{};
    GetClientRect(grid, &client);
    RECT last{.left = LVIR_BOUNDS};
    if (const auto rows = SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0); rows > 0)
        SendMessageW(grid, LVM_GETITEMRECT, rows - 1, reinterpret_cast<LPARAM>(&last));
    EXPECT_LT(last.bottom + 2, client.bottom) << "the rows fill the list";
    return ShownColor(grid, {client.right / 2, (last.bottom + client.bottom) / 2});
}

// A page that stays open while the user switches to a high-contrast scheme must not keep the old window colour
// behind the new text colour.
TEST_F(AlarmList, TakesTheSchemeThatTheUserChoosesWhileItIsShown)
{
    bench.device.RaiseAlarm(70, 2, 1);
    bench.ShowPage(kAlarmsPage);
    Poll();
    UploadLog();

    const HighContrastScheme scheme;
    for (const int list : {kList, kHistory}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(ColorBelowTheRows(bench[list]), HighContrastScheme::kBackground);
        EXPECT_EQ(ColorOf(bench[list], 0, 1), HighContrastScheme::kBackground);
    }
    EXPECT_EQ(ColorOf(bench[kList], 0, 0), RGB(255, 127, 0)); // the colour of the category stays
}

TEST_F(AlarmList, ExplainsAnAlarmAndIgnoresItUntilItChanges)
{
    bench.device.RaiseAlarm(5, 0, 0);
    bench.device.RaiseAlarm(70, 2, 1);
    bench.ShowPage(kAlarmsPage);
    Poll();

    Open(1);
    bench.Advance(2s);
    EXPECT_EQ(TextOf(bench[222]), L"Low cutoff failure");
    EXPECT_EQ(TextOf(bench[225]), L"Diagnostic Alarm ");
    EXPECT_EQ(TextOf(bench[kIgnore]), L"Repair"); // its name, though it sets the ignore mark
    EXPECT_THAT(TextsIn(bench[243]), SizeIs(8));
    EXPECT_THAT(TextsIn(bench[244]), SizeIs(4));
    EXPECT_THAT(TextOf(bench[208]), StartsWith(L"FV-101"));
    EXPECT_THAT(TextOf(bench[218]), StartsWith(L"FEED WATER"));
    for (const int lamp : {750, 280, 281, 282, 220, 284, 283, 285, 764})
        EXPECT_EQ(TextOf(bench[lamp]).starts_with(L"on"), lamp == 280 || lamp == 283) << lamp;
    Click(bench[kIgnore]);
    EXPECT_THAT(TextOf(bench[764]), StartsWith(L"on"));
    Click(bench[kBack]);
    Poll();
    EXPECT_EQ(ColorOf(bench[kList], 1, 2), kIgnoredGrey);

    Open(0);
    EXPECT_EQ(TextOf(bench[225]), L"Digital Output Alarm ");
    Click(bench[kIgnore]);
    Click(bench[kIgnore]);
    Click(bench[kBack]);
    EXPECT_NE(ColorOf(bench[kList], 0, 2), kIgnoredGrey);
    EXPECT_EQ(ColorOf(bench[kList], 1, 2), kIgnoredGrey);

    bench.Settle();
    bench.device.ClearAlarm(70);
    bench.device.RaiseAlarm(70, 2, 3);
    Poll();
    EXPECT_EQ(RowsOf(bench[kList]).back(), L"Check Function|Low cutoff failure|Urgent");
    EXPECT_NE(ColorOf(bench[kList], 1, 2), kIgnoredGrey);
}

TEST_F(AlarmList, DecodesTheTenFramesOfTheHistoryAndSetsTheClockOnce)
{
    positioner::Bytes log(230);
    const auto put = [&](int record, positioner::Bytes bytes) { std::ranges::copy(bytes, &log[record * 11]); };
    put(0, {22, 1, 0x21, 24, 12, 31, 23, 59});
    put(2, {1, 0, 0x47, 20, 1, 1, 0, 0}); // runs over the end of the first frame
    put(3, {0x80, 0, 0, 20, 1, 1, 0, 0});
    put(4, {87, 2, 0x11, 20, 1, 1, 0, 0});
    put(19, {86, 0, 0x32, 15, 3, 7, 9, 5});
    put(20, {9, 0, 0, 15, 3, 7, 9, 5}); // beyond the last record
    bench.device.SetArrayData(224, log);
    bench.device.Set("ClockYear", 1);
    bench.ShowPage(kAlarmsPage);

    UploadLog();
    EXPECT_THAT(RowsOf(bench[kHistory]),
                ElementsAre(L" 2015-03-07| 09:05|Check Function|Automatic partial stroke test failed|Urgent",
                            L" 2020-01-01| 00:00||UNDEFINED ALARM|",
                            L" 2020-01-01| 00:00|Out of Specification|Deviation|        ",
                            L" 2024-12-31| 23:59|      OFF         |High friction|"));
    EXPECT_EQ(TextOf(bench[kStatus]), L"");
    EXPECT_GT(bench.device.Get("ClockYear"), 20);

    bench.device.Set("ClockYear", 1);
    bench.device.RaiseAlarm(39, 3, 2);
    UploadLog();
    EXPECT_THAT(RowsOf(bench[kHistory]).back(),
                AllOf(StartsWith(L" 2001-"), EndsWith(L"|Failure|Low supply pressure|High")));
    EXPECT_EQ(bench.device.Get("ClockYear"), 1);
}

// Once another positioner may answer, the history uploaded before, that of an upload under way, and the alarms that
// the user has chosen to ignore, are the last one's.
TEST_F(AlarmList, ShowsNothingOfTheLastPositioner)
{
    IgnoreAnAlarm();
    Click(bench[kBack]);
    UploadLog();
    ASSERT_THAT(RowsOf(bench[kHistory]), Not(IsEmpty()));
    ASSERT_EQ(ColorOf(bench[kList], 0, 2), kIgnoredGrey);
    ConnectAnotherPositioner();
    EXPECT_THAT(RowsOf(bench[kHistory]), IsEmpty());
    Poll();
    EXPECT_NE(ColorOf(bench[kList], 0, 2), kIgnoredGrey);

    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); }, positioner::Array(224),
                        {.times = 1});
    UploadLog();
    EXPECT_THAT(RowsOf(bench[kHistory]), IsEmpty());
    EXPECT_EQ(TextOf(bench[kStatus]), L"");
}

// The header names no alarm of the last positioner once another may answer, until a poll has told those of the one that
// answers now, and the list, whose alarms the header counts, shows none either: not even while no poll can be read.
TEST_F(AlarmList, ListsNoAlarmOfTheLastPositionerUntilAPollOfTheNewOneIsRead)
{
    bench.device.RaiseAlarm(37, 1);
    bench.ShowPage(kAlarmsPage);
    Poll();
    ASSERT_THAT(RowsOf(bench[kList]), ElementsAre(HasSubstr(L"Sticky valve")));
    bench.device.ClearAlarm(37);
    bench.device.RaiseAlarm(38);
    bench.device.Inject(fault::CommunicationStatus(), positioner::Command(positioner::kAlarmCommand));
    ConnectAnotherPositioner();
    bench.Advance(9s, 1s);
    EXPECT_EQ(TextOf(bench[kCount]), L"");
    EXPECT_THAT(RowsOf(bench[kList]), IsEmpty());

    bench.device.ClearFaults();
    bench.Advance(9s, 1s);
    EXPECT_THAT(RowsOf(bench[kList]), ElementsAre(HasSubstr(L"Underdimensioned actuator")));
}

// A poll that is under way as the frame moves the DTM ends at the old address: what it brings is the last positioner's,
// and the one that answers now has no alarm.
TEST_F(AlarmList, ListsNoAlarmThatAPollUnderWayAtAMoveBrings)
{
    bench.device.RaiseAlarm(37, 1);
    bench.ShowPage(kAlarmsPage);
    Poll();
    ASSERT_THAT(RowsOf(bench[kList]), ElementsAre(HasSubstr(L"Sticky valve")));
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); },
                        positioner::Command(positioner::kAlarmCommand), {.times = 1});
    Poll();
    bench.device.ClearAlarm(37);
    bench.Advance(1s);
    EXPECT_THAT(TextOf(bench[kCount]), AnyOf(L"", L"0"));
    EXPECT_THAT(RowsOf(bench[kList]), IsEmpty());
}

// The frame hands the DTM a new line that reaches another positioner, or moves it to one at another address. That one
// holds seven alarms, which one poll can't list: while only the first five are read, the place of the others is not one
// that the last positioner's alarm may take.
struct LineToAnother {
    const char* name;
    std::function<void(Bench&, positioner::Positioner&)> reach;
};

struct AlarmsOfAnotherPositioner : AlarmList, WithParamInterface<LineToAnother> {};

INSTANTIATE_TEST_SUITE_P(AlarmList, AlarmsOfAnotherPositioner,
                         Values(LineToAnother{"ANewLine",
                                              [](Bench& bench, positioner::Positioner& other) {
                                                  bench.dtm.Disconnect();
                                                  bench.channel->AddDevice(0, other);
                                                  bench.dtm.Connect(bench.channel.Get());
                                              }},
                                LineToAnother{"AMove",
                                              [](Bench& bench, positioner::Positioner& other) {
                                                  bench.channel->AddDevice(3, other);
                                                  bench.dtm.MoveTo(L"3");
                                              }}),
                         [](const auto& info) { return info.param.name; });

TEST_P(AlarmsOfAnotherPositioner, AreAllThatIsShown)
{
    constexpr int kName = 9003;
    other.Set("DeviceId", bench.device.Get("DeviceId") + 1);
    for (std::uint8_t code = 10; code <= 16; ++code) // the newest first: 16 to 12 in the first answer
        other.RaiseAlarm(code);
    bench.device.RaiseAlarm(37, 1);
    bench.ShowPage(kAlarmsPage);
    Poll();
    ASSERT_THAT(RowsOf(bench[kList]), ElementsAre(HasSubstr(L"Sticky valve")));

    other.Inject(fault::CommunicationStatus(), positioner::Command(positioner::kAlarmCommand), {.after = 1});
    GetParam().reach(bench, other);
    bench.Settle();
    Poll();
    EXPECT_THAT(RowsOf(bench[kList]),
                ElementsAre(HasSubstr(L"Low CPU voltage"), HasSubstr(L"Potentiometer not calibrated"),
                            HasSubstr(L"Potentiometer failure"), HasSubstr(L"Pressure sensor disconnected"),
                            HasSubstr(L"Supply pressure sensor failure")));
    EXPECT_EQ(TextOf(bench[kCount]), L"5");
    EXPECT_EQ(TextOf(bench[kName]), L"Low CPU voltage");
    Open(0);
    EXPECT_EQ(TextOf(bench[222]), L"Low CPU voltage");
}

// The mark is set on the information page, and the line may pass to another positioner before the list takes it back.
TEST_F(AlarmList, TakesBackNoIgnoreMarkThatWasSetForTheLastPositioner)
{
    IgnoreAnAlarm();
    ConnectAnotherPositioner();
    Click(bench[kBack]);
    Poll();
    ASSERT_THAT(RowsOf(bench[kList]), SizeIs(1));
    EXPECT_NE(ColorOf(bench[kList], 0, 2), kIgnoredGrey);
}

// The information page may be shown as the line passes to another positioner: the alarm and the device that it shows
// are the last one's.
TEST_F(AlarmList, TheInformationPageForgetsTheLastPositionersAlarm)
{
    IgnoreAnAlarm();
    bench.Advance(2s);
    ASSERT_THAT(TextOf(bench[208]), StartsWith(L"FV-101"));
    ConnectAnotherPositioner();
    for (const int field : {222, 225, 208, 218})
        EXPECT_EQ(TextOf(bench[field]), L"") << field;
    EXPECT_THAT(TextsIn(bench[243]), IsEmpty());
    EXPECT_THAT(TextsIn(bench[244]), IsEmpty());
    for (const int lamp : {750, 280, 281, 282, 220, 284, 283, 285, 764})
        EXPECT_FALSE(TextOf(bench[lamp]).starts_with(L"on")) << lamp;
    EXPECT_FALSE(IsWindowEnabled(bench[kIgnore]));

    Click(bench[kBack]);
    ConnectAnotherPositioner(); // which the information page hears of only as it is shown again
    Poll();
    Open(0);
    EXPECT_EQ(TextOf(bench[222]), L"Low supply pressure");
    EXPECT_TRUE(IsWindowEnabled(bench[kIgnore]));
}

TEST_F(AlarmList, LocksNavigationOnlyUntilTheUploadHasEndedOrFailed)
{
    bench.device.RaiseAlarm(39);
    bench.ShowPage(kAlarmsPage);
    bench.device.Inject(fault::ResponseCode(7), positioner::Group(29));
    UploadLog();
    EXPECT_EQ(TextOf(bench[kStatus]), L"The device refused or gave no valid answer.");

    bench.device.ClearFaults();
    bench.device.Inject(fault::CommunicationStatus(), positioner::Array(224), {.after = 4});
    Click(bench[kUploadLog]);
    EXPECT_EQ(TextOf(bench[kStatus]), L"Time synchronization in progress ...");
    bench.GetView().SelectPage(3001);
    DoubleClick(bench[kList], PointOf(bench[kList], 0, 1));
    EXPECT_EQ(bench.GetView().PageId(), kAlarmsPage);
    ASSERT_TRUE(bench.AdvanceUntil([&] { return IsWindowEnabled(bench[kUploadLog]); }));
    EXPECT_THAT(TextOf(bench[kStatus]), AllOf(Not(IsEmpty()), Not(HasSubstr(L"progress"))));
    EXPECT_THAT(RowsOf(bench[kHistory]), IsEmpty());

    bench.ShowPage(3001);
    EXPECT_EQ(bench.GetView().PageId(), 3001);
}

TEST(AlarmLinks, LeadToThePagesOfTheTreeThatWasBuilt)
{
    for (const positioner::Profile profile : {positioner::Profile::Current, positioner::Profile::Older}) {
        const bool optimized = profile == positioner::Profile::Current;
        Bench bench({.profile = profile});
        bench.ShowPage(kAlarmsPage);
        EXPECT_EQ(IsWindowVisible(bench[352]) != FALSE, optimized);
        Click(bench[351]);
        EXPECT_EQ(bench.GetView().PageId(), optimized ? 6665 : 2002);
    }
}

} // namespace
