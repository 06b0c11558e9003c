#pragma once

#include "core/communication/services/HARTCommunicationService.h"
#include "core/communication/transfer/UpDownLoadService.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/services/AuditService.h"
#include "core/devicemodel/services/DocumentationService.h"
#include "core/devicemodel/services/HARTExportService.h"
#include "core/devicemodel/services/IdentificationService.h"
#include "core/devicemodel/services/PersistenceService.h"
#include "core/devicemodel/services/UIService.h"
#include "core/methods/Operations.h"

#include <filesystem>

class CDTMBase;
class CHartAccessSynchron;

// All that one DTM knows of its positioner: the two data sets, the HART commands, and the services built on them.
//
// It is complete once constructed, and shares nothing but constants with other models. The frame's thread and the
// worker thread then use it at the same time: see CParameters for the lock, and each service for its threads.
// End the worker thread before destroying it.
class CHARTDeviceModel {
public:
    CHARTDeviceModel(CDTMBase& dtm, CHartAccessSynchron& access, const std::filesystem::path& installationFolder);
    CHARTDeviceModel(const CHARTDeviceModel&) = delete;
    CHARTDeviceModel& operator=(const CHARTDeviceModel&) = delete;
    ~CHARTDeviceModel();

    CParameters& GetParameters() { return m_parameters; }
    const CLookupService& GetNameLookup() const { return m_names; }
    CHARTCommunicationService& GetCommunication() { return m_communication; }
    IIdentificationService& GetIdentification() { return m_identification; }
    CAuditService& GetAudit() { return m_audit; }
    CUploadService& GetUploader() { return m_uploader; }
    CDownloadService& GetDownloader() { return m_downloader; }
    CDocumentationService& GetDocumentation() { return m_documentation; }
    CPersistenceService& GetPersistence() { return m_persistence; }
    CHARTExportService& GetExport() { return m_export; }
    COperations& GetMethodOperations() { return m_methods; }
    CUIService& GetUIService() { return m_uiService; }

private:
    CUpDownLoadEnvironment TransferEnvironment(CDTMBase& dtm);
    void FillDataSet(DataSet category, CUIManager& views);
    std::optional<CViewBuilder::MethodKeys> FindMethod(const std::wstring& name);

    CDeviceModelLogger m_logger;
    CLookupService m_names;
    CParameters m_parameters;
    CHARTCommunicationService m_communication;
    CHARTIdentificationService m_identification;
    CAuditService m_audit;
    CUploadService m_uploader;
    CDownloadService m_downloader;
    CDocumentationService m_documentation;
    CPersistenceService m_persistence;
    CHARTExportService m_export;
    CHARTMethodEnvironment m_methodEnvironment;
    COperations m_methods{m_methodEnvironment}; // this positioner has no methods to register
    CUIService m_uiService;
};
