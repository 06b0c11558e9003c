#pragma once

#include "core/communication/transfer/HARTUpDownLoadService.h"
#include "core/controller/alarms/IRSAlarmService.h"
#include "core/controller/bulk/IRSDataService.h"
#include "core/controller/CommandRequest.h"
#include "core/devicemodel/services/DeviceModel.h"

#include <filesystem>

// The model of the positioner and the services on top of it. It starts when the frame makes the DTM new or loads it.
struct DevicePart {
    DevicePart(CDTMBase& dtm, CHartAccessSynchron& access, CommandQueue& queue,
               const std::filesystem::path& installationFolder);

    CHARTDeviceModel model;
    CIRSAlarmService alarms;
    CIRSDataService bulkData;
    CHARTUploadService uploader;
    CHARTDownloadService downloader;
};
