#pragma once

#include "common/Bytes.h"

#include <string>
#include <vector>

// The positioner's alarm log as rows of date, time, category, alarm and priority, from its last record to its first.
std::vector<std::vector<std::wstring>> DecodeAlarmHistory(ByteSpan log);
