#pragma once

#include <string>

// Starts the log of the process as the settings file says, in the user's application data. What cannot be read stays
// at the logger's defaults: nothing here may keep a DTM from starting. Once the log has started, it does nothing.
void InitializeLogging(const std::wstring& settingsFile);
