/*
 * Borrows another DTM from the container by its system tag and exchanges parameter documents with
 * it. LoadDTM fetches it when first needed and keeps it until ReleaseDTM, which the destructor
 * also calls. An address is changed by reading the whole document, replacing its bus information,
 * sending it back and reading it once more to compare.
 */
#include "core/fdt/documents/DTMProxy.h"

#include "core/fdt/documents/BusInformation.h"
#include "core/fdt/documents/DTMParameterDocument.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/infrastructure/Guard.h"
#include "platform/com/Bstr.h"

#include <utility>

namespace {

constexpr wchar_t kParameterPath[] = L"FDT";

} // namespace

CDTMProxy::CDTMProxy(IContainerServices& container, std::wstring systemTag)
    : m_container(container), m_systemTag(std::move(systemTag))
{}

CDTMProxy::~CDTMProxy()
{
    // An exception must not leave a destructor, so a failure to give the DTM back ends in the
    // Guard.
    Guard([&] { ReleaseDTM(); });
}

com::Ptr<IUnknown> CDTMProxy::LoadDTM()
{
    // The kept pointer makes repeated calls share one borrowing, which a single release then
    // matches.
    if (!m_dtm)
        m_dtm = m_container.GetDTMForSystemTag(m_systemTag);
    if (!m_dtm)
        throw CBaseException(ErrorCode::DtmNotInTopology);
    return m_dtm;
}

void CDTMProxy::ReleaseDTM()
{
    // The pointer is moved out first, so a second call finds nothing to release. The local one
    // keeps its reference until the container has been told.
    if (const com::Ptr<IUnknown> dtm = std::move(m_dtm))
        m_container.ReleaseDTMForSystemTag(m_systemTag);
}

com::Ptr<IDtmParameter> CDTMProxy::Parameters()
{
    com::Ptr<IDtmParameter> parameters = LoadDTM().As<IDtmParameter>();
    if (!parameters)
        throw CBaseException(ErrorCode::InterfaceNotSupported, L"IDtmParameter");
    return parameters;
}

void CDTMProxy::GetBusInformation(CDTMParameterDocumentImpl& document)
{
    // A failed call leaves no text, which the document refuses.
    com::Bstr text;
    Parameters()->GetParameters(com::Bstr(kParameterPath), text.Put());
    document.LoadFromXML(text.Text());
}

void CDTMProxy::SetParameterDocument(const CDTMParameterDocumentImpl& document)
{
    VARIANT_BOOL accepted = VARIANT_FALSE;
    // Both answers count: the call may succeed and still report that the parameters were not
    // accepted.
    if (FAILED(Parameters()->SetParameters(com::Bstr(kParameterPath), com::Bstr(document.GetXML()), &accepted)) ||
        accepted != VARIANT_TRUE)
        throw CBaseException(ErrorCode::ParametersNotAccepted);
}

void CDTMProxy::SetBusInformation(const CBusInformation& bus)
{
    Traced([&] {
        CDTMParameterDocumentImpl document;
        GetBusInformation(document);
        document.SetBusInformation(bus);
        SetParameterDocument(document);

        // The clone provides an object of the right protocol class. It has to be cleared, because
        // a slave address object keeps its old address when the document has none, and the
        // comparison would then succeed with the very address that was sent.
        const std::unique_ptr<CBusInformation> taken = bus.Clone();
        taken->Clear();
        GetBusInformation(document);
        document.GetBusInformation(*taken);
        if (!taken->IsEqual(bus))
            throw CBaseException(ErrorCode::ParametersNotAccepted);
    });
}
