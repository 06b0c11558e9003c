#pragma once

#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"

#include <string>
#include <vector>

// What the DTM asks of the frame. The calls work on any COM thread; a failure is logged and gives the empty answer.
class IContainerServices {
public:
    virtual ~IContainerServices() = default;

    virtual bool OpenActiveXRequest(const std::wstring& functionCall) = 0;

    // A posted request is made later, from the message loop of the frame's thread.
    virtual bool CloseActiveXRequest(const std::wstring& invokeId, bool post) = 0;

    // The frame's own lock. The rest of the DTM goes through CPersistenceManager, which counts.
    virtual bool LockDataSet() = 0;
    virtual bool UnlockDataSet() = 0;

    // Every lookup that gave a DTM is paired with a release.
    virtual com::Ptr<IUnknown> GetDTMForSystemTag(const std::wstring& systemTag) = 0;
    virtual bool ReleaseDTMForSystemTag(const std::wstring& systemTag) = 0;

    virtual bool IsProtocolRequired(const std::wstring& systemTag, const std::wstring& protocolId) = 0;

    // The system tags of the DTMs below a channel.
    virtual std::vector<std::wstring> GetLinkedDTMs(const std::wstring& systemTag, const std::wstring& channelPath) = 0;

    // Takes a user-message document and gives the frame's answer. See CUserDialog.
    virtual std::wstring UserDialog(const std::wstring& message) = 0;

    virtual com::Ptr<IFdtContainer> GetFrameInterface() const = 0;
};
