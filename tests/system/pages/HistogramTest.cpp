/*
 * Drives the histogram page through a simulated positioner: each test fills or uploads array 212,
 * then reads the bars back as text or saves them as a bitmap. The fixture opens the page, and its
 * base supplies the device, the dialogs and the file paths. Bars must vanish once an upload fails
 * or another positioner may answer.
 */
#include "platform/system/File.h"
#include "platform/window/Gdi.h"
#include "tests/system/pages/HistoryBench.h"

#include <clocale>

namespace {

using namespace testing;

class HistogramTest : public HistoryBench {
protected:
    enum : int { kStatus = 325, kBars = 680, kUpload = 691, kSave = 692 };
    static constexpr int kArray = 212;
    static constexpr std::wstring_view kNoBars = L"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

    HistogramTest() { bench.ShowPage(kHistogram); }
};

TEST_F(HistogramTest, ShowsSixteenBarsWithinTheScaleAndNoneAfterAFailure)
{
    EXPECT_EQ(Text(kBars), kNoBars);
    // The words read as signed tenths of a percent, cut to 0 through 100: 0x0271 is 625 and shows
    // as 62.5, 0x7FFF shows as 100, 0x8000 and 0xFFFF as 0.
    SetWords(kArray, {0x03E8, 0x0271, 0x7FFF, 0x8000, 0xFFFF, 0, 0, 0, 0, 0, 0, 0x0101, 0, 0, 0, 7});
    // Unlike Click(), this doesn't settle the bench, so the next checks see the upload still under
    // way.
    frame::Click(bench[kUpload]);
    EXPECT_EQ(Text(kStatus), L"Upload Started");
    EXPECT_THAT(Enabled({kUpload, kSave}), IsEmpty());
    bench.Settle();
    EXPECT_EQ(Text(kStatus), L"Upload Finished");
    EXPECT_EQ(Text(kBars), L"100 62.5 100 0 0 0 0 0 0 0 0 25.7 0 0 0 0.7");

    bench.device.Inject(positioner::fault::CommunicationStatus(), positioner::Array(kArray), {.after = 1});
    Click(kUpload);
    EXPECT_THAT(Text(kStatus), StartsWith(L"Upload Failed"));
    EXPECT_EQ(Text(kBars), kNoBars);
    EXPECT_THAT(Enabled({kUpload, kSave}), SizeIs(2));
}

// Once another positioner may answer, the bars uploaded before, and those of an upload under way, are the last one's.
TEST_F(HistogramTest, ShowsNoBarsOfTheLastPositioner)
{
    SetWords(kArray, {0x03E8});
    Click(kUpload);
    ASSERT_EQ(Text(kStatus), L"Upload Finished");
    GoToAnotherPositioner();
    EXPECT_EQ(Text(kBars), kNoBars);
    EXPECT_EQ(Text(kStatus), L"");

    MoveDuringTheUploadOf(kArray);
    Click(kUpload);
    EXPECT_EQ(Text(kBars), kNoBars);
    EXPECT_THAT(Enabled({kUpload, kSave}), SizeIs(2));

    // The move was injected for one request only, so this upload completes and leaves bars for the
    // page change to drop.
    Click(kUpload);
    ASSERT_NE(Text(kBars), kNoBars);
    bench.ShowPage(kDiagnostics);
    GoToAnotherPositioner();
    bench.ShowPage(kHistogram);
    EXPECT_EQ(Text(kBars), kNoBars) << "after a new line while another page was shown";
}

// Another positioner may come to answer while the user chooses the file: the picture still shows the bars that were
// shown as Save was pressed.
TEST_F(HistogramTest, SavesThePictureOfTheBarsShownAsSaveWasPressed)
{
    Click(kUpload);
    const std::wstring shown = folder / L"shown.bmp";
    ClickWithFile(kSave, shown);
    // The first answer runs while the dialog is open and moves the DTM; the second names the file.
    bench.dialogs.answers = {[this] { bench.dtm.MoveTo(L"9"); }, std::filesystem::path(file)};
    Click(kSave);
    // Unless the bars have gone by now, equal files would prove nothing.
    ASSERT_EQ(Text(kBars), kNoBars);
    EXPECT_TRUE(sys::ReadWholeFile(file).value() == sys::ReadWholeFile(shown).value());
}

TEST_F(HistogramTest, ShowsItsNumbersWithAPointInTheFramesLocale)
{
    ASSERT_TRUE(std::setlocale(LC_ALL, "German"));
    SetWords(kArray, {0x0271, 0x0101, 7});
    Click(kUpload);
    EXPECT_EQ(Text(kBars), L"62.5 25.7 0.7 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_ALL, "C");
}

TEST_F(HistogramTest, SavesAPictureOfTheBarsIfTheFrameAllowsDialogs)
{
    // Saved before any upload, as the picture without bars to compare with.
    const std::wstring empty = folder / L"empty.bmp";
    ClickWithFile(kSave, empty);
    Click(kUpload);
    ClickWithFile(kSave, file);
    EXPECT_TRUE(win::LoadBitmapFile(file));
    EXPECT_TRUE(sys::ReadWholeFile(file).value() != sys::ReadWholeFile(empty).value());

    SaveOverOpenFile(kSave);
    EXPECT_THAT(bench.dialogs.seen.back(), HasSubstr(L"could not be saved"));

    // Drops the earlier dialogs, so that the check below sees only what this last click opens.
    bench.dialogs.seen.clear();
    AllowDialogs(false);
    bench.Settle();
    Click(kSave);
    EXPECT_THAT(bench.dialogs.seen, IsEmpty());
    EXPECT_THAT(bench.dtm.Frame().CallsTo(L"UserDialog"), ElementsAre(Contains(HasSubstr(L"(private dialogs)."))));
}

} // namespace
