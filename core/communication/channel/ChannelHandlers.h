#pragma once

#include "platform/idl/Fdt.h"

#include <string>

class CDTMProxy;
class CDtmDeviceList;

// Carries out what child DTMs and the frame ask of a channel's bus. A request answers whether it is accepted.
class IChannelCommunicationHandler {
public:
    virtual bool ConnectRequest(IFdtCommunicationEvents* callBack, const std::wstring& invokeId,
                                const std::wstring& protocolId, const std::wstring& document) = 0;
    virtual bool DisconnectRequest(const std::wstring& invokeId, const std::wstring& document) = 0;
    virtual bool TransactionRequest(const std::wstring& invokeId, const std::wstring& document) = 0;
    virtual bool ScanRequest(const std::wstring& invokeId, void* scanContext) = 0;
    virtual bool ChannelScanRequest(const std::wstring& invokeId, const std::wstring& request, void* scanContext) = 0;
    virtual bool CancelAction(const std::wstring& invokeId) = 0;
    virtual void Abort(const std::wstring& document) = 0;

protected:
    ~IChannelCommunicationHandler() = default;
};

// Decides about the parameters and the children of a channel.
class IChannelTopologyHandler {
public:
    // Empty to let the channel answer.
    virtual std::wstring GetChannelParameters(const std::wstring& channelId, const std::wstring& protocolId) = 0;
    virtual bool SetChannelParameters(const std::wstring& channelId, const std::wstring& protocolId,
                                      const std::wstring& document) = 0;
    virtual void OnChildChanged(const std::wstring& channelId, CDTMProxy& child, bool added) = 0;
    virtual bool ValidateChild(const std::wstring& channelId, CDTMProxy& child, bool adding) = 0;
    virtual void SetChildrenAddresses(const std::wstring& channelId, CDtmDeviceList& devices) = 0;

protected:
    ~IChannelTopologyHandler() = default;
};
