/*
 * Checks the string helpers by their results on small texts, most of them in one table of actual
 * and expected values.
 */
#include "common/StringUtilities.h"

#include <gmock/gmock.h>

namespace {

using S = CStringUtilities;

TEST(StringUtilities, CompareAndChangeCase)
{
    EXPECT_FALSE(S::IsEqual(L"abc", L"ABC", false));
    EXPECT_TRUE(S::IsEqual(L"abc", L"ABC", true));
    // A mere prefix is not equal, even when case is ignored.
    EXPECT_FALSE(S::IsEqual(L"ab", L"ABC", true));
    EXPECT_EQ(S::ToUpper(L"\u00E4b"), L"\u00C4B");
    EXPECT_EQ(S::ToLower(L"\u00C4B"), L"\u00E4b");
}

TEST(StringUtilities, CutAndReplace)
{
    // Mid gives nothing for SIZE_MAX, not the rest of the text. ReplaceAll goes on behind what it
    // has put in, as turning a into aa would otherwise never end, and an empty search text changes
    // nothing.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {S::AfterLastOf(L"C:\\a/b.xml", L"\\/"), L"b.xml"},
        {S::AfterLastOf(L"b.xml", L"\\"), L"b.xml"},
        {S::BeforeFirstOf(L"6.0.2900", L"."), L"6"},
        {S::BeforeFirstOf(L"6", L"."), L"6"},
        {S::Mid(L"abc", 1, 2), L"bc"},
        {S::Mid(L"abc", 1, SIZE_MAX), L""},
        {S::Replace(L"{0} {0}", L"{0}", L"x"), L"x {0}"},
        {S::ReplaceAll(L"a-a", L"a", L"aa"), L"aa-aa"},
        {S::ReplaceAll(L"a", L"", L"b"), L"a"},
        {CombinePath(L"C:\\dir\\", L"x.xml"), L"C:\\dir\\x.xml"},
        {CombinePath(L"C:\\dir", L".\\x.xml"), L"C:\\dir\\.\\x.xml"},
        {CombinePath(L"", L"x.xml"), L".\\x.xml"},
        {CombineUrl(L"parent", L"channel"), L"parent/channel"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

} // namespace
