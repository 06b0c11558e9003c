#include "core/fdt/documents/LinkedDTMList.h"

#include "core/fdt/documents/DTMParameterDocument.h"
#include "core/fdt/documents/DTMProxy.h"
#include "core/fdt/services/IContainerServices.h"
#include "core/infrastructure/Guard.h"

#include <utility>

CLinkedDTMImpl::CLinkedDTMImpl(IContainerServices& container, std::wstring systemTag,
                               std::unique_ptr<CBusInformation> bus)
    : m_container(container), m_systemTag(std::move(systemTag)), m_bus(std::move(bus))
{}

bool CLinkedDTMImpl::Load()
{
    return Guard([&] {
        CDTMParameterDocumentImpl parameters;
        CDTMProxy(m_container, m_systemTag).GetBusInformation(parameters);
        const xml::Document& document = parameters.GetDocument();
        m_tag = document.Select(L"//DtmDevice/@fdt:tag").Text();
        m_deviceTypeName = document.Select(L"//fdt:DtmDeviceType/fdt:VersionInformation/@name").Text();
        m_bus->Clear();
        parameters.GetBusInformation(*m_bus);
    });
}

void CLinkedDTMImpl::SetBusInformation(const std::wstring& text)
{
    // The text is read under our own prefixes, and must give an address of the child's protocol: a bus information
    // without one would leave the child where it is, or take its address away.
    CDTMParameterDocumentImpl given;
    given.LoadFromXML(text);
    const std::unique_ptr<CBusInformation> bus = m_bus->Clone();
    bus->Clear();
    given.GetBusInformation(*bus);
    const std::unique_ptr<CBusInformation> none = m_bus->Clone();
    none->Clear();
    if (bus->IsEqual(*none))
        throw CBaseException(ErrorCode::XmlElementNotFound, text);

    CDTMProxy(m_container, m_systemTag).SetBusInformation(*bus);
    Load();
}

void CLinkedDTMListImpl::Refresh(const std::wstring& systemTag, const std::wstring& channelPath,
                                 const std::wstring& protocolId)
{
    Clear();
    for (const std::wstring& childTag : m_container.GetLinkedDTMs(systemTag, channelPath)) {
        std::unique_ptr<CBusInformation> bus = CBusInformationFactory::CreateBusInformation(protocolId);
        if (!bus)
            throw CBaseException(ErrorCode::ProtocolNotSupported, protocolId);
        CLinkedDTMImpl child(m_container, childTag, std::move(bus));
        if (child.Load())
            m_children.push_back(std::move(child));
    }
}

CLinkedDTMImpl& CLinkedDTMListImpl::GetAt(std::size_t index)
{
    if (index >= m_children.size())
        throw CBaseException(ErrorCode::InvalidIndex);
    return m_children[index];
}
