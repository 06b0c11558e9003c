#pragma once

#include "gui/views/common/Request.h"

#include <array>
#include <string_view>

// The positioner's automatic calibration: three steps, each started and stopped through a group of its own, and one
// status for all of them.
namespace calibration {

struct Step {
    Param command;
    Group group;
    std::wstring_view started;
    std::wstring_view finished;
};

// In the order of the full sequence
inline constexpr std::array<Step, 3> kSteps{{
    {Param::TravelCalibrationCommand, Group::TravelCalibration, L"CALIBRATION STARTED ...",
     L"TRAVEL CALIBRATION FINISHED"},
    {Param::LeakTestCommand, Group::LeakTest, L"OFFSET CALIB. STARTED ...", L"OFFSET CALIBRATION FINISHED"},
    {Param::AutoTuneCommand, Group::AutoTune, L"FRICTION EST. STARTED ...", L"FRICTION EST. FINISHED"},
}};
enum StepIndex : std::size_t { kTravel, kOffset, kFriction };

Requests StartRequests(const Step& step);
Requests StopRequests(const Step& step);

struct Status {
    enum class Kind {
        Progress,  // told once a run
        Milestone, // told whenever it is read
        Finished,
        Leak,
        Error,
    };

    int code;
    Kind kind;
    std::wstring_view text = {};
    StepIndex step = kTravel; // that has finished, or has found the leak
};

// Null for a code that means nothing to the DTM.
const Status* FindStatus(int code);

} // namespace calibration
