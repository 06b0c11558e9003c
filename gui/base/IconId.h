#pragma once

// The icons that are in use, by their resource id in Pellune.dll.
enum class IconId {
    None = 0,
    ConnectionAborted = 1,
    Disconnected = 2,
    GoingOffline = 3,
    GoingOnline = 4,
    Connected = 5,
    DataSet = 6,
    DataSetLocked = 7,
    Device = 8,
    DeviceLocked = 9,
    MaintenanceRequired = 11,
    Failure = 12,
    FunctionalCheck = 13,
    Communicating = 16,
    NavigationTree = 27,
    ValueNotAvailable = 29,
    ValueInvalid = 30,
    ValueModified = 31,
    ValueNormal = 34,
    OffSpecification = 35,
    DeviceOk = 36,
};
