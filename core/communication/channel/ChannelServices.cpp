// What a channel does for child DTMs: nearly all of it is its handlers' work.

#include "core/communication/channel/Channel.h"
#include "core/fdt/documents/DtmDeviceList.h"
#include "core/fdt/documents/DTMParameterDocument.h"
#include "core/fdt/documents/DTMProxy.h"
#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"

#include <algorithm>

using com::Text;

STDMETHODIMP CChannel::ScanRequest(BSTR invokeId, VARIANT_BOOL* result)
{
    // The scan context is handed through untouched, so its meaning is a matter between the
    // channel's creator and the handler. Without a handler, Communication throws and the answer is
    // false.
    return Answer(FdtFunction::SubTopologyScanRequest, result,
                  [&] { return Communication().ScanRequest(Text(invokeId), m_owner.scanContext); });
}

STDMETHODIMP CChannel::ValidateAddChild(BSTR childSystemTag, VARIANT_BOOL* result)
{
    return Answer(FdtFunction::ValidateAddChild, result, [&] {
        CDTMProxy child(m_owner.container, Text(childSystemTag));
        // Checked before the topology handler is asked, so the handler sees only children that can
        // talk over this channel. An unsupported child is logged as an error; a channel without a
        // topology handler refuses any other child without a log entry.
        if (!NeedsSupportedProtocol(child))
            throw CBaseException(ErrorCode::ProtocolNotSupported);
        return m_owner.topology && m_owner.topology->ValidateChild(m_id, child, true);
    });
}

STDMETHODIMP CChannel::ValidateRemoveChild(BSTR childSystemTag, VARIANT_BOOL* result)
{
    return Answer(FdtFunction::ValidateRemoveChild, result, [&] {
        CDTMProxy child(m_owner.container, Text(childSystemTag));
        // Removal doesn't look at protocols. Without a topology handler the answer is false, as
        // for adding.
        return m_owner.topology && m_owner.topology->ValidateChild(m_id, child, false);
    });
}

STDMETHODIMP CChannel::OnAddChild(BSTR childSystemTag)
{
    return OnChildChanged(FdtFunction::OnAddChild, childSystemTag);
}

STDMETHODIMP CChannel::OnRemoveChild(BSTR childSystemTag)
{
    return OnChildChanged(FdtFunction::OnRemoveChild, childSystemTag);
}

STDMETHODIMP CChannel::SetChildrenAdresses(BSTR deviceList, BSTR* result)
{
    return Answer(FdtFunction::SetChildrenAddresses, result, [&] {
        if (!m_owner.topology)
            throw CBaseException(ErrorCode::NotInitialized);
        CDtmDeviceList devices;
        devices.Parse(Text(deviceList));
        // The handler works on the parsed list in place, and the answer is that same list written
        // back as XML. It must therefore leave the devices in a state that GetXML can write.
        m_owner.topology->SetChildrenAddresses(m_id, devices);

        std::wstring text = devices.GetXML();
        // Comes before the return so that, if it throws, the caller receives null and not the
        // refused text.
        CGlobals::GetXMLLoader().Validate(L"CChannel::SetChildrenAdresses", text);
        return text;
    });
}

STDMETHODIMP CChannel::Abort(BSTR document)
{
    // There is no result to carry a failure, so a missing handler or a forbidden state shows up
    // only in the log.
    Run(FdtFunction::Abort, [&] { Communication().Abort(Text(document)); });
    return S_OK;
}

STDMETHODIMP CChannel::ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId, BSTR document,
                                      VARIANT_BOOL* result)
{
    return Answer(FdtFunction::ConnectRequest, result, [&] {
        // Fetched first, so a channel without a handler reports that, whatever the protocol. This
        // is the only request that names a protocol, and thus the only one checked against the
        // list. The callback is passed on without a reference being added here: a handler that
        // answers later must hold its own.
        IChannelCommunicationHandler& handler = Communication();
        RequireProtocol(Text(protocolId));
        return handler.ConnectRequest(callBack, Text(invokeId), Text(protocolId), Text(document));
    });
}

STDMETHODIMP CChannel::DisconnectRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result)
{
    return Answer(FdtFunction::DisconnectRequest, result,
                  [&] { return Communication().DisconnectRequest(Text(invokeId), Text(document)); });
}

STDMETHODIMP CChannel::TransactionRequest(BSTR invokeId, BSTR document, VARIANT_BOOL* result)
{
    return Answer(FdtFunction::TransactionRequest, result,
                  [&] { return Communication().TransactionRequest(Text(invokeId), Text(document)); });
}

STDMETHODIMP CChannel::GetSupportedProtocols(BSTR* result)
{
    return Answer(FdtFunction::GetSupportedProtocols, result, [&] { return ProtocolsDocument(); });
}

STDMETHODIMP CChannel::SelectFBInstance(BSTR, VARIANT_BOOL* result)
{
    // The state check still runs and is logged if it fails, but the answer is false either way and
    // the tag is not looked at.
    return Answer(FdtFunction::FdtFunctionBlockData, result, [] { return false; });
}

STDMETHODIMP CChannel::GetFBInstanceData(BSTR, BSTR* result)
{
    // Every tag gets the same document without content, provided that the state allows the call.
    return Answer(FdtFunction::FdtFunctionBlockData, result, [] {
        return L"<?xml version='1.0'?><FDT xmlns='x-schema:FDTFailSafeDataSchema.xml' "
               L"xmlns:fdt='x-schema:FDTDataTypesSchema.xml' />";
    });
}

STDMETHODIMP CChannel::ScanRequest(BSTR invokeId, BSTR request, VARIANT_BOOL* result)
{
    // Differs from the other ScanRequest in the state check it needs and in passing on the
    // caller's request document.
    return Answer(FdtFunction::ChannelScanRequest, result, [&] {
        return Communication().ChannelScanRequest(Text(invokeId), Text(request), m_owner.scanContext);
    });
}

STDMETHODIMP CChannel::CancelAction(BSTR invokeId, VARIANT_BOOL* result)
{
    return Answer(FdtFunction::ChannelScanCancelAction, result,
                  [&] { return Communication().CancelAction(Text(invokeId)); });
}

bool CChannel::NeedsSupportedProtocol(CDTMProxy& child) const
{
    CDTMParameterDocumentImpl parameters;
    child.GetBusInformation(parameters);

    const auto categories =
        parameters.GetDocument().SelectAll(L"//fdt:DtmDeviceType/fdt:BusCategories/fdt:BusCategory");
    // One match is enough. A child that lists bus A as "supported" and bus B as "required" fits a
    // channel with B but not one with A alone. A category without a communication type counts as
    // required, and a child without categories never fits.
    return std::ranges::any_of(categories, [&](const xml::Node& category) {
        const std::wstring type = category.Select(L"fdt:CommunicationTypeEntry").AttributeOr(L"communicationType");
        return (type.empty() || type == L"required") && SupportsProtocol(category.AttributeOr(L"busCategory"));
    });
}

HRESULT CChannel::OnChildChanged(FdtFunction function, BSTR childSystemTag) const
{
    Run(function, [&] {
        // The proxy is made even without a topology handler, so a failure to make it is logged in
        // both cases. The handler learns from the function whether the child was added or removed;
        // the frame gets S_OK whatever happens.
        CDTMProxy child(m_owner.container, Text(childSystemTag));
        if (m_owner.topology)
            m_owner.topology->OnChildChanged(m_id, child, function == FdtFunction::OnAddChild);
    });
    return S_OK;
}

// `where` is the place of the call, so the exception names the method that needed the handler and
// not this one.
IChannelCommunicationHandler& CChannel::Communication(Where where) const
{
    if (!m_owner.communication)
        throw CBaseException(ErrorCode::NotInitialized, {}, where);
    return *m_owner.communication;
}
