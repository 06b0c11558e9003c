/*
 * Follows the control through its whole life: registration, start-up page, lock and access rights,
 * keyboard and layout, up to its release. ControlFrameTest does not call Init itself, so a test
 * can first prepare the fake core, take the window away or pass another document. What reaches the
 * core is compared as an ordered list, which OpenPages empties on the way. Tests of the end of
 * life let go of the container first and then of the control, while the fixture keeps the core
 * alive to be asked afterwards.
 */
#include "gui/generic/ApplicationViewBase.h"
#include "platform/window/Timer.h"
#include "platform/xml/Xml.h"
#include "tests/gui/shell/ShellFixture.h"

#include <gmock/gmock.h>

#include <array>

namespace shell_test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

struct ControlFrameTest : testing::Test, Shell {};

TEST_F(ControlFrameTest, RegistersAndShowsTheStartUpPageWithoutTheTree)
{
    ASSERT_TRUE(Init());

    // The order matters: the control registers before it sends its first command. With at(), an
    // empty list throws and does not read past the end.
    EXPECT_EQ(core->calls.at(0), "register ZarnDTMGUI.GenericView");
    EXPECT_EQ(core->calls.at(1), "command 2/0");
    EXPECT_EQ(Controller().GetActiveViewId(), ViewId::StartUp);
    EXPECT_TRUE(IsWindowVisible(Controller().GetActiveViewWindow()));
    EXPECT_FALSE(IsWindowVisible(Tree()));
    EXPECT_TRUE(IsWindowVisible(Button(ActionId::Close)));
}

TEST_F(ControlFrameTest, RefusesAForeignDocumentAndASecondInit)
{
    // The namespace is checked before anything else happens, so the core hears nothing, not even a
    // registration.
    EXPECT_FALSE(Init(L"<FDT xmlns='x-schema:Other.xml'/>"));
    EXPECT_THAT(core->calls, IsEmpty());

    EXPECT_TRUE(Init());
    core->calls.clear();
    // A second Init is turned down without a call, so the control is never registered twice.
    EXPECT_FALSE(Init());
    EXPECT_THAT(core->calls, IsEmpty());
}

TEST_F(ControlFrameTest, StartsWhenItsWindowComesAfterInit)
{
    // Destroys the window but not the control, which then has to accept Init without one and show
    // its page when the new container arrives.
    container.reset();
    ASSERT_TRUE(Init());
    container.emplace(control.Get());

    EXPECT_TRUE(IsWindowVisible(Controller().GetActiveViewWindow()));
}

TEST_F(ControlFrameTest, ARefusedReleaseCanBeRepeatedAndThenUnlocks)
{
    Init();
    OpenPages();

    Controller().SetCloseAllowed(false);
    // A refused release leaves no trace at the core, so it can be asked for again.
    EXPECT_FALSE(PrepareToRelease());
    EXPECT_THAT(core->calls, IsEmpty());

    Controller().SetCloseAllowed(true);
    EXPECT_TRUE(PrepareToRelease());
    EXPECT_TRUE(Field(0).IsReadOnly());
    // Asking again after success succeeds too and adds no second "command 2/1" to the list below.
    EXPECT_TRUE(PrepareToRelease());
    container.reset();
    control.Reset();
    EXPECT_THAT(core->calls, ElementsAre("command 2/1", "unregister and unlock", "command 2/13"));
    // Release returns the count that is left, so this pair reads it without changing it: 1 means
    // that just the fixture's own pointer remains.
    core->AddRef();
    EXPECT_EQ(core->Release(), 1u) << "the control still holds the core";
}

TEST_F(ControlFrameTest, SurvivesAFrameThatReleasesItInsideTheCloseRequest)
{
    Init();
    OpenPages();
    // Runs inside CloseRequest, while the click on the button is still being handled; both
    // references to the control go away there.
    core->onCloseRequest = [&] {
        PrepareToRelease();
        container.reset();
        control.Reset();
    };

    SendMessageW(Button(ActionId::Close), BM_CLICK, 0, 0);

    // FakeCore notes the request before it calls the handler, so the release stands after "close
    // id-1". The last two calls come from a control that nobody outside holds any more.
    EXPECT_THAT(core->calls, ElementsAre("command 2/3", "close id-1", "command 2/1", "unregister and unlock",
                                         "FlushQueue=", "command 2/13"));
}

TEST_F(ControlFrameTest, ARefusedLockMakesAllReadOnlyAndIsNotGivenBack)
{
    // Registration still succeeds; just its locked result is false. Init must therefore succeed
    // too and leave the control read-only.
    core->grantsLock = false;
    // The offline category brings the Apply button that is checked below.
    core->category = 1;
    ASSERT_TRUE(Init());
    BuildNavigation();
    OpenPages();

    EXPECT_TRUE(Field(0).IsReadOnly());
    EXPECT_FALSE(IsWindowEnabled(Button(ActionId::Apply)));
    PrepareToRelease();
    // Plain "unregister": a lock that was not obtained must not be given back.
    EXPECT_THAT(core->calls, ElementsAre("command 1/1", "unregister"));
}

TEST_F(ControlFrameTest, AnObserverChangesNothingUntilTheLevelRises)
{
    core->userLevel = L"observer";
    Init();
    OpenPages();

    // Goes past the read-only field straight to the controller, which has to refuse the value
    // itself.
    CTextDataSetEvent entry({.tag = L"1"}, L"5");
    Controller().HandleEvent(entry);
    EXPECT_TRUE(entry.error);
    EXPECT_TRUE(Field(0).IsReadOnly());
    EXPECT_THAT(core->calls, IsEmpty());

    // Names no user level, so the observer stays; a missing attribute is no rise.
    Update(UpdateCode::DtmInfo, L"<DTMInfo isCommunicating='1' />");
    EXPECT_TRUE(Field(0).IsReadOnly());
    Update(UpdateCode::DtmInfo, L"<DTMInfo userLevel='maintenance' />");
    EXPECT_FALSE(Field(0).IsReadOnly());
}

// Each exchange brings two, and a new document costs as much as dozens of loads into one.
TEST_F(ControlFrameTest, ReadsEveryDtmInfoIntoOneDocument)
{
    core->userLevel = L"observer";
    Init();
    OpenPages();
    // The first notification may still make the document, so the count starts after it.
    Update(UpdateCode::DtmInfo, L"<DTMInfo isCommunicating='1' />");

    const std::size_t made = xml::DocumentsMade();
    Update(UpdateCode::DtmInfo, L"<DTMInfo isCommunicating='0' />");
    // A document that fails to load must not use up the shared one: the next notification loads
    // into it again.
    Update(UpdateCode::DtmInfo, L"<broken");
    Update(UpdateCode::DtmInfo, L"<DTMInfo isCommunicating='1' />");
    EXPECT_EQ(xml::DocumentsMade(), made);
    // Shows that the reused document is really read: the new level unlocks the field.
    Update(UpdateCode::DtmInfo, L"<DTMInfo userLevel='maintenance' />");
    EXPECT_FALSE(Field(0).IsReadOnly());
}

TEST_F(ControlFrameTest, TabRunsFromTheTreeThroughThePageToTheButtons)
{
    Init();
    OpenPages();
    // The stops in forward order: tree 0, fields 1 and 2, Close 3.
    const std::array order{Tree(), Field(0).Handle(), Field(1).Handle(), Button(ActionId::Close)};

    SetFocus(order[0]);
    // From the tree the focus goes 1, 2, 3 and then round to 0; backwards it goes 3, 2, 1, 0.
    for (const int stop : {1, 2, 3, 0}) {
        Press(VK_TAB);
        EXPECT_EQ(GetFocus(), order[stop]) << stop;
    }
    for (const int stop : {3, 2, 1, 0}) {
        Press(VK_TAB, true);
        EXPECT_EQ(GetFocus(), order[stop]) << stop;
    }

    // A hidden tree is no stop, so Tab on Close leads straight to the first field.
    Controller().HideNavigationTree(true);
    SetFocus(order[3]);
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), order[1]);

    // Back from the first field to Close, where Return has to press the button.
    Press(VK_TAB, true);
    Press(VK_RETURN);
    EXPECT_THAT(core->calls, Contains("close id-1"));
}

TEST(TwoControls, KeepTheirStatesApartAndCloseInEitherOrder)
{
    // Runs once with the first control closing and once with the second, so that neither depends
    // on being made first or last.
    for (const int first : {0, 1}) {
        std::array<std::optional<Shell>, 2> shells;
        for (auto& shell : shells) {
            shell.emplace().Init();
            shell->OpenPages();
        }
        Shell& closing = *shells[first];
        Shell& staying = *shells[1 - first];

        // Gives one control a lock and a low user level. The other must still switch pages and,
        // further down, write a value.
        closing.Controller().SetNavigationLock(true);
        closing.Update(UpdateCode::DtmInfo, L"<DTMInfo userLevel='observer' />");
        staying.Controller().GetNavigationArea().SelectView(kSecondPage);
        EXPECT_EQ(staying.Controller().GetActiveViewId(), kSecondPage);
        EXPECT_TRUE(closing.PrepareToRelease());
        shells[first].reset();

        staying.Field(0).Focus();
        // With all selected, the typed 9 replaces the 7; otherwise the value set would not be 9.
        // Tab then commits it and moves on.
        staying.Field(0).SelectAll();
        staying.Field(0).Send(WM_CHAR, L'9');
        Press(VK_TAB);
        EXPECT_TRUE(staying.Field(1).HasFocus());
        EXPECT_THAT(staying.core->calls, Contains("set 2/1=9"));
        ICONINFO icon{};
        // Succeeds just for an icon that still exists, so the control that closed must not have
        // destroyed the images of the other.
        EXPECT_TRUE(GetIconInfo(staying.Controller().GetIcon(IconId::Connected), &icon));
        EXPECT_TRUE(staying.PrepareToRelease());
    }
}

TEST_F(ControlFrameTest, SharesItsHeightAmongTheAreas)
{
    Init();
    // Resizes the control and returns the heights from top to bottom. Each area must start where
    // the one above ends and span the full width of 600.
    const auto heightsAt = [&](int height) {
        container->Host().SetBounds({0, 0, 600, height});
        std::vector<int> heights;
        int top = 0;
        for (const int id : {shell_id::kIdentificationArea, shell_id::kToolbar, shell_id::kSplitter,
                             shell_id::kActionArea, shell_id::kStatusBar}) {
            const win::Rect bounds = Area(id).Bounds();
            EXPECT_EQ(bounds, (win::Rect{0, top, 600, bounds.height}));
            heights.push_back(bounds.height);
            top += bounds.height;
        }
        return heights;
    };

    // The splitter takes what the others leave: 500 - 70 - 26 - 46 - 20 = 338.
    EXPECT_THAT(heightsAt(500), ElementsAre(70, 26, 338, 46, 20));
    // Ten pixels from the right edge, 490 + 100 + 10 = 600, and centred in the height, 9 + 28 + 9
    // = 46.
    EXPECT_EQ(win::Window::From(Button(ActionId::Close))->Bounds(), (win::Rect{490, 9, 100, 28}));
    EXPECT_EQ(Controller().FindView(ViewId::StartUp)->GetWindow().Bounds().height,
              Area(shell_id::kSplitter).ClientSize().height);
    // When space runs short the splitter gives way first, then the identification area: 8 + 26 +
    // 46 + 20 = 100. At a height of 10 just the status bar is left.
    EXPECT_THAT(heightsAt(100), ElementsAre(8, 26, 0, 46, 20));
    EXPECT_THAT(heightsAt(10), ElementsAre(0, 0, 0, 0, 10));

    Controller().HideToolbarArea(true);
    Controller().HideActionArea(true);
    // The hidden areas pass their 26 + 46 = 72 pixels to the splitter: 338 + 72 = 410.
    EXPECT_THAT(heightsAt(500), ElementsAre(70, 0, 410, 0, 20));
}

TEST_F(ControlFrameTest, ALeftButtonMakesRoomForTheLogoOrTheCaption)
{
    // The action area works without Init, as soon as the container has created the window.
    IActionArea& actions = Controller().GetActionArea();
    const auto left = [&] { return win::Window::From(Button(ActionId::Apply))->Bounds().x; };
    const auto images = sys::ModulePath().parent_path() / L"Image";
    EXPECT_TRUE(actions.AddButton(ActionId::Apply, L"Apply", ButtonAlignment::Left));
    // Each action can have one button, so a second one for Apply is refused.
    EXPECT_FALSE(actions.AddButton(ActionId::Apply, L"Again"));

    EXPECT_TRUE(actions.SetLogo(images / L"QuillonLogo.bmp"));
    EXPECT_FALSE(actions.SetLogo(images / L"Missing.bmp"));
    // Measured after the failed attempt, so 108 also shows that a missing file leaves the loaded
    // logo in place.
    EXPECT_EQ(left(), 85 + 23);
    // A caption takes the place of the logo, and an empty one needs no room, so the button moves
    // to 10.
    actions.SetCaption(L"", {}, 0);
    EXPECT_EQ(left(), 10);
    actions.SetCaption(L"Zarn", {}, 0);
    // The width of the text depends on the font, so this checks a lower bound.
    EXPECT_GT(left(), 40);

    EXPECT_TRUE(actions.RemoveButton(ActionId::Apply));
    EXPECT_EQ(Button(ActionId::Apply), nullptr);
}

TEST_F(ControlFrameTest, KeepsItsExtentInAStream)
{
    // OLE extents count hundredths of a millimetre, so this is 120 by 90 mm.
    SIZEL extent{12000, 9000};
    const auto stream = frame::MakeStream();
    control.Query<IOleObject>()->SetExtent(DVASPECT_CONTENT, &extent);
    ASSERT_EQ(control.Query<IPersistStreamInit>()->Save(stream.Get(), TRUE), S_OK);
    frame::ProjectData data = frame::StreamData(stream);

    const auto copy = com::Make<CGenericView>();
    EXPECT_EQ(copy->Load(frame::MakeStream(data).Get()), S_OK);
    // Seven zero bytes are no valid state: Load must fail and keep the extent that was loaded
    // before.
    data.assign(7, 0);
    EXPECT_TRUE(FAILED(copy->Load(frame::MakeStream(data).Get())));
    copy->GetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(extent.cx, 12000);
    EXPECT_EQ(extent.cy, 9000);
}

// A page that is still in its handler when the control goes, as one is that has a dialog open.
TEST_F(ControlFrameTest, APageOutlivesTheControlUntilItsHandlerReturns)
{
    struct Page : CApplicationViewBase {
        using CApplicationViewBase::CApplicationViewBase;
        win::Button button{*this, win::kNoId, L"Save", {0, 0, 80, 24}};
        // Dies with the page, so a weak pointer to it tells whether the page still exists.
        std::shared_ptr<bool> life = std::make_shared<bool>();
    };
    const CTextProvider texts;
    Init();
    auto made = std::make_unique<Page>(kFirstPage, Controller(), texts);
    // Stays valid after the move below, which hands over the ownership and leaves the page where
    // it is.
    Page& page = *made;
    const std::weak_ptr life = page.life;
    Controller().AddView(kFirstPage, std::move(made));
    Controller().ActivateView(kFirstPage);

    page.button.onClick = [&] {
        container.reset();
        control.Reset();
        // Leaves the handler before a page that is already gone would be used.
        ASSERT_FALSE(life.expired());
        EXPECT_FALSE(page.IsActive());
        // The page may still reach its controller and the status area here, although the control
        // has been released.
        page.Controller().GetStatusArea().SetText(L"Saved");
    };
    page.button.Send(BM_CLICK);

    // Once the handler has returned, nothing may keep the page alive.
    EXPECT_TRUE(life.expired());
}

TEST_F(ControlFrameTest, StartUpGivesUpOnlyAfterSixteenNotificationsWithoutAnAnswer)
{
    constexpr int kRetry = 966;
    Init();
    win::AdvanceTimers(container->Control(), std::chrono::seconds(1));
    // Sends that many notifications without an answer and tells whether the start-up page now
    // shows its retry control.
    const auto failsAfter = [&](int notifications) {
        while (notifications-- > 0)
            Update(UpdateCode::DtmInfo, L"<DTMInfo isCommunicating='1'/>");
        return IsWindowVisible(GetDlgItem(Controller().GetActiveViewWindow(), kRetry));
    };

    EXPECT_FALSE(failsAfter(15));
    // Starts the count anew, as the response code does further down. That makes 45 notifications
    // in three runs of 15 without giving up, and the 16th in the last run ends it.
    Update(UpdateCode::ParameterChanged, L"134");
    EXPECT_FALSE(failsAfter(15));
    Update(UpdateCode::ResponseCodeInfo, L"<ResponseCodeInfo commandNumber='0'/>");
    EXPECT_FALSE(failsAfter(15));
    EXPECT_TRUE(failsAfter(1));
}

} // namespace
} // namespace shell_test
