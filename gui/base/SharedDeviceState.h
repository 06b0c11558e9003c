#pragma once

#include "gui/base/ViewId.h"

#include <cstdint>
#include <optional>

// Who gives the positioner its setpoint. The values are the device's own.
enum class ControlMode : std::uint8_t { Automatic = 0, Local = 1, Dtm = 2, Unknown = 255 };

enum class ActuatorMotion : std::uint8_t { Rotating = 0, Linear = 1, Unknown = 255 };

// What the views of one control know about its positioner. The edit model owns it; views read and write it directly.
struct CSharedDeviceState {
    // From the status flags (5906).
    bool limpHomeMode = false;                      // bit 0
    bool inService = false;                         // bit 1
    bool inServiceKnown = false;                    // of the positioner that answers since the line or address changed
    bool pressureBoardPresent = false;              // bit 3, also reported on its own (20047)
    bool pressureBoardKnown = false;                // of the positioner that answers since the line or address changed
    ControlMode controlMode = ControlMode::Unknown; // bits 4 and 5

    // From the actuator flags (60002).
    ActuatorMotion actuatorMotion = ActuatorMotion::Unknown; // bit 0
    bool doubleActing = false;                               // bit 1 clear: there is a C- chamber, and a sensor for it
    bool actuatorKnown = false; // of the positioner that answers since the line or address changed, also by 20002

    // The cold starts that the positioner has reported since the control opened. A run in the positioner that began
    // before the last one is lost.
    int restarts = 0;

    double strokeLength = 0.0; // in the stroke unit of CUnits (20003)
    int alarmCount = 0;        // as the latest alarm description reports it
    bool alarmsKnown = true;   // of the positioner that answers since the line or address changed

    unsigned deviceChanges = 0; // the new lines and moves since the control opened, each of which may lead elsewhere
    // The count of those as the start-up page last read the set-up; none until it has.
    std::optional<unsigned> startUpReadAt;
    bool lineEnded = false;   // and no new line or address has begun since: the core takes no request
    bool endsByAMove = false; // the line that ended last: what waits in the core goes out at the new address
    // After a move, until the connection to the old address has closed: what it brings is the last positioner's.
    bool leftAddressAnswers = false;
    bool optimizedDataExchange = false; // the firmware reports its version (20050) and so has the faster commands
    bool clockSynchronised = false;     // the device clock was set since the line or address changed
    bool pollingEnabled = true;
    bool soundOn = false;                         // the header beeps while alarms are active
    ViewId defaultDashboardViewId = ViewId::None; // known once the navigation tree is built
};
