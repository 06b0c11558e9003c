/*
 * Checks the number work behind a scale, which finds round tick values and formats them, and the
 * painter that smooths the edges of shapes.
 */
#include "platform/instruments/Scale.h"

#include "platform/instruments/Painter.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using namespace instruments;
using testing::DoubleEq;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ScaleTest, TicksLieAtRoundValuesInsideTheRange)
{
    // A step of 20 puts the first tick inside -30 to 90 at -20; ticks at the very ends, such as
    // 0.1 and 0.3 below, count as inside.
    EXPECT_THAT(RoundTicks({-30, 90}, 6).major, ElementsAre(-20, 0, 20, 40, 60, 80));
    const Ticks small = RoundTicks({0.1, 0.3}, 2);
    EXPECT_THAT(small.major, ElementsAre(DoubleEq(0.1), DoubleEq(0.2), DoubleEq(0.3)));
    EXPECT_EQ(small.decimals, 1);
    EXPECT_EQ(RoundOutward({-3, 47}, 5), (Range{-10, 50}));
    for (const Range range : {Range{5, 5}, Range{0, INFINITY}, Range{NAN, 1}})
        EXPECT_THAT(RoundTicks(range, 5).major, IsEmpty());
    EXPECT_EQ(FormatNumber(-0.04, 1), L"0.0");
    EXPECT_EQ(FormatNumber(12.25, 1), L"12.3"); // a half goes up, as the number fields show it
    // The double nearest 0.15 lies just below it, so rounding its exact value would give 0.1.
    EXPECT_EQ(FormatNumber(0.15, 1), L"0.2");
    for (const double unshown : {1e300, -3.4e36, 1e9})
        EXPECT_EQ(FormatNumber(unshown, 1), L"---") << unshown;
    EXPECT_EQ(FormatNumber(999'999'999.9, 1), L"999999999.9");
}

TEST(PainterTest, SmoothsEdgesAndStaysInsideItsBitmap)
{
    const win::Bitmap bitmap = win::MakeBitmap({win::ToPixels(8), win::ToPixels(8)});
    const win::MemoryDc dc;
    const win::Selection selected(dc, bitmap.get());
    Painter painter(dc);
    const PointF belowDiagonal[] = {{-1e5, -1e5}, {1e5, 1e5}, {-1e5, 1e5}};
    painter.FillPolygon(belowDiagonal, palette::kFace);
    // With a NaN end nothing may be drawn; a line this wide could cover the pixels read below.
    painter.Line({0, 0}, {NAN, 8}, 20, palette::kAlarm);

    EXPECT_EQ(GetPixel(dc, 2, 5), palette::kFace);
    EXPECT_EQ(GetPixel(dc, 5, 2), 0U);
    // The diagonal cuts this pixel in half.
    EXPECT_NEAR(GetRValue(GetPixel(dc, 4, 4)), 128, 1);
}

} // namespace
