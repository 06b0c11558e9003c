/*
 * Drives a plot window through its data files, its buttons and the mouse, and judges the drawing
 * by comparing saved bitmaps. The fixture holds a plot with one shown and one hidden channel. Data
 * files and pictures go to the same path, so a test finds there whichever was written last.
 */
#include "platform/instruments/Plot.h"

#include "platform/instruments/BitmapFile.h"
#include "platform/system/File.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/frame/ui/Windows.h"

#include <gmock/gmock.h>

#include <cmath>

namespace instruments {
namespace {

using testing::ElementsAre;

// Members are made in this order and destroyed in reverse: the path needs the folder, and the plot
// needs its parent window.
class PlotTest : public testing::Test {
protected:
    PlotTest()
    {
        plot.XAxis() = {L"Time [s]", 0, 60};
        plot.YAxis() = {L"Position [%]", 0, 100};
        plot.AddChannel(
            {.name = L"Position", .title = L"Position", .color = kRed, .points = {{0, 45.5}, {0.1, -0.01}}});
        // Hidden, so it is missing from the plot's text, yet its point is still saved and loaded.
        plot.AddChannel({.name = L"Friction", .visible = false, .points = {{2, 1.0 / 3}}});
    }

    // Overwrites the file and returns its bytes, so equal results mean equal pictures.
    std::string Picture()
    {
        EXPECT_TRUE(SaveBitmapFile(plot, file));
        return sys::ReadWholeFile(file).value();
    }

    // A command's value is also the id of its button, and the release of the mouse button is
    // enough to set it off.
    void Press(PlotCommand command)
    {
        SendDlgItemMessageW(plot.Handle(), static_cast<int>(command), WM_LBUTTONUP, 0, 0);
    }

    static constexpr COLORREF kRed = RGB(255, 0, 0);

    TemporaryFolder folder;
    const std::wstring file = folder / L"plot";
    win::Window window{{.style = WS_POPUP}};
    Plot plot{window, 1, L"Test", {0, 0, 501, 300}};
};

TEST_F(PlotTest, SavesEveryChannelAsATableAndLoadsTheSamePoints)
{
    ASSERT_TRUE(plot.SaveData(file));
    // The shorter column is filled up with empty cells, and 1/3 gets enough digits to read back as
    // the same double.
    EXPECT_EQ(sys::ReadWholeFile(file), "Position(X)\tPosition(Y)\tFriction(X)\tFriction(Y)\r\n"
                                        "0\t45.5\t2\t0.3333333333333333\r\n"
                                        "0.1\t-0.01\t\t\r\n");
    plot.ClearData();
    ASSERT_TRUE(plot.LoadData(file));
    EXPECT_THAT(plot.Channel(0).points, ElementsAre(PlotPoint{0, 45.5}, PlotPoint{0.1, -0.01}));
    EXPECT_THAT(plot.Channel(1).points, ElementsAre(PlotPoint{2, 1.0 / 3}));
    EXPECT_FALSE(plot.SaveData(file + L"\\no folder\\plot"));
}

std::wstring TipOf(const Plot& plot, PlotCommand command)
{
    return frame::TipOf(GetDlgItem(plot.Handle(), static_cast<int>(command)));
}

TEST_F(PlotTest, PlotsBesideEachOtherShareOneTipWindowAndKeepTheirOwnTips)
{
    auto other = std::make_unique<Plot>(window, 2, L"Other", win::Rect{0, 300, 501, 300});
    EXPECT_EQ(frame::ToolTipWindows().size(), 1u);
    EXPECT_EQ(TipOf(plot, PlotCommand::ZoomOut), L"Zoom out");
    EXPECT_EQ(TipOf(*other, PlotCommand::ZoomOut), L"Zoom out");

    // The shared tip window has to outlive the plot that goes.
    other.reset();
    EXPECT_EQ(frame::ToolTipWindows().size(), 1u);
    EXPECT_EQ(TipOf(plot, PlotCommand::ZoomOut), L"Zoom out");
}

TEST_F(PlotTest, ABadFileChangesNothing)
{
    EXPECT_FALSE(plot.LoadData(file));
    const std::string header = "Position(X)\tPosition(Y)\n";
    // In turn: nothing at all, no header, an unknown channel, a decimal comma, a row cut short and
    // a row too wide. A good first row must not slip in before the bad one is found.
    for (const std::string& text : {std::string(), std::string("1\t2\n"), std::string("Other(X)\tOther(Y)\n1\t2\n"),
                                    header + "1\t2\n3\t4,5\n", header + "1\t2\n3", header + "1\t2\t3\t4\n"}) {
        ASSERT_TRUE(sys::WriteWholeFile(file, text));
        EXPECT_FALSE(plot.LoadData(file)) << text;
    }
    EXPECT_EQ(plot.Channel(0).points.size(), 2u);
}

// A file of as many rows as are allowed loads, however wide its numbers; one of a row more is refused.
TEST_F(PlotTest, AFileOfTheMostRowsLoadsWhateverItsNumbers)
{
    // Both numbers take 24 characters, so the limit on rows must leave room for lines of this
    // length.
    constexpr PlotPoint kWidest{-2.2250738585072014e-308, -1.2345678901234567e-300};
    plot.Channel(0).points.assign(3, kWidest);
    plot.Channel(1).points.assign(3, kWidest);
    ASSERT_TRUE(plot.SaveData(file));
    EXPECT_TRUE(plot.LoadData(file, 3));
    EXPECT_THAT(plot.Channel(1).points, ElementsAre(kWidest, kWidest, kWidest));
    EXPECT_FALSE(plot.LoadData(file, 2));
}

TEST_F(PlotTest, ZoomingAndPanningChangeThePictureButNotTheAxes)
{
    const std::string atFirst = Picture();
    for (const PlotCommand command : {PlotCommand::ZoomIn, PlotCommand::ZoomOut, PlotCommand::ShowAllPoints}) {
        Press(command);
        EXPECT_TRUE(Picture() != atFirst);
        Press(PlotCommand::Restore);
        EXPECT_TRUE(Picture() == atFirst);
    }
    Press(PlotCommand::ZoomIn);
    const std::string zoomed = Picture();
    // Drags the zoomed view 60 to the right and 20 down; the text below still gives the axes as
    // they were set.
    plot.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 100));
    plot.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(260, 120));
    plot.Send(WM_LBUTTONUP, 0, MAKELPARAM(260, 120));
    EXPECT_TRUE(Picture() != zoomed);
    EXPECT_EQ(plot.Text(), L"Test\nTime [s]: 0 to 60\nPosition [%]: 0 to 100\nPosition: 2 points\n");
}

TEST_F(PlotTest, OneSpikeAmongManyPointsIsDrawnAndWildValuesDoNoHarm)
{
    constexpr int kPoints = 100'000;
    auto& points = plot.Channel(0).points;
    points = {{-1e300, 1e300}, {1e300, -1e300}, {0, std::nan("")}};
    // With 100,000 points on a plot 501 wide, some 200 share a column, and a single 90 among the
    // 50s must still show.
    for (int index = 0; index < kPoints; ++index)
        points.push_back({60.0 * index / kPoints, 50});
    const std::string flat = Picture();
    points[kPoints / 3].y = 90;
    EXPECT_TRUE(Picture() != flat);

    // The file still holds the bitmap that Picture saved last.
    const win::Bitmap saved = win::LoadBitmapFile(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(win::SizeOf(saved.get()).cx, win::ToPixels(501));
}

} // namespace
} // namespace instruments
