#include "core/fdt/services/AuditTrailEvent.h"

#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/xml/Xml.h"

namespace {

std::wstring Variable(const std::wstring& display)
{
    return L"<AuditTrailVariable fdt:display='" + xml::Escape(display) + L"'/>";
}

} // namespace

CAuditTrailEvent CAuditTrailEvent::FunctionEvent(const std::wstring& display)
{
    return CAuditTrailEvent(L"<AuditTrailFunctionEvent fdt:display='" + xml::Escape(display) + L"'/>");
}

CAuditTrailEvent CAuditTrailEvent::VariableEvent(const std::wstring& name, const std::wstring& from,
                                                 const std::wstring& to)
{
    std::wstring event = L"<AuditTrailVariableEvent fdt:name='" + xml::Escape(name) + L"'>";
    event += L"<ChangedFrom>" + Variable(from) + L"</ChangedFrom>";
    event += L"<ChangedTo>" + Variable(to) + L"</ChangedTo>";
    return CAuditTrailEvent(event + L"</AuditTrailVariableEvent>");
}

std::wstring CAuditTrailEvent::GetXML() const
{
    std::wstring text = L"<?xml version='1.0'?>"
                        L"<FDT xmlns='x-schema:DTMAuditTrailSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>";
    text += L"<AuditTrailEvent>" + m_event + L"</AuditTrailEvent></FDT>";
    CGlobals::GetXMLLoader().Validate(FormatLocation(), text);
    return text;
}
