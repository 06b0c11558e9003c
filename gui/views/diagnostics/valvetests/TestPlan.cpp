#include "gui/views/diagnostics/valvetests/TestPlan.h"

#include <algorithm>
#include <cmath>

using instruments::PlotPoint;
using instruments::Range;

namespace {

constexpr int kSampleMs = 100;
constexpr int kFrameBytes = 23;
constexpr int kFrameMs = 1150;
constexpr double kLabelDistance = 5; // from the start position

double Seconds(double milliseconds)
{
    return milliseconds / 1000;
}

// The quotient is of whole seconds and the remainder of milliseconds: the limit of 270 seconds rests on exactly this.
std::size_t FramesFor(std::int64_t durationMs)
{
    const std::int64_t wholeSeconds = durationMs / 1000;
    const auto frames = static_cast<std::int64_t>(wholeSeconds / Seconds(kFrameMs)) + (durationMs % kFrameMs != 0);
    return static_cast<std::size_t>(std::max<std::int64_t>(frames, 1));
}

Range Widened(Range range, double margin)
{
    return {range.minimum - margin, range.maximum + margin};
}

Range Spanning(std::initializer_list<double> values)
{
    return {std::min(values), std::max(values)};
}

// Draws the course of a plan from left to right.
class Pen {
public:
    Pen(TestPlan& plan, double position) : m_plan(plan), m_position(position) { Hold(0); }

    double Time() const { return Seconds(m_timeMs); }
    void Hold(double lengthMs) { Ramp(m_position, lengthMs); }
    void Jump(double by) { Ramp(m_position + by, 0); }

    void Ramp(double to, double lengthMs)
    {
        m_position = to;
        m_timeMs += lengthMs;
        m_plan.course.push_back({Time(), to});
    }

private:
    TestPlan& m_plan;
    double m_position;
    double m_timeMs = 0;
};

// All but the course, the steps and the position axis
TestPlan BeginStepPlan(const StepSettings& settings, int holds)
{
    TestPlan plan{.firstSampleMs = settings.preTestTimeMs, .durationMs = std::int64_t{holds} * settings.stepLengthMs};
    plan.timeAxis = Widened({0, Seconds(plan.firstSampleMs + plan.durationMs)}, Seconds(settings.stepLengthMs));
    plan.sampleCount = static_cast<std::size_t>(plan.durationMs / kSampleMs);
    plan.positionFrames = FramesFor(plan.durationMs);
    return plan;
}

} // namespace

std::size_t TestPlan::PositionBytes() const
{
    return positionFrames * kFrameBytes;
}

// The frames that the formula counts can be short of what the positioner records of the plan, for their quotient takes
// whole seconds: all that it has sent of the plan is drawn.
std::vector<PlotPoint> TestPlan::Positions(ByteSpan upload) const
{
    std::vector<PlotPoint> points;
    for (const double position : DecodeSamples(upload.first(std::min(upload.size(), 2 * sampleCount))))
        points.push_back({Seconds(firstSampleMs + points.size() * kSampleMs), position});
    return points;
}

// Each cycle goes away from the start position and back. The sides alternate, and each pair of cycles goes twice as
// far.
TestPlan PlanMultiStepTest(const StepSettings& settings)
{
    TestPlan plan = BeginStepPlan(settings, 2 * settings.cycles);
    Pen pen(plan, settings.start);
    pen.Hold(settings.preTestTimeMs);
    double amplitude = settings.stepSize;
    Range reach = Widened({settings.start, settings.start}, std::abs(amplitude));
    for (int cycle = 0; cycle < settings.cycles; ++cycle) {
        reach = Spanning({reach.minimum, reach.maximum, settings.start + amplitude});
        for (const double jump : {amplitude, -amplitude}) {
            plan.steps.push_back(
                {pen.Time(), {pen.Time() + Seconds(settings.stepLengthMs) / 2, settings.start - kLabelDistance}});
            pen.Jump(jump);
            pen.Hold(settings.stepLengthMs);
        }
        amplitude *= cycle % 2 == 0 ? -1 : -2;
    }
    plan.positionAxis = Widened(reach, std::abs(settings.stepSize));
    return plan;
}

// Each cycle is a staircase away from the start position and one back, with a rest after each.
TestPlan PlanSmallStepTest(const StepSettings& settings)
{
    TestPlan plan = BeginStepPlan(settings, 2 * (settings.steps + 1) * settings.cycles);
    const double labelPosition = settings.start + (settings.stepSize > 0 ? -kLabelDistance : kLabelDistance);
    Pen pen(plan, settings.start);
    pen.Hold(settings.preTestTimeMs);
    for (int staircase = 0; staircase < 2 * settings.cycles; ++staircase) {
        for (int step = 0; step < settings.steps; ++step) {
            plan.steps.push_back({pen.Time(), {pen.Time(), labelPosition}});
            pen.Jump(staircase % 2 == 0 ? settings.stepSize : -settings.stepSize);
            pen.Hold(settings.stepLengthMs);
        }
        pen.Hold(settings.stepLengthMs);
    }
    plan.positionAxis = Widened(Spanning({settings.start, settings.start + settings.steps * settings.stepSize}),
                                std::abs(settings.stepSize));
    return plan;
}

// The ramps share the duration, and a pause follows each. The last pause isn't recorded.
TestPlan PlanRampTest(const RampSettings& settings)
{
    TestPlan plan{.firstSampleMs = settings.preTestTimeMs};
    if (settings.type == RampType::OneWay || settings.type == RampType::RoundTrip) {
        const std::vector<double> stops =
            settings.type == RampType::OneWay
                ? std::vector{settings.breakPoint1, settings.end}
                : std::vector{settings.breakPoint1, settings.start, settings.breakPoint2, settings.end};
        Pen pen(plan, settings.start);
        pen.Hold(settings.preTestTimeMs);
        for (const double stop : stops) {
            pen.Ramp(stop, static_cast<double>(settings.durationMs) / stops.size());
            pen.Hold(settings.pauseMs);
        }
        plan.durationMs = settings.durationMs + static_cast<int>(stops.size() - 1) * settings.pauseMs;
    }
    plan.sampleCount = static_cast<std::size_t>(plan.durationMs / kSampleMs);
    plan.positionFrames = FramesFor(plan.durationMs);

    // Both types get the axes of the round trip.
    const double lastRampEnd = Seconds(settings.preTestTimeMs + settings.durationMs + 3 * settings.pauseMs);
    plan.timeAxis = Widened({0, lastRampEnd + Seconds(settings.pauseMs)}, lastRampEnd / 10);
    const Range reach = Spanning({settings.start, settings.breakPoint1, settings.breakPoint2, settings.end});
    plan.positionAxis = Widened(reach, (reach.maximum - reach.minimum) / 20);
    return plan;
}

TestPlan PlanPartialStrokeTest(const StrokeSettings& settings)
{
    TestPlan plan;
    Pen pen(plan, settings.start);
    if (settings.type == StrokeType::Ramp) {
        pen.Ramp(settings.start + settings.change, settings.maxWaitingMs / 2.0);
        pen.Hold(settings.pauseMs);
        pen.Ramp(settings.start, settings.maxWaitingMs / 2.0);
        pen.Hold(settings.maxWaitingMs);
        plan.durationMs = 2 * settings.maxWaitingMs + settings.pauseMs;
    } else {
        const int holdMs = settings.pauseMs != 0 ? settings.pauseMs : settings.maxWaitingMs;
        for (const double jump : {settings.change, -settings.change}) {
            pen.Jump(jump);
            pen.Hold(holdMs);
        }
        plan.durationMs = 2 * holdMs;
    }
    plan.sampleCount = static_cast<std::size_t>(plan.durationMs / kSampleMs);
    plan.positionFrames =
        static_cast<std::size_t>(std::max<std::int64_t>((plan.durationMs + kFrameMs - 1) / kFrameMs, 1));
    plan.timeAxis = Widened({0, Seconds(plan.durationMs)}, Seconds(plan.durationMs) / 10);
    plan.positionAxis =
        Widened(Spanning({settings.start, settings.start + settings.change}), std::abs(settings.change) / 10);
    return plan;
}

std::vector<double> DecodeSamples(ByteSpan upload)
{
    std::vector<double> values;
    for (; upload.size() >= 2; upload = upload.subspan(2))
        values.push_back(static_cast<std::int16_t>(upload[0] << 8 | upload[1]) / 100.0);
    return values;
}
