#pragma once

#include "tools/frame/Pump.h"

#include <chrono>
#include <functional>

using frame::WaitUntil;

// Runs `work` in an apartment of its own, and dispatches this thread's messages until it has ended.
void InOtherApartment(const std::function<void()>& work);
