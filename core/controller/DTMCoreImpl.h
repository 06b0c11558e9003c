#pragma once

#include "core/fdt/documents/BusInformation.h"
#include "core/fdt/dtm/DTMBase.h"
#include "core/fdt/persistence/StringObject.h"

#include <string>

// The DTM of the Zarn positioner: all that the generic DTM leaves to the device.
class CDTMCoreImpl final : public CDTMBase, private IStateObserver {
public:
    bool Initialize(HMODULE module, IDtm* self) override;

private:
    void Callback_InitializeLogging() override;
    void Callback_SetLanguage(const std::wstring& languageId) override;
    CLSID Callback_GetClassID() const override;
    std::wstring Callback_GetTag() const override { return m_tag.GetString(); }
    void Callback_GetInformation(CDTMInformationDocumentImpl& document) override;
    bool Callback_IsDeviceTypeSupported(const CDeviceType& deviceType) override;
    void Callback_InitializeDeviceModel(const CDeviceType& deviceType) override;
    void Callback_UpdateFunctionStatus(xml::Document& functions, OperationPhase phase) override;
    void Callback_GetParameters(CDTMParameterDocumentImpl& document) override;
    bool Callback_SetParameters(CDTMParameterDocumentImpl& document) override;

    void OnStateChanged(DTMState previous, DTMState current, const std::wstring& reason) override;

    // The path of a file that is installed with the DLL.
    std::wstring InstalledFile(std::wstring_view relativePath) const;

    std::wstring m_installationFolder;
    CStringObject m_tag;
    CSlaveAddressInfo m_slaveAddress;
};
