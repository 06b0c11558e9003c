/*
 * Checks the planned courses of the valve tests and the samples drawn over them. Each plan is
 * computed from a few numbers, and the helpers turn its points, axes and labels into short texts
 * that can be compared at a glance. Times go in as milliseconds and come out as seconds, and
 * positions are percent.
 */
#include "gui/views/diagnostics/valvetests/TestPlan.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

using instruments::PlotPoint;
using testing::ElementsAre;
using testing::EndsWith;

// "seconds:percent ..."
std::string Text(const std::vector<PlotPoint>& points)
{
    std::ostringstream text;
    // The first point is known by its address, so equal points still get a space between them.
    for (const PlotPoint& point : points)
        text << (&point == points.data() ? "" : " ") << point.x << ':' << point.y;
    return text.str();
}

// Gives the lower ends of both axes as one point and the upper ends as another.
std::string Axes(const TestPlan& plan)
{
    return Text(
        {{plan.timeAxis.minimum, plan.positionAxis.minimum}, {plan.timeAxis.maximum, plan.positionAxis.maximum}});
}

std::string Labels(const TestPlan& plan)
{
    std::vector<PlotPoint> labels;
    for (const TestPlan::Step& step : plan.steps)
        labels.push_back(step.label);
    return Text(labels);
}

TEST(TestPlanTest, MultiStepsAlternateAndDouble)
{
    // The steps go to 60, 40, 70 and 30 and each returns to 50: the sign alternates, and the size
    // doubles after each pair. Every stay of 2 s has its label in the middle.
    const TestPlan plan = PlanMultiStepTest({50, 10, 2000, 2000, 4});
    EXPECT_EQ(Text(plan.course),
              "0:50 2:50 2:60 4:60 4:50 6:50 6:40 8:40 8:50 10:50 10:70 12:70 12:50 14:50 14:30 16:30 16:50 18:50");
    EXPECT_EQ(Labels(plan), "3:45 5:45 7:45 9:45 11:45 13:45 15:45 17:45");
    EXPECT_EQ(Axes(plan), "-2:20 20:80");
    // A single step reaches only 60, yet the axis keeps room below as well, down to 30.
    EXPECT_EQ(Axes(PlanMultiStepTest({50, 10, 2000, 2000, 1})), "-2:30 8:70");
    EXPECT_EQ(Axes(PlanMultiStepTest({50, -10, 2000, 2000, 3})), "-2:20 16:70");
}

TEST(TestPlanTest, SmallStepsRestAfterEachStaircase)
{
    // Each staircase takes two steps of 3 s and then rests for another 3 s, as from 10 to 13 at
    // 40. The next one goes back the same way.
    const TestPlan plan = PlanSmallStepTest({50, -5, 3000, 4000, 2, 2});
    EXPECT_THAT(Text(plan.course),
                testing::StartsWith("0:50 4:50 4:45 7:45 7:40 10:40 13:40 13:45 16:45 16:50 19:50 22:50 22:45"));
    EXPECT_EQ(Labels(plan), "4:55 7:55 13:55 16:55 22:55 25:55 31:55 34:55");
    EXPECT_EQ(Axes(plan), "-3:35 43:55");
    // Two points for the start, then four staircases of 50 * 2 + 1 points: 2 + 404 = 406.
    EXPECT_EQ(PlanSmallStepTest({50, 1, 1000, 0, 2, 50}).course.size(), 406u);
}

TEST(TestPlanTest, TheRecordingLimitFollowsTheFrameFormula)
{
    // The limit lies between 235 and 236 frames. The duration alone does not decide the number:
    // steps of 5405 ms make a longer test than those of 15000 ms, but one frame fewer.
    const struct {
        int stepLengthMs, steps, cycles;
        std::size_t frames;
        bool tooLong;
    } cases[] = {{3000, 3, 2, 42, false},
                 {15000, 8, 1, 235, false},
                 {5405, 24, 1, 234, false},
                 {5420, 24, 1, 236, true},
                 {5000, 13, 2, 244, true}};
    for (const auto& each : cases) {
        const TestPlan plan = PlanSmallStepTest({50, 1, each.stepLengthMs, 0, each.cycles, each.steps});
        EXPECT_EQ(plan.positionFrames, each.frames);
        EXPECT_EQ(plan.IsTooLong(), each.tooLong) << each.frames;
    }
}

TEST(TestPlanTest, RampsAndPartialStrokes)
{
    // The 20 s are shared by all the ramps: four of 5 s for a round trip, two of 10 s one way. The
    // stays of 2 s come on top.
    const TestPlan roundTrip = PlanRampTest({RampType::RoundTrip, 50, 70, 30, 50, 20000, 5000, 2000});
    EXPECT_EQ(Text(roundTrip.course), "0:50 5:50 10:70 12:70 17:50 19:50 24:30 26:30 31:50 33:50");
    EXPECT_EQ(Axes(roundTrip), "-3.1:28 36.1:72");
    EXPECT_EQ(Text(PlanRampTest({RampType::OneWay, 50, 70, 30, 50, 20000, 5000, 2000}).course),
              "0:50 5:50 15:70 17:70 27:50 29:50");

    // The ramp stroke splits its 5 s between the way out and the way back.
    EXPECT_EQ(Text(PlanPartialStrokeTest({StrokeType::Ramp, 80, -30, 5000, 1000}).course),
              "0:80 2.5:50 3.5:50 6:80 11:80");
    EXPECT_EQ(Text(PlanPartialStrokeTest({StrokeType::Step, 80, 10, 5000, 2000}).course), "0:80 0:90 2:90 2:80 4:80");
    EXPECT_EQ(Axes(PlanPartialStrokeTest({StrokeType::Step, 80, -30, 5000, 0})), "-1:47 11:83");
}

TEST(TestPlanTest, OnlySamplesThatWerePlannedAndHaveArrivedAreDrawn)
{
    // Two bytes make a signed number of hundredths, high byte first: 0xFFCE is -50 and gives -0.5.
    // The odd last byte is dropped.
    EXPECT_THAT(DecodeSamples(Bytes{0x00, 0x64, 0xFF, 0xCE, 0x7F, 0xFF, 0x80, 0x00, 0x12}),
                ElementsAre(1, -0.5, 327.67, -327.68));

    const TestPlan plan = PlanMultiStepTest({50, 10, 2000, 2000, 4});
    // Samples start where the first step does, at 2 s, and follow every 0.1 s. Two have arrived,
    // so two are drawn.
    EXPECT_EQ(Text(plan.Positions(Bytes{0x13, 0x88, 0x13, 0x92})), "2:50 2.1:50.1");
    // 2700 samples have arrived, but those beyond the planned end at 18 s are left out.
    EXPECT_THAT(Text(plan.Positions(Bytes(5400))), EndsWith(" 17.9:0"));
    // By the formula alone this one would have no frame at all.
    EXPECT_EQ(PlanRampTest({RampType::OneWay, 50, 70, 30, 50, 1000, 0, 150}).Positions(Bytes(5400)).size(), 11u);
}

} // namespace
