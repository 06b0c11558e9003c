#pragma once

#include "common/Bytes.h"
#include "gui/views/common/LogUpload.h"

#include <string>
#include <vector>

// One event of the positioner's log, as the table shows it.
struct EventLogRow {
    LogStamp stamp;
    std::wstring event;
    std::wstring information;
};

// The events before the end marker, the last one first.
std::vector<EventLogRow> DecodeEventLog(ByteSpan data);
