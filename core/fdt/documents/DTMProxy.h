#pragma once

#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"

#include <string>

class CBusInformation;
class CDTMParameterDocumentImpl;
class IContainerServices;

// Another DTM of the frame's topology: borrowed at the first use, given back with the proxy's end.
class CDTMProxy {
public:
    CDTMProxy(IContainerServices& container, std::wstring systemTag);
    ~CDTMProxy();
    CDTMProxy(const CDTMProxy&) = delete;
    CDTMProxy& operator=(const CDTMProxy&) = delete;

    com::Ptr<IUnknown> LoadDTM();
    void ReleaseDTM();

    // Loads the DTM's whole parameter document.
    void GetBusInformation(CDTMParameterDocumentImpl& document);
    void SetParameterDocument(const CDTMParameterDocumentImpl& document);
    // Reads the address back, and throws unless the DTM has taken it.
    void SetBusInformation(const CBusInformation& bus);

private:
    com::Ptr<IDtmParameter> Parameters();

    IContainerServices& m_container;
    std::wstring m_systemTag;
    com::Ptr<IUnknown> m_dtm;
};
