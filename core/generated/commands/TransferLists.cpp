#include "core/communication/transfer/UpDownLoadService.h"
#include "core/generated/Initializers.h"

void CCommunicationServiceInitializer::Initialize(CUploadService& upload, CDownloadService& download)
{
    // The tag's command also carries the descriptor and the date. An upload must fetch all that a download sends back.
    upload.AddParameter(Param::SetpointUnitCode);
    upload.AddParameter(Param::Tag);
    download.AddParameter(Param::Tag);
}
