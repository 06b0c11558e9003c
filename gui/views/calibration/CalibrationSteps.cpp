/*
 * Builds the request pairs that start or stop a calibration step and translates the positioner's
 * status codes. A step's start and stop differ only in the value set, 1 or 2, before its group is
 * written. No state is kept here, so callers send the requests and follow the run themselves.
 */
#include "gui/views/calibration/CalibrationSteps.h"

#include <algorithm>

namespace calibration {
namespace {

using enum Status::Kind;

constexpr int kStart = 1;
constexpr int kStop = 2;

// Entries without a step default to kTravel, so the step counts only for Finished and Leak.
constexpr Status kStatuses[] = {
    {0, Finished, {}, kTravel},
    {1, Progress, L"CALIBRATION IN PROGRESS ..."},
    {2, Error, L"NO MOVEMENT!"},
    {3, Error, L"POT FAILURE!"},
    {4, Error, L"CALIB DOWNSTROKE FAST!"},
    {5, Error, L"CALIB UPSTROKE FAST!"},
    {6, Error, L"AIR SUPPLY LOW!"},
    {16, Finished, {}, kOffset},
    {17, Progress, L"OFFSET CALIB. IN PROGRESS ..."},
    {18, Leak, L"LEAKAGE DETECTED!", kOffset},
    {32, Finished, {}, kFriction},
    {33, Progress, L"PULSE TUNE IN PROGRESS ..."},
    {34, Progress, L"STEP TUNE IN PROGRESS ..."},
    {48, Finished, {}, kTravel},
    {67, Milestone, L"PULSE TUNE FINISHED!"},
    {68, Milestone, L"STEP TUNE FINISHED!"},
    {69, Progress, L"FRICTION EST. IN PROGRESS ..."},
    {70, Milestone, L"FRICTION EST. FINISHED!"},
    {71, Progress, L"PLAY EST. IN PROGRESS ..."},
    {72, Milestone, L"PLAY EST. FINISHED!"},
};

} // namespace

Requests StartRequests(const Step& step)
{
    return {Request::Set(step.command, kStart), Request::WriteGroup(step.group)};
}

Requests StopRequests(const Step& step)
{
    return {Request::Set(step.command, kStop), Request::WriteGroup(step.group)};
}

// The pointer leads into a constant table and never expires; code 7, which isn't listed, gives
// null.
const Status* FindStatus(int code)
{
    const Status* status = std::ranges::find(kStatuses, code, &Status::code);
    return status != std::end(kStatuses) ? status : nullptr;
}

} // namespace calibration
