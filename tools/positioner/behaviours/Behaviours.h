#pragma once

namespace positioner {

class Device;

// Each topic of the positioner's behaviour is one file of this folder, with one function that hangs its hooks and
// formulas on the device. State that no command carries goes into the store too (Device::Define), where tests reach it.
void AddWriteProtection(Device& device);
void AddClock(Device& device);
void AddValve(Device& device);
void AddReadings(Device& device);
void AddHistory(Device& device);
void AddSummaries(Device& device);
void AddAlarmSettings(Device& device);
void AddAutomaticCalibration(Device& device);
void AddPointCalibrations(Device& device);
void AddValveTests(Device& device);

// Hooks run in this order.
inline void AddBehaviours(Device& device)
{
    AddWriteProtection(device);
    AddClock(device);
    AddValve(device);
    AddReadings(device);
    AddHistory(device);
    AddSummaries(device);
    AddAlarmSettings(device);
    AddAutomaticCalibration(device);
    AddPointCalibrations(device);
    AddValveTests(device);
}

} // namespace positioner
