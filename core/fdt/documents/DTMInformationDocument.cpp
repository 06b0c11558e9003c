/*
 * Holds the XML document that describes this DTM and gives typed access to its parts. A template
 * has to be loaded first, because the setters write at paths inside it and GetXML throws while
 * there is no document. The owner's FDT version decides whether the version element is handled
 * with two numbers or four. Device types go in as copies but come out as views on this document's
 * own nodes.
 */
#include "core/fdt/documents/DTMInformationDocument.h"

#include "common/Conversions.h"
#include "core/fdt/documents/Templates.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLUtilities.h"

void CDTMInformationDocumentImpl::LoadTemplate(const std::wstring& text)
{
    // The old document is dropped before the load, so a template that fails leaves none behind,
    // and GetXML then throws instead of returning outdated text.
    m_document = {};
    m_document = Traced([&] { return LoadTranslated(text); });
}

void CDTMInformationDocumentImpl::LoadTemplateFromFile(const std::filesystem::path& file)
{
    m_document = {};
    m_document = Traced([&] { return LoadTranslatedFile(file); });
}

std::wstring CDTMInformationDocumentImpl::GetXML() const
{
    if (!m_document)
        throw CBaseException(ErrorCode::NotInitialized);
    return m_document.Xml();
}

void CDTMInformationDocumentImpl::SetFdtVersion(const Version& version)
{
    const auto write = [&](const wchar_t* name, std::uint32_t number) {
        CXMLUtilities::SetAttributeValue(m_document, L"//FDTVersion", name, std::to_wstring(number));
    };
    Traced([&] {
        write(L"major", version.major);
        write(L"minor", version.minor);
        if (m_owner.GetFdtVersion() >= FdtVersion::Fdt121) {
            write(L"release", version.release);
            write(L"build", version.build);
        }
    });
}

CDTMInformationDocumentImpl::Version CDTMInformationDocumentImpl::GetFdtVersion() const
{
    const auto read = [&](const std::wstring& name) {
        return CConversions::to_uint(CXMLUtilities::GetNodeValue(m_document, L"//FDTVersion/@" + name));
    };
    return Traced([&] {
        if (m_owner.GetFdtVersion() >= FdtVersion::Fdt121)
            return Version{read(L"major"), read(L"minor"), read(L"release"), read(L"build")};
        // Release and build keep their default of zero here, so a version set with other values
        // there does not compare equal when read back.
        return Version{read(L"major"), read(L"minor")};
    });
}

void CDTMInformationDocumentImpl::SetVersionInformation(const std::wstring& name, const std::wstring& vendor,
                                                        const std::wstring& version, const std::wstring& date)
{
    const auto write = [&](const wchar_t* attribute, const std::wstring& value) {
        CXMLUtilities::SetAttributeValue(m_document, L"//DtmInfo/fdt:VersionInformation", attribute, value);
    };
    Traced([&] {
        write(L"name", name);
        write(L"vendor", vendor);
        write(L"version", version);
        write(L"date", date);
    });
}

void CDTMInformationDocumentImpl::AddSchemaPath(const std::wstring& busCategory, const std::wstring& path)
{
    Traced([&] {
        // The container is created with the first path. The list names the siblings it has to
        // follow, which keeps the children of DtmInfo in order.
        xml::Node paths = m_document.Select(L"//DtmSchemaPaths");
        if (!paths) {
            paths = m_document.CreateElement(L"DtmSchemaPaths");
            CXMLUtilities::InsertNodeInOrder(m_document.Select(L"//DtmInfo"), paths,
                                             {L"FDTVersion", L"fdt:VersionInformation"});
        }
        const xml::Node entry = paths.CreateElement(L"DtmSchemaPath");
        entry.SetAttribute(L"fdt:busCategory", busCategory).SetAttribute(L"fdt:path", path);
        // Each entry goes to the front, so the path added last is listed first.
        paths.Prepend(entry);
    });
}

void CDTMInformationDocumentImpl::AddDeviceType(const CDeviceType& deviceType)
{
    // GetNode returns a clone, so later changes to the caller's device type do not reach this
    // document.
    Traced([&] { m_document.Select(L"//DtmDeviceTypes").Append(deviceType.GetNode()); });
}

std::size_t CDTMInformationDocumentImpl::GetDeviceTypeCount() const
{
    return m_document.SelectAll(L"//fdt:DtmDeviceType").size();
}

std::optional<CDeviceType> CDTMInformationDocumentImpl::GetDeviceType(std::size_t index) const
{
    const std::vector<xml::Node> elements = m_document.SelectAll(L"//DtmDeviceTypes/fdt:DtmDeviceType");
    if (index >= elements.size())
        return std::nullopt;
    CDeviceType deviceType;
    // The owner goes along because the device type asks it for the FDT version when it stores
    // information from a file.
    deviceType.Attach(elements[index], &m_owner);
    return deviceType;
}

bool CDTMInformationDocumentImpl::ContainsDeviceType(const CDeviceType& deviceType) const
{
    // The loop ends at the first index without a device type. A match needs both the identifier
    // and the name, so the same identifier under another name does not count.
    for (std::size_t index = 0; const std::optional<CDeviceType> listed = GetDeviceType(index); ++index) {
        if (listed->GetDtmDevTypeID() == deviceType.GetDtmDevTypeID() &&
            listed->GetVerInfo_Name() == deviceType.GetVerInfo_Name())
            return true;
    }
    return false;
}
