/*
 * Checks writing and reading of whole files, appending to files that another handle holds open or
 * locked, and conversion between UTF-16 and UTF-8. A second handle plays the other program, and
 * time limits show that an append does not wait for long.
 */
#include "platform/system/File.h"

#include "platform/system/Encoding.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <chrono>

namespace {

TEST(File, IsWrittenReplacedAndRead)
{
    const TemporaryFolder folder;
    const std::wstring file = folder / L"a\\\u03A9\\notes.txt";
    // Writing doesn't create missing folders, so this fails until CreateFolders has run.
    EXPECT_FALSE(sys::WriteWholeFile(file, "no folder"));
    EXPECT_EQ(sys::ReadWholeFile(file), std::nullopt);

    ASSERT_TRUE(sys::CreateFolders(folder / L"a\\\u03A9"));
    // Bytes must pass unchanged: text mode would turn newlines into pairs and take 0x1A for the
    // end of the file.
    for (const std::string& bytes : {std::string(100'000, '\n'), std::string("\0\x1A", 2), std::string()}) {
        ASSERT_TRUE(sys::WriteWholeFile(file, bytes));
        EXPECT_EQ(sys::ReadWholeFile(file), bytes);
    }
    EXPECT_TRUE(sys::FileExists(file));
    EXPECT_FALSE(sys::FileExists(folder / L"a"));
    EXPECT_FALSE(sys::CreateFolders(file));
}

TEST(File, FailedReplacementLeavesTheOldFileAndNothingElse)
{
    const TemporaryFolder folder;
    const std::wstring file = folder / L"trend.csv";
    // Stays open to the end of the test, which is what makes the replacement fail.
    const sys::Handle inUse = sys::OpenForAppending(file);
    ASSERT_TRUE(sys::WriteBytes(inUse, "old"));

    EXPECT_FALSE(sys::WriteWholeFile(file, "new"));
    EXPECT_EQ(sys::ReadWholeFile(file), "old");
    // One entry means that no temporary file is left beside the old one.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.Path())), 1);
}

TEST(File, AnotherProgramsLockHoldsAnAppendUpOnlyBriefly)
{
    const TemporaryFolder folder;
    const std::wstring file = folder / L"shared.log";
    const sys::Handle other = sys::OpenForAppending(file);
    const sys::Handle ours = sys::OpenForAppending(file);
    OVERLAPPED whole{};
    ASSERT_TRUE(LockFileEx(other.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));

    const auto start = std::chrono::steady_clock::now();
    // Whether this entry gets written is left open; what counts is the time it takes.
    std::ignore = sys::AppendBytes(ours, "held\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    ASSERT_TRUE(UnlockFileEx(other.Get(), 0, MAXDWORD, MAXDWORD, &whole));
    ASSERT_TRUE(sys::AppendBytes(ours, "free\n"));
    EXPECT_THAT(sys::ReadWholeFile(file).value(), testing::EndsWith("free\n"));
}

TEST(File, IsAppendedToWhereItMayNotBeRead)
{
    const TemporaryFolder folder;
    const std::wstring file = folder / L"shared.log";
    {
        // Another program's handle that lets others write to the file, but not read it
        const sys::Handle other(
            CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr));
        ASSERT_TRUE(other);
        // Asking for read access as well would fail, since the other handle doesn't share it.
        const sys::Handle ours = sys::OpenForAppending(file);
        ASSERT_TRUE(ours);
        EXPECT_TRUE(sys::AppendBytes(ours, "entry\n"));
    }
    // Both handles are closed by now, so the file can be opened for reading.
    EXPECT_EQ(sys::ReadWholeFile(file), "entry\n");
}

// A log may go to a device, or to a share that refuses locks: each entry goes out without waiting for a turn.
TEST(File, AnAppendWhereNoLockCanBeHadDoesNotWait)
{
    const sys::Handle device = sys::OpenForAppending(L"NUL");
    ASSERT_TRUE(device);
    const auto start = std::chrono::steady_clock::now();
    // A wait of 50 ms for an entry would already use up the second allowed.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(sys::AppendBytes(device, "entry\r\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(Encoding, ConvertsEveryCharacter)
{
    // The lengths are given because of the zero inside. Four UTF-16 units, two of them for the
    // last character, become 2 + 1 + 4 = 7 bytes.
    const std::wstring text(L"\u00B0\0\U0001F527", 4);
    const std::string utf8("\xC2\xB0\0\xF0\x9F\x94\xA7", 7);
    EXPECT_EQ(sys::ToUtf8(text), utf8);
    EXPECT_EQ(sys::FromUtf8(utf8), text);
    EXPECT_EQ(sys::FromUtf8("a\xFF"), L"a\uFFFD");
    EXPECT_EQ(sys::FromAnsi(sys::ToAnsi({})), L"");
}

} // namespace
