/*
 * Wraps a single fdt:DtmDeviceType element and reads or edits it in place, with no second copy of
 * its values. Element() is the gate for nearly every method and throws while no element is set,
 * while the setters raise the modified flag after writing. Attach may point the object at a node
 * inside a larger document, in which case edits land there, whereas GetNode hands out a clone. New
 * children are placed by the schema order in kChildOrder, and lists such as categories, pictures
 * and documents grow at the front.
 */
#include "core/fdt/documents/DeviceType.h"

#include "core/fdt/documents/XMLComparer.h"
#include "core/fdt/services/IDTMStatus.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Bstr.h"
#include "platform/com/Error.h"
#include "platform/system/Encoding.h"
#include "platform/system/File.h"

#include <algorithm>
#include <span>

namespace {

// The frame writes the data types under a prefix of its choice; the paths here name them "fdt".
constexpr xml::Prefix kPrefixes[] = {{L"fdt", L"x-schema:FDTDataTypesSchema.xml"}};

// The children of a device type, in the order of the schema.
constexpr std::wstring_view kChildOrder[] = {L"fdt:VersionInformation", L"fdt:SupportedLanguages", L"fdt:BusCategories",
                                             L"fdt:DeviceIcon",         L"fdt:DtmDocuments",       L"fdt:DeviceBitmap",
                                             L"fdt:ClassificationIds",  L"fdt:DataSetFormats"};

// Ties a kind of document to the element that represents it and to the attribute that holds its
// location. Reading and writing share the table, so a new kind needs just one row, apart from the
// parameters that programs have.
struct DocumentForm {
    DtmDocument::Kind kind;
    const wchar_t* element;
    const wchar_t* fileAttribute;
};
constexpr DocumentForm kDocumentForms[] = {
    {DtmDocument::Kind::File, L"fdt:DocumentFile", L"file"},
    {DtmDocument::Kind::Url, L"fdt:DocumentUrl", L"url"},
    {DtmDocument::Kind::Program, L"fdt:DocumentExe", L"file"},
};

constexpr wchar_t kGraphicState[] = L"deviceGraphicState";

// The new child goes before the others of its name.
xml::Node AddChild(const xml::Node& deviceType, std::wstring_view name)
{
    const xml::Node child = deviceType.CreateElement(name);
    // The span runs from the start of the order up to the name itself, which gives the siblings
    // that have to come first. For fdt:DeviceIcon these are VersionInformation, SupportedLanguages
    // and BusCategories.
    CXMLUtilities::InsertNodeInOrder(deviceType, child, std::span(kChildOrder, std::ranges::find(kChildOrder, name)));
    return child;
}

xml::Node FindOrAddChild(const xml::Node& deviceType, std::wstring_view name)
{
    // The bare name matches direct children only, so an element of that name deeper down is not
    // taken by mistake.
    const xml::Node child = deviceType.Select(name);
    return child ? child : AddChild(deviceType, name);
}

xml::Node PrependElement(const xml::Node& parent, std::wstring_view name)
{
    // The result is the new child, which lets callers chain their attribute calls.
    return parent.Prepend(parent.CreateElement(name));
}

void AddCommunicationType(const xml::Node& category, bool required)
{
    PrependElement(category, L"fdt:CommunicationTypeEntry")
        .SetAttribute(L"communicationType", CFdtEnumTexts::CommunicationTypeToText(required));
}

std::vector<xml::Node> Categories(const xml::Node& deviceType, bool required)
{
    // A category that has both a required and a supported entry is found by either query.
    return deviceType.SelectAll(L".//fdt:BusCategory[fdt:CommunicationTypeEntry/@communicationType='" +
                                CFdtEnumTexts::CommunicationTypeToText(required) + L"']");
}

std::wstring MakeProtocolsDocument(const std::vector<xml::Node>& categories)
{
    // A device type without a matching category is reported as an error rather than as an empty
    // protocol list.
    if (categories.empty())
        throw CBaseException(ErrorCode::NoProtocols);
    std::wstring text = L"<?xml version='1.0'?><FDT xmlns='x-schema:DTMProtocolsSchema.xml' "
                        L"xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><fdt:BusCategories>";
    for (const xml::Node& category : categories)
        text += category.Xml();
    return text + L"</fdt:BusCategories></FDT>";
}

std::wstring StateText(std::optional<DeviceGraphicState> state)
{
    // No state becomes empty text, which is also what a picture without the attribute yields, so
    // FindPicture matches the two.
    return state ? CFdtEnumTexts::DeviceGraphicStateToText(*state) : L"";
}

std::wstring FindPicture(const std::vector<xml::Node>& pictures, std::optional<DeviceGraphicState> state)
{
    for (const xml::Node& picture : pictures) {
        // The first match wins. As new pictures are inserted before older ones of their name, that
        // is the one added last for the state.
        if (picture.AttributeOr(kGraphicState) == StateText(state))
            return picture.AttributeOr(L"path");
    }
    return {};
}

std::optional<DtmDocument> ReadDocument(const xml::Node& element)
{
    // The order of the table decides if an element should hold more than one target. An element
    // with none of them gives no document.
    for (const DocumentForm& form : kDocumentForms) {
        if (const xml::Node target = element.Select(form.element)) {
            return DtmDocument{form.kind, element.AttributeOr(L"label"), target.AttributeOr(form.fileAttribute),
                               form.kind == DtmDocument::Kind::Program ? target.AttributeOr(L"parameters") : L""};
        }
    }
    return std::nullopt;
}

std::wstring InUserDateFormat(const std::wstring& text)
{
    DATE date = 0;
    // The text is turned into a date and then into calendar fields, because GetDateFormatW formats
    // only the latter. Text that is not a date throws here.
    com::Check(VarDateFromStr(com::Bstr(text), LOCALE_USER_DEFAULT, 0, &date));
    SYSTEMTIME calendar{};
    VariantTimeToSystemTime(date, &calendar);
    wchar_t formatted[255]{};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &calendar, nullptr, formatted, std::size(formatted));
    return formatted;
}

} // namespace

CDeviceType::CDeviceType(const std::wstring& text, const IDTMStatus* status) : m_status(status)
{
    // A virtual call inside a constructor runs this class's version in any case; the qualified
    // name makes that visible. The status is already set, and ReadFromXML passes it on to Attach.
    CDeviceType::ReadFromXML(text);
    // Reading clears the flag, but a device type built from text counts as not yet saved.
    m_modified = true;
}

void CDeviceType::ReadFromXML(const std::wstring& text)
{
    Log(LogLevel::LibraryTrace, {});
    Traced([&] {
        // The prefixes have to be mapped before the lookup, since the path says "fdt" whatever the
        // sender wrote.
        const xml::Node element =
            CGlobals::GetXMLLoader().LoadFromString(text).WithPrefixes(kPrefixes).Select(L"//fdt:DtmDeviceType");
        if (!element)
            throw CBaseException(ErrorCode::InvalidXml, text);
        // The members change only here, so text that cannot be used leaves the previous element in
        // place. Attach overwrites the status, hence the current one is passed back in.
        Attach(element, m_status);
    });
}

std::wstring CDeviceType::WriteToXML() const
{
    return Element().Xml();
}

void CDeviceType::Attach(const xml::Node& element, const IDTMStatus* status)
{
    // The node is shared and not cloned, which is why edits made through this object show up in
    // the document it came from.
    m_element = element;
    m_status = status;
    m_modified = false;
}

bool CDeviceType::IsEqual(const CDeviceType& other) const
{
    return CXMLComparer::Compare(m_element, other.m_element);
}

xml::Node CDeviceType::GetNode() const
{
    // The clone can be inserted into another document while this object keeps its own element.
    return Element().Clone();
}

std::wstring CDeviceType::GetVerInfo_Name() const
{
    return CXMLUtilities::GetNodeValue(Element(), L"fdt:VersionInformation/@name", true);
}

std::wstring CDeviceType::GetVerInfo_Vendor() const
{
    return Element().Select(L"fdt:VersionInformation/@vendor").Text();
}

std::wstring CDeviceType::GetVerInfo_Version() const
{
    return Element().Select(L"fdt:VersionInformation/@version").Text();
}

std::wstring CDeviceType::GetVerInfo_Date(bool inUserFormat) const
{
    const xml::Node date = Element().Select(L"fdt:VersionInformation/@date");
    // A missing date skips the conversion, which throws on text that is not a date.
    return date && inUserFormat ? InUserDateFormat(date.Text()) : date.Text();
}

std::wstring CDeviceType::GetManufacturerId() const
{
    return Element().AttributeOr(L"manufacturerId");
}

std::wstring CDeviceType::GetDeviceTypeId() const
{
    return Element().AttributeOr(L"deviceTypeId");
}

std::wstring CDeviceType::GetSubDeviceType() const
{
    return Element().AttributeOr(L"subDeviceType");
}

std::wstring CDeviceType::GetDtmDevTypeID() const
{
    return Element().AttributeOr(L"dtmDevTypeID");
}

std::wstring CDeviceType::GetDtmDevTypeIDVersion() const
{
    return Element().AttributeOr(L"dtmDevTypeIDVersion");
}

std::wstring CDeviceType::GetDeviceTypeInformation() const
{
    return Element().AttributeOr(L"deviceTypeInformation");
}

std::wstring CDeviceType::GetDeviceTypeInformationPath() const
{
    return Element().AttributeOr(L"deviceTypeInformationPath");
}

void CDeviceType::SetVersionInfo(const std::wstring& name, const std::wstring& vendor, const std::wstring& version,
                                 const std::wstring& date)
{
    // An existing element is reused and its four attributes are overwritten, so calling this again
    // does not add a second one.
    FindOrAddChild(Element(), L"fdt:VersionInformation")
        .SetAttribute(L"name", name)
        .SetAttribute(L"vendor", vendor)
        .SetAttribute(L"version", version)
        .SetAttribute(L"date", date);
    m_modified = true;
}

void CDeviceType::SetDeviceTypeId(std::uint32_t id)
{
    SetAttribute(L"deviceTypeId", std::to_wstring(id));
}

void CDeviceType::SetSubDeviceType(const std::wstring& subType)
{
    SetAttribute(L"subDeviceType", subType);
}

void CDeviceType::SetDtmDevTypeID(const std::wstring& id)
{
    SetAttributeOrLog(L"dtmDevTypeID", id);
}

void CDeviceType::SetDtmDevTypeIDVersion(std::int32_t version)
{
    SetAttributeOrLog(L"dtmDevTypeIDVersion", std::to_wstring(version));
}

void CDeviceType::SetDeviceTypeInformationFromString(const std::wstring& information)
{
    SetAttributeOrLog(L"deviceTypeInformation", information);
}

void CDeviceType::SetDeviceTypeInformationFromFile(const std::filesystem::path& file)
{
    // Checked outside the Guard, so a device type without an element still throws, while trouble
    // with the file itself does not reach the caller.
    Element();
    Guard([&] {
        const std::optional<std::string> content = sys::ReadWholeFile(file);
        if (!content)
            throw CBaseException(ErrorCode::MissingFile);
        // An empty file leaves the attribute as it was. Otherwise the text ends at the first null
        // byte, so "abc\0def" is stored as "abc"; with no null byte, find returns npos and substr
        // takes everything.
        if (!content->empty())
            SetAttribute(L"deviceTypeInformation", sys::FromAnsi(content->substr(0, content->find('\0'))));
        // The path is stored only when the frame's version is known and is at least FDT 1.2.1. A
        // missing file has already thrown by now, so no path is written for it.
        if (m_status && m_status->GetFdtVersion() >= FdtVersion::Fdt121)
            SetAttribute(L"deviceTypeInformationPath", file.native());
    });
}

void CDeviceType::AddBusCategory(const std::wstring& protocolId, const std::wstring& name, Communication communication)
{
    const xml::Node category = PrependElement(FindOrAddChild(Element(), L"fdt:BusCategories"), L"fdt:BusCategory");
    category.SetAttribute(L"busCategory", protocolId);
    if (!name.empty())
        category.SetAttribute(L"busCategoryName", name);
    // Required writes the required entry, Supported writes the supported one, and any other value
    // writes both. Since entries are prepended, the supported one then stands first.
    if (communication != Communication::Supported)
        AddCommunicationType(category, true);
    if (communication != Communication::Required)
        AddCommunicationType(category, false);
    m_modified = true;
}

std::wstring CDeviceType::ExtractSupportedProtocols() const
{
    return MakeProtocolsDocument(Categories(Element(), false));
}

std::wstring CDeviceType::ExtractRequiredProtocols()
{
    std::vector<xml::Node> categories = Categories(Element(), true);
    // A category that names no communication type counts as required. The entry is written into
    // the element itself, which is why this method is not const, and a later call finds the
    // category with the first query.
    for (const xml::Node& category : m_element.SelectAll(L".//fdt:BusCategory[not(fdt:CommunicationTypeEntry)]")) {
        AddCommunicationType(category, true);
        categories.push_back(category);
    }
    const std::wstring text = MakeProtocolsDocument(categories);
    // The text is validated before it is returned, so a caller does not receive one that fails the
    // schema.
    CGlobals::GetXMLLoader().Validate(FormatLocation(), text);
    return text;
}

void CDeviceType::AddDeviceIcon(std::optional<DeviceGraphicState> state, const std::wstring& path)
{
    xml::Node icon = Element().Select(L".//fdt:DeviceIcon[not(@deviceGraphicState)]");
    // An icon without a state is unique: adding one again only replaces its path. An icon with a
    // state always gets a new element, placed ahead of the existing icons.
    if (state || !icon)
        icon = AddChild(m_element, L"fdt:DeviceIcon");
    if (state)
        icon.SetAttribute(kGraphicState, StateText(state));
    icon.SetAttribute(L"path", path);
    m_modified = true;
}

std::wstring CDeviceType::GetDeviceIcon(std::optional<DeviceGraphicState> state) const
{
    const std::vector<xml::Node> icons = Element().SelectAll(L".//fdt:DeviceIcon");
    // A single icon without a state stands for every state, so asking for any of them returns its
    // path. Once there are two icons, the requested state has to match exactly.
    const bool servesEveryState = icons.size() == 1 && icons.front().AttributeOr(kGraphicState).empty();
    return FindPicture(icons, servesEveryState ? std::nullopt : state);
}

void CDeviceType::AddDeviceBitmap(std::optional<DeviceGraphicState> state, const std::wstring& path)
{
    AddChild(Element(), L"fdt:DeviceBitmap").SetAttribute(kGraphicState, StateText(state)).SetAttribute(L"path", path);
    m_modified = true;
}

std::wstring CDeviceType::GetDeviceBitmap(std::optional<DeviceGraphicState> state) const
{
    // There is no fallback as there is for icons: a state that has no bitmap of its own yields an
    // empty path.
    return FindPicture(Element().SelectAll(L".//fdt:DeviceBitmap"), state);
}

void CDeviceType::AddDtmDocument(DocumentClassification classification, std::uint32_t languageId,
                                 const DtmDocument& document)
{
    const xml::Node element = Element().CreateElement(L"fdt:DtmDocument");
    element.SetAttribute(L"label", document.label);
    element.SetAttribute(L"documentClassification", CFdtEnumTexts::DocumentClassificationToText(classification));
    // Without a particular language the attribute is left out, and GetDtmDocument relies on its
    // absence to recognise documents that are not bound to one.
    if (languageId != kAnyLanguage)
        element.SetAttribute(L"documentLanguageId", std::to_wstring(languageId));

    const auto form = std::ranges::find(kDocumentForms, document.kind, &DocumentForm::kind);
    // The element is not yet part of the device type at this point, so an unknown kind throws
    // without leaving a trace in it.
    if (form == std::end(kDocumentForms))
        throw CBaseException(ErrorCode::InvalidArgument);
    const xml::Node target = element.AppendElement(form->element).SetAttribute(form->fileAttribute, document.file);
    if (document.kind == DtmDocument::Kind::Program)
        target.SetAttribute(L"parameters", document.parameters);

    // The newest document goes to the front, and GetDtmDocument takes the first match, so it wins
    // over an older one of the same classification and language.
    FindOrAddChild(m_element, L"fdt:DtmDocuments").Prepend(element);
    m_modified = true;
}

std::optional<DtmDocument> CDeviceType::GetDtmDocument(DocumentClassification classification,
                                                       std::uint32_t languageId) const
{
    std::wstring condition =
        L"@documentClassification='" + CFdtEnumTexts::DocumentClassificationToText(classification) + L"'";
    // The language is tested only if some document names one. With language 9 the condition then
    // gains "and @documentLanguageId='9'", and documents without a language no longer match; if
    // none names one, the classification alone decides.
    if (languageId != kAnyLanguage && Element().Select(L".//fdt:DtmDocument[@documentLanguageId]"))
        condition += L" and @documentLanguageId='" + std::to_wstring(languageId) + L"'";
    return ReadDocument(Element().Select(L".//fdt:DtmDocument[" + condition + L"]"));
}

void CDeviceType::AddCurrentDataSetFormat(const std::wstring& id, const std::wstring& description)
{
    const xml::Node formats = FindOrAddChild(Element(), L"fdt:DataSetFormats");
    // There is one current format at most: a second call overwrites its attributes. A new one is
    // prepended, which keeps it ahead of the supported formats.
    xml::Node current = formats.Select(L"fdt:Current");
    if (!current)
        current = PrependElement(formats, L"fdt:Current");
    current.SetAttribute(L"dataSetID", id).SetAttribute(L"description", description);
    m_modified = true;
}

void CDeviceType::AddSupportedDataSetFormat(const std::wstring& id, LevelOfSupport level,
                                            const std::wstring& description)
{
    // The container is looked up and not created, because AddCurrentDataSetFormat makes it
    // together with the current format. Without it the call is logged, nothing is added and the
    // modified flag stays as it is.
    const xml::Node formats = Element().Select(L".//fdt:DataSetFormats");
    if (!formats) {
        Log(LogLevel::Error, L"You should call CDeviceType::AddCurrentDataSetFormat first.");
        return;
    }
    // Appending keeps the supported formats behind the current one and in the order of the calls.
    formats.AppendElement(L"fdt:Supported")
        .SetAttribute(L"dataSetID", id)
        .SetAttribute(L"levelOfSupport", CFdtEnumTexts::LevelOfSupportToText(level == LevelOfSupport::Partial))
        .SetAttribute(L"description", description);
    m_modified = true;
}

std::wstring CDeviceType::GetCurrentDataSetFormat() const
{
    return Element().Select(L".//fdt:DataSetFormats/fdt:Current").AttributeOr(L"dataSetID");
}

const xml::Node& CDeviceType::Element(std::source_location where) const
{
    // The caller's location goes into the exception, so the error need not point at this shared
    // check.
    if (!m_element)
        throw CBaseException(ErrorCode::NotInitialized, {}, where);
    return m_element;
}

void CDeviceType::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    Element().SetAttribute(name, value);
    // Set after the write, so an attribute that could not be set does not mark the device type as
    // modified.
    m_modified = true;
}

void CDeviceType::SetAttributeOrLog(std::wstring_view name, std::wstring_view value)
{
    // The check stands outside the Guard on purpose of order: a missing element throws to the
    // caller, and only a failure to set the attribute is held back.
    Element();
    Guard([&] { SetAttribute(name, value); });
}
