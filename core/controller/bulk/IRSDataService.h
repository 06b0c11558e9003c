#pragma once

#include "core/controller/bulk/BulkDocuments.h"
#include "core/controller/bulk/IRSArrayTransfers.h"
#include "core/controller/bulk/IRSGroupTransfers.h"

// Moves parameter groups and arrays between the views and the positioner, through HART command 250.
class CIRSDataService {
public:
    // Registers the command.
    CIRSDataService(CHartAccessSynchron& access, CUIManager& views, CHARTCommunicationService& communication);

    // What the request would write now, for Execute to send later. Any thread may call it.
    ParameterValues CaptureValues(const IRSFrameRequest& request) const;

    // On the worker thread. Tells the views the result, so that none waits in vain, and answers whether it is a
    // success. Failures are logged, not thrown.
    bool Execute(const IRSFrameRequest& request, const ParameterValues& values = {});

private:
    BulkResult Transfer(const IRSFrameRequest& request, const ParameterValues& values);

    CHartAccessSynchron& m_access;
    CUIManager& m_views;
    CCommandAssembler& m_assembler;

    CIRSDownload m_groupWrite;
    CIRSUploadGroup m_groupRead;
    CIRSUploadArray m_arrayUpload;
    CIRSDownloadArray m_arrayDownload;
};
