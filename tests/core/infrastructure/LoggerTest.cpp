/*
 * Writes log entries through CLogger and compares the resulting file byte by byte, after replacing
 * the time and thread prefix by a short mark. The fixture gives each test a fresh folder, a file
 * path and a logger that is silent until Initialize accepts a configuration. Further tests cover
 * levels, truncation, and several threads and loggers writing to one file.
 */
#include "core/infrastructure/Logger.h"

#include "platform/system/File.h"
#include "platform/system/Thread.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <regex>

namespace {

class Logger : public testing::Test {
protected:
    // The file, with "> " for each well-formed prefix of the thread.
    std::string Entries(const std::string& thread = std::to_string(GetCurrentThreadId())) const
    {
        // Hours below ten are padded with a blank, as in " 9:05:07.123", hence the blank in the
        // character class. A prefix that differs in any detail stays in the text and makes the
        // comparison fail.
        const std::regex prefix(R"(\[20\d\d-\d\d-\d\d [ 12]\d:\d\d:\d\d\.\d{3}\] \[TID=)" + thread + R"(\] )");
        return std::regex_replace(sys::ReadWholeFile(file).value(), prefix, "> ");
    }

    // The path is passed inside an XML configuration, so the apostrophe, the ampersand and the
    // non-ASCII letter check that it arrives there unchanged.
    TemporaryFolder folder{L"O'Neill & \u03A9"};
    std::wstring file = folder / L"dtm.log";
    CLogger logger;
};

TEST_F(Logger, WritesEntriesInTheExactFormatWhateverThePath)
{
    // Level 2 lets errors and warnings through and filters Info, for which Log returns false.
    ASSERT_TRUE(logger.Initialize(CLogger::MakeConfiguration(file, L"0", L"2")));
    EXPECT_TRUE(logger.Log(LogLevel::Error, L"FV-101", L"CFoo::Bar (Foo.cpp:1)", L"one", L"two"));
    EXPECT_TRUE(logger.Log(LogLevel::Warning, L"", L"where", L"one"));
    EXPECT_FALSE(logger.Log(LogLevel::Info, L"", L"where", L"filtered"));
    EXPECT_TRUE(logger.Write(L"free"));

    // The code follows the level only if there is one. The missing second text of the warning
    // still leaves an empty line, and Write adds neither level nor place.
    EXPECT_EQ(Entries(), "> Level: 1, FV-101\r\nCFoo::Bar (Foo.cpp:1)\r\none\r\ntwo\r\n"
                         "> Level: 2\r\nwhere\r\none\r\n\r\n"
                         "> free\r\n");
}

TEST_F(Logger, IsSilentUntilTheFirstGoodConfigurationAndKeepsThat)
{
    // Neither a malformed configuration nor a path in a missing folder may count as the first good
    // one, so Write still returns false afterwards.
    EXPECT_FALSE(logger.Initialize(L"<Configuration"));
    EXPECT_FALSE(logger.Initialize(CLogger::MakeConfiguration(folder / L"missing\\dtm.log", L"0", L"2")));
    EXPECT_FALSE(logger.Write(L"early"));

    EXPECT_TRUE(logger.Initialize(CLogger::MakeConfiguration(file, L"0", L"2")));
    // A later configuration is accepted with true but changes nothing: the entry goes to the first
    // file.
    EXPECT_TRUE(logger.Initialize(CLogger::MakeConfiguration(folder / L"other.log", L"0", L"2")));
    logger.Write(L"late");
    EXPECT_EQ(Entries(), "> late\r\n");
}

TEST_F(Logger, EmptiesTheFileOnlyForOne)
{
    // Only "1" empties the file. "true" does not count, so the new entry is appended to the old
    // line.
    for (const auto& [truncate, entries] : {std::pair{L"true", "old\n> new\r\n"}, {L"1", "> new\r\n"}}) {
        ASSERT_TRUE(sys::WriteWholeFile(file, "old\n"));
        CLogger another;
        another.Initialize(CLogger::MakeConfiguration(file, truncate, L"2"));
        another.Write(L"new");
        EXPECT_EQ(Entries(), entries);
    }
}

TEST_F(Logger, TakesTheLevelByNameOrNumber)
{
    // A missing attribute means level 2, whereas an empty or unknown value such as 7 means level
    // 1.
    const std::pair<std::wstring, int> cases[] = {
        {L"", 2}, {L"logLevel='3'", 3}, {L"logLevel='LOG_LEVEL_TRACE'", 4}, {L"logLevel='7'", 1}, {L"logLevel=''", 1},
    };
    for (const auto& [attribute, level] : cases) {
        CLogger toDebugger;
        ASSERT_TRUE(toDebugger.Initialize(L"<Configuration " + attribute + L"/>"));
        EXPECT_TRUE(toDebugger.IsEnabled(LogLevel{level})) << attribute;
        EXPECT_FALSE(toDebugger.IsEnabled(LogLevel{level + 1})) << attribute;
    }
}

TEST_F(Logger, LosesNothingBetweenThreadsOrBetweenFramesThatShareTheFile)
{
    CLogger otherFrame;
    // This logger empties the file, so it is initialized before the one that appends.
    ASSERT_TRUE(logger.Initialize(CLogger::MakeConfiguration(file, L"1", L"2")));
    ASSERT_TRUE(otherFrame.Initialize(CLogger::MakeConfiguration(file, L"0", L"2")));
    // Each frame has a handle of its own, and they write at the same time.
    const auto write = [](CLogger& to) {
        for (int i = 0; i < 1000; ++i)
            to.Write(L"entry");
    };
    {
        // The inner block ends the lifetime of both thread objects before the file is read.
        const sys::Thread thread([&] { write(logger); });
        const sys::Thread other([&] { write(otherFrame); });
        write(logger);
    }

    std::string expected;
    for (int i = 0; i < 3000; ++i)
        expected += "> entry\r\n";
    // Three threads write, so the prefix has to accept any thread id.
    const std::string entries = Entries(R"(\d+)");
    // Comparing inside EXPECT_TRUE keeps a failure short: it prints the line count, not thousands
    // of lines.
    EXPECT_TRUE(entries == expected) << std::ranges::count(entries, '\n') << " lines";
}

} // namespace
