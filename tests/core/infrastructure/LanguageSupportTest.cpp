/*
 * Loads language texts from XML strings and files, translates braced keys in XML attributes and
 * converts enum values to texts and back. The loading tests use their own CLanguageSupport objects
 * or the global one, which the translator reads as well. Because that global object outlives a
 * test, a test that uses it loads its texts first. The enum tests share no state with the others.
 */
#include "core/infrastructure/LanguageSupport.h"

#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/FdtEnumTexts.h"
#include "core/infrastructure/Globals.h"
#include "platform/system/Encoding.h"
#include "platform/system/File.h"
#include "platform/system/Module.h"
#include "platform/xml/Xml.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <set>

namespace {

// The OPEN key appears twice on purpose, with an English text in both entries but a German one
// only in the first. The code de' carries an apostrophe, so a lookup that puts the code into a
// quoted XPath has to cope with it. The last entry has no key and must not become a text with an
// empty key.
const std::wstring kTexts = LR"(<r>
  <languages><language lcid="1033" code="en"/><language lcid="1031" code="de'"/></languages>
  <t key="OPEN"><locale code="en">Shadowed</locale><locale code="de'">Auf</locale></t>
  <t key="OPEN"><locale code="en">Open &amp; &lt;go&gt;</locale></t>
  <t key="SHUT"><locale code="en">Shut</locale></t>
  <t key="NOT_IMPORTED"><locale code="en">Not imported: </locale></t>
  <t><locale code="en">No key</locale></t>
</r>)";

// Builds a matcher for a callable, which passes only if the call throws CBaseException with this
// error code.
auto Raises(ErrorCode code)
{
    return testing::Throws<CBaseException>(testing::Property(&CBaseException::GetErrorCode, code));
}

TEST(LanguageSupport, LooksUpTheTextsOfOneLanguage)
{
    CLanguageSupport language;
    EXPECT_EQ(language.GetText(L"OPEN"), L"##OPEN");

    // The id 1033 leads to the code "en". The later of the two OPEN entries wins, so "Shadowed"
    // must not come back.
    language.SetLanguageFromString(kTexts, L"1033");
    EXPECT_EQ(language.GetText(L"OPEN"), L"Open & <go>");
    EXPECT_EQ(language.GetText(L"open"), L"##open");
    EXPECT_FALSE(language.HasText(L""));
    EXPECT_EQ(language.GetText(L"NOT_IMPORTED") + L"x", L"Not imported: x"); // callers append to such a text

    // With the third argument true, English fills the gaps: SHUT has no German text and gives
    // "Shut", while OPEN keeps "Auf".
    language.SetLanguageFromString(kTexts, L"1031", true);
    EXPECT_EQ(language.GetText(L"OPEN"), L"Auf");
    EXPECT_EQ(language.GetText(L"SHUT"), L"Shut");

    // Without that argument the English text from the previous load must be gone, so the missing
    // key comes back marked with "##".
    language.SetLanguageFromString(kTexts, L"1031");
    EXPECT_EQ(language.GetText(L"SHUT"), L"##SHUT");
}

TEST(LanguageSupport, ReadsAFileOnceAndKeepsItsTextsAfterAFailure)
{
    const TemporaryFolder folder;
    const std::wstring file = folder / L"Language.xml";
    ASSERT_TRUE(sys::WriteWholeFile(file, sys::ToUtf8(kTexts)));
    CLanguageSupport& language = CGlobals::GetLanguageSupport();
    language.SetLanguageFromFile(file, L"1033");

    // Pasted as it is into a quoted XPath condition, the second id would select the entry for
    // 1031. It has to count as unknown, just like 1036.
    for (const wchar_t* lcid : {L"1036", L"0' or @lcid='1031"})
        EXPECT_THAT([&] { language.SetLanguageFromFile(file, lcid); }, Raises(ErrorCode::LanguageNotSupported));
    // The file is now malformed, which shows whether it is read. The same file and id succeed
    // without reading it, another id has to parse it and fails, and the texts for 1033 survive
    // that failure.
    ASSERT_TRUE(sys::WriteWholeFile(file, "<r>"));
    EXPECT_NO_THROW(language.SetLanguageFromFile(file, L"1033"));
    EXPECT_THAT([&] { language.SetLanguageFromFile(file, L"1031"); }, Raises(ErrorCode::InvalidXml));
    EXPECT_EQ(language.GetLcid(), L"1033");
    EXPECT_EQ(language.GetText(L"SHUT"), L"Shut");

    // Clear also forgets which file was loaded, so the same call now reads the malformed file.
    language.Clear();
    EXPECT_THAT([&] { language.SetLanguageFromFile(file, L"1033"); }, Raises(ErrorCode::InvalidXml));
}

TEST(LanguageSupport, InstalledFileHasEnglishAndNoKeyTwice)
{
    // Needs the XML folder with the language file in the folder of the running module.
    const std::wstring file = sys::ModulePath().parent_path() / L"XML" / L"Language.xml";
    EXPECT_NO_THROW(CLanguageSupport().SetLanguageFromFile(file, L"1033"));

    std::set<std::wstring> keys;
    for (const xml::Node& text : xml::Document::ParseFile(file).SelectAll(L"//text"))
        EXPECT_TRUE(keys.insert(text.AttributeOr(L"key")).second) << text.AttributeOr(L"key");
}

TEST(Translator, ReplacesBracedValuesInTheWholeDocument)
{
    CGlobals::GetLanguageSupport().SetLanguageFromString(kTexts, L"1033");
    const auto document = xml::Document::Parse(L"<a xmlns:p='urn:p' p:x='{OPEN}'>"
                                               L"<b x='{NONE}' y='{}'/><c x='{SHUT} ' y='{'/></a>");
    // Passing the inner element c still translates the root and b, because the replacement covers
    // the document that the node belongs to.
    CTranslator::TranslateAttributeValues(document.Select(L"//c"));

    EXPECT_EQ(document.Root().Attribute(L"p:x"), L"Open & <go>");
    // A value is replaced only if the braces enclose the whole of it. "{}" is an empty key and
    // gives "##", while "{SHUT} " with its trailing blank and a single "{" stay as they are.
    EXPECT_EQ(document.Select(L"//b").Attribute(L"x"), L"##NONE");
    EXPECT_EQ(document.Select(L"//b").Attribute(L"y"), L"##");
    EXPECT_EQ(document.Select(L"//c").Attribute(L"x"), L"{SHUT} ");
    EXPECT_EQ(document.Select(L"//c").Attribute(L"y"), L"{");
    EXPECT_THAT([] { CTranslator::TranslateAttributeValues({}); }, Raises(ErrorCode::InvalidArgument));
}

TEST(FdtEnumTexts, KeepTheirNumbersAndDefaults)
{
    using T = CFdtEnumTexts;
    // The two button enums number the same text differently: buttonOk is 3 as a default button and
    // 4 as a result.
    EXPECT_EQ(T::ButtonToText(DefaultButton{3}), L"buttonOk");
    EXPECT_EQ(T::TextToButton(L"buttonOk"), ResultButton{4});
    EXPECT_EQ(T::TextToButton(L"nobutton"), ResultButton{0});
    EXPECT_EQ(T::TextToUserLevel(L"planningEngineer"), UserLevel{3});
    // A text that matches no user level falls back to Observer instead of raising an error.
    EXPECT_EQ(T::TextToUserLevel(L"Operator"), UserLevel::Observer);
    EXPECT_EQ(T::MessageTypeToText(MessageType{7}), L"messageInformation");
    EXPECT_EQ(T::OperationPhaseToText(OperationPhase{-1}), L"notSupported");
    EXPECT_EQ(T::CommunicationErrorToText(CommunicationError{11}), L"sequenceTimeExpired");
    EXPECT_EQ(T::ApplicationIdToText(ApplicationId{12}), L"fdtOnlineParameterize");
    EXPECT_EQ(T::DataTypeToText(FdtDataType{20}), L"dtmSpecific");
    EXPECT_EQ(T::DataTypeToText(FdtDataType{21}), L"");
}

} // namespace
