#pragma once

#include "platform/com/Ptr.h"

#include <string>

// What the frame gave a control, and what the core granted it.
struct CoreConnection {
    com::Ptr<IUnknown> core;
    std::wstring invokeId;
    std::wstring functionCall;
    bool editAllowed = false; // the core locked the data set for this control
};
