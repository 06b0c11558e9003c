/*
 * Loads, validates and edits XML through CXMLLoaderImpl and CXMLUtilities, and checks results,
 * error texts and log lines. Log lines gather until a test takes them, so a test takes earlier
 * ones before it checks what a single call logs. The schema test builds a folder step by step, and
 * its later steps rely on the files written before.
 */
#include "core/infrastructure/XMLLoader.h"

#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Error.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/XmlTesting.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

// Logged when a schema check is wanted but no schemas are loaded. The document still counts as
// valid then.
constexpr char kNoSchemas[] = "XML validation not possible. Schema cache is not available yet!";

TEST(XMLLoader, RefusesMalformedTextWithTheParsersReport)
{
    CapturedLog log;
    CXMLLoaderImpl loader;
    const auto report =
        AllOf(StartsWith(L"Error #: "), HasSubstr(L"\n Line #: "), HasSubstr(L"\n Position in File #: "));

    EXPECT_THAT([&] { loader.LoadFromString(L"<a>"); }, Raises(ErrorCode::InvalidXml, report));
    // A successful load does not clear the last error text; it keeps the report of the earlier
    // failure.
    loader.LoadFromString(L"<a/>");
    EXPECT_THAT(loader.GetLastErrorText(), report);

    EXPECT_THAT([&] { loader.LoadFromFile(L"missing.xml"); }, Raises(ErrorCode::InvalidXml, HasSubstr(L"missing.xml")));
    EXPECT_THAT([&] { loader.LoadFromString(L"<!DOCTYPE a [<!ENTITY e SYSTEM 'C:/secret'>]><a>&e;</a>", true); },
                Raises(ErrorCode::InvalidXml, HasSubstr(L"DOCTYPE")));
    EXPECT_THAT([&] { loader.Validate(L"Caller", L"<a>"); },
                Raises(ErrorCode::InvalidXml, StartsWith(L"XML validation at -->Caller<-- failed!\nError #: ")));

    // Drops what the failures above have logged, so that the next check sees the lines of one call
    // only.
    log.Take();
    // With false as the last argument the missing schemas are not even mentioned, but a malformed
    // text is still refused and logged.
    EXPECT_TRUE(loader.IsValid(L"", L"<a/>", false));
    EXPECT_EQ(log.Take(), "");
    EXPECT_FALSE(loader.IsValid(L"", L"<a>", false));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("Invalid XML format"), HasSubstr("XML validation at --><-- failed!")));
}

TEST(XMLLoader, CachesEachSchemaFileOnceAndSkipsTheBrokenOnes)
{
    CapturedLog log;
    const TemporaryFolder folder;
    // Creates missing folders on the way. The ASSERT ends only this lambda, not the test that
    // calls it.
    const auto write = [&](const std::filesystem::path& name, const char* content) {
        std::filesystem::create_directories((folder.Path() / name).parent_path());
        ASSERT_TRUE(sys::WriteWholeFile(folder / name, content));
    };
    constexpr char kSchema[] = "<Schema xmlns='urn:schemas-microsoft-com:xml-data'><ElementType name='a'/></Schema>";
    CXMLLoaderImpl loader;

    // The hidden folder and the .txt file are passed over; only Broken.xml is logged and makes the
    // result false.
    write(L".hidden\\A.xml", kSchema);
    write(L"A.txt", kSchema);
    write(L"Broken.xml", "<Schema");
    EXPECT_FALSE(loader.InitSchemaCache(folder.Path()));
    EXPECT_THAT(log.Take(), HasSubstr("Broken.xml"));
    std::filesystem::remove(folder / L"Broken.xml");

    write(L"sub\\A.XML", kSchema);
    // Succeeds although .hidden holds a file of the same name apart from case, so that folder
    // really is left out.
    EXPECT_TRUE(loader.InitSchemaCache(folder.Path()));
    write(L"A.XML", kSchema);
    // A.XML now exists both in the folder itself and in sub. The result is false, as for a missing
    // folder, but the schema stays usable and neither call logs anything, as the empty log below
    // shows.
    EXPECT_FALSE(loader.InitSchemaCache(folder.Path()));
    EXPECT_FALSE(loader.InitSchemaCache(folder / L"missing"));

    EXPECT_TRUE(loader.IsValid(L"", L"<a xmlns='x-schema:A.XML'/>"));
    EXPECT_EQ(log.Take(), "");
    loader.Reset();
    // Reset drops the schemas, so the same document passes without a check and leaves a log line.
    EXPECT_TRUE(loader.IsValid(L"", L"<a xmlns='x-schema:A.XML'/>"));
    EXPECT_THAT(log.Take(), HasSubstr(kNoSchemas));
}

TEST(XMLLoader, KnowsADocumentsNamespaces)
{
    CNamespaceManager namespaces;
    // The prefixes x and y serve only the XPath query. The document itself uses default namespaces
    // without prefixes.
    namespaces.AddNamespace(L"x", L"urn:a");
    namespaces.AddNamespace(L"y", L"urn:b");
    const xml::Document document = CXMLLoaderImpl().LoadFromString(
        L"<r xmlns='urn:a' xmlns:u='urn:unused'><e xmlns='urn:b'/></r>", false, namespaces);

    EXPECT_TRUE(document.Select(L"/x:r/y:e"));
    // A namespace counts if it is declared anywhere in the document, on an inner element or
    // unused. The comparison respects case, so urn:A is unknown.
    for (const wchar_t* declared : {L"urn:a", L"urn:b", L"urn:unused"})
        EXPECT_NO_THROW(CXMLLoader::CheckNamespace(document, declared));
    EXPECT_THAT([&] { CXMLLoader::CheckNamespace(document, L"urn:A"); }, Raises(ErrorCode::InvalidXml, L"urn:A"));
}

TEST(XMLUtilities, ReadWhatIsThereAndNameWhatIsMissing)
{
    using U = CXMLUtilities;
    const xml::Document d = xml::Document::Parse(L"<r xmlns:fdt='urn:f'><a fdt:tag='1'/><b tag='2'/></r>");

    // A name without prefix also finds fdt:tag, but fdt:tag does not find the plain tag on b. An
    // empty path means the node itself.
    EXPECT_EQ(U::GetAttributeValue(d, L"//a", L"tag"), L"1");
    EXPECT_EQ(U::GetAttributeValue(d.Select(L"//b"), L"", L"tag"), L"2");
    EXPECT_EQ(U::GetAttributeValue(d, L"//b", L"fdt:tag") + U::GetNodeValue(d, L"//@x"), L"");
    // The last argument makes the value required. A missing attribute is then told apart from a
    // path that does not lead to an element, such as //@tag.
    EXPECT_THAT([&] { U::GetAttributeValue(d, L"//b", L"x", true); }, Raises(ErrorCode::MissingXmlAttribute, L"x"));
    EXPECT_THAT([&] { U::GetAttributeValue(d, L"//@tag", L"x", true); }, Raises(ErrorCode::InvalidXPath, L"//@tag"));
    EXPECT_THAT([&] { U::GetNodeValue(d, L"//@x", true); }, Raises(ErrorCode::InvalidXPath, L"//@x"));
    EXPECT_THAT([&] { U::GetNodeValue({}, L"//@x"); }, Raises(ErrorCode::InvalidArgument));
    // The new element has no parent yet, so there is nothing to remove it from.
    EXPECT_THAT([&] { U::RemoveXMLElement(d.CreateElement(L"c")); }, Raises(ErrorCode::InvalidArgument));
    EXPECT_THROW(U::InsertNodeAt(d, L"//x", d.CreateElement(L"c")), com::Error);

    // Setting a value where the path finds nothing is silently ignored, as the unchanged outline
    // shows.
    U::SetNodeValue(d, L"//@x", L"3");
    U::SetAttributeValue(d, L"//x", L"tag", L"3");
    EXPECT_EQ(Outline(d.Root()), L"r(a[fdt:tag=1] b[tag=2])");
}

TEST(XMLUtilities, PlaceAndCopyElements)
{
    using U = CXMLUtilities;
    const xml::Node root =
        xml::Document::Parse(L"<r xmlns:p='urn:p'><p:a/><!-- note --><b p:x='1'>t<i/></b></r>").Root();

    U::InsertNodeInOrder(root, root.CreateElement(L"last"), {L"a", L"b"});
    // The new element lands between p:a and b, although last, which is listed too, stands behind
    // b.
    U::InsertNodeInOrder(root, root.CreateElement(L"second"), {L"p:a", L"last"});
    // Puts a copy first among the child elements of b. The original last stays under the root, so
    // the name appears twice in the outline.
    U::InsertNodeAt(root, L"b", root.Select(L"last"), true, true);
    // The renamed copy keeps the attribute, the children and the text of b. The outline shows no
    // text, hence the separate check for "t".
    U::ReplaceXMLElement(root.Select(L"b"), U::CloneNode(root.Select(L"b"), L"c"));

    EXPECT_EQ(Outline(root.Xml()), L"r(p:a second c[p:x=1](last i) last)");
    EXPECT_EQ(root.Text(), L"t");
}

} // namespace
