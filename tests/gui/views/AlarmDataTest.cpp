/*
 * Pins down three things behind the alarm pages: the explanations of the alarm codes, the
 * conversion of diagnostic limits and the reading of the alarm information file. The first test
 * walks the whole range of codes, so that texts, limits and IsConfigurableAlarm cannot drift
 * apart. The second sends a table of entries through Parse and the accepted values back through
 * Format. The third reads real files from a temporary folder.
 */
#include "gui/views/alarms/AlarmInformation.h"
#include "gui/views/alarms/AlarmTextLines.h"
#include "gui/views/alarms/DiagnosticLimits.h"
#include "gui/views/common/AlarmNames.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using namespace testing;

TEST(AlarmData, EveryConfigurableAlarmIsExplainedAndItsLimitsFitThePage)
{
    AlarmTextLines text;
    for (int code = 1; code <= kLastAlarmCode; ++code) {
        // A fill tells how many texts it gave, or -1 as for code 0 below, so only a count above
        // zero means that the alarm is explained.
        EXPECT_EQ(text.FillDescription(code) > 0, IsConfigurableAlarm(code)) << code;
        EXPECT_EQ(text.FillRecommendation(code) > 0, IsConfigurableAlarm(code)) << code;
        EXPECT_LE(LimitsOfAlarm(code).size(), kMostDiagnosticLimits) << code;
    }
    EXPECT_EQ(text.FillDescription(48), 4); // the last one is empty
    EXPECT_EQ(text.FillDescription(0), -1);
    EXPECT_EQ(text.FillRecommendation(87), -1);
}

TEST(AlarmData, LimitsConvertBetweenEntriesAndThePositionersNumbers)
{
    using enum PressureUnit;
    // The cases hold references to these copies, which must therefore live as long as the table.
    const DiagnosticLimit hundredths = LimitsOfAlarm(9)[0];
    const DiagnosticLimit years = LimitsOfAlarm(9)[3];
    const DiagnosticLimit plain = LimitsOfAlarm(9)[5];
    const DiagnosticLimit count = LimitsOfAlarm(10)[0];
    const DiagnosticLimit pressure = LimitsOfAlarm(22)[0];
    // An empty value means that the entry must be refused. The counts agree with a limit of 65000
    // on each 16-bit half: 131073 is 2 * 65536 + 1 and passes, 65001 does not. Years are cut, not
    // rounded: 0.4100001 gives 64648815.768 and so 64648815, yet 0.41 must not lose one to the
    // floating-point error.
    const struct {
        const DiagnosticLimit& limit;
        PressureUnit unit;
        const wchar_t* entry;
        std::optional<std::uint32_t> value;
        const wchar_t* shown = nullptr;
    } cases[] = {
        {hundredths, Bar, L"12.346", 1235, L"12.35"},
        {hundredths, Bar, L"0.004", 0, L"0.00"},
        {hundredths, Bar, L"0.145", 15, L"0.15"}, // 0.145 times 100 is 14.499999999999998
        {hundredths, Bar, L"1.005e1", 1005, L"10.05"},
        {hundredths, Bar, L"650.01", {}},
        {hundredths, Bar, L"700", {}},
        {hundredths, Bar, L"-1", {}},
        {hundredths, Bar, L"1x", {}},
        {years, Bar, L"1", 2406 * 65536 + 384, L"1.00"},
        {years, Bar, L"0.41", 64648800, L"0.41"}, // 0.41 times 157680000 is 64648799.99999999
        {years, Bar, L"0.4100001", 64648815, L"0.41"},
        {years, Bar, L"28", {}},
        {plain, Bar, L"65000", 65000, L"65000"},
        {plain, Bar, L"1.5", {}},
        {count, Bar, L"131073", 131073, L"131073"},
        {count, Bar, L"65001", {}},
        {count, Bar, L"4294901760", {}},
        {count, Bar, L"4294967296", {}},
        {pressure, Psi, L"101.5", 700, L"101.5"},
        {pressure, Kilopascal, L"700.9", 700, L"700"},
        {pressure, PressureUnit{3}, L"7", 700, L"7.00"},
        {pressure, Bar, L"1.005", 101, L"1.01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.limit.Parse(c.entry, c.unit), c.value) << c.entry;
        // Refused entries have a null text, which must not reach the comparison.
        if (c.value) {
            EXPECT_EQ(c.limit.Format(*c.value, c.unit), c.shown);
        }
    }
    EXPECT_EQ(pressure.Label(Psi), L"Max friction [psi]");
    EXPECT_EQ(pressure.Label(PressureUnit{3}), L"Max friction [bar]");
}

TEST(AlarmData, TheInformationFileGivesWhatIsReadableInIt)
{
    const TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "AlarmInformation.xml";
    EXPECT_THAT(CAlarmInformation(file).GetEntries(), IsEmpty());

    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // read.
    std::ofstream(file) << R"(<Data><AlarmInformation>
        <Alarm id="12" shortDescription="a" faultDescription="b" consequences="c"/>
        <Alarm id="-1"/><Group><Alarm id="3"/></Group><Alarm id="7"/>
    </AlarmInformation></Data>)";
    // Id -1 and the alarm nested in Group are left out, and absent attributes become empty texts.
    EXPECT_THAT(CAlarmInformation(file).GetEntries(),
                ElementsAre(FieldsAre(12u, L"a", L"b", L"c"), FieldsAre(7u, L"", L"", L"")));
}

} // namespace
