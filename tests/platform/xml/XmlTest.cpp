/*
 * Exercises xml::Document and xml::Node: selecting by path, unifying prefixes, editing, writing,
 * escaping and refusing bad input. Lists of nodes are flattened by Joined into one string, so a
 * single comparison checks how many nodes came back, in which order and with what content. Where
 * writing matters, Reparsed turns a node into text and parses it again, which catches a tree that
 * looks right in memory but is written wrongly. Each test builds its own documents, so the tests
 * don't depend on each other's order.
 */
#include "platform/xml/Xml.h"

#include "platform/com/Apartment.h"
#include "platform/com/Error.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using testing::ElementsAre;
using xml::Document;
using xml::Node;

// Both devices lie in the default namespace, while fdt names a second one. The first device has
// two attributes with the local name tag that differ only by namespace, so a lookup that ignores
// prefixes returns the wrong value.
constexpr wchar_t kSample[] = L"<?xml version='1.0' encoding='UTF-16' ?>"
                              L"<FDT xmlns='x-schema:Main.xml' xmlns:fdt='x-schema:Types.xml'>\n"
                              L"  <Device fdt:tag='V-1' tag='plain' a='2'/>\n"
                              L"  <Device a='3'><fdt:Info name=' padded '/></Device>\n"
                              L"</FDT>";

// The document as its receiver would see it.
Document Reparsed(const Node& node)
{
    // Also works for a single element, which then becomes the root. Its text must declare the
    // prefixes it uses, or this parse fails.
    return Document::Parse(node.Xml());
}

std::wstring Joined(const std::vector<Node>& nodes, std::wstring (Node::*property)() const = &Node::Name)
{
    std::wstring text;
    // The separator depends on the text so far, not on the position: "x" then "" gives "x " with a
    // trailing space, but "" then "x" gives just "x".
    for (const Node& node : nodes)
        text += (text.empty() ? L"" : L" ") + (node.*property)();
    return text;
}

TEST(Xml, PathsMatchNamesAsTheDocumentWritesThem)
{
    // Positions count from zero here, so Device[0] is the device with a='2'. An unprefixed name
    // matches elements of the default namespace, but Info alone doesn't find fdt:Info. An
    // undeclared prefix such as other selects nothing instead of throwing, even as one side of a
    // union.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"//@fdt:tag", L"V-1"},
        {L"/FDT/Device/@a", L"2 3"},
        {L"//Device[0]/@a", L"2"},
        {L"//*[@a='3']/fdt:Info/@name", L" padded "},
        {L"//Device[@fdt:tag='V-1']/@a", L"2"},
        {L"//Device[not(@fdt:tag)]/@a", L"3"},
        {L"//Device[fdt:Info/@name=' padded ' and @a='3']/@a", L"3"},
        {L"//@tag|/other:FDT/@other:tag", L"plain"},
        {L"//@other:tag", L""},
        {L"//Info/@name", L""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(Joined(Document::Parse(kSample).SelectAll(path), &Node::Text), expected) << path;
    }

    const Document document = Document::Parse(kSample);
    // The document itself uses this namespace only as its default, without a prefix. The added
    // prefix is a second way to reach the same elements.
    document.DeclarePrefix(L"main", L"x-schema:Main.xml");
    EXPECT_EQ(document.Select(L"//main:Device/@fdt:tag").Text(), L"V-1");
}

TEST(Xml, NamesTakeThePrefixesThatPathsUseWhateverTheSenderChose)
{
    constexpr xml::Prefix kOurs[] = {{L"", L"x-schema:Main.xml"}, {L"fdt", L"x-schema:Types.xml"}};
    // The spellings share namespaces, local names and values, and differ in prefixes, comments and
    // processing instructions. One set of paths must therefore give the same answers for each.
    const wchar_t* const spellings[] = {
        kSample,
        L"<m:FDT xmlns:m='x-schema:Main.xml' xmlns:t='x-schema:Types.xml'><m:Device t:tag='V-1' tag='plain' a='2'/>"
        L"<!-- a comment --><m:Device a='3'><t:Info name=' padded '/></m:Device></m:FDT>",
        // Each prefix stands for the other's namespace, and the declarations are where the names need them.
        L"<?xml version='1.0' encoding='UTF-8'?><?style sheet?><fdt:FDT xmlns:fdt='x-schema:Main.xml'>"
        L"<fdt:Device xmlns:x='x-schema:Types.xml' x:tag='V-1' tag='plain' a='2'/>"
        L"<fdt:Device a='3'><Info xmlns='x-schema:Types.xml' name=' padded '/></fdt:Device></fdt:FDT>",
    };
    for (const wchar_t* spelling : spellings) {
        const Document ours = Document::Parse(spelling).WithPrefixes(kOurs);
        EXPECT_EQ(Joined(ours.SelectAll(L"/FDT/Device/@a"), &Node::Text), L"2 3") << spelling;
        EXPECT_EQ(ours.Select(L"//Device[@fdt:tag='V-1']/@tag").Text(), L"plain") << spelling;
        EXPECT_EQ(ours.Select(L"//Device/fdt:Info/@name").Text(), L" padded ") << spelling;
        EXPECT_EQ(Joined(ours.SelectAll(L"//*"), &Node::NamespaceUri),
                  L"x-schema:Main.xml x-schema:Main.xml x-schema:Main.xml x-schema:Types.xml")
            << spelling;
    }

    // Names of other namespaces keep them, under a prefix of their own where they had one of ours; that prefix is none
    // that the sender wrote.
    const Document others =
        Document::Parse(L"<m:FDT xmlns:m='x-schema:Main.xml' xmlns:fdt='urn:other' xmlns:ns0='urn:zero' "
                        L"xmlns:u='urn:unused' fdt:a='1' ns0:a='2'><fdt:Info/><Plain>a &lt; b</Plain></m:FDT>")
            .WithPrefixes(kOurs);
    // The sender's fdt means urn:other, while in kOurs it means x-schema:Types.xml, so neither
    // name may answer to fdt any more.
    EXPECT_FALSE(others.Select(L"//fdt:Info") || others.Select(L"//@fdt:a"));
    // The trailing space stands for Plain, which has no namespace.
    EXPECT_EQ(Joined(others.SelectAll(L"//*"), &Node::NamespaceUri), L"x-schema:Main.xml urn:other ");
    // The root was sent with four xmlns declarations and two ordinary attributes; only the latter
    // are listed.
    EXPECT_EQ(Joined(others.Root().Attributes(), &Node::NamespaceUri), L"urn:other urn:zero");
    EXPECT_EQ(others.Select(L"//@ns0:a").Text(), L"2");
    EXPECT_EQ(others.Select(L"/FDT/Plain").Text(), L"a < b");
    EXPECT_THAT(others.DeclaredNamespaces(),
                testing::IsSupersetOf({L"x-schema:Main.xml", L"urn:other", L"urn:unused"}));
}

TEST(Xml, EditsAreFoundAtOnceAndSurviveWriting)
{
    struct Case {
        const char* name;
        std::function<void(const Node& device)> edit;
        const wchar_t* path;
        const wchar_t* expected;
    };
    // Results come in document order, not in the order of a union's operands: "//@fdt:a|//@a"
    // gives "2 1 3". Inserting a node that is already in the tree moves it, since a copy would
    // give "3 2 3" instead of "3 2". In the last case the prefix e is declared on the parent r,
    // which isn't taken along, and the source document is gone once the statement ends.
    const Case cases[] = {
        {"set prefixed", [](auto& d) { d.SetAttribute(L"fdt:tag", L"V-2"); }, L"//Device[0]/@*", L"V-2 plain 2"},
        {"set plain", [](auto& d) { d.SetAttribute(L"tag", L"x"); }, L"//Device[0]/@*", L"V-1 x 2"},
        {"add prefixed", [](auto& d) { d.SetAttribute(L"fdt:a", L"1"); }, L"//@fdt:a|//@a", L"2 1 3"},
        {"add twice", [](auto& d) { d.SetAttribute(L"fdt:b", L"1").SetAttribute(L"fdt:b", L"2"); }, L"//@fdt:b", L"2"},
        {"remove prefixed", [](auto& d) { d.RemoveAttribute(L"fdt:tag"); }, L"//Device[0]/@*", L"plain 2"},
        {"remove plain", [](auto& d) { d.RemoveAttribute(L"tag"); }, L"//Device[0]/@*", L"V-1 2"},
        {"remove absent", [](auto& d) { d.RemoveAttribute(L"fdt:a"); }, L"//Device[0]/@*", L"V-1 plain 2"},
        {"append prefixed", [](auto& d) { d.AppendElement(L"fdt:New").SetAttribute(L"fdt:b", L"1"); },
         L"//Device/fdt:New/@fdt:b", L"1"},
        {"build detached",
         [](auto& d) {
             const Node element = d.CreateElement(L"New");
             // SetAttribute returns the element itself but AppendElement returns the new child, so
             // the text goes into Inner. That is why New is kept in a variable for the Append
             // below.
             element.SetAttribute(L"fdt:b", L"1").AppendElement(L"fdt:Inner").SetText(L"a < b & c");
             d.Append(element);
         },
         L"//New[@fdt:b='1']/fdt:Inner", L"a < b & c"},
        {"insert", [](auto& d) { d.Parent().InsertBefore(d.Select(L"../Device[1]"), d); }, L"//@a", L"3 2"},
        {"replace", [](auto& d) { d.ReplaceWith(d.CreateElement(L"X").SetAttribute(L"a", L"9")); }, L"//@a", L"9 3"},
        {"remove", [](auto& d) { d.Remove(); }, L"//@a", L"3"},
        {"take from a document that dies",
         [](auto& d) { d.Append(Document::Parse(L"<r xmlns:e='urn:e'><e:E e:x='1'/></r>").Root().Children()[0]); },
         L"//Device/e:E/@e:x", L"1"},
    };
    for (const Case& c : cases) {
        const Document document = Document::Parse(kSample);
        // Asks for the prefix e while it is still unknown. The last case then shows that such a
        // miss doesn't keep the prefix from being found after an edit brings it in.
        EXPECT_FALSE(document.Select(L"//@e:x"));
        EXPECT_NO_THROW(c.edit(document.Select(L"//Device"))) << c.name;
        EXPECT_EQ(Joined(document.SelectAll(c.path), &Node::Text), c.expected) << c.name;
        EXPECT_EQ(Joined(Reparsed(document).SelectAll(c.path), &Node::Text), c.expected) << c.name;
    }
}

TEST(Xml, AnElementIsWrittenWithTheNamespacesItInherits)
{
    const Document document = Document::Parse(kSample);
    document.Select(L"//Device[1]").AppendElement(L"New");

    // The xmlns declarations stand on FDT, outside the element being written, so its text has to
    // carry them itself.
    const Node device = Reparsed(document.Select(L"//Device[1]")).Root();

    EXPECT_EQ(device.NamespaceUri(), L"x-schema:Main.xml");
    EXPECT_EQ(Joined(device.Children(), &Node::NamespaceUri), L"x-schema:Types.xml x-schema:Main.xml");
    EXPECT_EQ(Joined(device.Attributes()), L"a");
    EXPECT_THAT(document.DeclaredNamespaces(), ElementsAre(L"x-schema:Main.xml", L"x-schema:Types.xml"));
}

TEST(Xml, AnyValueComesBackUnchanged)
{
    for (const std::wstring value : {L"", L"O'Neil \"x\"", L"<a>&amp;&", L" a\tb\r\nc ", L"C:\\ä€", L"'] | //*['"}) {
        // The first e is a decoy: it has no n, so a match on the wrong element yields no value
        // below.
        const Document pasted = Document::Parse(L"<r><e a='other'/><e a='" + xml::Escape(value) + L"' n='1'/></r>");
        // The value goes in unescaped, and may hold both kinds of quotes, which xml::Literal
        // refuses.
        EXPECT_EQ(pasted.SelectWhere(L"//e", L"a", value).Attribute(L"n"), L"1") << value;

        const Node element = Document::Parse(L"<e old=''/>").Root();
        element.SetAttribute(L"old", value).SetAttribute(L"new", value);
        EXPECT_THAT(Reparsed(element).Root().Attributes(),
                    testing::Each(testing::Property(&Node::Text, testing::Eq(value))));
    }
    // XML 1.0 can't hold U+0001, not even as a character reference, so U+FFFD takes its place.
    EXPECT_EQ(Document::Parse(L"<e a='" + xml::Escape(L"a\x01") + L"'/>").Root().Attribute(L"a"), L"a\xFFFD");
}

TEST(Xml, ALiteralCannotChangeItsPath)
{
    const Document document = Document::Parse(L"<r><e a='x'/><e a=\"x' or 'a'='a\"/></r>");
    // Put between plain apostrophes, this value would make the condition true for both elements;
    // as a literal it equals only the second one's attribute.
    EXPECT_EQ(document.SelectAll(L"//e[@a=" + xml::Literal(L"x' or 'a'='a") + L"]").size(), 1u);
    EXPECT_THROW(xml::Literal(L"'\""), std::invalid_argument);
    EXPECT_THROW(xml::Literal(L"x\\"), std::invalid_argument);
}

TEST(Xml, MalformedTextsAndDoctypesAreRefused)
{
    const std::filesystem::path file = L"XmlTest-refused.xml";
    for (const std::string text : {"", "plain", "<a>", "<a></b>", "<a b='1' b='2'/>", "<!DOCTYPE a><a/>",
                                   "<?xml version='1.0'?><!-- <a/> --><!DOCTYPE a [<!ENTITY e SYSTEM 'x'>]><a/>"}) {
        EXPECT_THROW(Document::Parse(std::wstring(text.begin(), text.end())), xml::ParseError) << text;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // ParseFile opens it.
        std::ofstream(file) << text;
        EXPECT_THROW(Document::ParseFile(file), xml::ParseError) << text;
    }
    // Without a declared encoding the bytes C3 A4 are read as UTF-8, giving ä. A doctype's opening
    // characters inside a comment or CDATA section are mere text and must not cause a refusal.
    std::ofstream(file) << "<!-- <!DOCTYPE --><a>\xC3\xA4<![CDATA[<!DOCTYPE]]></a>";
    EXPECT_EQ(Document::ParseFile(file).Root().Text(), L"ä<!DOCTYPE");
    EXPECT_NO_THROW(Document::Parse(L"<!-- <!DOCTYPE --><a><![CDATA[<!DOCTYPE]]></a>"));
    std::filesystem::remove(file);
    // A file that doesn't exist raises the same exception as a malformed one.
    EXPECT_THROW(Document::ParseFile(file), xml::ParseError);
}

// MSXML would read a text only up to its first NUL.
TEST(Xml, ATextWithANulIsRefusedUnlessOnlyTerminatorsFollowIt)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the whole literal; as a plain pointer each text would end
    // at its first NUL. In the second one, a single space after the NULs is enough for refusal.
    for (const std::wstring_view text : {L"<a/>\0<b>"sv, L"<a/>\0\0 "sv, L"<a>x\0</a>"sv})
        EXPECT_THROW(Document::Parse(text), xml::ParseError) << testing::PrintToString(std::wstring(text));
    EXPECT_EQ(Document::Parse(L"<a/>\0\0"sv).Root().Name(), L"a");
}

TEST(Xml, AReusedDocumentForgetsItsPrefixes)
{
    Document document;
    // Both rounds bind the same prefix p to a different namespace, so a binding kept from the
    // first would make the second select nothing. The failed Load in between must leave the
    // document usable.
    for (const std::wstring uri : {L"urn:a", L"urn:b"}) {
        document.Load(L"<r xmlns:p='" + uri + L"' p:uri='" + uri + L"'/>");
        EXPECT_EQ(document.Select(L"//@p:uri").Text(), uri);
        EXPECT_THROW(document.Load(L"<r>"), xml::ParseError);
    }
}

TEST(Xml, NoNodeReadsAsNothingAndCannotBeEdited)
{
    const Node none = Document::Parse(kSample).Select(L"//Missing");
    // Each call on an empty node gives another empty one, so a chain needs a check only at its
    // end.
    EXPECT_EQ(none.Select(L"x").Parent().Attribute(L"a"), std::nullopt);
    EXPECT_EQ(none.Text() + none.Xml() + Joined(none.Children()), L"");
    EXPECT_THROW(none.SetAttribute(L"a", L"1"), com::Error);
    EXPECT_THROW(none.AppendElement(L"a"), com::Error);
    EXPECT_THROW(none.Remove(), com::Error);
}

TEST(Xml, ANodeOutlivesItsDocumentAndItsThread)
{
    Node device;
    std::thread([&] {
        const com::Apartment apartment;
        device = Document::Parse(kSample).Select(L"//Device");
    }).join();
    // By now the document and the apartment it was made in are gone, and the node is used from
    // another thread. It must still resolve the prefix fdt.
    EXPECT_EQ(device.Select(L"@fdt:tag").Text(), L"V-1");
}

} // namespace
