#pragma once

#include "core/communication/channel/ChannelHandlers.h"
#include "core/fdt/state/DTMState.h"
#include "platform/com/Object.h"
#include "platform/idl/Dtm.h"
#include "platform/idl/Fdt.h"
#include "platform/xml/Xml.h"

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

class CDTMBase;
class CPersistenceManager;
class IContainerServices;
class IDTMNotification;
class IDTMStatus;

// One FDT channel of the DTM. Its tag and its assignment live in the DTM's parameter block, and so in the project.
// It belongs to the frame's thread. A failed call is logged, and answers S_OK with a false or empty result.
class CChannel final
    : public com::Object<IChannelConfiguration, IFdtChannel, IFdtChannelSubTopology, IFdtChannelSubTopology2,
                         IFdtCommunication, IFdtFunctionBlockData, IFdtChannelScan> {
public:
    // The bits of the interface mask
    static constexpr long kTopology = 1;      // offers every interface
    static constexpr long kCommunication = 2; // offers IFdtCommunication and IFdtFunctionBlockData
    static constexpr long kProcess = 4;       // can be assigned, and thereby protected, by the frame

    // All of it outlives the channel's use.
    struct Owner {
        IDTMStatus& status;
        IDTMNotification& frame;
        IContainerServices& container;
        CPersistenceManager& persistence;
        IChannelCommunicationHandler* communication = nullptr;
        IChannelTopologyHandler* topology = nullptr;
        void* scanContext = nullptr;
    };

    // A channel without handlers, with the basic parameters or, as SetParameterXML takes them, those given.
    static com::Ptr<IFdtChannel> Create(long interfaceMask, CDTMBase& dtm);
    static com::Ptr<IFdtChannel> Create(long interfaceMask, CDTMBase& dtm, std::wstring_view parameters);

    CChannel(long interfaceMask, const Owner& owner);
    CChannel(long interfaceMask, const Owner& owner, std::wstring_view parameters);

    // IChannelConfiguration
    STDMETHODIMP SetParameterXML(BSTR document) override;
    STDMETHODIMP GetParameterXML(BSTR* document) override;
    STDMETHODIMP IsChannelProtected(VARIANT_BOOL* result) override;
    STDMETHODIMP GetInterfaceMask(long* mask) override;
    STDMETHODIMP GetChannelId(BSTR* channelId) override;
    STDMETHODIMP SetChannelId(BSTR channelId) override;
    STDMETHODIMP GetChannelTag(BSTR* tag) override;
    STDMETHODIMP SetChannelTag(BSTR tag) override;
    STDMETHODIMP GetSupportedProtocolsXML(BSTR* document) override;
    STDMETHODIMP AddSupportedProtocol(BSTR protocolId, BSTR protocolName) override;
    STDMETHODIMP Reserved1(long, long, long, long, long) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved2(long, long) override { return E_NOTIMPL; }

    // IFdtChannel
    STDMETHODIMP GetChannelPath(BSTR* result) override;
    STDMETHODIMP GetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR* result) override;
    STDMETHODIMP SetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR document,
                                      VARIANT_BOOL* result) override;

    // IFdtChannelSubTopology and IFdtChannelSubTopology2
    STDMETHODIMP ScanRequest(BSTR invokeId, VARIANT_BOOL* result) override;
    STDMETHODIMP ValidateAddChild(BSTR childSystemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP ValidateRemoveChild(BSTR childSystemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP OnAddChild(BSTR childSystemTag) override;
    STDMETHODIMP OnRemoveChild(BSTR childSystemTag) override;
    STDMETHODIMP SetChildrenAdresses(BSTR deviceList, BSTR* result) override;

    // IFdtCommunication
    STDMETHODIMP Abort(BSTR document) override;
    STDMETHODIMP ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId, BSTR document,
                                VARIANT_BOOL* result) override;
    STDMETHODIMP DisconnectRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result) override;
    STDMETHODIMP TransactionRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result) override;
    STDMETHODIMP GetSupportedProtocols(BSTR* result) override;
    STDMETHODIMP SequenceBegin(BSTR, VARIANT_BOOL* result) override { return Refuse(result); }
    STDMETHODIMP SequenceStart(BSTR, VARIANT_BOOL* result) override { return Refuse(result); }
    STDMETHODIMP SequenceEnd(BSTR, VARIANT_BOOL* result) override { return Refuse(result); }

    // IFdtFunctionBlockData
    STDMETHODIMP SelectFBInstance(BSTR systemTag, VARIANT_BOOL* result) override;
    STDMETHODIMP GetFBInstanceData(BSTR systemTag, BSTR* result) override;

    // IFdtChannelScan
    STDMETHODIMP ScanRequest(BSTR invokeId, BSTR request, VARIANT_BOOL* result) override;
    STDMETHODIMP CancelAction(BSTR invokeId, VARIANT_BOOL* result) override;

private:
    using Where = std::source_location;

    struct Protocol {
        std::wstring id;
        std::wstring name;
    };

    IUnknown* FindInterface(REFIID iid) override;

    // The body of a COM method, run only if the DTM's state allows the function.
    bool Run(std::optional<FdtFunction> function, const std::function<void()>& body, Where = Where::current()) const;
    HRESULT Answer(std::optional<FdtFunction> function, VARIANT_BOOL* result, const std::function<bool()>& body,
                   Where = Where::current()) const;
    HRESULT Answer(std::optional<FdtFunction> function, BSTR* result, const std::function<std::wstring()>& body,
                   Where = Where::current()) const;
    static HRESULT Refuse(VARIANT_BOOL* result);

    std::wstring PropertyKey(std::wstring_view name) const;
    std::optional<std::wstring> FindProperty(std::wstring_view name) const;
    void SetProperty(std::wstring_view name, const std::wstring& value) const;
    // What the project keeps of a channel's parameters.
    struct Properties;
    static Properties PropertiesOf(const xml::Document& document);
    static Properties PropertiesOf(std::wstring_view parameters);
    void StoreChannelProperties(const Properties& properties) const;
    const xml::Document& Parameters() const;
    std::wstring Filled(const xml::Document& document) const;
    bool IsProtected() const;
    void TakeParameters(const std::wstring& protocolId, const std::wstring& text) const;

    bool SupportsProtocol(const std::wstring& protocolId) const;
    void RequireProtocol(const std::wstring& protocolId) const;
    std::wstring ProtocolsDocument() const;
    bool NeedsSupportedProtocol(CDTMProxy& child) const;
    HRESULT OnChildChanged(FdtFunction function, BSTR childSystemTag) const;
    IChannelCommunicationHandler& Communication(Where = Where::current()) const;

    const long m_mask;
    const Owner m_owner;
    std::wstring m_id;
    std::wstring m_givenParameters;
    mutable xml::Document m_parameters; // none until asked for or replaced
    std::vector<Protocol> m_protocols;
};
