#pragma once

#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/documents/DTMParameterDocument.h"
#include "core/fdt/documents/FdtVersionExtender.h"
#include "core/fdt/documents/FunctionManager.h"
#include "core/fdt/documents/LinkedDTMList.h"
#include "core/fdt/documents/OnlineStateObserver.h"
#include "core/fdt/documents/UserInfo.h"
#include "core/fdt/persistence/PersistenceManager.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/fdt/services/IFdtInterfaceAccess.h"
#include "core/fdt/state/DTMStateMachine.h"
#include "core/fdt/views/UIManager.h"

// The services of one DTM to its own parts: the frame, the status, and the framework's members.
class CDTMBaseImpl : public IDTMNotification,
                     public IContainerServices,
                     public IFdtInterfaceAccess,
                     public IDTMStatus,
                     public IDTMBaseCallback {
public:
    CUIManager& GetUIManager();
    CFunctionManagerImpl& GetFunctionManager();
    CPersistenceManager& GetPersistenceManager();
    CDTMStateMachine& GetStateMachine();
    CDeviceType& GetDeviceType();
    CUserInfo& GetUserInfo();

    void RegisterLibraryNotification(LibraryNotification notification, bool enabled);

    // Gives the channel its id and adds it to the dictionary.
    void RegisterChannel(const std::wstring& id, IUnknown* channel);
    com::Ptr<IFdtChannelCollection> GetChannelDictionary() const;
};
