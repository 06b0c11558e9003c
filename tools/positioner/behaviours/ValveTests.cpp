#include "tools/positioner/behaviours/Behaviours.h"
#include "tools/positioner/behaviours/Valve.h"
#include "tools/positioner/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace positioner {
namespace {

constexpr int kTestControlGroup = 13;
constexpr int kResultArray = 210;
constexpr int kPositionArray = 211;
constexpr int kTickMs = Device::kTick.count();
constexpr double kTickSeconds = kTickMs / 1000.0;

enum TestCommand { kIdle, kStart, kAbort };
enum Type : int { kSmallStep = 1, kRamp, kMultiStep, kPartialStroke };
enum Status : int { kNone, kFinished, kAborted, kRunning, kFailed };

// The setpoint of a test over time, in percent and milliseconds. The settings may make a test of months, longer than
// an int of milliseconds holds.
struct Programme {
    struct Leg {
        std::int64_t start;
        std::int64_t length;
        double from;
        double to;
    };

    void Ramp(double to, int length)
    {
        legs.push_back({end, length, setpoint, to});
        setpoint = to;
        end += length;
    }

    void Hold(int length) { Ramp(setpoint, length); }

    void Step(double to, int length)
    {
        judged.push_back({end, length, setpoint, to});
        setpoint = to;
        Hold(length);
    }

    double At(std::int64_t time) const
    {
        const Leg& leg = *std::ranges::find_if(legs, [&](const Leg& each) { return time < each.start + each.length; });
        return std::lerp(leg.from, leg.to, static_cast<double>(time - leg.start) / leg.length);
    }

    double setpoint = 0;
    std::int64_t recordFrom = 0;
    std::int64_t end = 0;
    std::vector<Leg> legs = {};
    std::vector<Leg> judged = {}; // the moves that have results
};

double Percent(const Store& store, std::string_view name)
{
    return store.Get(name) / 10;
}

Programme Begin(double position, int preTestTime)
{
    Programme programme{.setpoint = position, .recordFrom = preTestTime};
    programme.Hold(preTestTime);
    return programme;
}

Programme SmallStep(const Store& store)
{
    Programme programme = Begin(Percent(store, "SmallStepStartPoint"), store.Code("SmallStepPreTestTime"));
    const int length = store.Code("SmallStepLength");
    for (int half = 0; half < 2 * store.Code("SmallStepCycles"); ++half) {
        for (int step = 0; step < store.Code("SmallStepCount"); ++step)
            programme.Step(programme.setpoint + (half % 2 ? -1 : 1) * Percent(store, "SmallStepAmplitude"), length);
        programme.Hold(length);
    }
    return programme;
}

Programme MultiStep(const Store& store)
{
    const double start = Percent(store, "MultiStepStartPoint");
    Programme programme = Begin(start, store.Code("MultiStepPreTestTime"));
    double amplitude = Percent(store, "MultiStepAmplitude");
    for (int cycle = 0; cycle < store.Code("MultiStepCycles"); ++cycle) {
        programme.Step(start + amplitude, store.Code("MultiStepLength"));
        programme.Step(start, store.Code("MultiStepLength"));
        amplitude *= cycle % 2 ? -2 : -1;
    }
    return programme;
}

Programme Ramp(const Store& store)
{
    Programme programme = Begin(Percent(store, "RampStartPoint"), store.Code("RampPreTestTime"));
    std::vector<std::string_view> stops{"RampBreakPoint1", "RampEndPosition"};
    if (store.Code("RampType") == 2)
        stops.insert(stops.begin() + 1, {"RampStartPoint", "RampBreakPoint2"});
    for (const std::string_view stop : stops) {
        programme.Ramp(Percent(store, stop), store.Code("RampDuration") / std::ssize(stops));
        programme.Hold(store.Code("RampPauseTime"));
    }
    return programme;
}

Programme PartialStroke(const Store& store)
{
    const double start = store.Get("PositionPercent");
    const double target = start + Percent(store, "PstSetpointChange");
    const int wait = store.Code("PstMaxWaitingTime");
    const int pause = store.Code("PstPauseTime");
    Programme programme = Begin(start, 0);
    if (store.Code("PstType") == 2) {
        programme.Ramp(target, wait / 2);
        programme.Hold(pause);
        programme.Ramp(start, wait / 2);
        programme.Hold(wait);
    } else {
        programme.Step(target, pause ? pause : wait);
        programme.Step(start, pause ? pause : wait);
    }
    programme.judged = {{0, programme.end, start, target}};
    return programme;
}

// The answer of the valve to one move: for each tick, the share of the move that it has made
class Response {
public:
    Response(std::span<const double> positions, double move)
    {
        for (const double position : positions)
            m_shares.push_back(move == 0 ? 1 : (position - positions.front()) / move);
    }

    bool Reaches(double share) const { return Peak() >= share; }
    double Peak() const { return m_shares.empty() ? 0 : std::ranges::max(m_shares); }

    // The whole length of the move if it never gets there
    double SecondsTo(double share) const
    {
        const auto there = std::ranges::find_if(m_shares, [&](double each) { return each >= share; });
        double ticks = there - m_shares.begin();
        if (there != m_shares.begin() && there != m_shares.end())
            ticks -= (*there - share) / (*there - there[-1]);
        return ticks * kTickSeconds;
    }

    double SecondsToSettle() const
    {
        const auto outside = std::find_if(m_shares.rbegin(), m_shares.rend(),
                                          [&](double each) { return std::abs(each - m_shares.back()) > 0.02; });
        return (m_shares.rend() - outside) * kTickSeconds;
    }

private:
    std::vector<double> m_shares;
};

class ValveTests {
public:
    explicit ValveTests(Device& device) : m_device(device) {}

    void OnCommand()
    {
        const int type = m_device.Code("TestType");
        if (m_device.Code("TestCommand") == kAbort)
            return End(kAborted);
        if (m_device.Code("TestCommand") != kStart || type < kSmallStep || type > kPartialStroke)
            throw Refusal{kInvalidSelection};
        if (type != kPartialStroke && m_device.Code("InService") != 0)
            throw Refusal{kAccessRestricted};
        Start(Type(type));
    }

    // The automatic test runs when it is switched on, and then once in every interval.
    void OnPstMode()
    {
        if (m_device.Code("PstMode") == 1)
            m_nextAutomatic = m_device.Uptime();
        else if (std::exchange(m_nextAutomatic, std::nullopt) && m_programme)
            End(kAborted);
        StartWhenDue();
    }

    void OnTick()
    {
        if (!m_programme)
            return StartWhenDue();
        m_time += kTickMs;
        if (const int status = m_device.Code("TestStatus"); status != kRunning)
            return End(Status(status));
        Proceed();
    }

    // The test is lost without a result. The automatic one stays switched on, and is next due an interval later.
    void Restart()
    {
        m_programme.reset();
        m_device.Set("TestCommand", kIdle);
        m_device.Set("TestStatus", kNone);
        if (m_nextAutomatic)
            m_nextAutomatic = m_device.Uptime() + std::chrono::hours(m_device.Code("PstInterval"));
    }

private:
    void StartWhenDue()
    {
        if (m_programme || !m_nextAutomatic || m_device.Uptime() < *m_nextAutomatic)
            return;
        m_nextAutomatic = m_device.Uptime() + std::chrono::hours(m_device.Code("PstInterval"));
        Start(kPartialStroke);
    }

    void Start(Type type)
    {
        constexpr Programme (*kProgrammes[])(const Store&) = {SmallStep, Ramp, MultiStep, PartialStroke};
        m_programme = kProgrammes[type - kSmallStep](m_device);
        m_type = type;
        m_time = 0;
        m_positions.clear();
        m_device.Set("TestCommand", kStart);
        m_device.Set("TestType", type);
        m_device.Set("TestStatus", kRunning);
        Proceed();
    }

    void Proceed()
    {
        if (m_time >= m_programme->end)
            return Finish();
        if (m_time >= m_programme->recordFrom)
            m_positions.push_back(m_device.Get("PositionPercent"));
        DriveValve(m_device, m_programme->At(m_time));
    }

    // A partial stroke test fails when the valve doesn't make 63 % of its move.
    void Finish()
    {
        Status status = kFinished;
        std::vector<double> results;
        for (const Programme::Leg& move : m_programme->judged) {
            const auto rest = std::span(m_positions)
                                  .subspan(std::min<std::size_t>((move.start - m_programme->recordFrom) / kTickMs,
                                                                 m_positions.size()));
            const Response response(rest.first(std::min<std::size_t>(move.length / kTickMs, rest.size())),
                                    move.to - move.from);
            if (m_type == kPartialStroke) {
                results.push_back(response.SecondsTo(0.63));
                status = response.Reaches(0.63) ? kFinished : kFailed;
            } else {
                results.insert(results.end(),
                               {response.SecondsTo(0.05), response.SecondsTo(0.63), response.SecondsTo(0.86),
                                std::max(0.0, response.Peak() - 1) * 100, response.SecondsToSettle()});
            }
        }
        Publish(kPositionArray, m_positions);
        Publish(kResultArray, results);
        End(status);
    }

    void Publish(int array, std::span<const double> values)
    {
        Bytes& bytes = m_device.arrays[array];
        bytes.clear();
        for (const double value : values)
            AppendWord(bytes, value * 100);
    }

    void End(Status status)
    {
        if (std::exchange(m_programme, std::nullopt))
            ReleaseValve(m_device);
        m_device.Set("TestCommand", kIdle);
        m_device.Set("TestStatus", status);
    }

    Device& m_device;
    Type m_type = kSmallStep;
    std::optional<Programme> m_programme; // of the test that runs
    std::int64_t m_time = 0;
    std::vector<double> m_positions;
    std::optional<Milliseconds> m_nextAutomatic;
};

} // namespace

// Setting TestStatus while a test runs ends it with that status, as when the positioner gives up by itself.
void AddValveTests(Device& device)
{
    const auto tests = std::make_shared<ValveTests>(device);
    device.OnWrite(Group(kTestControlGroup), [=] { tests->OnCommand(); });
    device.OnWrite("PstMode", [=] { tests->OnPstMode(); });
    device.OnTick([=] { tests->OnTick(); });
    device.OnRestart([=] { tests->Restart(); });
}

} // namespace positioner
