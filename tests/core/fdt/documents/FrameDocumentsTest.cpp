/*
 * Checks the smaller documents exchanged with the frame: the user's level, schema versions, the
 * list of devices and the comparison of two XML trees. Each test feeds in literal XML or text and
 * looks at the parsed result. Particular weight lies on what remains after bad input, which
 * differs: the user information keeps its old value, the device list is left without a document.
 */
#include "core/fdt/documents/DtmDeviceList.h"
#include "core/fdt/documents/SchemaVersion.h"
#include "core/fdt/documents/UserInfo.h"
#include "core/fdt/documents/XMLComparer.h"
#include "tests/core/XmlTesting.h"

namespace {

TEST(UserInfo, ARefusedDocumentLeavesTheLevel)
{
    const auto user = [](const wchar_t* schema, const std::wstring& level) {
        return FdtDocument(schema, L"<FDTUserInformation userLevel='" + level + L"'/>");
    };
    CUserInfo info;
    EXPECT_EQ(info.GetUserLevel(), UserLevel::Observer);
    info.LoadFromXML(user(L"FDTUserInformationSchema", L"operator"));

    // The first text holds a valid level, so only its schema can be the reason for the refusal;
    // the second is not well-formed.
    for (const std::wstring& refused : {user(L"OtherSchema", L"planningEngineer"), std::wstring(L"<FDT")})
        EXPECT_THAT([&] { info.LoadFromXML(refused); }, Raises(ErrorCode::InvalidXml));
    EXPECT_EQ(info.GetUserLevel(), UserLevel::Operator);

    // An unknown level is no error but falls back to Observer. Levels are case-sensitive:
    // planningEngineer would be known, the capital P makes it unknown.
    info.LoadFromXML(user(L"FDTUserInformationSchema", L"PlanningEngineer"));
    EXPECT_EQ(info.GetUserLevel(), UserLevel::Observer);
}

TEST(SchemaVersion, IsANumberAndOneDigitForEachOtherField)
{
    // After the dot each digit fills one field, so 12.3456 gives 12, 3, 4, 5 and the 6 is ignored.
    // Without a dot, or without a number before it, all fields stay zero. A second dot leaves just
    // the major number, while the x in 1.2x only ends the digits.
    const std::pair<const wchar_t*, SchemaVersion> cases[] = {
        {L"1.21", {1, 2, 1, 0}},
        {L"12.3456", {12, 3, 4, 5}},
        {L"1.2x", {1, 2, 0, 0}},
        {L"1.2.1.0", {1}},
        {L"121", {}},
        {L".5", {}},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(SchemaVersion::Parse(text), version) << text;
}

TEST(DeviceList, ShowsTheEditsOfItsDevices)
{
    CDtmDeviceList list;
    for (const wchar_t* text : {L"<FDT><DeviceList><Device/><Other/><Device/></DeviceList></FDT>",
                                L"<devList:FDT xmlns:devList='urn:list'><devList:DeviceList><devList:Device/>"
                                L"<devList:Device/></devList:DeviceList></devList:FDT>"}) {
        list.Parse(text);
        ASSERT_EQ(list.GetDevices().size(), 2u);
        // The element refers into the list's own document, so the edit shows in GetXML without
        // being written back. The element named Other is not counted, and a namespace prefix makes
        // no difference.
        list.GetDevices()[1].element.SetAttribute(L"address", L"4");
        EXPECT_THAT(Outline(list.GetXML()), testing::EndsWith(L"Device[address=4]))"));
    }
    EXPECT_THAT([&] { list.Parse(L"<FDT"); }, Raises(ErrorCode::InvalidXml));
    // The failed parse has discarded the previous list too.
    EXPECT_THAT([&] { list.GetXML(); }, Raises(ErrorCode::NotInitialized));
}

// Two descriptions are equal when they say the same with their attributes, whatever the order of siblings or of
// attributes, and whatever text, comments or namespace declarations they hold.
TEST(XMLComparer, ComparesTheAttributesOfEachElementWhereTheyStand)
{
    // In the second case xmlnsLike is ignored as well: an attribute counts as a declaration as
    // soon as its name starts with xmlns.
    const std::tuple<const wchar_t*, const wchar_t*, bool> cases[] = {
        {L"<r><a x='1' y='2'/><b z='3'/></r>", L"<r><b z='3'/><a y='2' x='1'/></r>", true},
        {L"<r xmlns:p='urn:p'> text <!-- note --><a x='1' xmlnsLike='2'/><e/></r>", L"<r><a x='1'/></r>", true},
        {L"<r><a x='1'/><e y='1'/></r>", L"<r><a x='1'/><e/></r>", false},
        {L"<r><a><c x='1'/></a></r>", L"<r><b><c x='1'/></b></r>", false},
        {L"<r><a x='1'/><a x='1'/></r>", L"<r><a x='1'/></r>", false},
        {L"<r><a x='A'/></r>", L"<r><a x='a'/></r>", false},
        // The same values, but paired otherwise: another icon for each state, say.
        {L"<r><a x='1' y='2'/><a x='3' y='4'/></r>", L"<r><a x='1' y='4'/><a x='3' y='2'/></r>", false},
        {L"<r><a x='1'><c y='1'/></a><a x='2'><c y='2'/></a></r>",
         L"<r><a x='1'><c y='2'/></a><a x='2'><c y='1'/></a></r>", false},
        {L"<r><a x='1' y='2'/></r>", L"<r><a x='1'/><a y='2'/></r>", false},
    };
    for (const auto& [a, b, equal] : cases) {
        EXPECT_EQ(CXMLComparer::Compare(xml::Document::Parse(a), xml::Document::Parse(b)), equal) << a << L" " << b;
        // Swapping the sides shows that the result is symmetric, so an element missing on either
        // side is noticed. This call also covers comparing nodes instead of documents.
        EXPECT_EQ(CXMLComparer::Compare(xml::Document::Parse(b).Root(), xml::Document::Parse(a).Root()), equal) << b;
    }
}

} // namespace
