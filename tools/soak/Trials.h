#pragma once

#include "tools/soak/Run.h"

namespace soak {

// A step is one damaged input. None may crash or hang the DTM, and one that is refused may change nothing.
void DamageStreams(Run& run);
void DamageFrameDocuments(Run& run);
void DamageValues(Run& run);
void DamageChannelDocuments(Run& run);
void DamageAnswers(Run& run);
void DamageFiles(Run& run);

// A step is a spell of random use of two DTMs on bad lines, after which the lines come back.
void UsePages(Run& run);

// A step is one read, write, transfer or change of line on a line that may fail for the step. After it, what the DTM
// shows as the positioner's, what the positioner holds and what the audit trail records must agree.
void KeepTheDeviceTrue(Run& run);

// A step is a DTM's whole life, which may leave nothing behind.
void LiveAndRelease(Run& run);

} // namespace soak
