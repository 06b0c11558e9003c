#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/behaviours/Valve.h"
#include "tools/positioner/Device.h"

#include <memory>
#include <span>

namespace positioner {
namespace {

using namespace std::chrono_literals;

enum StepCommand { kStart = 1, kAbort };
enum Status : int {
    kIdle = 0,
    kTravelDone = 0,
    kNoMovement = 2,
    kSupplyLow = 6,
    kOffsetDone = 16,
    kLeak = 18,
    kFrictionDone = 32,
    kAborted = 48,
};

constexpr double kStuckPercent = 100;

// The valve is driven to a position while the status says what for.
struct Phase {
    int status;
    double percent;
};
constexpr Milliseconds kPhaseLength = 3s;

constexpr Phase kTravel[] = {{1, 0}, {1, 100}, {1, 50}};
constexpr Phase kOffset[] = {{17, 30}, {17, 70}, {17, 50}};
// Pulse tune, step tune, friction and play: each runs, then is reported as done.
constexpr Phase kFriction[] = {{33, 48}, {33, 52}, {67, 50}, {34, 70}, {68, 50},
                               {69, 30}, {70, 50}, {71, 51}, {72, 50}};

int TravelOutcome(const Store& store)
{
    if (store.Code("CalibrationError") != 0)
        return store.Code("CalibrationError");
    if (store.Get("SupplyKpa") < store.Get("MinPositionerSupply"))
        return kSupplyLow;
    return store.Get("StictionPercent") >= kStuckPercent ? kNoMovement : kTravelDone;
}

struct Step {
    std::string_view command;
    std::span<const Phase> phases;
    int (*outcome)(const Store&);
};

constexpr Step kSteps[] = {
    {"TravelCalibrationCommand", kTravel, TravelOutcome},
    {"LeakTestCommand", kOffset, [](const Store& store) -> int { return store.Code("Leaking") ? kLeak : kOffsetDone; }},
    {"AutoTuneCommand", kFriction, [](const Store&) -> int { return kFrictionDone; }},
};

class Calibration {
public:
    explicit Calibration(Device& device) : m_device(device) {}

    // An abort concerns only the step to which it is sent.
    void Obey(const Step& step)
    {
        const int command = m_device.Code(step.command);
        if (command == kAbort && m_step == &step)
            End(kAborted);
        if (command != kStart)
            return;
        if (m_device.Code("InService") != 0)
            throw Refusal{kAccessRestricted};
        m_step = &step;
        m_start = m_device.Uptime();
        Proceed();
    }

    void Proceed()
    {
        if (!m_step)
            return;
        const auto phase = static_cast<std::size_t>((m_device.Uptime() - m_start) / kPhaseLength);
        if (phase >= m_step->phases.size())
            return End(m_step->outcome(m_device));
        m_device.Set("CalibrationStatus", m_step->phases[phase].status);
        DriveValve(m_device, m_step->phases[phase].percent);
    }

    // The step is lost, and the status is that of a positioner at rest.
    void Restart()
    {
        m_step = nullptr;
        m_device.Set("CalibrationStatus", kIdle);
    }

private:
    void End(int status)
    {
        m_step = nullptr;
        m_device.Set("CalibrationStatus", status);
        ReleaseValve(m_device);
    }

    Device& m_device;
    const Step* m_step = nullptr;
    Milliseconds m_start{0};
};

} // namespace

// The three steps run only out of service. Besides a stuck valve and a low supply, these spoil them:
//   CalibrationError   the status with which the travel calibration ends
//   Leaking            1 makes the offset calibration find a leak
void AddAutomaticCalibration(Device& device)
{
    device.Define("CalibrationError", {});
    device.Define("Leaking", {});

    const auto calibration = std::make_shared<Calibration>(device);
    for (const Step& step : kSteps)
        device.OnWrite(step.command, [calibration, &step] { calibration->Obey(step); });
    device.OnTick([calibration] { calibration->Proceed(); });
    device.OnRestart([calibration] { calibration->Restart(); });
}

} // namespace positioner
