/*
 * Drives the settings page 2063 and the tuning page 2061 through their controls, then checks what
 * reached the positioner in two ways: by its parameters, and by the group writes on the channel.
 * Both records are emptied when they are taken, so a test takes them once before the step it
 * examines, and what it takes afterwards belongs to that step alone. The last test builds its own
 * bench for an observer and walks through the pages in a single session.
 */
#include "tests/system/pages/calibration/CalibrationBench.h"

using namespace std::chrono_literals;
using namespace positioner;
using namespace testing;

namespace {

class CalibrationForms : public Test, public CalibrationBench {
protected:
    void Open(int page)
    {
        ShowPage(page);
        Advance(1s, 1s);
        // Drops what opening the page has recorded, so that the next TakeChanges tells only of the
        // test's own input.
        device.TakeChanges();
    }
};

TEST_F(CalibrationForms, SettingsChangeOnlyWhatWasEntered)
{
    enum Id { kFunction = 728, kType = 731, kStroke = 732, kDefault = 735, kApply = 736, kUnit = 737 };
    Open(2063);
    frame::Type((*this)[kStroke], L"12.3");
    Click(kApply);
    EXPECT_THAT(device.TakeChanges(), ElementsAre("StrokeLength"));
    // Tenths of a millimetre: 12.3 mm is stored as 123.
    EXPECT_EQ(device.Get("StrokeLength"), 123);

    frame::Choose((*this)[kUnit], L"inch");
    // Another unit leaves the typed text as it is, unconverted, and Apply stays unusable until a
    // new length is entered.
    EXPECT_EQ(Text(kStroke), L"12.3");
    EXPECT_THAT(Usable({kApply}), IsEmpty());
    frame::Type((*this)[kStroke], L"2.0");
    Click(kApply);
    EXPECT_EQ(Text(kStroke), L"2.0");
    // 2.0 inches are 50.8 mm, hence 508 tenths.
    EXPECT_EQ(device.Get("StrokeLength"), 508);

    device.TakeChanges();
    frame::Choose((*this)[kType], L"Rotating");
    EXPECT_THAT(Usable({kStroke, kUnit}), IsEmpty());
    Click(kApply);
    EXPECT_THAT(device.TakeChanges(), ElementsAre("ActuatorType"));

    channel->TakeTraffic();
    Click(kDefault);
    Click(kApply);
    // TakeGroupWrites cuts the command and the two characters after it, so the text starts with
    // the group id, 04. One element means that the defaults go out in a single write.
    EXPECT_THAT(TakeGroupWrites(), ElementsAre("0401010000FA0000"));
}

// The positioner counts tenths of a millimetre, from 5.0 to 157.0 mm, and gets the count nearest to what was typed.
// The page lets 6.2 inches through, for it shows 157.0 mm so, but the core refuses 157.5 mm before anything is sent.
TEST_F(CalibrationForms, TheStrokeLengthInInchesKeepsToWhatThePositionerTakes)
{
    enum Id { kStroke = 732, kApply = 736, kStatus = 758, kUnit = 737 };
    Open(2063);
    frame::Choose((*this)[kUnit], L"inch");
    // In tenths of a millimetre, 0.2 inches are 50.8, rounded up to 51, and 6.1 are 1549.4,
    // rounded down to 1549. 0.1 inches, 2.54 mm, fall below the lower limit.
    const struct {
        const wchar_t* typed;
        int stored; // 0 for refused
    } cases[] = {{L"0.2", 51}, {L"6.1", 1549}, {L"0.1", 0}, {L"6.2", 0}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(testing::PrintToString(typed));
        device.TakeChanges();
        frame::Type((*this)[kStroke], typed);
        // A refused length may be stopped by an unusable Apply or only after the click; in both
        // cases nothing may change in the positioner.
        if (stored != 0 || !Usable({kApply}).empty())
            Click(kApply);
        if (stored == 0) {
            EXPECT_THAT(device.TakeChanges(), IsEmpty());
            continue;
        }
        EXPECT_THAT(device.TakeChanges(), Contains("StrokeLength"));
        EXPECT_EQ(device.Get("StrokeLength"), stored);
    }
    // Tells of the last case, 6.2 inches, so the order of the cases matters here.
    EXPECT_THAT(Text(kStatus), HasSubstr(L"outside the permitted range"));
}

TEST_F(CalibrationForms, TheActuatorsFunctionDecidesOnTheCMinusSensor)
{
    constexpr int kCMinusSensor = 798;
    device.Set("ActuatorType", 0);
    for (const std::wstring_view function : {L"Single acting", L"Double acting"}) {
        Open(2063);
        frame::Choose((*this)[728], function);
        Click(736);
        ShowPage(2010);
        EXPECT_EQ(IsWindowEnabled((*this)[kCMinusSensor]) != FALSE, function == L"Double acting");
    }
}

TEST_F(CalibrationForms, TuningChangesOnlyWhatWasEnteredAndOutlivesAFailedRead)
{
    enum Id { kGainG = 501, kClosing = 689, kOpening = 690, kRead = 697, kApply = 698, kDefault = 710, kStatus = 760 };
    device.Set("PidP", 7.125);
    // Must come before Open, so that the page's first read already fails and leaves only Read
    // usable.
    device.Inject(fault::CommunicationStatus(), Group(41));
    Open(2061);
    EXPECT_EQ(Text(kStatus), kNoAnswer);
    EXPECT_THAT(Usable({kRead, kDefault, kApply}), ElementsAre(kRead));
    device.ClearFaults();
    // This click doesn't settle, so the second one comes while the first read may still be under
    // way.
    frame::Click((*this)[kRead]);
    Click(kRead);

    frame::Type((*this)[kOpening], L"601");
    EXPECT_THAT(Usable({kApply}), IsEmpty());
    frame::Type((*this)[kOpening], L"12.5");
    Click(kApply);
    EXPECT_THAT(device.TakeChanges(), ElementsAre("OpeningTime"));
    EXPECT_EQ(device.Get("OpeningTime"), 12.5);

    Click(kGainG);
    Click(kApply);
    EXPECT_THAT(device.TakeChanges(), ElementsAre("MinPulse1Up"));
    // The stored value is 1500 plus the gain's place counted from A as 0: G gives 1506, and C
    // gives 1502 in the next test.
    EXPECT_EQ(device.Get("MinPulse1Up"), 1506);

    Click(kDefault);
    Click(kApply);
    EXPECT_EQ(device.Get("OpeningTime"), 0);
    EXPECT_EQ(device.Get("MinPulse1Up"), 1503);
}

// A gain that is chosen is written at the next Apply, so the focus alone must not choose one: neither an arrow key that
// passes over it nor, on Windows, the focus that Tab gives the first while none is chosen. Space chooses.
TEST_F(CalibrationForms, TheFocusChoosesNoGain)
{
    enum Id { kGainA = 884, kGainB = 799, kGainC = 885, kApply = 698 };
    const auto checked = [&](int id) { return SendMessageW((*this)[id], BM_GETCHECK, 0, 0) == BST_CHECKED; };
    Open(2061);
    // A gain already chosen would make the checks below meaningless.
    ASSERT_FALSE(checked(kGainA)) << "the positioner's pulse length is no gain level";
    SetFocus((*this)[kGainA]);
    frame::Press(VK_RIGHT);
    frame::Press(VK_RIGHT);
    EXPECT_EQ(GetFocus(), (*this)[kGainC]);
    EXPECT_FALSE(checked(kGainA) || checked(kGainB) || checked(kGainC));

    frame::Press(VK_SPACE);
    Click(kApply);
    EXPECT_THAT(device.TakeChanges(), ElementsAre("MinPulse1Up"));
    EXPECT_EQ(device.Get("MinPulse1Up"), 1502);
}

// The frame may hand the page a new line to another positioner of the kind while the page shows the last one's values.
TEST_F(CalibrationForms, TuningOnANewLineWritesNothingOfTheLastPositioner)
{
    enum Id { kOpening = 690, kApply = 698 };
    Open(2061);
    dtm.Disconnect();
    device.Set("DeviceId", 0x054321);
    // These two now differ from what the page read on the old line; an Apply that sent the old
    // values along would overwrite them.
    device.Set("DeadBand", 1.5);
    device.Set("MinPulse2Down", 2500);
    dtm.Connect(channel.Get());
    Settle();
    device.TakeChanges();

    frame::Type((*this)[kOpening], L"12.5");
    Click(kApply);
    EXPECT_THAT(device.TakeChanges(), ElementsAre("OpeningTime"));
    EXPECT_EQ(device.Get("DeadBand"), 1.5);
    EXPECT_EQ(device.Get("MinPulse2Down"), 2500);
}

TEST(CalibrationPages, AnObserverCanStartNothingAndWritesNothing)
{
    const std::pair<int, std::vector<int>> pages[] = {
        {2008, {496, 497, 466, 337, 342, 467}}, {2063, {728, 732, 735, 736}},
        {2010, {799, 816, 796, 797, 498}},      {2009, {794, 795, 208, 502, 503}},
        {2011, {783, 784, 785, 786, 787, 790}}, {2061, {689, 884, 710, 698}},
    };
    CalibrationBench bench({.userLevel = L"observer"});
    bench.Start();
    // Writes made during the start don't count against the pages.
    bench.channel->TakeTraffic();
    for (const auto& [page, inputs] : pages) {
        bench.ShowPage(page);
        bench.Advance(2s, 1s);
        EXPECT_THAT(bench.Usable(inputs), IsEmpty()) << page;
    }
    // Asked once after the loop, so a write from any of the six pages fails it, while reads pass.
    // Page 2011, for one, writes as soon as it is shown to a user who may operate it.
    EXPECT_THAT(bench.TakeGroupWrites(), IsEmpty());
}

} // namespace
