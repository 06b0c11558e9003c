/*
 * Sends commands to a simulated positioner and compares its answers, written as hexadecimal, with
 * the values it stores. The fixture gives each test a new device, so state builds up only within a
 * test, where writes, faults and steps of time act in the order of the lines. Time is moved on
 * with Advance, so that seconds of valve travel need no waiting.
 */
#include "tools/positioner/Positioner.h"

#include "tools/positioner/behaviours/Valve.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using namespace positioner;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class PositionerTest : public testing::Test {
protected:
    // The answer's data in hexadecimal, or what came in its place
    static std::string Ask(Positioner& device, std::uint8_t command, std::string request = {})
    {
        // Spaces only group the digits for the reader and must go before the digits are taken in
        // pairs: "05 07 29" becomes the bytes 5, 7 and 41.
        std::erase(request, ' ');
        Bytes bytes;
        for (std::size_t i = 0; i < request.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(request.substr(i, 2), nullptr, 16)));

        const Reply reply = device.Exchange(command, bytes);
        // Silence is told apart first, because an answer with status 0 and no data gives an empty
        // string.
        if (reply.kind == Reply::Kind::Silence)
            return "silence";
        // A status other than 0 hides any data that came with it, so a test sees either the code
        // or the data.
        if (reply.status != 0)
            return "code " + std::to_string(reply.status);
        std::string text;
        for (const std::uint8_t byte : reply.data)
            text += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 0xF]};
        return text;
    }

    std::string Ask(std::uint8_t command, std::string request = {}) { return Ask(m_device, command, request); }

    Positioner m_device;
};

TEST_F(PositionerTest, IdentifiesItselfAlsoByItsOwnTagOnly)
{
    EXPECT_EQ(Ask(0), "FE9BD30505010E1000012345");
    m_device.SetText("Tag", "ABCD");
    // The tag travels in six bits a character: A, B, C, D are 1, 2, 3, 4, which pack into 04 20
    // C4, and 82 08 20 holds four spaces. C5 in the next request turns the D into an E, so the
    // device stays silent.
    EXPECT_EQ(Ask(11, "0420C4 820820"), Ask(0));
    EXPECT_EQ(Ask(11, "0420C5 820820"), "silence");
}

TEST_F(PositionerTest, OneStoreStandsBehindCommandsAndGroups)
{
    EXPECT_EQ(Ask(168, "41200000 3F800000 40000000"), "412000003F80000040000000");
    // Group 41 (0x29) returns the three numbers that command 168 wrote: 10, 1 and 2. In command
    // 250 the answer's first byte is the request's plus one, here 05 and 06, and the sequence and
    // the group are repeated after it.
    EXPECT_THAT(Ask(250, "05 07 29"), StartsWith("060729412000003F80000040000000"));
    EXPECT_EQ(Ask(186, "01 42B40000"), "0142B40000");
    EXPECT_EQ(Ask(187, "00"), "003F000000");
    EXPECT_EQ(Ask(250, "03 00 0E 09 FF 02 01"), "04000E01");
    EXPECT_EQ(Ask(203, "43FA0000 01"), "43FA000001");

    // The byte FF written through group 14 reads back as a signed number.
    EXPECT_EQ(m_device.Get("AlarmCategory"), -1);
    EXPECT_THAT(m_device.TakeChanges(), ElementsAre("PidP", "PidD", "CutOffHigh", "AlarmCode", "AlarmCategory",
                                                    "AlarmPriority", "CMinusCalibrationUpper"));
    // Taking the changes empties the list, so a second call finds nothing.
    EXPECT_THAT(m_device.TakeChanges(), IsEmpty());
}

TEST_F(PositionerTest, ARefusedWriteChangesNothing)
{
    // The third number is missing and the second is cut short. The whole request is refused, so
    // the complete first number, 10, isn't stored either and PidP stays 5.
    EXPECT_EQ(Ask(168, "41200000 3F80"), "code 5");
    EXPECT_EQ(Ask(186, "02 42B40000"), "code 2");
    EXPECT_EQ(Ask(35, "07 41200000 00000000"), "code 12");
    EXPECT_EQ(Ask(99), "code 64");
    m_device.Set("WriteProtect", 1);
    // The same request succeeds in the test above; only the write protection makes the difference.
    EXPECT_EQ(Ask(168, "41200000 3F800000 40000000"), "code 7");
    EXPECT_EQ(Ask(250, "09 00 E1 0001 00"), "code 7");

    EXPECT_EQ(m_device.Get("PidP"), 5);
    EXPECT_EQ(m_device.Get("UpperRangeValue"), 100);
    EXPECT_EQ(m_device.ArrayData(225), Bytes(11, 0xFF));
    EXPECT_THAT(m_device.TakeChanges(), IsEmpty());
    EXPECT_EQ(Ask(155, "00"), "00");
}

TEST_F(PositionerTest, TheValveFollowsTheSetpointOfItsModeWithALag)
{
    // Each call moves the device's clock on, so the times add up from one expectation to the next.
    const auto positionAfter = [&](Milliseconds time) {
        m_device.Advance(time);
        return m_device.Get("PositionPercent");
    };
    // 42DC0000 is 110.0. The setpoint has no effect until command 140 changes the mode, and then
    // the valve stops at 100.
    Ask(142, "42DC0000");
    EXPECT_NEAR(positionAfter(5s), 49.8, 0.01) << "the loop still gives the setpoint";
    Ask(140, "02");
    // From 49.8 towards 110 the valve has gone 37.9 of 60.2, about 63 %, which is what a
    // first-order lag covers in one time constant.
    EXPECT_NEAR(positionAfter(400ms), 87.7, 0.1);
    EXPECT_EQ(positionAfter(5s), 100);
    EXPECT_EQ(m_device.Get("CPlusKpa") - m_device.Get("CMinusKpa"), 60);

    Ask(150, "F1");
    Ask(142, "00000000");
    EXPECT_EQ(positionAfter(5s), 100) << "out of service";
    // With reaches the device directly, so the valve can be driven while the setpoint of command
    // 142 is ignored.
    m_device.With([](Device& device) { DriveValve(device, 25); });
    EXPECT_NEAR(positionAfter(5s), 25.2, 0.01);

    Ask(138, "01");
    // No time is advanced after command 138: the pressures change at once, unlike the position.
    EXPECT_EQ(m_device.Get("CPlusKpa"), 120);
    EXPECT_EQ(m_device.Get("CMinusKpa"), 0);
    Ask(250, "03 00 31 00 01");
    EXPECT_THAT(Ask(250, "05 00 3B"), StartsWith("06003B29")) << "failure mode, pressure board, host's setpoint";
}

TEST_F(PositionerTest, ReadingsFollowTheValveAndTheUnits)
{
    m_device.Set("PositionPercent", 40);
    m_device.Set("ServiceMode", 241);
    EXPECT_EQ(Ask(53, "00 31"), "0031"); // millimetres
    EXPECT_EQ(Ask(53, "03 0C"), "030C"); // kPa

    // 41A00000 is 20.0, so 40 % of the travel is 20 mm. The setpoint of 50 % is then 25 mm, which
    // gives the deviation of 5.0 mm below. That answer holds scaled integers: 1388 is 5000 for
    // 50.00 %, and 00C8 is 200 for 20.0 mm.
    EXPECT_EQ(Ask(1), "3141A00000");
    // Status bits, setpoint 50.00 %, position 20.0 mm, deviation 5.0 mm, 23.50 degrees, supply 550.0 kPa
    EXPECT_THAT(Ask(250, "05 00 3B"), StartsWith("06003B08138800C80032092E157C"));
    EXPECT_EQ(m_device.Get("UnitBits"), 0b10'010'001);
}

TEST_F(PositionerTest, EveryGroupFitsAFrameAndTheOlderProfileLacksTheOptimizedOnes)
{
    Positioner older(Profile::Older);
    int answered = 0;
    for (std::uint8_t group = 0; group < 70; ++group) {
        const Bytes request{5, 0, group};
        const Reply reply = m_device.Exchange(250, request);
        answered += reply.status == 0;
        EXPECT_LE(reply.data.size(), 28u);
        // Below group 52 both profiles must give the same status, refusals included. The group is
        // printed as an int because a uint8_t would come out as a character.
        EXPECT_EQ(older.Exchange(250, request).status, group >= 52 ? 2 : reply.status) << int{group};
    }
    EXPECT_EQ(answered, 55);
}

TEST_F(PositionerTest, AlarmsComeFiveAFrameAndStayUntilTheirEndIsConfirmed)
{
    for (std::uint8_t code = 1; code <= 6; ++code)
        m_device.RaiseAlarm(code, 2, 3);
    // After the sequence and the count of six come the newest five alarms, five bytes each, and a
    // closing byte: 2 + 25 + 1 = 28 bytes, the most that a group's answer may have too. Alarm 1
    // has to wait for another request.
    EXPECT_EQ(Ask(249, "00 FF 000000"), "0006"
                                        "0602020300"
                                        "0502020300"
                                        "0402020300"
                                        "0302020300"
                                        "0202020300"
                                        "AA");
    EXPECT_EQ(Ask(249, "01 01 020000"), "010103");
    // Confirming alarm 1 changed its state from 02 to 03 but didn't remove it: the count is still
    // six.
    EXPECT_EQ(Ask(249, "02 FF 000000"), "02060103020300AD");

    m_device.ClearAlarm(6);
    // A cleared alarm stays in the list with state 01. It goes once the host confirms that end,
    // after which the count is five.
    EXPECT_THAT(Ask(249, "03 FF 000000"), StartsWith("03060601"));
    EXPECT_EQ(Ask(249, "04 06 010000"), "040604");
    EXPECT_THAT(Ask(249, "05 FE 000000"), StartsWith("05050502"));
}

TEST_F(PositionerTest, ArraysRestartAtSequenceZeroAndRepeatARepeatedSequence)
{
    const std::string first(46, '1');
    // 0019 announces 25 bytes in all: 23 here and two under sequence 1. With the five bytes before
    // them, the 23 fill 28 bytes.
    EXPECT_EQ(Ask(250, "09 00 D4 0019" + first), "0A00D401");
    EXPECT_EQ(m_device.ArrayData(212).size(), 32u);
    Ask(250, "09 01 D4 0019 2222");
    // A write that repeats sequence 1 replaces the two bytes of the one before instead of going on
    // behind them.
    Ask(250, "09 01 D4 0019 3333");

    EXPECT_EQ(Ask(250, "07 00 D4"), "0800D40019" + first);
    EXPECT_EQ(Ask(250, "07 01 D4"), "0801D400193333");
    EXPECT_EQ(Ask(250, "07 01 D4"), "0801D400193333");
    EXPECT_EQ(Ask(250, "07 00 D4"), "0800D40019" + first);
    EXPECT_EQ(Ask(250, "07 00 D1"), "code 2");
}

TEST_F(PositionerTest, AFaultStrikesOnlyItsSubjectAndAsOftenAsAsked)
{
    // The first request for group 33 (0x21) passes and the next two are silenced. The request for
    // group 47 in between neither suffers from the fault nor uses it up.
    m_device.Inject(fault::Silence(), Group(33), {.after = 1, .times = 2});
    m_device.Inject(fault::LostAnswer(), Command(150));
    EXPECT_EQ(Ask(250, "05 00 21"), "06002100");
    EXPECT_EQ(Ask(250, "05 00 2F"), "06002F01");
    EXPECT_EQ(Ask(250, "05 00 21"), "silence");
    EXPECT_EQ(Ask(250, "05 00 21"), "silence");
    EXPECT_EQ(Ask(250, "05 00 21"), "06002100");
    EXPECT_EQ(Ask(150, "F1"), "silence");
    // With a lost answer the command is still carried out; only its reply goes missing.
    EXPECT_EQ(m_device.Get("ServiceMode"), 241);

    m_device.ClearFaults();
    m_device.Inject(fault::ShortAnswer(), Command(250));
    EXPECT_EQ(Ask(250, "05 00 21"), "060021");
    EXPECT_EQ(Ask(150, "F0"), "F0");
}

// Each master learns of the restart from the first answer that reaches it.
TEST_F(PositionerTest, ARestartLosesTheRunningStepAndTellsEachMasterOnce)
{
    const auto coldStarts = [&](Master master) {
        std::string told;
        for (int i = 0; i < 2; ++i)
            told += (m_device.Exchange(0, {}, master).deviceStatus & kColdStart) != 0 ? "1" : "0";
        return told;
    };

    m_device.Set("ServiceMode", 241);
    EXPECT_EQ(Ask(250, "03 00 1E 01"), "04001E01");
    m_device.Advance(1s);
    EXPECT_EQ(Ask(250, "05 00 21"), "06002101");
    EXPECT_EQ(coldStarts(Master::Primary), "00");

    // Swallows the first exchange after the restart, to show that an answer which never arrives
    // doesn't use up the notice.
    m_device.Inject(fault::Silence(), kEverything, {.times = 1});
    m_device.Restart();
    EXPECT_EQ(Ask(250, "05 00 21"), "silence");
    EXPECT_EQ(coldStarts(Master::Primary), "10");
    EXPECT_EQ(coldStarts(Master::Secondary), "10");
    m_device.Advance(20s);
    EXPECT_EQ(Ask(250, "05 00 21"), "06002100");
    EXPECT_EQ(m_device.Get("Driven"), 0);
}

// Every master hears of a change of the configuration, whoever made it, in each answer from then on: none resets it.
TEST_F(PositionerTest, TellsEveryMasterOfAChangeOfItsConfiguration)
{
    const auto told = [&](Master master) {
        return (m_device.Exchange(13, {}, master).deviceStatus & kConfigurationChanged) != 0;
    };
    const auto toldBoth = [&] {
        return std::to_string(told(Master::Primary)) + std::to_string(told(Master::Secondary));
    };

    EXPECT_EQ(Ask(53, "05 27"), "0527"); // as it was: the aux unit is milliamperes
    EXPECT_EQ(toldBoth(), "00");

    // The answer to the write carries the flag already, and no other status bit.
    EXPECT_EQ(m_device.Exchange(53, Bytes{5, 57}, Master::Secondary).deviceStatus, kConfigurationChanged);
    EXPECT_EQ(toldBoth(), "11");
    EXPECT_EQ(toldBoth(), "11");

    // The flag stays set on the first device, so a change at the display needs a new one to be
    // seen.
    Positioner other;
    other.SetAtTheDisplay("AuxUnitCode", 57);
    EXPECT_NE(other.Exchange(13, {}).deviceStatus & kConfigurationChanged, 0);
}

TEST_F(PositionerTest, TheCalendarGoesOnFromWhereTheHostSetIt)
{
    // Year, month, day, hour and minute are 24, 12, 31, 23 and 59, so the next minute carries
    // through each field.
    Ask(250, "03 00 1D 18 0C 1F 17 3B");
    // 50 ms short of a minute nothing has changed yet; the next 50 ms complete it, as the seconds
    // start from zero when the host sets the calendar.
    m_device.Advance(59950ms);
    EXPECT_EQ(Ask(250, "05 00 1D"), "06001D180C1F173B");
    m_device.Advance(50ms);
    EXPECT_EQ(Ask(250, "05 00 1D"), "06001D1901010000");
}

} // namespace
