/*
 * Builds the services of one DTM around a common parameter store and name lookup, then fills the
 * online and offline data sets. The data sets report changes to the views through a notifier, and
 * values arriving from the device reach the audit service through a listener. The constructor sets
 * all this up in order, and the destructor takes the listener out again before the members go.
 */
#include "core/devicemodel/services/DeviceModel.h"

#include "common/ToNumber.h"
#include "core/fdt/dtm/DTMBase.h"
#include "core/generated/Initializers.h"
#include "core/methods/MethodBase.h"

// Members are built in the order of their declaration in the class, whatever the order here. A
// service may therefore use only members declared before it: m_methods comes before m_uiService,
// whose callback searches it.
CHARTDeviceModel::CHARTDeviceModel(CDTMBase& dtm, CHartAccessSynchron& access,
                                   const std::filesystem::path& installationFolder)
    : m_communication(m_parameters, m_names, access, &dtm.GetUIManager()), m_identification(access), m_audit(dtm),
      m_uploader(TransferEnvironment(dtm)), m_downloader(TransferEnvironment(dtm)),
      m_documentation(m_parameters, dtm, dtm.GetDeviceType(), dtm.GetFunctionManager()),
      m_persistence(m_parameters, dtm), m_export(m_parameters, m_names, m_audit, dtm, installationFolder),
      m_methodEnvironment{{dtm, dtm.GetUIManager(), m_parameters, m_names, m_identification}, m_communication},
      m_uiService(m_parameters, m_audit, dtm, installationFolder,
                  [this](const std::wstring& name) { return FindMethod(name); })
{
    m_logger.LogInfo(L"Initializing Device Model!");
    CLookupServiceInitializer::Initialize(m_names);

    FillDataSet(DataSet::Online, dtm.GetUIManager());
    m_logger.LogInfo(L"Diagnosis Parameters are up and running!");
    FillDataSet(DataSet::Offline, dtm.GetUIManager());
    // Only the offline set is put into edit mode here, and only after its parameters are in place.
    m_parameters.GetDataSet(DataSet::Offline).BeginEdit();
    // A value typed into the online set that the device's answer has replaced will not be written: a later write
    // carries what the device sent, and the change must not be recorded with it. Nor is an edit of the project that an
    // upload has replaced applied, unless the upload takes its values back.
    m_parameters.SetDeviceValueListener([this](DataSet dataSet, Param id) {
        if (dataSet == DataSet::Online)
            m_audit.DiscardCachedEvents(dataSet, id);
        else
            m_audit.NoteTransferredOverEdit(id);
    });
    m_logger.LogInfo(L"Configuration Parameters are up and running!");

    CCommandInitializer::Initialize(m_communication.GetCommandAssembler(), m_communication.GetCommandSelector());
    m_logger.LogInfo(L"Communication is up and running!");
    m_logger.LogInfo(L"Identification Service is up and running!");

    m_audit.Start();
    CCommunicationServiceInitializer::Initialize(m_uploader, m_downloader);
    m_logger.LogInfo(L"FDT Services are up and running!");
    m_logger.LogInfo(L"Method Layer is up and ready!");
    m_logger.LogInfo(L"UI Service is up and running!");
    m_logger.LogInfo(L"Device Model is up and running!");
}

CHARTDeviceModel::~CHARTDeviceModel()
{
    m_logger.LogInfo(L"Shutting down Device Model ...");
    // The listener captures this and uses m_audit, which is destroyed before m_parameters. Left in
    // place, it could be called after the audit service is gone.
    m_parameters.SetDeviceValueListener({});
}

// Called from the initializer list, so the members it names must be declared before m_uploader and
// m_downloader. The DTM is passed twice because it fills two roles.
CUpDownLoadEnvironment CHARTDeviceModel::TransferEnvironment(CDTMBase& dtm)
{
    return {m_communication, m_parameters, m_names, dtm, m_identification, dtm, dtm.GetPersistenceManager(), m_audit};
}

void CHARTDeviceModel::FillDataSet(DataSet category, CUIManager& views)
{
    CVirtualMemory& dataSet = m_parameters.GetDataSet(category);
    // The notifier keeps a reference to the UI manager, which must outlive its use. Views get the
    // parameter id as decimal text, so 12 arrives as "12".
    dataSet.SetViewNotifier(
        [&views](UpdateCode code, Param id) { views.BroadcastNotification(code, std::to_wstring(ToNumber(id))); });
    CParameterInitializerCustom::Initialize(dataSet);
}

std::optional<CViewBuilder::MethodKeys> CHARTDeviceModel::FindMethod(const std::wstring& name)
{
    const CMethodBase* method = m_methods.GetMethodByName(name);
    if (!method)
        return std::nullopt;
    return CViewBuilder::MethodKeys{method->GetLabel(), method->GetHelp()};
}
