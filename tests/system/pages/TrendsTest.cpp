/*
 * Drives the trends page through uploading, saving and loading, and through aborts, faults and
 * moves to another positioner. An upload reads hours, days, months and years in that order, each
 * from its own array, as 192 to 195 for Position. Tests fill arrays or inject a fault first, then
 * upload, and judge the page by its charts' text, its status and the controls left enabled. Click
 * returns with the upload over, frame::Click with it still under way.
 */
#include "platform/system/File.h"
#include "tests/system/pages/HistoryBench.h"

namespace {

using namespace testing;
namespace fault = positioner::fault;

class TrendsTest : public HistoryBench {
protected:
    // kUpload, kSave and kLoad count on from kAbort as 480, 481 and 482, so a name put between
    // them shifts the ids after it.
    enum : int { kVariables = 475, kAbort = 479, kUpload, kSave, kLoad, kStatus = 582, kTitle = 773 };
    enum : int { kHours = 952, kDays = 301, kMonths = 953, kYears = 954 };

    TrendsTest() { bench.ShowPage(kTrends); }

    void Upload(std::wstring_view variable)
    {
        frame::Choose(bench[kVariables], variable);
        Click(kUpload);
    }

    std::vector<int> Usable() { return Enabled({kVariables, kUpload, kAbort, kSave, kLoad}); }

    // How many each chart has
    std::vector<int> Points()
    {
        std::vector<int> counts;
        for (const int chart : {kHours, kDays, kMonths, kYears}) {
            const std::wstring text = Text(chart);
            // The last line reads like "Hours trend: 24 points". The search runs from the end
            // because the axis lines hold colons too, and stoi skips the blank and stops after 24.
            // A chart without such a line counts as 0.
            counts.push_back(text.ends_with(L"points\n") ? std::stoi(text.substr(text.rfind(L':') + 1)) : 0);
        }
        return counts;
    }
};

TEST_F(TrendsTest, UploadsFourPeriodsAndSavesAndLoadsThem)
{
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kLoad));
    SetWords(192, {4550, -1});
    SetWords(193, {100});
    SetWords(194, {1});
    SetWords(195, {8000, 0, 0, 0, 0, 11240}); // the sixth year isn't drawn, but widens the axes
    Upload(L"Position");
    EXPECT_EQ(Text(kTitle), L"POSITION TREND [%]");
    EXPECT_EQ(Text(kStatus), L"Upload year trend finished");
    EXPECT_THAT(Points(), ElementsAre(24, 31, 12, 5));
    EXPECT_EQ(Text(kHours), L"24 Hours\nTime in Hours: 1 to 24\n: -10 to 117\nHours trend: 24 points\n");
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kUpload, kSave, kLoad));

    ClickWithFile(kSave, file);
    const std::string saved = sys::ReadWholeFile(file).value();
    EXPECT_THAT(saved, StartsWith("Position Trend [%]\r\nHours trend(X)"));
    // Words are hundredths: 4550 becomes 45.5, 100 becomes 1, 1 becomes 0.01 and 8000 becomes 80.
    // Each row pairs an X with a value for hours, days, months and years in turn.
    EXPECT_THAT(saved, HasSubstr("\n1\t45.5\t1\t1\t1\t0.01\t1\t80\r\n2\t-0.01\t2\t0\t2\t0\t2\t0\r\n"));

    SetWords(203, {0xFFFF});
    Upload(L"Friction");
    // The word counts as 65535 here, without a sign, whereas the -1 in Position's hours became
    // -0.01. It lies in the array of the years, yet sets the top for the days, as the charts share
    // one range.
    EXPECT_THAT(Text(kDays), HasSubstr(L": 0 to 65536\n"));

    ClickWithFile(kLoad, file);
    EXPECT_EQ(Text(kTitle), L"Position Trend [%]");
    // The top is now just above 80: the sixth year's 112.4 did not come back with the file.
    EXPECT_THAT(Text(kYears), HasSubstr(L": -1 to 81\n"));
    EXPECT_THAT(Points(), ElementsAre(24, 31, 12, 5));
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kSave, kLoad));
    const std::wstring second = folder / L"second.tnd";
    ClickWithFile(kSave, second);
    // A loaded trend is saved without the title line, and the rest must match the first file byte
    // for byte.
    EXPECT_EQ("Position Trend [%]\r\n" + sys::ReadWholeFile(second).value(), saved);
}

// Values below the axis in a period that also passes its top would otherwise be drawn off the chart.
TEST_F(TrendsTest, TheAxisTakesInValuesBeyondBothEnds)
{
    SetWords(196, {11240, -5000});
    Upload(L"Deviation");
    EXPECT_EQ(Text(kStatus), L"Upload year trend finished");
    EXPECT_THAT(Text(kHours), HasSubstr(L": -55 to 127\n"));
}

TEST_F(TrendsTest, AnUploadThatIsAbortedFailsOrIsLeftGivesTheControlsBack)
{
    frame::Choose(bench[kVariables], L"Cycles per hour");
    frame::Click(bench[kUpload]);
    EXPECT_THAT(Usable(), ElementsAre(kAbort));
    Click(kAbort);
    EXPECT_EQ(Text(kStatus), L"Upload aborted");
    EXPECT_THAT(Points(), Each(0));
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kUpload, kLoad));

    bench.device.Inject(fault::CommunicationStatus(), positioner::Array(205), {.after = 1});
    Click(kUpload);
    EXPECT_THAT(Text(kStatus), StartsWith(L"Upload day trend failed"));
    EXPECT_THAT(Points(), ElementsAre(24, 0, 0, 0));
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kUpload, kLoad));

    bench.device.ClearFaults();
    // Ten bytes cannot hold twelve months, so the month trend must fail although an answer came.
    bench.device.SetArrayData(206, positioner::Bytes(10));
    Click(kUpload);
    EXPECT_THAT(Text(kStatus), StartsWith(L"Upload month trend failed"));

    frame::Click(bench[kUpload]);
    bench.ShowPage(kDiagnostics);
    bench.ShowPage(kTrends);
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kLoad));
}

// Once another positioner may answer, the trend uploaded before, and the periods of an upload under way, are the last
// one's: none of them is shown or saved.
TEST_F(TrendsTest, ShowsNothingOfTheLastPositioner)
{
    Upload(L"Position");
    ASSERT_THAT(Points(), ElementsAre(24, 31, 12, 5));
    GoToAnotherPositioner();
    EXPECT_THAT(Points(), Each(0));
    EXPECT_EQ(Text(kStatus), L"");
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kUpload, kLoad));

    MoveDuringTheUploadOf(193);
    Click(kUpload);
    EXPECT_THAT(Points(), Each(0));
    EXPECT_THAT(Usable(), ElementsAre(kVariables, kUpload, kLoad));

    // Nor the periods that an upload which failed or was aborted has brought.
    for (const bool aborted : {false, true}) {
        SCOPED_TRACE(aborted ? "aborted" : "failed");
        if (aborted) {
            // The comma runs the abort before the read is served, so it lands while the days are
            // under way. It happens once, whereas the fault in the other branch stays until
            // cleared.
            bench.device.Inject([this](const auto& serve) { return frame::Click(bench[kAbort]), serve(); },
                                positioner::Array(193), {.times = 1});
            Click(kUpload);
        } else {
            bench.device.Inject(fault::CommunicationStatus(), positioner::Array(193));
            Click(kUpload);
            bench.device.ClearFaults();
        }
        ASSERT_THAT(Points(), ElementsAre(24, 0, 0, 0));
        GoToAnotherPositioner();
        EXPECT_THAT(Points(), Each(0));
    }
}

// Another positioner may come to answer while the user chooses the file: the file still holds what was shown as Save
// was pressed.
TEST_F(TrendsTest, SavesTheTrendThatWasShownAsSaveWasPressed)
{
    SetWords(192, {4550});
    Upload(L"Position");
    // The first answer moves the DTM while the dialog waits, the second names the file.
    bench.dialogs.answers = {[this] { bench.dtm.MoveTo(L"9"); }, std::filesystem::path(file)};
    Click(kSave);
    ASSERT_THAT(Points(), Each(0));
    EXPECT_THAT(sys::ReadWholeFile(file).value(), HasSubstr("\n1\t45.5\t1\t"));
}

TEST_F(TrendsTest, AFileThatCannotBeSavedOrLoadedIsToldAndChangesNothing)
{
    Upload(L"Deviation");
    const std::wstring chart = Text(kHours);
    ASSERT_TRUE(sys::WriteWholeFile(file, "Time\tPosition\r\n1\t2\r\n3\t4\r\n"));
    ClickWithFile(kLoad, file);
    EXPECT_THAT(bench.dialogs.seen.back(), HasSubstr(L"could not be loaded"));
    EXPECT_EQ(Text(kHours), chart);
    EXPECT_EQ(Text(kTitle), L"DEVIATION TREND [%]");

    bench.dialogs.seen.clear();
    EXPECT_LT(MemoryToLoad(kLoad, HugeFile()), kMostMemoryToLoad);
    // The wildcard stands for the file dialog, which is recorded ahead of the message.
    EXPECT_THAT(bench.dialogs.seen, ElementsAre(_, HasSubstr(L"could not be loaded")));
    EXPECT_EQ(Text(kHours), chart);

    SaveOverOpenFile(kSave);
    EXPECT_THAT(bench.dialogs.seen.back(), HasSubstr(L"could not be saved"));
}

} // namespace
