#include "core/fdt/documents/DtmDeviceList.h"

#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"

#include <utility>

void CDtmDeviceList::Parse(const std::wstring& text)
{
    *this = {};
    m_document = CGlobals::GetXMLLoader().LoadFromString(text, true);
    for (const xml::Node& element :
         m_document.SelectAll(L"/FDT/DeviceList/Device|/devList:FDT/devList:DeviceList/devList:Device"))
        AddDtmDevice({element});
}

std::wstring CDtmDeviceList::GetXML() const
{
    if (!m_document)
        throw CBaseException(ErrorCode::NotInitialized);
    return m_document.Xml();
}

void CDtmDeviceList::AddDtmDevice(CDtmDevice device)
{
    if (!device.element)
        throw CBaseException(ErrorCode::InvalidArgument);
    m_devices.push_back(std::move(device));
}
