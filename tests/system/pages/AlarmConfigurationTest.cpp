#include "common/BulkData.h"
#include "common/ToNumber.h"
#include "platform/xml/Xml.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/frame/ui/Grids.h"

#include <gmock/gmock.h>

namespace {

using namespace frame;
using namespace std::chrono_literals;
using namespace testing;
using positioner::Bytes;
using positioner::Profile;
namespace fault = positioner::fault;

constexpr wchar_t kFailed[] = L"The device refused or gave no valid answer.";

struct AlarmPage : Test {
    explicit AlarmPage(const BenchOptions& options = {}) : bench(options) {}

    void Show(int page)
    {
        bench.ShowPage(page);
        bench.Advance(1s);
    }

    void Push(int button)
    {
        Click(bench[button]);
        bench.Settle();
    }

    bool IsEnabled(int id) { return IsWindowEnabled(bench[id]); }
    bool IsChecked(int id) { return SendMessageW(bench[id], BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool ShowsNeither(int id) { return SendMessageW(bench[id], BM_GETCHECK, 0, 0) == BST_INDETERMINATE; }

    // The line ends, and the next one reaches another positioner of the kind, which holds these values.
    void ConnectAnotherPositioner(std::initializer_list<std::pair<const char*, int>> values)
    {
        bench.dtm.Disconnect();
        bench.device.Set("DeviceId", 0x054321);
        for (const auto& [name, value] : values)
            bench.device.Set(name, value);
        bench.dtm.Connect(bench.channel.Get());
        bench.Settle();
    }

    // Without the record through which the classifications pass
    std::vector<std::string> TakeChanges()
    {
        std::vector<std::string> changes = bench.device.TakeChanges();
        std::erase_if(changes, [](const std::string& name) { return name.starts_with("Alarm"); });
        return changes;
    }

    Bench bench;
};

// The group box with this title on the page.
HWND GroupBoxOf(HWND page, const std::wstring& title)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(page, window, WC_BUTTONW, title.c_str())) != nullptr) {
        if ((GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX)
            return window;
    }
    return nullptr;
}

// The settings pages frame their actions, and the diagnostic alarm's fields each, in boxes that name them.
TEST_F(AlarmPage, TheSettingsPagesFrameTheirFieldsAndActionsInNamedBoxes)
{
    const struct {
        int page;
        const wchar_t* title;
        std::vector<int> inside;
    } cases[] = {{6666, L"Action", {973, 974, 975}}, {3001, L"Actions", {503, 505}}, {3001, L"Alarm", {712}},
                 {3001, L"Category", {713}},         {3001, L"Priority", {714}},     {3001, L"Enabled", {933}}};
    for (const auto& [page, title, inside] : cases) {
        SCOPED_TRACE(testing::PrintToString(title));
        bench.ShowPage(page);
        const HWND group = GroupBoxOf(bench.GetView().Page(), title);
        ASSERT_NE(group, nullptr);
        RECT box{};
        GetWindowRect(group, &box);
        for (const int id : inside) {
            RECT control{};
            GetWindowRect(bench[id], &control);
            EXPECT_TRUE(control.left > box.left && control.top > box.top && control.right < box.right &&
                        control.bottom < box.bottom)
                << id;
        }
    }
}

struct AlarmEnabling : AlarmPage {
    enum { kPage = 6666, kLeft = 1025, kRight = 1027, kOk = 963, kRead = 973, kApply = 974, kStatus = 975 };

    std::vector<int> AppliedWithout()
    {
        Push(kApply);
        const Bytes mask = bench.device.ArrayData(225);
        std::vector<int> disabled;
        for (int code = 1; code <= 86; ++code) {
            if (!(mask.at(code / 8) >> code % 8 & 1))
                disabled.push_back(code);
        }
        return disabled;
    }

    // The new positioner's mask is all clear: after a read of it, one alarm switched on is all that Apply writes.
    void ExpectNothingOfTheLastPositioner()
    {
        EXPECT_FALSE(IsEnabled(kApply));
        Push(kRead);
        Click(bench[kLeft], PointOf(bench[kLeft], 0, 1));
        Push(kApply);
        EXPECT_EQ(bench.device.ArrayData(225), (Bytes{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
};

TEST_F(AlarmEnabling, ChangesOnlyTheBitsThatTheUserChanged)
{
    bench.device.SetArrayData(225, {0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});
    Show(kPage);
    ASSERT_THAT(RowsOf(bench[kLeft]), SizeIs(43));
    ASSERT_THAT(RowsOf(bench[kRight]), SizeIs(43));
    EXPECT_THAT(RowsOf(bench[kLeft]), IsSupersetOf({L"Deviation|on", L"Limit 1|off"}));

    Click(bench[kLeft], PointOf(bench[kLeft], 0, 0)); // on the name
    Click(bench[kRight], PointOf(bench[kRight], 42, 1));
    Click(bench[kLeft], PointOf(bench[kLeft], 8, 0));
    Press(VK_SPACE);
    Push(kApply);
    EXPECT_EQ(bench.device.ArrayData(225), (Bytes{0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
}

TEST_F(AlarmEnabling, OffersDefaultsAndRecommendationsForTheActuator)
{
    bench.device.SetArrayData(225, Bytes(11));
    bench.device.Set("ActuatorType", 0);
    Show(kPage);
    Click(bench[962]);
    Push(kApply);
    EXPECT_EQ(bench.device.ArrayData(225), (Bytes{0x00, 0xFD, 0xC7, 0x10, 0x80, 0x21, 0x1F, 0x40, 0xE0, 0xC0, 0x7D}));

    EXPECT_EQ(TextOf(bench[964]), L"rotating, double acting");
    EXPECT_FALSE(IsEnabled(kOk));
    Click(bench[799]);
    Click(bench[kOk]);
    EXPECT_THAT(AppliedWithout(), ElementsAre(50, 51, 52, 65, 67, 74));

    bench.ShowPage(2004);
    bench.device.Set("ActuatorType", 1);
    bench.device.Set("ActuatorFunction", 1);
    Show(kPage);
    EXPECT_EQ(TextOf(bench[964]), L"linear, single acting");
    EXPECT_FALSE(IsWindowVisible(bench[799]));
    Click(bench[kOk]);
    EXPECT_THAT(AppliedWithout(), ElementsAre(34, 59));
}

TEST_F(AlarmEnabling, WritesNoMaskThatItHasNotReadAndOutlivesFailures)
{
    bench.device.SetArrayData(225, Bytes(10));
    Show(kPage);
    EXPECT_EQ(TextOf(bench[kStatus]), kFailed);
    EXPECT_FALSE(IsEnabled(kApply));
    Click(bench[kLeft], PointOf(bench[kLeft], 0, 1));
    EXPECT_EQ(RowsOf(bench[kLeft]).front(), L"Deviation|off");

    bench.device.SetArrayData(225, Bytes(11));
    Push(kRead);
    Click(bench[1026]);
    bench.device.Set("WriteProtect", 1);
    EXPECT_THAT(AppliedWithout(), SizeIs(86));
    EXPECT_THAT(TextOf(bench[kStatus]), Not(IsEmpty()));

    bench.device.Set("WriteProtect", 0);
    EXPECT_THAT(AppliedWithout(), IsEmpty());
    EXPECT_EQ(TextOf(bench[kStatus]), L"");
}

// The frame may hand the page a new line to another positioner of the kind while the page shows the last one's mask.
TEST_F(AlarmEnabling, OnANewLineWritesNothingOfTheLastPositioner)
{
    bench.device.SetArrayData(225, {0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});
    Show(kPage);
    bench.dtm.Disconnect();
    bench.device.Set("DeviceId", 0x054321);
    bench.device.SetArrayData(225, Bytes(11));
    bench.dtm.Connect(bench.channel.Get());
    bench.Settle();
    ExpectNothingOfTheLastPositioner();
}

// The recommendations are those for the actuator of the positioner on the line, not of the last one.
TEST_F(AlarmEnabling, OnANewLineRecommendsForTheActuatorOfThePositionerThatAnswers)
{
    bench.device.Set("ActuatorType", 0);
    bench.device.Set("ActuatorFunction", 0);
    Show(kPage);
    ASSERT_EQ(TextOf(bench[964]), L"rotating, double acting");
    ConnectAnotherPositioner({{"ActuatorType", 1}, {"ActuatorFunction", 1}});
    EXPECT_FALSE(IsEnabled(kOk));

    Push(kRead);
    EXPECT_EQ(TextOf(bench[964]), L"linear, single acting");
    Click(bench[kOk]);
    EXPECT_THAT(AppliedWithout(), ElementsAre(34, 59));
}

// The answer to a read that is under way as the frame moves the DTM comes from the old address.
TEST_F(AlarmEnabling, AfterAMoveDuringItsReadWritesNothingOfTheLastPositioner)
{
    bench.device.SetArrayData(225, {0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); }, positioner::Array(225),
                        {.times = 1});
    Show(kPage);
    bench.device.Set("DeviceId", 0x054321);
    bench.device.SetArrayData(225, Bytes(11));
    bench.Settle();
    ExpectNothingOfTheLastPositioner();
}

// The actuator that a read under way as the frame moves the DTM brings is the last positioner's.
TEST_F(AlarmEnabling, AfterAMoveDuringTheReadOfTheActuatorRecommendsForTheOneThatAnswers)
{
    bench.device.Set("ActuatorType", 0);
    bench.device.Set("ActuatorFunction", 0);
    bench.ShowPage(kPage);
    positioner::Device& device = *bench.device.With([](positioner::Device& device) { return &device; });
    bench.device.Inject(
        [&](const auto& serve) {
            bench.dtm.MoveTo(L"9");
            const auto answer = serve();
            device.Set("DeviceId", 0x054321); // the next answer is the new positioner's
            device.Set("ActuatorType", 1);
            device.Set("ActuatorFunction", 1);
            return answer;
        },
        positioner::Group(ToNumber(Group::StartUp)), {.times = 1});
    bench.Advance(1s);
    bench.Settle();
    EXPECT_EQ(TextOf(bench[964]), L"");
    EXPECT_FALSE(IsEnabled(kOk));

    Push(kRead);
    EXPECT_EQ(TextOf(bench[964]), L"linear, single acting");
}

TEST_F(AlarmEnabling, ADroppedAnswerLeavesThePageAlive)
{
    Show(kPage);
    Click(bench[970]);
    bench.device.Inject(fault::LostAnswer(), positioner::Array(225));
    Push(kApply);
    EXPECT_THAT(TextOf(bench[kStatus]), AllOf(Not(IsEmpty()), Not(HasSubstr(L"Writing"))));
    EXPECT_TRUE(IsEnabled(kApply));
    bench.ShowPage(2004);
    EXPECT_EQ(bench.GetView().PageId(), 2004);
}

struct DiagnosticAlarm : AlarmPage {
    enum { kPage = 3001, kSelector = 712, kCategory = 713, kPriority = 714, kEnabled = 933 };
    enum { kRead = 503, kApply = 505, kStatus = 736 };

    HWND Value(int row) { return bench[714 + 2 * row]; }
    HWND Label(int row) { return bench[715 + 2 * row]; }

    void Read(std::wstring_view alarm)
    {
        bench.ShowPage(kPage);
        Choose(bench[kSelector], alarm);
        Push(kRead);
    }
};

TEST_F(DiagnosticAlarm, WritesTheChangesOfTheChosenAlarmOnly)
{
    bench.device.Set("Alarm22Category", 2);
    Read(L"High friction"); // "High friction percent" comes before it
    EXPECT_EQ(TextOf(bench[kSelector]), L"High friction");
    EXPECT_EQ(TextOf(bench[kCategory]), L"Check Function");
    EXPECT_EQ(TextOf(Label(1)), L"Max friction [bar]");
    EXPECT_EQ(TextOf(Value(1)), L"1.00");
    EXPECT_FALSE(IsWindowVisible(Value(5)));

    Choose(bench[kPriority], L"Urgent");
    Click(bench[kEnabled]);
    Type(Value(2), L"12.346");
    Type(Value(3), L"");
    Push(kApply);
    EXPECT_THAT(TakeChanges(), ElementsAre("MaxRelativeFriction"));
    EXPECT_EQ(bench.device.Get("MaxRelativeFriction"), 1235);
    EXPECT_EQ(bench.device.Get("Alarm22Category"), 2);
    EXPECT_EQ(bench.device.Get("Alarm22Priority"), 3);
    EXPECT_EQ(bench.device.Get("Alarm20Priority"), 1);
    EXPECT_EQ(bench.device.ArrayData(225)[2], 0xBF);
    EXPECT_EQ(TextOf(bench[kStatus]), L"Read Request Successfull");
    EXPECT_FALSE(IsEnabled(kApply));

    Read(L"High current");
    EXPECT_TRUE(Shows(bench.GetView().Page(), L"No symptoms to set."));
    Choose(bench[kSelector], L"Memory failure");
    EXPECT_FALSE(IsEnabled(kRead));
}

// The frame may hand the page a new line to another positioner of the kind while the page shows the last one's values.
TEST_F(DiagnosticAlarm, OnANewLineWritesNothingOfTheLastPositioner)
{
    bench.device.Set("Alarm22Category", 2);
    Read(L"High friction");
    ConnectAnotherPositioner({{"Alarm22Category", 1}});
    EXPECT_FALSE(IsEnabled(kApply));

    Push(kRead);
    EXPECT_TRUE(IsEnabled(kApply));
    EXPECT_NE(TextOf(bench[kCategory]), L"Check Function");
}

// The frame may move the DTM while the page reads: what the old address answers is the last positioner's.
TEST_F(DiagnosticAlarm, AfterAMoveDuringItsReadWritesNothingOfTheLastPositioner)
{
    bench.device.Set("Alarm22Category", 2);
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); },
                        positioner::Group(ToNumber(Group::AlarmClassification)), {.times = 1});
    Read(L"High friction");
    bench.device.Set("DeviceId", 0x054321);
    bench.device.Set("Alarm22Category", 1);
    EXPECT_FALSE(IsEnabled(kApply));

    Push(kRead);
    EXPECT_TRUE(IsEnabled(kApply));
    EXPECT_NE(TextOf(bench[kCategory]), L"Check Function");
}

// The frame may move the DTM while an Apply is under way: the category, priority and limits that the page still shows
// are the last positioner's, and must not go to the one that answers at the new address as though they were chosen.
TEST_F(DiagnosticAlarm, AfterAMoveDuringItsApplyWritesNothingOfTheLastPositioner)
{
    bench.device.Set("Alarm22Category", 2);
    Read(L"High friction");
    Type(Value(2), L"12.5");
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); },
                        positioner::Group(ToNumber(Group::FrictionLimits)), {.times = 1});
    Push(kApply);
    bench.device.Set("DeviceId", 0x054321);
    bench.device.Set("Alarm22Category", 1);
    EXPECT_FALSE(IsEnabled(kApply));

    Push(kRead);
    EXPECT_EQ(TextOf(bench[kCategory]), L"Maintenance Required");
    Push(kApply);
    EXPECT_EQ(bench.device.Get("Alarm22Category"), 1);
}

// The switch of the classification record is a byte: one that is neither 0 nor 1 shows as neither, and an Apply that
// leaves the box untouched sends it back as the positioner gave it.
TEST_F(DiagnosticAlarm, AnEnabledSwitchThatIsNeitherOnNorOffGoesBackAsItCame)
{
    bench.device.Set("Alarm22Category", 2);
    const auto enabledAsTwo = [](const std::function<positioner::Reply()>& serve) {
        positioner::Reply reply = serve();
        if (reply.data.at(0) == 6) // the answer to a read
            reply.data.back() = 2;
        return reply;
    };
    bench.device.Inject(enabledAsTwo, positioner::Group(14));
    Read(L"High friction");
    ASSERT_EQ(TextOf(bench[kCategory]), L"Check Function");
    EXPECT_TRUE(ShowsNeither(kEnabled));

    const auto enabledWritten = [&] {
        std::vector<int> written;
        for (const HartRequest& request : bench.channel->Requests()) {
            if (request.command == 250 && request.data.size() > 3 && request.data[0] == 3 && request.data[2] == 14)
                written.push_back(request.data.back());
        }
        bench.channel->TakeTraffic();
        return written;
    };
    enabledWritten();
    Choose(bench[kPriority], L"Urgent");
    Push(kApply);
    EXPECT_THAT(enabledWritten(), ElementsAre(2));

    Push(kRead);
    enabledWritten();
    Click(bench[kEnabled]); // a click from neither clears the box
    Click(bench[kEnabled]);
    Push(kApply);
    EXPECT_THAT(enabledWritten(), ElementsAre(1));
}

// The enabling page switches the diagnostic alarms too. What this page read on an earlier visit may no longer be the
// positioner's, and an Apply would write the switch back as it was then.
TEST_F(DiagnosticAlarm, OnALaterVisitWritesNothingThatItReadOnAnEarlierOne)
{
    Read(L"High friction");
    ASSERT_TRUE(IsChecked(kEnabled));
    Show(6666);
    Click(bench[1025], PointOf(bench[1025], 21, 1)); // the row of High friction
    Push(974);
    ASSERT_EQ(bench.device.ArrayData(225)[2], 0xBF);

    bench.ShowPage(kPage);
    EXPECT_FALSE(IsEnabled(kApply)); // which would switch it on again
    Push(kRead);
    EXPECT_FALSE(IsChecked(kEnabled));
    Choose(bench[kPriority], L"Urgent");
    Push(kApply);
    EXPECT_EQ(bench.device.ArrayData(225)[2], 0xBF);
    EXPECT_EQ(bench.device.Get("Alarm22Priority"), 3);
}

TEST_F(DiagnosticAlarm, RefusesACountWholeAndKeepsDigitsThatItDoesNotShow)
{
    bench.device.Set("PackingLifetimeLowWord", 65500);
    Read(L"Packing worn out");
    EXPECT_EQ(TextOf(Value(1)), L"1000000");

    Type(Value(1), L"131071"); // its low word is out of range
    bench.channel->TakeTraffic();
    Push(kApply);
    EXPECT_EQ(TextOf(bench[kStatus]), L"Invalid value entered");
    EXPECT_THAT(bench.channel->TakeTraffic(), IsEmpty());

    Type(Value(1), L"131073");
    Push(kApply);
    EXPECT_THAT(TakeChanges(), ElementsAre("MaxStrokesLowWord", "MaxStrokesHighWord"));
    EXPECT_EQ(bench.device.Get("MaxStrokesLowWord"), 1);
    EXPECT_EQ(bench.device.Get("MaxStrokesHighWord"), 2);
}

TEST_F(DiagnosticAlarm, AppliesOnlyWhatHasArrivedAndOutlivesFailures)
{
    bench.device.Inject(fault::ResponseCode(6), positioner::Group(22));
    Read(L"Low supply pressure");
    EXPECT_EQ(TextOf(bench[kStatus]), kFailed);
    EXPECT_FALSE(IsEnabled(kApply));

    bench.device.ClearFaults();
    bench.device.Inject(fault::Answer({6, 0, 14, 40, 1, 1, 1}), positioner::Group(14), {.after = 1, .times = 1});
    Push(kRead); // the answer is another alarm's
    EXPECT_FALSE(IsEnabled(kApply));

    Push(kRead);
    Type(Value(1), L"9");
    bench.device.Inject(fault::ResponseCode(6), positioner::Group(22));
    Push(kApply);
    EXPECT_THAT(TextOf(bench[kStatus]), Not(HasSubstr(L"Successfull")));

    bench.device.ClearFaults();
    Type(Value(1), L""); // the entry that failed must not go along
    Type(Value(2), L"6");
    Push(kApply);
    EXPECT_THAT(TakeChanges(), ElementsAre("MaxActuatorSupply"));
}

struct OutputAlarm : AlarmPage, WithParamInterface<Profile> {
    enum { kRead = 507, kDefault = 508, kStatus = 516 };

    OutputAlarm() : AlarmPage({.profile = GetParam()}) {}

    bool IsOptimized() const { return GetParam() == Profile::Current; }
    void Show() { AlarmPage::Show(IsOptimized() ? 6665 : 2002); }

    // After another positioner of the kind has come to answer, whose Limit1AlarmMax is 80: Apply waits for a read, and
    // then writes only the limit that was changed.
    void ExpectNothingOfTheLastPositioner()
    {
        bench.Settle();
        EXPECT_FALSE(IsEnabled(510));
        Push(kRead);
        TakeChanges();

        Enter(bench[588], L"7");
        Push(510);
        EXPECT_THAT(TakeChanges(), ElementsAre("Limit1AlarmMin"));
        EXPECT_EQ(bench.device.Get("Limit1AlarmMax"), 80);
    }
};

TEST_P(OutputAlarm, OneChangeAltersExactlyThatField)
{
    struct Case {
        int edit;
        const char* variable;
        double before; // with more digits than are shown
        int apply = 0; // one limit of each alarm is changed
    };
    constexpr Case kCases[] = {
        {587, "DeviationAlarmDistance", 7.25},
        {586, "DeviationAlarmTime", 30.75, 509},
        {588, "Limit1AlarmMin", -12.25, 510},
        {221, "Limit1AlarmMax", 91.25},
        {589, "Limit1AlarmHysteresis", 1.25},
        {222, "Limit2AlarmMin", 3.25},
        {215, "Limit2AlarmMax", 92.25, 511},
        {214, "Limit2AlarmHysteresis", 3.75},
        {217, "TemperatureAlarmMin", -20.25},
        {223, "TemperatureAlarmMax", 70.25},
        {218, "TemperatureAlarmHysteresis", 4.25, 512},
        {225, "CPlusAlarmMin", 11.25},
        {227, "CPlusAlarmMax", 88.25, 514},
        {226, "CPlusAlarmHysteresis", 5.25},
        {220, "DifferenceAlarmMax", 6.25, 515},
    };
    for (const Case& c : kCases)
        bench.device.Set(c.variable, c.before);
    bench.device.Set("AuxUnitCode", 57); // the C+ limits' unit: percent, as the page shows it
    Show();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.variable);
        EXPECT_NEAR(std::stod(TextOf(bench[c.edit])), c.before, 0.051);
        if (c.apply == 0)
            continue;
        const int entry = static_cast<int>(c.before) + 2;
        Enter(bench[c.edit], std::to_wstring(entry));
        Push(c.apply);
        EXPECT_THAT(TakeChanges(), ElementsAre(c.variable));
        EXPECT_EQ(bench.device.Get(c.variable), entry);
    }
}

// The frame may hand the page a new line to another positioner of the kind while the page shows the last one's values.
TEST_P(OutputAlarm, OnANewLineWritesNothingOfTheLastPositioner)
{
    Show();
    bench.dtm.Disconnect();
    bench.device.Set("DeviceId", 0x054321);
    bench.device.Set("Limit1AlarmMax", 80);
    bench.dtm.Connect(bench.channel.Get());
    ExpectNothingOfTheLastPositioner();
}

// Another positioner of the kind may answer at the address to which the frame moves this one.
TEST_P(OutputAlarm, AtAMovedAddressWritesNothingOfTheLastPositioner)
{
    Show();
    bench.device.Set("DeviceId", 0x054321);
    bench.device.Set("Limit1AlarmMax", 80);
    bench.dtm.MoveTo(L"9");
    ExpectNothingOfTheLastPositioner();
}

// The answer to a read that is under way as the frame moves the DTM comes from the old address, in part or whole.
TEST_P(OutputAlarm, AfterAMoveDuringItsReadWritesNothingOfTheLastPositioner)
{
    Show();
    bench.device.Inject([&](const auto& serve) { return bench.dtm.MoveTo(L"9"), serve(); }, positioner::kEverything,
                        {.times = 1});
    Click(bench[kRead]);
    bench.Settle();
    bench.device.Set("DeviceId", 0x054321);
    bench.device.Set("Limit1AlarmMax", 80);
    ExpectNothingOfTheLastPositioner();
}

// The frame may let go of the line while an Apply waits for the positioner's answer to its read-back: the values that
// the answer brings are the last positioner's, and Apply must wait for a read on the next line.
TEST_P(OutputAlarm, AnAnswerThatComesAfterTheLineEndsOffersNoApply)
{
    Show();
    const positioner::Subject readBack = positioner::Group(IsOptimized() ? 62 : 14);
    bench.device.Inject(fault::Delay(500ms), readBack, {.after = IsOptimized() ? 0 : 1, .times = 1});
    bench.channel->TakeTraffic();
    Click(bench[512]);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::string> traffic = bench.channel->Traffic();
            return std::ranges::any_of(traffic, [&](const std::string& request) {
                return request.starts_with("250 05") && request.ends_with(IsOptimized() ? "3E" : "0E");
            });
        },
        10s));
    bench.dtm.Disconnect();
    bench.Settle();
    EXPECT_FALSE(IsEnabled(512));
}

TEST_P(OutputAlarm, ShowsAndWritesSwitchesAndClassification)
{
    const auto settingsOf = [&](const std::string& alarm) {
        std::vector<double> settings;
        for (const char* field : {"On", "Output", "ValveAction", "Category", "Priority"})
            settings.push_back(bench.device.Get(alarm + "Alarm" + field));
        return settings;
    };
    bench.device.Set("TemperatureAlarmOn", 1);
    bench.device.Set("TemperatureAlarmValveAction", 3);
    bench.device.Set("TemperatureAlarmCategory", 1);
    bench.device.Set("TemperatureAlarmPriority", 2);
    Show();
    EXPECT_TRUE(IsChecked(1028));
    EXPECT_FALSE(IsChecked(1033));
    EXPECT_EQ(TextOf(bench[537]), L"Manual");
    EXPECT_EQ(TextOf(bench[1042]), L"Maintenance Required");
    EXPECT_EQ(TextOf(bench[1043]), L"High");
    EXPECT_EQ(TextOf(bench[822]), L"\u00B0C");

    Click(bench[1030]);
    Click(bench[1034]);
    Choose(bench[545], L"Go to Close");
    Choose(bench[479], L"Failure");
    Choose(bench[480], L"Low");
    Push(515);
    EXPECT_THAT(settingsOf("Difference"), ElementsAre(1, 1, 2, 3, 0));
    EXPECT_THAT(settingsOf("Temperature"), ElementsAre(1, 0, 3, 1, 2));

    Push(kDefault);
    Push(512);
    Push(509);
    EXPECT_THAT(settingsOf("Temperature"), ElementsAre(0, 0, 0, 1, 3));
    EXPECT_THAT(settingsOf("Deviation"), ElementsAre(0, 1, 0, 1, 1));
    EXPECT_THAT(settingsOf("Difference"), ElementsAre(1, 1, 2, 3, 0));
}

TEST_P(OutputAlarm, ATemperatureLimitAtTheEndOfItsRangeStaysInsideItAfterTheWrite)
{
    bench.device.Set("TemperatureUnit", 2);
    AlarmPage::Show(2062); // the units page tells the core and the pages of the unit
    Show();
    ASSERT_EQ(TextOf(bench[822]), L"K");
    Type(bench[217], L"233.15"); // -40 degrees Celsius, the lowest that is allowed
    Type(bench[223], L"235.15");
    Type(bench[218], L"0");
    Push(512);
    EXPECT_NEAR(bench.device.Get("TemperatureAlarmMin"), 233.15, 1e-4);
    EXPECT_NEAR(bench.device.Get("TemperatureAlarmMax"), 235.15, 1e-4);
    EXPECT_EQ(TextOf(bench[217]) + L" " + TextOf(bench[223]), L"233.2 235.2");
    EXPECT_TRUE(IsEnabled(512));

    Type(bench[217], L"233.1"); // the error names the limits that it holds to
    EXPECT_EQ(TextOf(bench[816]), L"Numeric value must be between 233.15 and 391.15");
    Type(bench[223], L"394");
    EXPECT_EQ(TextOf(bench[817]), L"Numeric value must be between 235.15 and 393.15");
}

// The units page may be left for this one before the positioner has answered its write: the unit shown beside the
// limits is the one that the positioner has, whether it took the new unit or refused it.
TEST_P(OutputAlarm, TheTemperatureUnitIsThePositionersWhenTheUnitsPageIsLeftDuringItsWrite)
{
    const struct {
        const wchar_t* chosen;
        positioner::Fault answer;
        double kept;
        const wchar_t* shown;
    } cases[] = {{L"K", fault::Delay(300ms), 2, L"K"},
                 {L"\u00B0F", fault::Delay(300ms, fault::ResponseCode(positioner::kAccessRestricted)), 2, L"K"}};
    for (const auto& [chosen, answer, kept, shown] : cases) {
        SCOPED_TRACE(chosen);
        AlarmPage::Show(2062);
        Choose(bench[493], chosen);
        bench.device.Inject(answer, positioner::Group(3), {.times = 1});
        Click(bench[500]);
        bench.GetView().SelectPage(IsOptimized() ? 6665 : 2002); // while the write is on its way
        bench.Advance(3s);
        ASSERT_EQ(bench.device.Get("TemperatureUnit"), kept);
        EXPECT_EQ(TextOf(bench[822]) + L" " + TextOf(bench[855]), std::wstring(shown) + L" " + shown);
    }
}

// The positioner refuses another temperature unit, and tells nothing of its own afterwards: the limits stay in its
// unit, with its ranges.
TEST_P(OutputAlarm, ATemperatureUnitThatThePositionerRefusedLeavesTheLimitsInItsOwn)
{
    Show();
    const std::wstring limits = TextOf(bench[217]) + L" " + TextOf(bench[223]);
    AlarmPage::Show(2062);
    Choose(bench[493], L"\u00B0F");
    bench.device.Inject(fault::ResponseCode(positioner::kAccessRestricted), positioner::Group(3), {.times = 1});
    bench.device.Inject(fault::Silence(), positioner::Group(3));
    Click(bench[500]);
    bench.Advance(3s);
    ASSERT_EQ(bench.device.Get("TemperatureUnit"), 0);

    bench.device.ClearFaults();
    Show();
    EXPECT_EQ(TextOf(bench[822]), L"\u00B0C");
    EXPECT_EQ(TextOf(bench[217]) + L" " + TextOf(bench[223]), limits);
    Type(bench[223], L"150"); // 150 degrees Fahrenheit would be allowed
    EXPECT_EQ(TextOf(bench[817]), L"Numeric value must be between -38.0 and 120.0");
    EXPECT_FALSE(IsEnabled(512));
}

// Shown with one decimal, a limit at the top of its range rounds past it; untouched, it is not what Apply writes.
TEST_P(OutputAlarm, AnUntouchedLimitAtTheEndOfItsRangeLetsApplyThrough)
{
    bench.device.Set("TemperatureUnit", 2);
    bench.device.Set("TemperatureAlarmMin", 391.15);
    bench.device.Set("TemperatureAlarmMax", 393.15);
    bench.device.Set("TemperatureAlarmHysteresis", 0);
    AlarmPage::Show(2062);
    Show();
    ASSERT_EQ(TextOf(bench[217]) + L" " + TextOf(bench[223]), L"391.2 393.2");
    EXPECT_EQ(TextOf(bench[816]) + TextOf(bench[817]), L"");
    ASSERT_TRUE(IsEnabled(512));

    Choose(bench[537], L"Go to Close");
    Push(512);
    EXPECT_EQ(bench.device.Get("TemperatureAlarmValveAction"), 2);
    EXPECT_NEAR(bench.device.Get("TemperatureAlarmMin"), 391.15, 1e-4);
    EXPECT_NEAR(bench.device.Get("TemperatureAlarmMax"), 393.15, 1e-4);

    bench.device.Set("TemperatureAlarmMax", 393.25); // beyond the range however it is rounded
    Push(kRead);
    EXPECT_EQ(TextOf(bench[817]), L"Numeric value must be between 235.15 and 393.15");
    EXPECT_FALSE(IsEnabled(512));
}

// The C+ limits are given in the aux unit, which this positioner holds in milliamperes and the DTM in percent: the
// write is refused. The page then shows the positioner's unit beside them, and offers no number that was typed beside
// the other one until it has read the limits again.
TEST_P(OutputAlarm, ALimitTypedBesideAUnitThatThePositionerDoesNotHaveIsNotOfferedUnderItsOwn)
{
    Show();
    ASSERT_THAT(TextsIn(bench.GetView().Page()), Not(Contains(L"mA")));
    const double before = bench.device.Get("CPlusAlarmMax");
    Enter(bench[227], L"50");
    Push(514);
    EXPECT_EQ(bench.device.Get("CPlusAlarmMax"), before);
    EXPECT_FALSE(IsEnabled(514));
    EXPECT_EQ(TextOf(bench[227]), L"");
    EXPECT_THAT(TextsIn(bench.GetView().Page()), Contains(L"mA"));

    Push(kRead);
    Enter(bench[227], L"16");
    Push(514);
    EXPECT_EQ(bench.device.Get("CPlusAlarmMax"), 16);
}

// The defaults of the C+ limits are meant in percent: beside the positioner's milliamperes the page offers none of
// them, and keeps what it has read. The limits that are in percent get theirs.
TEST_P(OutputAlarm, DefaultOffersNoLimitBesideAUnitThatItIsNotMeantIn)
{
    bench.device.Set("CPlusAlarmMin", 6);
    bench.device.Set("CPlusAlarmMax", 18);
    Show();
    Enter(bench[227], L"50");
    Push(514); // refused: the positioner has milliamperes
    Push(kRead);
    ASSERT_THAT(TextsIn(bench.GetView().Page()), Contains(L"mA"));
    ASSERT_EQ(TextOf(bench[225]) + L" " + TextOf(bench[227]), L"6.0 18.0");

    Push(kDefault);
    EXPECT_EQ(TextOf(bench[225]) + L" " + TextOf(bench[227]), L"6.0 18.0");
    EXPECT_EQ(TextOf(bench[226]) + L" " + TextOf(bench[221]) + L" " + TextOf(bench[220]), L"2.0 100.0 3.0");
}

TEST_P(OutputAlarm, AnInvalidEntryHoldsBackItsOwnAlarmOnly)
{
    Show();
    for (const wchar_t* entry : {L"", L"abc", L"-21", L"93.5"}) { // the high limit is 95
        Type(bench[588], entry);
        EXPECT_FALSE(IsEnabled(510)) << entry;
        EXPECT_TRUE(IsEnabled(511));
    }
    Type(bench[221], L"95.5");
    EXPECT_TRUE(IsEnabled(510));
    Type(bench[586], L"121");
    EXPECT_FALSE(IsEnabled(509));
}

TEST_P(OutputAlarm, OutlivesAFailedReadAndAFailedWrite)
{
    bench.device.Inject(fault::CommunicationStatus(), IsOptimized() ? positioner::Group(62) : positioner::Command(229));
    Show();
    EXPECT_THAT(TextOf(bench[kStatus]), AllOf(Not(IsEmpty()), Not(HasSubstr(L"Reading"))));
    EXPECT_TRUE(IsEnabled(511));
    EXPECT_FALSE(IsEnabled(512));

    bench.device.ClearFaults();
    Push(kRead);
    bench.device.Set("WriteProtect", 1);
    Type(bench[223], L"60");
    Push(512);
    EXPECT_THAT(TextOf(bench[kStatus]), AllOf(Not(IsEmpty()), Not(HasSubstr(L"Writing"))));

    bench.device.Set("WriteProtect", 0);
    Click(bench[512]);
    ASSERT_FALSE(bench.CloseView()); // either would cut the write short
    bench.GetView().SelectPage(2004);
    bench.Settle();
    EXPECT_EQ(bench.device.Get("TemperatureAlarmMax"), 60);
    EXPECT_EQ(TextOf(bench[kStatus]), L"");
    bench.ShowPage(2004);
    EXPECT_EQ(bench.GetView().PageId(), 2004);
    EXPECT_TRUE(bench.CloseView());
}

// The commands carry each switch as a byte of its own, where the groups carry it as one bit: a switch that is neither 0
// nor 1 can come only through them. It shows as neither, and goes back as the positioner gave it until the user clicks
// the box.
struct OutputAlarmByCommands : OutputAlarm {};

TEST_P(OutputAlarmByCommands, ASwitchThatIsNeitherOnNorOffGoesBackAsItCame)
{
    bench.device.Set("TemperatureAlarmOn", 2);
    bench.device.Set("TemperatureAlarmOutput", 2);
    Show();
    EXPECT_TRUE(ShowsNeither(1028));
    EXPECT_TRUE(ShowsNeither(1033));

    Choose(bench[537], L"Go to Close");
    Push(512);
    EXPECT_EQ(bench.device.Get("TemperatureAlarmValveAction"), 2);
    EXPECT_EQ(bench.device.Get("TemperatureAlarmOn"), 2);
    EXPECT_EQ(bench.device.Get("TemperatureAlarmOutput"), 2);
    ASSERT_TRUE(ShowsNeither(1028));

    Click(bench[1028]); // a click from neither clears the box
    Click(bench[1033]);
    Click(bench[1033]);
    Push(512);
    EXPECT_EQ(bench.device.Get("TemperatureAlarmOn"), 0);
    EXPECT_EQ(bench.device.Get("TemperatureAlarmOutput"), 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, OutputAlarm, Values(Profile::Current, Profile::Older),
                         [](const auto& info) { return info.param == Profile::Current ? "Groups" : "Commands"; });
INSTANTIATE_TEST_SUITE_P(Transports, OutputAlarmByCommands, Values(Profile::Older),
                         [](const auto&) { return "Commands"; });

struct AlarmObserver : AlarmPage {
    AlarmObserver() : AlarmPage({.userLevel = L"observer"}) {}
};

TEST_F(AlarmObserver, SeesTheSettingsAndChangesNone)
{
    Show(6665);
    EXPECT_EQ(TextOf(bench[221]), L"95.0");
    for (const int id : {221, 1029, 531, 510, 508})
        EXPECT_FALSE(IsEnabled(id)) << id;
    Show(6666);
    Click(bench[1025], PointOf(bench[1025], 0, 1));
    EXPECT_EQ(RowsOf(bench[1025]).front(), L"Deviation|on");
    EXPECT_FALSE(IsEnabled(974));
    Show(3001);
    EXPECT_FALSE(IsEnabled(712));
    Show(2004);
    EXPECT_FALSE(IsEnabled(264));
}

} // namespace
