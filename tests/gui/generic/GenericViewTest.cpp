/*
 * Checks the way from a layout description to working controls: the parser builds view 10 in a
 * FakeShell, and the tests then feed it control data, send it messages and read back bounds,
 * status and the log. Helpers look the view and its controls up anew on each call, because another
 * parse can replace them. A test has to parse a view before it looks for a control or adds one by
 * hand. Other tests parse broken input and check what remains in the shell.
 */
#include "gui/generic/ApplicationViewBase.h"
#include "gui/generic/controls/FdtBarControl.h"
#include "gui/generic/controls/FdtBitEnumControl.h"
#include "gui/generic/controls/FdtComboBoxControl.h"
#include "gui/generic/controls/FdtDatePickerControl.h"
#include "gui/generic/controls/FdtTextControl.h"
#include "gui/generic/controls/SimpleControls.h"
#include "gui/generic/LayoutDescriptionParser.h"
#include "tests/gui/generic/FakeShell.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/frame/Picture.h"

#include <commctrl.h>

#include <fstream>

using testing::ElementsAre;

namespace {

// Two blue and two yellow pixels.
void WriteBitmap(const std::filesystem::path& file)
{
    // Packed because the file header has 14 bytes and a compiler would otherwise pad it before the
    // next header. 14 and 40 bytes of headers put the pixels at 54, and 16 bytes of pixels make
    // 70.
    const struct [[gnu::packed]] {
        BITMAPFILEHEADER header{0x4D42, 70, 0, 0, 54};
        BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32};
        DWORD pixels[4]{0x2060C0, 0xF0C020, 0xF0C020, 0x2060C0};
    } bitmap;
    // The temporary stream closes at the end of the statement, so the file is complete when a
    // layout loads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&bitmap), sizeof bitmap);
}

struct GenericViewTest : testing::Test {
    // The parser is new on each call: what carries over from one layout to the next is held by the
    // shell.
    void Parse(const std::wstring& content)
    {
        CLayoutDescriptionParser(shell, shell.texts)
            .Parse(L"<UILayoutDescription>" + content + L"</UILayoutDescription>");
    }

    void ParseView(const std::wstring& attributes, const std::wstring& controls)
    {
        Parse(L"<ApplicationArea><GenericView viewId='10' " + attributes + L">" + controls +
              L"</GenericView></ApplicationArea>");
    }

    // Throws if no view 10 was parsed. The reference must not be used after a parse that replaces
    // the view.
    CApplicationViewBase& View() { return dynamic_cast<CApplicationViewBase&>(*shell.views.at(ViewId{10})); }

    template <typename Control = CFdtControlBase>
    Control& Find(int controlId)
    {
        CFdtControlBase* control = View().FindControl(controlId);
        // A missing control throws here and one of another type throws in the cast below, so a
        // test fails with a message instead of following a null pointer.
        if (!control)
            throw std::out_of_range("No such control");
        return dynamic_cast<Control&>(*control);
    }

    // For the controls that no element creates.
    template <typename Control>
    Control& Add(int controlId, win::Point position)
    {
        // The view takes ownership, so the control is fetched again through Find.
        View().RegisterViewControl(std::make_unique<Control>(controlId, View().Site()));
        auto& control = Find<Control>(controlId);
        // The id doubles as the tag, which lets control data address the control, as with
        // tag='21'.
        control.SetTag(std::to_wstring(controlId));
        control.Create();
        control.MoveTo(position);
        return control;
    }

    // Finds the window of a control that offers no access to it, by looking one pixel inside its
    // top left corner. The bounds are converted first, since ChildWindowFromPoint expects pixels
    // in the view's client area.
    win::Window& WindowOf(int controlId)
    {
        const RECT bounds = win::ToPixels(Find(controlId).GetBoundingRect());
        return *win::Window::From(ChildWindowFromPoint(View().Handle(), {bounds.left + 1, bounds.top + 1}));
    }

    FakeShell shell;
};

TEST_F(GenericViewTest, EveryControlWorksInOneLayout)
{
    const TemporaryFolder folder;
    const std::filesystem::path image = folder.Path() / L"Image.bmp";
    WriteBitmap(image);
    ParseView(L"layoutManager='SingleColumnLayout' autoSizeLables='1'", LR"(
        <FdtCaptionControl controlId='1' label='Identification'/>
        <FdtPackedAsciiControl controlId='2' tag='2' label='Tag' stringLength='8'/>
        <FdtTextControl controlId='3' tag='3' label='Stroke length' unit='mm'/>
        <FdtComboBoxControl controlId='4' tag='4' label='Pressure unit'>
            <Choice caption='bar' tag='7'/><Choice caption='psi' tag='6'/>
        </FdtComboBoxControl>
        <FdtBitEnumControl controlId='5' tag='5' label='Options'>
            <Bit value='0' label='Transmitter'/><Bit value='3' label='Pressure sensors'/>
        </FdtBitEnumControl>
        <FdtBitEnumeratedControl controlId='6' tag='6' label='Outputs'>
            <BitEnumeratorList><BitEnumerator value='6' label='Both outputs'/></BitEnumeratorList>
        </FdtBitEnumeratedControl>
        <FdtStaticTextControl controlId='7' label='Changes take effect at once.'/>
        <FdtButtonControl controlId='8' tag='Reset' label='Reset' groupType='1'/>
        <FdtImageControl controlId='9' width='28' height='28' actionId='100' groupType='1' imagePath=')" +
                                                                            xml::Escape(image.wstring()) + L"'/>");
    Add<CFdtStaticControl>(20, {8, 330}).SetLabel(L"Process values");
    auto& date = Add<CFdtDatePickerControl>(21, {8, 358});
    date.SetLabel(L"Calibrated on");
    auto& bar = Add<CFdtBarControl>(22, {8, 398});
    // The view has to be large enough for the controls, as ChildWindowFromPoint finds nothing
    // outside its client area.
    View().SetBounds({0, 0, 420, 560});
    View().Show();

    // The values pair with tags. For tag 5 the layout gives bit numbers, so 9 sets the bits 0 and
    // 3; for tag 6 it gives a mask, and 2 is only part of the mask 6.
    shell.values = {{L"2", L"FV-101"}, {L"3", L"25"}, {L"4", L"7"}, {L"5", L"9"}, {L"6", L"2"}};
    View().RefreshControls(kAllControls);
    View().UpdateControls(
        L"<ViewData><ControlData tag='3' value='300'><Validator type='numericRange' min='5' max='157'/>"
        "</ControlData><ControlData tag='21' value='2016-03-05'/>"
        "<ControlData tag='22' min='0' max='20' value='12.346' unit='mA'/></ViewData>");
    // The 300 for tag 3 lies above the maximum of 157, and one invalid control is enough to make
    // the view invalid.
    EXPECT_EQ(View().GetStatusLevel(), StatusLevel::Invalid);
    // The text rounds 12.346 to two decimals. The level is coarser: 0.6 is 12/20, while 12.346/20
    // would be 0.6173.
    EXPECT_EQ(bar.GetBar().Text(), L"12.35 mA");
    EXPECT_DOUBLE_EQ(bar.GetBar().GetLevel(), 0.6);

    // The limit of 8 characters ends the text after "fv-102-a", and the control makes it capitals.
    Enter(Find<CFdtTextControl>(2).GetEdit(), L"fv-102-and-more");
    Find<CFdtComboBoxControl>(4).GetComboBox().Send(WM_KEYDOWN, VK_DOWN);
    // Clears bit 3, so 9 becomes 1. The click on the mask 6 below completes its bits instead, so 2
    // becomes 6.
    Find<CFdtBitEnumControl>(5).GetBitEnumerators()[1].checkBox->Send(BM_CLICK);
    Find<CFdtBitEnumeratedControl>(6).GetBitEnumerators()[0].checkBox->Send(BM_CLICK);
    WindowOf(8).Send(BM_CLICK);
    WindowOf(9).Send(WM_LBUTTONUP);
    // The message that a picker sends its parent when the calendar closes is sent by hand here.
    // The date shown is then committed.
    NMHDR closeUp{date.GetPicker().Handle(), 0, DTN_CLOSEUP};
    View().Send(WM_NOTIFY, 0, &closeUp);
    EXPECT_THAT(shell.log,
                ElementsAre(L"2=FV-102-A", L"4=6", L"5=1", L"6=6", L"command Reset", L"action 100", L"21=2016-03-05"));
    frame::SavePicture(View().Handle(), L"pictures/GenericControls.png");

    shell.canEdit = false;
    View().UpdateControlsAccess();
    EXPECT_TRUE(Find<CFdtTextControl>(3).GetEdit().IsReadOnly());
    EXPECT_FALSE(Find<CFdtComboBoxControl>(4).GetComboBox().IsEnabled());
    EXPECT_FALSE(Find<CFdtBitEnumControl>(5).GetBitEnumerators()[0].checkBox->IsEnabled());
    EXPECT_FALSE(WindowOf(8).IsEnabled());
    EXPECT_FALSE(WindowOf(9).IsEnabled());
    EXPECT_FALSE(date.GetPicker().IsEnabled());
}

TEST_F(GenericViewTest, TheColumnLayoutPutsGroupedControlsSideBySide)
{
    ParseView(L"layoutManager='SingleColumnLayout'",
              L"<FdtTextControl controlId='1' tag='1'/><FdtTextControl controlId='2' tag='a&amp;b' groupType='1'/>"
              "<FdtButtonControl controlId='3' groupType='2'/><FdtCaptionControl controlId='4' groupType='2'/>");

    EXPECT_EQ(Find(1).GetBoundingRect(), (win::Rect{8, 8, 396, 32}));
    // Controls follow each other at a distance of 8: the first ends at 40, the second starts at
    // 48. The third shares its row and starts at 8 + 396 + 8 = 412.
    EXPECT_EQ(Find(2).GetBoundingRect(), (win::Rect{8, 48, 396, 32}));
    EXPECT_EQ(Find(3).GetBoundingRect(), (win::Rect{412, 48, 150, 28}));
    // Back at the left edge, 8 below the button, which ends at 76. The taller text control beside
    // it ends at 80 and doesn't count.
    EXPECT_EQ(Find(4).GetBoundingRect(), (win::Rect{8, 84, 400, 20}));
    // The width reaches to the end of the button, 412 + 150. The height adds every control with
    // its distance, also the two in one row, and gives 152 although the last control ends at 104.
    EXPECT_EQ(View().ContentSize(), (win::Size{562, 8 + 40 + 40 + 36 + 28}));
    // Controls without a tag are left out, and the ampersand is escaped again.
    EXPECT_EQ(View().GetListOfControls(),
              LR"(<ListOfControls id="10"><Control tag="1"/><Control tag="a&amp;b"/></ListOfControls>)");
}

TEST_F(GenericViewTest, TheDefaultLayoutKeepsLocationsAndSkipsWhatIsNoControl)
{
    ParseView(L"autoSizeLables='1'", L"<FdtTextControl controlId='9'/>");
    // With labels sized to their text, the edit of a control without a label starts at 26. With
    // the fixed label width below it starts at 186.
    EXPECT_EQ(Find<CFdtTextControl>(9).GetEdit().Bounds().x, 26);

    // Replaces the view, which is why control 9 is gone afterwards. The second element with id 1
    // is dropped: its place at 900 would otherwise enlarge the content. Element names are
    // case-sensitive, and an image whose file is missing gives no control.
    ParseView(
        L"",
        L"<FdtTextControl controlId='1'><Location x='0' y='30'/><OverwriteSize controlWidth='50'/></FdtTextControl>"
        "<FdtButtonControl controlId='1'><Location x='900' y='900'/></FdtButtonControl>"
        "<fdtButtonControl controlId='2'/><FdtImageControl controlId='3' imagePath='missing.bmp'/>");
    EXPECT_EQ(Find<CFdtTextControl>(1).GetEdit().Bounds(), (win::Rect{186, 30, 50, 24}));
    EXPECT_EQ(View().ContentSize(), (win::Size{296, 62}));
    for (const int controlId : {2, 3, 9})
        EXPECT_EQ(View().FindControl(controlId), nullptr) << controlId;
}

// A value request or a change of the user's rights must not unlock what the layout locked: only control data may.
TEST_F(GenericViewTest, WhatTheLayoutLocksStaysLockedUntilControlDataFreesIt)
{
    ParseView(L"", L"<FdtTextControl controlId='1' tag='1' enabled='0'/>"
                   "<FdtComboBoxControl controlId='2' tag='2' enabled='0'><Choice caption='Off' tag='0'/>"
                   "<Choice caption='On' tag='1'/></FdtComboBoxControl>");
    const auto& edit = Find<CFdtTextControl>(1).GetEdit();
    const auto& list = Find<CFdtComboBoxControl>(2).GetComboBox();
    shell.values = {{L"1", L"5"}, {L"2", L"0"}};
    // Both requests are answered and the user may edit, so only the layout's lock is left to keep
    // the controls disabled.
    View().RefreshControls(kAllControls);
    View().UpdateControlsAccess();
    EXPECT_TRUE(edit.IsReadOnly());
    EXPECT_FALSE(list.IsEnabled());

    // Neither element mentions enabled, and control data that is silent about it counts as
    // enabled.
    View().UpdateControls(L"<ViewData><ControlData tag='1' value='5'/><ControlData tag='2' value='0'/></ViewData>");
    EXPECT_FALSE(edit.IsReadOnly());
    EXPECT_TRUE(list.IsEnabled());
}

TEST_F(GenericViewTest, AMalformedNumberOrFlagEndsTheParse)
{
    EXPECT_THROW(ParseView(L"autoSizeLables='yes'", L""), std::runtime_error);
    EXPECT_THROW(ParseView(L"", L"<FdtTextControl controlId='1' stringLength=''/>"), std::invalid_argument);
    // XML that can't be read is no exception, unlike a bad flag or number: the call returns and
    // adds no view.
    ParseView(L"", L"<unclosed>");
    EXPECT_THAT(shell.views, testing::IsEmpty());
}

// The tree, the views and the selection stay as they were.
TEST_F(GenericViewTest, AMalformedLayoutChangesNothing)
{
    Parse(L"<NavigationArea><Entry label='Page' assignedApplicationViewId='10'/></NavigationArea><ApplicationArea>"
          "<GenericView viewId='10'><FdtTextControl controlId='1' tag='1'/></GenericView></ApplicationArea>");
    // Kept to compare addresses: a view built again with the same content would still be noticed.
    const IApplicationView* shown = shell.views.at(ViewId{10}).get();

    // The bad groupType stands in the last control, after a tree entry and a view that are well
    // formed. The parser has to read the whole layout before it changes anything.
    EXPECT_THROW(Parse(L"<NavigationArea><Entry label='Other' assignedApplicationViewId='11'/></NavigationArea>"
                       "<ApplicationArea><GenericView viewId='11'/><GenericView viewId='10'>"
                       "<FdtTextControl controlId='1' groupType='x'/></GenericView></ApplicationArea>"),
                 std::runtime_error);
    EXPECT_THAT(shell.treeLabels, ElementsAre(L"Page"));
    EXPECT_EQ(shell.selected, &shell.tree.front());
    EXPECT_EQ(shell.views.at(ViewId{10}).get(), shown);
    EXPECT_FALSE(shell.views.contains(ViewId{11}));
}

// Control data that one control can't read leaves it as that attribute found it, and the others get theirs.
TEST_F(GenericViewTest, AMalformedAnswerForOneControlLeavesTheOthersTheirUpdate)
{
    ParseView(L"", L"<FdtBitEnumeratedControl controlId='1' tag='1'/><FdtComboBoxControl controlId='2' tag='2'/>"
                   "<FdtTextControl controlId='3' tag='3'/>");
    // One bad value and one bad flag come before the good element, so the last control gets its 5
    // only if the view goes on after a failure.
    View().UpdateControls(L"<ViewData><ControlData tag='1' value='x'/><ControlData tag='2' enabled='maybe'/>"
                          "<ControlData tag='3' value='5'/></ViewData>");
    EXPECT_EQ(Find<CFdtTextControl>(3).GetText(), L"5");
}

TEST_F(GenericViewTest, ARebuiltTreeKeepsItsSelection)
{
    const std::wstring entries =
        L"<Entry label='Root'><Entry label='Page' assignedApplicationViewId='10' tag='t'/></Entry>";
    Parse(L"<NavigationArea hide='1'>" + entries + L"</NavigationArea>");
    EXPECT_EQ(shell.selected, &shell.tree.front());

    // Moves the selection off the root, so that keeping it differs from simply selecting the first
    // item again.
    shell.SelectView(ViewId{10});
    // The new entry moves the page to another position, so the selection has to be found again by
    // what it refers to. A hidden tree also stays hidden although this layout says hide='0'.
    Parse(L"<NavigationArea hide='0'><Entry label='New'/>" + entries + L"</NavigationArea>");
    ParseView(L"", L"");
    EXPECT_THAT(shell.treeLabels, ElementsAre(L"New", L"Root", L"-Page"));
    EXPECT_THAT(shell.selected, testing::Pointee(testing::FieldsAre(ViewId{10}, L"t")));
    EXPECT_TRUE(shell.treeHidden);
}

// A date that the device gives and no calendar has is no date: the picker doesn't keep the one before as the device's.
TEST_F(GenericViewTest, ADatePickerShowsTodayForADateThatIsNone)
{
    ParseView(L"", L"");
    auto& date = Add<CFdtDatePickerControl>(1, {});
    SYSTEMTIME now{};
    // This is the date in UTC, not in the local time zone.
    GetSystemTime(&now);
    const auto today = std::chrono::year(now.wYear) / now.wMonth / now.wDay;
    // No number at all, a day and a month that don't exist, and a year before 1601, where
    // SYSTEMTIME begins.
    for (const wchar_t* value : {L"abc", L"2016-02-30", L"2016-13-01", L"1200-01-01"}) {
        // Each round starts from a good date, so a picker that merely ignored the bad one would
        // still show March 5 and fail.
        View().UpdateControls(L"<ControlData tag='1' value='2016-03-05'/>");
        View().UpdateControls(L"<ControlData tag='1' value='" + std::wstring(value) + L"'/>");
        EXPECT_EQ(date.GetPicker().Date(), today) << value;
    }
}

TEST_F(GenericViewTest, TheBarStaysWithinItsAreaWhateverItsLimits)
{
    ParseView(L"", L"");
    auto& bar = Add<CFdtBarControl>(1, {});
    // Above the range the bar is full and below it empty, both with an error. Text that is no
    // number gives an empty bar without one. Equal limits leave no span to divide by: 5 at the
    // limits 5 and 5 is in range with level 0.
    const struct {
        std::wstring attributes;
        double level;
        bool outOfRange;
    } cases[] = {
        {L"min='0' max='100' value='100'", 1, false}, {L"min='0' max='100' value='1e300'", 1, true},
        {L"min='0' max='100' value='abc'", 0, false}, {L"min='5' max='5' value='5'", 0, false},
        {L"min='5' max='5' value='6'", 1, true},      {L"min='5' max='5' value='4'", 0, true},
    };
    for (const auto& [attributes, level, outOfRange] : cases) {
        View().UpdateControls(L"<ControlData tag='1' " + attributes + L"/>");
        // Compared exactly, because the level is cut to 0 or 1 in these cases, even for 1e300.
        EXPECT_EQ(bar.GetBar().GetLevel(), level) << attributes;
        EXPECT_EQ(bar.GetSemanticError().has_value(), outOfRange) << attributes;
    }
}

} // namespace
