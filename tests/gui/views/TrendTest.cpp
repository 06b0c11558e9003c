/*
 * Follows trend data from raw bytes to a text file and back. Byte pairs are decoded into numbers,
 * a trend of four series is written as a table with tabs, and the table is read back over an
 * earlier trend. The reader also returns an axis, as a minimum and a span, and whether the file
 * was complete.
 */
#include "gui/views/diagnostics/history/TrendFile.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

using namespace testing;

// Ends in a carriage return alone, as std::getline leaves a line of the written file.
const std::string kHeader = "Hours trend(X)\tHours trend(Y)\tDays trend(X)\tDays trend(Y)\tMonths trend(X)\t"
                            "Months trend(Y)\tYears trend(X)\tYears trend(Y)\r";

// No two values are the same.
Trend Counting()
{
    // The series hold 24, 31, 12 and 5 values, so they start at 0.5, 24.5, 55.5 and 67.5 and end
    // at 71.5.
    Trend trend = ZeroTrend();
    float next = 0.5;
    for (std::vector<float>& values : trend)
        std::ranges::generate(values, [&] { return next++; });
    return trend;
}

TEST(TrendTest, PercentagesAreSignedHundredthsAndTheOthersUnsigned)
{
    // The high byte comes first: 0x8000 is -32768 hundredths, or -327.68, when signed, and 32768
    // when unsigned.
    Bytes data{0x7F, 0xFF, 0x80, 0x00, 0xFF, 0xFF};
    data.resize(24);
    const auto firstThree = [&](const TrendVariable& variable) {
        std::vector<float> values = DecodeTrend(data, variable, kTrendPeriods[2]).value();
        values.resize(3);
        return values;
    };
    EXPECT_THAT(firstThree(kTrendVariables[1]), ElementsAre(327.67F, -327.68F, -0.01F));
    EXPECT_THAT(firstThree(kTrendVariables[3]), ElementsAre(32767, 32768, 65535));
}

TEST(TrendTest, TheAxisWidensAtTheEndsThatTheValuesPass)
{
    // The second number is a span: -10 with 120 ends at 110, so the value 110 widens nothing.
    // 112.4 passes it, and 112.4 + 5 is cut to 117, a span of 127.
    const std::pair<std::vector<float>, TrendAxis> cases[] = {
        {{-10, 110}, {-10, 120}}, {{112.4F}, {-10, 127}}, {{-12.3F}, {-17, 137}}, {{-50, 112.4F}, {-55, 182}}};
    for (const auto& [values, expected] : cases) {
        TrendAxis axis{-10, 120};
        axis.Widen(values, 5);
        EXPECT_THAT(axis, FieldsAre(expected.minimum, expected.span));
    }
}

TEST(TrendFileTest, HasTheseLines)
{
    Trend trend = Counting();
    trend[0][0] = -327.68F;
    trend[3][0] = 65535;
    std::vector<std::string> lines;
    std::istringstream text(WriteTrendFile("Friction Trend [kPa]", trend));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);

    // Title, header and 31 rows, as many as the longest series needs; a series that has run out
    // leaves its two cells empty.
    ASSERT_THAT(lines, SizeIs(33));
    EXPECT_EQ(lines[0], "Friction Trend [kPa]\r");
    EXPECT_EQ(lines[1], kHeader);
    EXPECT_EQ(lines[2], "1\t-327.68\t1\t24.5\t1\t55.5\t1\t65535\r");
    EXPECT_EQ(lines[6], "5\t4.5\t5\t28.5\t5\t59.5\t5\t71.5\r");
    EXPECT_EQ(lines[7], "6\t5.5\t6\t29.5\t6\t60.5\t\t\t\r");
    EXPECT_EQ(lines[14], "13\t12.5\t13\t36.5\t\t\t\t\t\r");
    EXPECT_EQ(lines[32], "\t\t31\t54.5\t\t\t\t\t\r");
}

TEST(TrendFileTest, ReadsBackWithOrWithoutATitleAndCarriageReturns)
{
    for (const std::string title : {"Position Trend [%]", ""}) {
        std::string text = WriteTrendFile(title, Counting());
        EXPECT_THAT(ReadTrendFile(text, ZeroTrend()), Optional(FieldsAre(title, Counting(), FieldsAre(-1, 73), true)));
        std::erase(text, '\r');
        // Row 32 lies past the longest series and is ignored.
        EXPECT_EQ(ReadTrendFile(text + "32\t1\t32\t1\n", ZeroTrend()).value().trend, Counting());
    }
}

TEST(TrendFileTest, ADamagedCellCostsOnlyTheRestOfItsRow)
{
    Trend expected = Counting();
    expected[0][0] = -12.3F;
    for (std::vector<float>& values : expected)
        values[1] = 65535;

    // The pair before the bad cell counts, the 7s after it are dropped, and the next row is read
    // in full.
    for (const std::string cell : {"", "4x", "1,5", "nan", "1e30"}) {
        const std::string rows = "\n1\t-12.3\t1\t" + cell + "\t1\t7\t1\t7\n2\t65535\t2\t65535\t2\t65535\t2\t65535\n";
        EXPECT_THAT(ReadTrendFile(kHeader + rows, Counting()),
                    Optional(FieldsAre("", expected, FieldsAre(-17, 65557), false)))
            << cell;
    }
}

// The points of the rows that a file lacks keep their earlier values, and are drawn with the others: the axis takes
// them in too.
TEST(TrendFileTest, TheAxisHoldsThePointsKeptFromBefore)
{
    const std::optional<LoadedTrend> loaded = ReadTrendFile(kHeader + "\n1\t-2\t1\t2\t1\t2\t1\t3\n", Counting());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->complete);
    // From -3 a span of 75 reaches 72, above the kept 71.5, though the file's own largest value is
    // 3.
    EXPECT_THAT(loaded->axis, FieldsAre(-3, 75));
}

TEST(TrendFileTest, RefusesWhatIsNoTrendFile)
{
    for (const std::string& text :
         {std::string(), std::string("Title\n1\t2\n"), std::string(150, 'x') + "\n" + kHeader})
        EXPECT_FALSE(ReadTrendFile(text, ZeroTrend())) << text;
}

} // namespace
