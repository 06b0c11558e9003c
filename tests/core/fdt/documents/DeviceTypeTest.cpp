/*
 * Checks how a device type description is built, compared, stored and read, and how an information
 * document collects such descriptions. The tests wrap fragments of XML into a full document,
 * change it through the setters and read it back through getters or as an outline of the XML, in
 * which the order of elements counts too. What depends on the FDT version is steered through a
 * stub status, which the tested objects consult again on later calls.
 */
#include "core/fdt/documents/DeviceType.h"

#include "core/fdt/documents/DTMInformationDocument.h"
#include "platform/com/Error.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/Stubs.h"
#include "tests/core/XmlTesting.h"

namespace {

using testing::HasSubstr;
using Communication = CDeviceType::Communication;

// The status is passed on as a pointer and consulted after construction, so it must outlive the
// returned object.
CDeviceType DeviceType(const std::wstring& content, const IDTMStatus* status = nullptr)
{
    return CDeviceType(FdtDocument(L"DTMInitSchema", L"<fdt:DtmDeviceType>" + content + L"</fdt:DtmDeviceType>"),
                       status);
}

TEST(DeviceType, IsStoredAndRestoredOutsideItsDocument)
{
    CDeviceType original = DeviceType(L"<fdt:VersionInformation name='A &amp; B' date='2016-04-13'/>");
    // The largest unsigned 32-bit number has to come back as the text 4294967295; a detour through
    // a signed 32-bit type would make it -1.
    original.SetDeviceTypeId(4294967295);
    CDeviceType restored;
    EXPECT_THAT([&] { restored.GetVerInfo_Version(); }, Raises(ErrorCode::NotInitialized));

    restored.ReadFromXML(original.WriteToXML());
    // The error carries the refused text, and what was read just before must survive the refusal,
    // as the comparison with the original shows.
    EXPECT_THAT([&] { restored.ReadFromXML(L"<FDT/>"); }, Raises(ErrorCode::InvalidXml, L"<FDT/>"));

    EXPECT_TRUE(restored.IsEqual(original));
    // Writing to XML does not clear the mark that SetDeviceTypeId left, and reading from XML does
    // not set one.
    EXPECT_TRUE(original.IsModified());
    EXPECT_FALSE(restored.IsModified());
    EXPECT_EQ(restored.GetVerInfo_Name(), L"A & B");
    EXPECT_EQ(restored.GetDeviceTypeId(), L"4294967295");
    // The display form of the date is not pinned down: it must contain the day and differ from the
    // stored text.
    EXPECT_THAT(restored.GetVerInfo_Date(true), testing::AllOf(HasSubstr(L"13"), testing::Ne(L"2016-04-13")));
    EXPECT_THAT([] { DeviceType(L"").GetVerInfo_Name(); }, Raises(ErrorCode::InvalidXPath));
    // An empty date raises the platform's error, whereas a missing element, as in the check above,
    // raises InvalidXPath.
    EXPECT_THROW(DeviceType(L"<fdt:VersionInformation date=''/>").GetVerInfo_Date(true), com::Error);
}

TEST(DeviceType, IsComparedByItsAttributesAndTheirPlaces)
{
    const CDeviceType reference = DeviceType(L"<a x='1' y='b'/><c><d x='2'/></c>");
    // The first case reorders siblings and attributes and adds text, a comment, a namespace
    // declaration and an element without attributes, none of which count. The others each change
    // one thing that does: the case of a value, the name of a parent, the number of equal
    // elements.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"<c xmlns:z='urn:z'>text<d x='2'/></c><!-- note --><a y='b' x='1'/><empty/>", true},
        {L"<a x='1' y='B'/><c><d x='2'/></c>", false},
        {L"<a x='1' y='b'/><e><d x='2'/></e>", false},
        {L"<a x='1' y='b'/><c><d x='2'/><d x='2'/></c>", false},
    };
    for (const auto& [content, equal] : cases)
        EXPECT_EQ(DeviceType(content).IsEqual(reference), equal) << content;
}

TEST(DeviceType, BuildsItsChildrenInSchemaOrderWhateverTheOrderOfCalls)
{
    CapturedLog log;
    CDeviceType type = DeviceType(L"<fdt:SupportedLanguages/><fdt:ClassificationIds/>");
    // Without a current format this only logs a warning; the format "early" is absent from the
    // outline below.
    type.AddSupportedDataSetFormat(L"early", CDeviceType::LevelOfSupport::Full, L"");
    EXPECT_THAT(log.Take(), HasSubstr("You should call CDeviceType::AddCurrentDataSetFormat first."));

    type.AddCurrentDataSetFormat(L"old", L"");
    type.AddSupportedDataSetFormat(L"1", CDeviceType::LevelOfSupport::Partial, L"s");
    // Replaces the current format "old" but leaves the supported format that was added in between.
    type.AddCurrentDataSetFormat(L"2", L"c");
    type.AddDeviceIcon(std::nullopt, L"A");
    // While the only icon has no state, it answers for Oem too. Once Device has an icon of its
    // own, the same question yields an empty path, although the icon without a state is still
    // there.
    EXPECT_EQ(type.GetDeviceIcon(DeviceGraphicState::Oem), L"A");
    type.AddDeviceBitmap(DeviceGraphicState::Oem, L"D");
    type.AddDtmDocument(DocumentClassification::Help, 1033, {DtmDocument::Kind::Url, L"L", L"U"});
    type.AddBusCategory(L"H", L"HART", Communication::Required);
    type.AddDeviceIcon(std::nullopt, L"B");
    type.AddDeviceIcon(DeviceGraphicState::Device, L"C");
    type.SetVersionInfo(L"N", L"V", L"1", L"D");

    // The version information was set last yet comes first, and the two elements present from the
    // start keep their places among the new ones. Icon B has replaced A, since both lack a state.
    EXPECT_EQ(Outline(type.WriteToXML()),
              L"fdt:DtmDeviceType(fdt:VersionInformation[name=N vendor=V version=1 date=D] fdt:SupportedLanguages "
              L"fdt:BusCategories(fdt:BusCategory[busCategory=H busCategoryName=HART]("
              L"fdt:CommunicationTypeEntry[communicationType=required])) "
              L"fdt:DeviceIcon[deviceGraphicState=device path=C] fdt:DeviceIcon[path=B] "
              L"fdt:DtmDocuments(fdt:DtmDocument[label=L documentClassification=help documentLanguageId=1033]("
              L"fdt:DocumentUrl[url=U])) fdt:DeviceBitmap[deviceGraphicState=oem path=D] fdt:ClassificationIds "
              L"fdt:DataSetFormats(fdt:Current[dataSetID=2 description=c] "
              L"fdt:Supported[dataSetID=1 levelOfSupport=partial description=s]))");
    EXPECT_EQ(type.GetDeviceIcon(DeviceGraphicState::Device), L"C");
    EXPECT_EQ(type.GetDeviceIcon(DeviceGraphicState::Oem), L"");
    EXPECT_EQ(type.GetDeviceBitmap(DeviceGraphicState::Oem), L"D");
    EXPECT_EQ(type.GetCurrentDataSetFormat(), L"2");
}

TEST(DeviceType, AsksForADocumentsLanguageOnlyWhenSomeHaveOne)
{
    const DtmDocument program{DtmDocument::Kind::Program, L"Help", L"help.exe", L"/valve"};
    const DtmDocument english{DtmDocument::Kind::File, L"Help", L"en.chm"};
    CDeviceType type = DeviceType(L"");

    type.AddDtmDocument(DocumentClassification::Help, CDeviceType::kAnyLanguage, program);
    EXPECT_EQ(type.GetDtmDocument(DocumentClassification::Help, 1031), program);
    type.AddDtmDocument(DocumentClassification::Help, 1033, english);
    EXPECT_EQ(type.GetDtmDocument(DocumentClassification::Help, 1033), english);
    // Now that one document has a language, the program that served 1031 before is no longer
    // offered for it.
    EXPECT_EQ(type.GetDtmDocument(DocumentClassification::Help, 1031), std::nullopt);
}

TEST(DeviceType, ListsItsProtocols)
{
    const auto ids = [](const std::wstring& text) {
        std::wstring list;
        for (const xml::Node& id : xml::Document::Parse(text).SelectAll(L"/FDT/fdt:BusCategories/*/@busCategory"))
            list += id.Text();
        return list;
    };
    // N has no communication entry. It is listed as required but not as supported, so with only R
    // beside it there is nothing supported to extract.
    CDeviceType type = DeviceType(L"<fdt:BusCategories><fdt:BusCategory busCategory='N'/></fdt:BusCategories>");
    type.AddBusCategory(L"R", L"", Communication::Required);
    EXPECT_THAT([&] { type.ExtractSupportedProtocols(); }, Raises(ErrorCode::NoProtocols));
    type.AddBusCategory(L"S", L"", Communication::Supported);
    type.AddBusCategory(L"B", L"", Communication::Both);
    // Returns the mark and clears it, so that the last check can show that extracting leaves the
    // description unmodified.
    EXPECT_TRUE(type.TakeModified());

    // A new category goes before the existing ones, hence B before S and B, R, N below. Both puts
    // B in either list.
    EXPECT_EQ(ids(type.ExtractSupportedProtocols()), L"BS");
    EXPECT_EQ(ids(type.ExtractRequiredProtocols()), L"BRN");
    EXPECT_FALSE(type.IsModified());
}

TEST(DeviceType, TakesItsInformationFromAFile)
{
    CapturedLog log;
    const TemporaryFolder folder;
    StubStatus status;
    CDeviceType type = DeviceType(L"", &status);
    type.SetDeviceTypeInformationFromFile(folder / L"info.txt");
    EXPECT_THAT(log.Take(), HasSubstr("Missing File"));

    // Put into XML as they are, the brackets would be read as markup and the line break would be
    // normalised, so the exact text only returns if it is escaped.
    ASSERT_TRUE(sys::WriteWholeFile(folder / L"info.txt", "<one>\r\ntwo"));
    type.SetDeviceTypeInformationFromFile(folder / L"info.txt");
    EXPECT_EQ(type.GetDeviceTypeInformation(), L"<one>\r\ntwo");
    EXPECT_EQ(type.GetDeviceTypeInformationPath(), L"");

    // The path is kept only under this version; the same object follows the change of its status.
    status.version = FdtVersion::Fdt121;
    type.SetDeviceTypeInformationFromFile(folder / L"info.txt");
    EXPECT_EQ(type.GetDeviceTypeInformationPath(), folder / L"info.txt");
}

TEST(InformationDocument, IsFilledInPlace)
{
    StubStatus status;
    CDTMInformationDocumentImpl document(status);
    EXPECT_THAT([&] { document.GetXML(); }, Raises(ErrorCode::NotInitialized));
    document.LoadTemplate(FdtDocument(L"DTMInformationSchema", L"<DtmInfo><FDTVersion/><fdt:VersionInformation/>"
                                                               L"<DtmDeviceTypes label='{KEY}'/></DtmInfo>"));
    CDeviceType added = DeviceType(L"<fdt:VersionInformation name='Valve'/>");

    // Under the stub's initial version only major and minor reach the XML. Once the status says
    // Fdt121, the same call keeps all four numbers.
    document.SetFdtVersion({1, 2, 1, 7});
    document.SetVersionInformation(L"N", L"V", L"1", L"D");
    document.AddSchemaPath(L"A", L"a");
    document.AddSchemaPath(L"B", L"b");
    document.AddDeviceType(added);
    // The document holds its own copy, so this edit does not show in it. GetDeviceType, however,
    // gives access to the stored element, and the id 211 does show.
    added.SetSubDeviceType(L"too late");
    document.GetDeviceType(0)->SetDeviceTypeId(211);

    EXPECT_EQ(
        Outline(document.GetXML(), L"//DtmInfo"),
        L"DtmInfo(FDTVersion[major=1 minor=2] fdt:VersionInformation[name=N vendor=V version=1 date=D] "
        L"DtmSchemaPaths(DtmSchemaPath[fdt:busCategory=B fdt:path=b] DtmSchemaPath[fdt:busCategory=A fdt:path=a]) "
        L"DtmDeviceTypes[label=##KEY](fdt:DtmDeviceType[deviceTypeId=211](fdt:VersionInformation[name=Valve])))");
    EXPECT_FALSE(document.GetDeviceType(1));
    // The two have drifted apart by a sub device type and an id, so neither counts for the match,
    // while the case of the name does.
    EXPECT_TRUE(document.ContainsDeviceType(added));
    EXPECT_FALSE(document.ContainsDeviceType(DeviceType(L"<fdt:VersionInformation name='valve'/>")));

    status.version = FdtVersion::Fdt121;
    document.SetFdtVersion({1, 2, 1, 7});
    EXPECT_EQ(document.GetFdtVersion(), (CDTMInformationDocumentImpl::Version{1, 2, 1, 7}));
}

} // namespace
