#pragma once

#include "common/Bytes.h"
#include "platform/instruments/PlotData.h"
#include "platform/instruments/Scale.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What follows from the settings of a valve test: the course of the setpoint, the room that it needs on the chart, and
// how much the positioner will have recorded. Positions are in percent; times are in seconds unless they say otherwise.
struct TestPlan {
    struct Step {
        double start;
        instruments::PlotPoint label;
    };

    std::vector<instruments::PlotPoint> course;
    instruments::Range timeAxis;
    instruments::Range positionAxis;
    std::vector<Step> steps; // those that have results

    // A positioner's settings may make a test longer than an int of milliseconds holds.
    std::int64_t firstSampleMs = 0;
    std::int64_t durationMs = 0; // from the first sample on
    std::size_t sampleCount = 0;
    std::size_t positionFrames = 1;

    // The positioner records about 270 seconds.
    bool IsTooLong() const { return positionFrames > 235; }
    std::size_t PositionBytes() const;
    // The curve of the uploaded positions: what was planned, or as much of it as is there.
    std::vector<instruments::PlotPoint> Positions(ByteSpan upload) const;
};

struct StepSettings {
    double start;
    double stepSize;
    int stepLengthMs;
    int preTestTimeMs;
    int cycles;
    int steps = 0; // of the small step test, in each direction
};

// The values are the positioner's own.
enum class RampType { OneWay = 1, RoundTrip = 2 };
enum class StrokeType { Step = 1, Ramp = 2 };

struct RampSettings {
    RampType type;
    double start;
    double breakPoint1;
    double breakPoint2;
    double end;
    int durationMs;
    int preTestTimeMs;
    int pauseMs;
};

struct StrokeSettings {
    StrokeType type = StrokeType::Step;
    double start = 0;
    double change = 0;
    int maxWaitingMs = 0;
    int pauseMs = 0;
};

TestPlan PlanMultiStepTest(const StepSettings& settings);
TestPlan PlanSmallStepTest(const StepSettings& settings);
TestPlan PlanRampTest(const RampSettings& settings);
TestPlan PlanPartialStrokeTest(const StrokeSettings& settings);

// Positions and results come as signed hundredths in 16 bits, the high byte first. A last odd byte is ignored.
std::vector<double> DecodeSamples(ByteSpan upload);
