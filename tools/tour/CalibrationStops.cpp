#include "tools/tour/CalibrationStops.h"

#include "gui/base/ViewId.h"

#include <stdexcept>

namespace tour {
namespace {

using namespace std::chrono_literals;

void Click(frame::Bench& bench, std::initializer_list<int> ids)
{
    for (const int id : ids) {
        frame::Click(bench[id]);
        bench.Settle();
    }
}

void RunAutomaticCalibration(frame::Bench& bench)
{
    enum { kStart = 337, kOk = 342, kYes = 496 };
    if (IsWindowVisible(bench[kYes]))
        Click(bench, {kYes});
    Click(bench, {kStart});
    if (!bench.AdvanceUntil([&] { return IsWindowEnabled(bench[kOk]) != FALSE; }, 2min, 3s))
        throw std::runtime_error("The automatic calibration did not end");
}

void CalibrateSupplySensor(frame::Bench& bench)
{
    enum { kReference = 442, kCalibrate = 498, kUpper = 797 };
    bench.Advance(2s, 1s);
    Click(bench, {kUpper});
    frame::Type(bench[kReference], L"5.5");
    Click(bench, {kCalibrate});
}

} // namespace

void Calibrate(frame::Bench& bench, int viewId)
{
    enum { kCalibrateSetpoint = 502, kLowerTransmitterValue = 784 };
    constexpr int kGainLevelD = 1503;

    switch (ViewId{viewId}) {
    case ViewId::AutomaticCalibration:
        return RunAutomaticCalibration(bench);
    case ViewId::PressureSensorCalibration:
        return CalibrateSupplySensor(bench);
    case ViewId::SetpointCalibration:
        return Click(bench, {kCalibrateSetpoint});
    case ViewId::TransmitterCalibration:
        return Click(bench, {kLowerTransmitterValue});
    case ViewId::Tuning:
        return bench.device.Set("MinPulse1Up", kGainLevelD);
    default:
        return;
    }
}

} // namespace tour
