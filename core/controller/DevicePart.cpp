/*
 * Builds the device model with its alarm, bulk data and transfer services, then registers which
 * parameters the model's export offers as values and which as process channels.
 */
#include "core/controller/DevicePart.h"

#include "common/ToNumber.h"
#include "core/fdt/dtm/DTMBase.h"

namespace {

constexpr Param kExportedParameters[] = {
    Param::TemperatureValue, Param::TemperatureUnitCode, Param::PositionValue, Param::LowerRangeValue,
    Param::UpperRangeValue,  Param::PositionUnitCode,    Param::AuxValue,      Param::AuxUnitCode,
};

constexpr Param kProcessChannels[] = {
    Param::LoopCurrent,         Param::PositionValue,    Param::PositionUnitCode,
    Param::SetpointValue,       Param::SetpointUnitCode, Param::TemperatureValue,
    Param::TemperatureUnitCode, Param::PressureValue,    Param::PressureUnitCode,
};

// The returned function holds the service by reference, so it must not outlive it: DevicePart
// declares bulkData ahead of both transfer services, which are therefore destroyed first.
GroupTransfer Through(CIRSDataService& service)
{
    return [&service](BulkFrame frame, Group group) { return service.Execute({frame, ToNumber(group)}); };
}

} // namespace

// Members are built in the order of their declaration in the struct: the model comes first because
// the others take its parts.
DevicePart::DevicePart(CDTMBase& dtm, CHartAccessSynchron& access, CommandQueue& queue,
                       const std::filesystem::path& installationFolder)
    : model(dtm, access, installationFolder), alarms(access, dtm.GetUIManager(), queue),
      bulkData(access, dtm.GetUIManager(), model.GetCommunication()),
      uploader(dtm, model.GetUploader(), Through(bulkData)), downloader(dtm, model.GetDownloader(), Through(bulkData))
{
    for (const Param parameter : kExportedParameters)
        model.GetExport().RegisterExportedParameter(parameter);
    for (const Param parameter : kProcessChannels)
        model.GetExport().RegisterChannel(parameter);
}
