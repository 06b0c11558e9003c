/*
 * Drives a whole control against its fake core and checks how edits, device values and navigation
 * meet. Input goes in as events to Controller().HandleEvent, as notifications or as real window
 * messages, and the outcome is read from core->calls, from the event or from the common controls
 * themselves. The fixture has already called Init, so a test goes on with BuildNavigation for the
 * built-in tree or with OpenPages for two small pages. OpenPages ends by clearing core->calls, so
 * lists expected after it hold just what the test caused.
 */
#include "tests/gui/shell/ShellFixture.h"

#include "common/Param.h"
#include "common/ToNumber.h"
#include "gui/shell/NavigationLayout.h"
#include "gui/shell/ViewFactory.h"
#include "platform/xml/Xml.h"

#include <gmock/gmock.h>

namespace shell_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct EditModelTest : testing::Test, Shell {
    EditModelTest() { Init(); }

    // Asks the tree control itself, so it sees what the user sees; a label longer than 79
    // characters would come back cut.
    std::wstring RootLabel()
    {
        wchar_t label[80]{};
        TVITEMW item{.mask = TVIF_TEXT, .hItem = TreeView_GetRoot(Tree()), .pszText = label, .cchTextMax = 80};
        SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return label;
    }
    // SB_GETTEXTW is told no buffer size, so a pane's text must stay below 80 characters.
    std::wstring PaneText(CStatusArea::Pane pane)
    {
        wchar_t text[80]{};
        Area(shell_id::kStatusBar).Send(SB_GETTEXTW, static_cast<WPARAM>(pane), text);
        return text;
    }
    // The status bar hands back the very handle it was given, so a test can compare it with
    // GetIcon's; null means that the pane has no icon.
    HICON PaneIcon(CStatusArea::Pane pane)
    {
        return reinterpret_cast<HICON>(Area(shell_id::kStatusBar).Send(SB_GETICON, static_cast<WPARAM>(pane)));
    }
};

TEST_F(EditModelTest, BuildsTheOnlineTreeOnce)
{
    BuildNavigation();
    // Category 1 would give the offline tree with its single entry, so the 29 entries and the
    // online suffix below show that the second notification builds nothing anew.
    core->category = 1;
    BuildNavigation();

    EXPECT_EQ(TreeView_GetCount(Tree()), 29u);
    // FakeCore::GetText answers with the key it is asked for, so the suffix appears as its key.
    EXPECT_EQ(RootLabel(), L"Zarn HART ID_ONLINE_SUFFIX");
    EXPECT_EQ(Button(ActionId::Apply), nullptr);
    EXPECT_EQ(PaneIcon(CStatusArea::Pane::Lock), Controller().GetIcon(IconId::Device));
}

// A valve test page shows each of its settings from one reading as it is shown.
TEST_F(EditModelTest, AValveTestPageReadsEachSettingOnceAsItShowsIt)
{
    // The settings expected on each page; what else the page may read is not checked.
    const struct {
        ViewId view;
        std::vector<Param> settings;
    } cases[] = {
        {ViewId::MultiStepTest,
         {Param::MultiStepStartPoint, Param::MultiStepAmplitude, Param::MultiStepLength, Param::MultiStepCycles,
          Param::MultiStepPreTestTime}},
        {ViewId::SmallStepTest,
         {Param::SmallStepStartPoint, Param::SmallStepAmplitude, Param::SmallStepLength, Param::SmallStepCount,
          Param::SmallStepCycles, Param::SmallStepPreTestTime}},
        {ViewId::RampTest,
         {Param::RampStartPoint, Param::RampEndPosition, Param::RampBreakPoint1, Param::RampBreakPoint2,
          Param::RampType, Param::RampPreTestTime, Param::RampPauseTime, Param::RampDuration}},
        {ViewId::PartialStrokeTest,
         {Param::PstType, Param::PstMode, Param::PstInterval, Param::PstSetpointChange, Param::PstMaxWaitingTime,
          Param::PstPauseTime}},
    };
    BuildNavigation();
    for (const auto& [view, settings] : cases) {
        ASSERT_TRUE(Controller().GetNavigationArea().SelectView(view)); // which reads the ranges as it is made
        // Leaves the page again, so that selecting it below is a real switch to a page that
        // already exists.
        ASSERT_TRUE(Controller().GetNavigationArea().SelectView(ViewId::Diagnostics));
        // Drops the readings made while the page was created, so that just the second showing is
        // counted.
        core->readingsOf.clear();
        ASSERT_TRUE(Controller().GetNavigationArea().SelectView(view));
        // A setting that was never read counts as 0 in the map, so this fails for a missed reading
        // as well as for a double one.
        for (const Param setting : settings)
            EXPECT_EQ(core->readingsOf[ToNumber(setting)], 1) << ToNumber(view) << " " << ToNumber(setting);
    }
}

TEST_F(EditModelTest, OfflineHasOnlyTheRootAndAppliesToItsOwnDataSet)
{
    core->category = 1;
    BuildNavigation();
    EXPECT_EQ(TreeView_GetCount(Tree()), 1u);
    EXPECT_EQ(RootLabel(), L"Zarn HART ID_OFFLINE_SUFFIX");

    OpenPages();
    // The source's tag names the parameter and the choice's tag is the value: parameter 1 gets 2,
    // noted as "set 1/1=2" with the data set in front. Online, the same event gives "set 2/1=2".
    CComboBoxSetEvent choice({.tag = L"1"}, {L"Two", L"2"});
    Controller().HandleEvent(choice);
    // BM_CLICK is sent and not posted, so the command is already noted when the next line looks.
    SendMessageW(Button(ActionId::Apply), BM_CLICK, 0, 0);
    EXPECT_THAT(core->calls, ElementsAre("set 1/1=2", "command 1/2"));
}

TEST(NavigationLayoutTest, EveryEntryOfBothTreesHasAView)
{
    for (const auto layout : {NavigationLayout::Standard, NavigationLayout::Optimized}) {
        // The text passed in consists of markup characters, so the document is well formed only if
        // DescribeNavigation escapes them.
        const auto document = xml::Document::Parse(DescribeNavigation(layout, L"<&>"));
        // Takes the attribute wherever it stands in the tree; an id that is no number makes stoi
        // throw and fails the test too.
        for (const xml::Node& id : document.SelectAll(L"//@assignedApplicationViewId"))
            EXPECT_TRUE(FindViewMaker(ViewId{std::stoi(id.Text())})) << id.Text();

        // Order counts here: the pages must stand under Alarms just as listed for each layout.
        std::vector<std::wstring> alarmPages;
        for (const xml::Node& entry : document.Select(L"//Entry[@label='Alarms']").Children())
            alarmPages.push_back(entry.AttributeOr(L"assignedApplicationViewId"));
        if (layout == NavigationLayout::Standard)
            EXPECT_THAT(alarmPages, ElementsAre(L"2002", L"3001"));
        else
            EXPECT_THAT(alarmPages, ElementsAre(L"6666", L"6665", L"3001"));
    }
}

TEST_F(EditModelTest, AValueThatDoesNotReachTheDeviceComesBackRefused)
{
    OpenPages();
    // Sends the same choice each time and gives back its error, empty if there is none.
    // HandleEvent returns true for a refused value too: that result tells that the event was
    // taken, and the refusal stands in the event.
    const auto choose = [&] {
        CComboBoxSetEvent choice({.tag = L"1"}, {L"Two", L"2"});
        EXPECT_TRUE(Controller().HandleEvent(choice));
        return choice.error.value_or(L"");
    };

    EXPECT_EQ(choose(), L"");
    // A value that is taken is followed by a command with the parameter's id as its text, here
    // "1".
    EXPECT_THAT(core->calls, ElementsAre("set 2/1=2", "command 2/5 1"));
    // Now the value itself is still taken and just the command after it is turned down, which
    // gives the busy text.
    core->acceptsCommands = false;
    EXPECT_EQ(choose(), L"VALUE_REFUSED_BUSY");

    core->calls.clear();
    // The core's own words reach the user unchanged.
    core->refusal = L"Too high";
    EXPECT_EQ(choose(), L"Too high");
    // The refusal is still set, but FakeCore returns a failure before it writes an answer, so the
    // general failure text appears instead of "Too high".
    core->setResult = E_FAIL;
    EXPECT_EQ(choose(), L"VALUE_REFUSED_FAILURE");
    // FakeCore notes even a command that it does not accept, so two bare sets show that no command
    // follows a refused or failed one.
    EXPECT_THAT(core->calls, ElementsAre("set 2/1=2", "set 2/1=2"));

    // The same failure by way of the keyboard: Return commits the typed 9, and the page takes on
    // the invalid state.
    Field(0).Focus();
    Field(0).Send(WM_CHAR, L'9');
    Press(VK_RETURN);
    EXPECT_EQ(Controller().FindView(kFirstPage)->GetStatusLevel(), StatusLevel::Invalid);
}

TEST_F(EditModelTest, SetsNothingForAnEntryThatIsNoCommitOrNoParameter)
{
    OpenPages();
    // The last argument marks an entry that is still being typed; the next event is committed but
    // has a tag that is no number.
    CTextDataSetEvent uncommitted({.tag = L"1"}, L"5", false);
    CTextDataSetEvent unbound({.tag = L"name"}, L"5");
    CComboBoxSetEvent placeholder({.tag = L"1"}, {.isPlaceholder = true});

    for (CUIEventBase* event : std::initializer_list<CUIEventBase*>{&uncommitted, &unbound, &placeholder})
        EXPECT_FALSE(Controller().HandleEvent(*event));
    EXPECT_THAT(core->calls, IsEmpty());
}

TEST_F(EditModelTest, BitsKeepAllThirtyTwoPlaces)
{
    OpenPages();
    // This is 2^31 + 128, above 2147483647, the largest signed 32-bit number. Setting the lowest
    // bit must give 2147483777, with the top bit kept.
    core->value = L"2147483776";
    CBitEnumGetEvent wanted({.tag = std::to_wstring(FakeCore::kBitParameter)});
    Controller().HandleEvent(wanted);
    // Takes over the source of the first event, so reading and writing name the same parameter.
    CBitEnumSetEvent entered(wanted.source, wanted.value | 1);
    Controller().HandleEvent(entered);

    EXPECT_THAT(core->calls, ElementsAre("set 2/3=2147483777"));
}

// A device value that is none of the choices shows no entry: the first one would stand as the device's, unchosen. The
// entry is the control's own, whose list a layout may give in another order than the core.
TEST_F(EditModelTest, AChoiceIsSelectedOnlyForTheValueThatItStandsFor)
{
    OpenPages();
    const std::wstring tag = std::to_wstring(FakeCore::kEnumParameter);
    const std::vector<CChoice> inOrder = {{L"One", L"1"}, {L"Two", L"2"}};
    const std::vector<CChoice> reversed = {{L"Two", L"2"}, {L"One", L"1"}};
    // The last row binds its reference to an empty temporary, which lives as long as the array
    // because the array is initialised with braces.
    const struct {
        const wchar_t* value;
        const std::vector<CChoice>& choices;
        int selected;
    } cases[] = {{L"2", inOrder, 1}, {L"9", inOrder, -1}, {L"2", reversed, 0}, {L"1", {}, -1}};
    for (const auto& [value, choices, selected] : cases) {
        core->value = value;
        // The fake's value changes silently; this notification is how the control hears of it.
        Update(UpdateCode::ParameterChanged, tag);
        CComboBoxGetEvent wanted({.tag = tag});
        // Stands in for the list of the control. The value 2 is entry 1 of the first list and
        // entry 0 of the reversed one; 9 is in neither, and an empty list has nothing to select,
        // so both give -1.
        wanted.value.choices = choices;
        Controller().HandleEvent(wanted);
        EXPECT_EQ(wanted.value.selectedIndex, selected) << value;
    }
}

TEST_F(EditModelTest, NotificationsReachThePageAndTheStatusBar)
{
    using Pane = CStatusArea::Pane;
    OpenPages();
    EXPECT_EQ(Field(1).Text(), L"7");
    // Without this, two null handles would pass as equal in the next check.
    ASSERT_NE(PaneIcon(Pane::Connection), nullptr);
    EXPECT_EQ(PaneIcon(Pane::Connection), Controller().GetIcon(IconId::Connected));

    // Neither this text nor the broken document after it may change a field or disturb the
    // notifications that follow.
    Update(UpdateCode::ParameterChanged, L"no number");
    Update(UpdateCode::DtmInfo, L"<broken");
    // All parameters share this value, but just parameter 2 is announced, so the first field keeps
    // its 7.
    core->value = L"8";
    Update(UpdateCode::ParameterChanged, L"2");
    EXPECT_EQ(Field(0).Text(), L"7");
    EXPECT_EQ(Field(1).Text(), L"8");

    Update(UpdateCode::DtmInfo, L"<DTMInfo state='GoingOnline' />");
    EXPECT_EQ(PaneIcon(Pane::Connection), Controller().GetIcon(IconId::GoingOnline));
    EXPECT_EQ(PaneText(Pane::Connection), L"");
    // Comes from the validModified in FakeCore's GetDTMInfo; the document above names no data set
    // state and so leaves it alone.
    EXPECT_EQ(PaneIcon(Pane::DataSet), Controller().GetIcon(IconId::ValueModified));
    Update(UpdateCode::DtmInfo, L"<DTMInfo state='Configured' dataSetState='allDataLoaded' />");
    EXPECT_EQ(PaneText(Pane::Connection), L"UI_TEXT_1");
    EXPECT_EQ(PaneIcon(Pane::DataSet), nullptr);
}

// Even of the service mode, whose answer also tells whether the value is the device's.
TEST_F(EditModelTest, ReadsAnAnnouncedValueOnce)
{
    OpenPages();
    for (const Param parameter : {Param::ScaledSetpoint, Param::StatusBits, Param::ServiceMode}) {
        // Counts readings of all parameters together, so an extra reading of another one would
        // show as well.
        core->readings = 0;
        Update(UpdateCode::ParameterChanged, std::to_wstring(ToNumber(parameter)));
        EXPECT_EQ(core->readings, 1) << ToNumber(parameter);
    }
}

TEST_F(EditModelTest, TheTreeSwitchesPagesUnlessNavigationIsLocked)
{
    OpenPages();
    INavigationArea& tree = Controller().GetNavigationArea();

    Controller().SetNavigationLock(true);
    // The tree accepts the selection although it is locked; just the page stays.
    EXPECT_TRUE(tree.SelectView(kSecondPage));
    EXPECT_EQ(Controller().GetActiveViewId(), kFirstPage);
    Controller().SetNavigationLock(false);
    // The entry is selected already from the locked attempt, and selecting it again must still
    // switch the page.
    tree.SelectView(kSecondPage);
    EXPECT_EQ(Controller().GetActiveViewId(), kSecondPage);
    EXPECT_FALSE(Controller().FindView(kFirstPage)->GetWindow().IsShown());
    // One command for both selections.
    EXPECT_THAT(core->calls, ElementsAre("command 2/6"));

    // No entry and no page has this id: the tree reports it, and ActivateView leaves the current
    // page active.
    EXPECT_FALSE(tree.SelectView(ViewId{7000}));
    Controller().ActivateView(ViewId{7000});
    EXPECT_TRUE(Controller().FindView(kSecondPage)->IsActive());

    SendMessageW(Tree(), WM_HELP, 0, 0);
    EXPECT_EQ(core->calls.back(), "ShowHelp=2");
}

// Locked or not, for every switch of the tree.
TEST_F(EditModelTest, ReadsTheFieldsOfAPageOnceAsItIsShown)
{
    OpenPages();
    for (const bool locked : {false, true}) {
        Controller().SetNavigationLock(locked);
        core->viewReadings = 0;
        // Goes to the other page each time, so that both passes really switch. One GetControlData
        // answer holds both fields, hence one reading for a page.
        Controller().ActivateView(Controller().GetActiveViewId() == kFirstPage ? kSecondPage : kFirstPage);
        EXPECT_EQ(core->viewReadings, 1) << locked;
    }
}

TEST_F(EditModelTest, TheTreeShowsTheWorstStateOfABranch)
{
    OpenPages();
    INavigationArea& tree = Controller().GetNavigationArea();
    // Casts the image index to a StatusLevel, which holds as long as the tree's images stand in
    // the order of that enum.
    const auto rootImage = [&] {
        TVITEMW item{.mask = TVIF_IMAGE, .hItem = TreeView_GetRoot(Tree())};
        SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return StatusLevel{item.iImage};
    };
    const auto enter = [&](std::wstring refusal) {
        core->refusal = std::move(refusal);
        Field(0).Focus();
        Field(0).Send(WM_CHAR, L'9');
        Press(VK_RETURN);
    };
    tree.EnableStateIcons(true);
    // The second page is the child of the first in the tree, so its state has to climb to the root
    // entry.
    tree.SelectView(kSecondPage);

    enter(L"Too high");
    EXPECT_EQ(rootImage(), StatusLevel::Invalid);
    // An accepted value clears the state, and the root follows back to normal.
    enter(L"");
    EXPECT_EQ(rootImage(), StatusLevel::Normal);

    tree.SelectRoot();
    // The root entry cannot be deleted, but its children can, which leaves a count of 1.
    EXPECT_FALSE(tree.DeleteItem(*tree.GetSelectedEntry()));
    tree.DeleteChildren(*tree.GetSelectedEntry());
    EXPECT_EQ(tree.FindEntryByTag(L"second"), nullptr);
    EXPECT_EQ(TreeView_GetCount(Tree()), 1u);
}

TEST_F(EditModelTest, TheToolbarButtonFollowsAndTogglesTheTree)
{
    OpenPages();
    // Toolbar buttons are no windows of their own and take no BM_CLICK, so this presses and
    // releases the mouse five pixels inside the button's rectangle.
    const auto click = [&] {
        RECT button{};
        win::Window& toolbar = Area(shell_id::kToolbar);
        toolbar.Send(TB_GETRECT, static_cast<WPARAM>(ActionId::ToggleNavigationTree), &button);
        toolbar.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.left + 5, button.top + 5));
        toolbar.Send(WM_LBUTTONUP, 0, MAKELPARAM(button.left + 5, button.top + 5));
    };

    click();
    EXPECT_FALSE(IsWindowVisible(Tree()));
    click();
    EXPECT_TRUE(IsWindowVisible(Tree()));
}

} // namespace
} // namespace shell_test
