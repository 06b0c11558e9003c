/*
 * Checks how controls bound to a device parameter turn keys, clicks and control data into commits,
 * tips and status levels. A Page joins a view to a fake core, which describes the parameter, and
 * to a FakeShell, which answers value requests and logs commits as "7=value". Update feeds control
 * data into the view, while the tests send window messages to real controls. Answers have to be
 * set before the call that asks for them, because the shell replies with what it holds at that
 * moment.
 */
#include "gui/generic/controls/FdtBitEnumControl.h"
#include "gui/generic/controls/FdtComboBoxControl.h"
#include "gui/generic/ParameterView.h"
#include "tests/gui/FakeCore.h"
#include "tests/gui/generic/FakeShell.h"
#include "tools/frame/ui/Windows.h"

#include <commctrl.h>

#include <functional>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The number has to agree with the core's key and with the tag in the control data, and it comes
// back as the "7=" in the shell's log.
constexpr Param kParameter{7};
constexpr ViewId kView{50};

// A hand-laid page on a control of its own.
struct Page {
    // The members are built before this body runs, so the answer serves only controls bound
    // afterwards. Its range is in raw counts: a field in tenths shows -200 and 65000 as -20.0 and
    // 6500.0.
    Page() { core->parameters[7] = {0, L"<ControlData tag='7' min='-200' max='65000'/>"}; }

    // The first element has no tag: the view has to pass over it and still reach the one for tag
    // 7.
    void Update(const std::wstring& attributes, const std::wstring& children = {})
    {
        view.UpdateControls(L"<ViewData><ControlData/><ControlData tag='7' " + attributes + L">" + children +
                            L"</ControlData></ViewData>");
    }
    // Errors are read from the icon, so a test that expects one has to bind the control with
    // &icon.
    std::wstring Tip() const { return view.GetToolTip(icon.Handle()); }

    FakeShell shell;
    com::Ptr<FakeCore> core = com::Make<FakeCore>();
    CParameterDescriptionFactory descriptions{*core};
    CSharedDeviceState device;
    CUnits units;
    SharedRecords shared;
    // Has to follow the members that it takes by reference: they are built before it and outlive
    // it. The edit and the icon below belong to this view in turn.
    CParameterView view{{kView, shell, shell.texts, *core, *core, descriptions, device, units, shared}};
    win::Edit& edit = view.Add<win::Edit>(1, L"", win::Rect{30, 0, 100, 22});
    win::Picture& icon = view.Add<win::Picture>(2);
};

struct BoundControlsTest : testing::Test, Page {};

TEST_F(BoundControlsTest, ATenthsFieldSendsTheFullRoundedCount)
{
    view.Bind<CFdtTextControl10>(kParameter, {edit, &icon});

    // Halves go up, not away from zero: 12.35 is 123.5 tenths and gives 124, but -1.25 is -12.5
    // and gives -12, and -0.05 gives 0.
    for (const wchar_t* text : {L"12.35", L"12.34", L"-1.25", L"-0.05", L"4000", L"6553.7"})
        Enter(edit, text);

    // There is no entry for 6553.7: its 65537 tenths exceed 65000, so the range error shows
    // instead of a commit.
    EXPECT_THAT(shell.log, ElementsAre(L"7=124", L"7=123", L"7=-12", L"7=0", L"7=40000"));
    EXPECT_EQ(Tip(), L"Numeric value must be between -20.0 and 6500.0");
}

TEST_F(BoundControlsTest, LettersShowTheErrorAndSetNothing)
{
    shell.values[L"7"] = L"125";
    view.Bind<CFdtTextControl10>(kParameter, {edit, &icon}).RequestValue();
    EXPECT_EQ(edit.Text(), L"12.5");

    Enter(edit, L"abc");
    EXPECT_THAT(shell.log, IsEmpty());
    EXPECT_EQ(icon.GetIcon(), shell.GetIcon(IconId::ValueInvalid));
    EXPECT_EQ(Tip(), L"Input is not a valid float number");
    EXPECT_EQ(shell.viewStatus[kView], StatusLevel::Invalid);
    EXPECT_FALSE(view.AreInputsValid());

    // Without Return nothing is committed, yet the text is already checked: a valid number clears
    // the error and leaves the field modified.
    Type(edit, L"13");
    EXPECT_EQ(shell.viewStatus[kView], StatusLevel::Modified);
    EXPECT_EQ(Tip(), L"");
    // Typing the device's own value again makes the field normal, so the status depends on the
    // text and not on whether keys were pressed.
    Type(edit, L"12.5");
    EXPECT_EQ(shell.viewStatus[kView], StatusLevel::Normal);
    EXPECT_TRUE(view.AreInputsValid());
}

TEST_F(BoundControlsTest, AThousandthsFieldKeepsThePagesRangeAgainstControlData)
{
    auto& control = view.Bind<CFdtTextControl1000>(kParameter, {edit, &icon});
    // A range set by the page holds against a validator in control data. 12345 thousandths would
    // fit the wider 0 to 99999, but are judged against 2500 and reported as out of range.
    control.SetRange(0, 2500);
    const std::wstring wider = L"<Validator type='numericRange' min='0' max='99999'/>";
    Update(L"value='12345'", wider);
    EXPECT_EQ(edit.Text(), L"12.3");
    EXPECT_EQ(Tip(), L"Numeric value must be between 0.0 and 2.5");

    // 1.2345 is 1234.5 thousandths and rounds up to 1235.
    Enter(edit, L"1.2345");
    Enter(edit, L"0.5005"); // 0.5005 times 1000 is 500.49999999999994
    EXPECT_THAT(shell.log, ElementsAre(L"7=1235", L"7=501"));

    // From here the element's range replaces the page's, so 12.3 becomes valid. The unreadable
    // 'abc' then leaves the text as it was, and the control stays hidden though the last update
    // says nothing about visibility.
    control.SetValidatorReplaceable(true);
    Update(L"value='12345' visible='0'", wider);
    Update(L"value='abc'", wider);
    EXPECT_EQ(edit.Text(), L"12.3");
    EXPECT_TRUE(control.Validate());
    EXPECT_FALSE(edit.IsShown());
    // Binding the same parameter and edit again returns the control that exists.
    EXPECT_EQ(&view.Bind<CFdtTextControl1000>(kParameter, {edit}), &control);
}

TEST_F(BoundControlsTest, LeavingAFieldCommitsOnlyWhatWasTypedAndARefusalShowsUntilTheNextUpdate)
{
    view.Bind(kParameter, {.edit = edit, .icon = &icon, .maxLength = 4});
    Update(L"value='1'");
    const auto leave = [&] { edit.Send(WM_KILLFOCUS); };
    // The text came from control data and no key was pressed, so losing the focus has nothing to
    // commit.
    leave();
    EXPECT_THAT(shell.log, IsEmpty());

    shell.refusal = L"Too far";
    // The limit of 4 characters drops the last two keys, which leaves 1234 to be committed on
    // leaving.
    Type(edit, L"123456");
    leave();
    EXPECT_THAT(shell.log, ElementsAre(L"7=1234"));
    EXPECT_EQ(Tip(), L"Too far");

    // The new length cuts 54321 to 543. The field counts as modified because the data says so, but
    // as nothing was typed since, leaving it adds no second commit.
    Update(L"value='54321' stringLength='3' modified='1' tooltip='Help'");
    leave();
    EXPECT_EQ(shell.log.size(), 1U);
    EXPECT_EQ(edit.Text(), L"543");
    EXPECT_EQ(view.GetStatusLevel(), StatusLevel::Modified);
    EXPECT_EQ(view.GetToolTip(edit.Handle()), L"Help");
}

TEST_F(BoundControlsTest, AFieldIsLockedWithoutTheRightOrAValue)
{
    view.Bind(kParameter, {edit});
    Update(L"value='1' enabled='0'");
    EXPECT_TRUE(edit.IsReadOnly());
    Update(L"value='1'");
    EXPECT_FALSE(edit.IsReadOnly());

    // The control learns of a changed right through UpdateControlsAccess, so that call has to
    // follow each change of canEdit.
    shell.canEdit = false;
    view.UpdateControlsAccess();
    Enter(edit, L"2");
    EXPECT_THAT(shell.log, IsEmpty());

    shell.canEdit = true;
    view.UpdateControlsAccess();
    // The shell has no value for tag 7, so the request goes unanswered: the field is emptied and
    // locked, although the user may edit again.
    view.RefreshControl(L"7");
    EXPECT_EQ(edit.Text(), L"");
    EXPECT_TRUE(edit.IsReadOnly());
}

TEST_F(BoundControlsTest, PackedAsciiTakesItsOwnCharactersAsCapitals)
{
    view.Bind<CFdtPackedAsciiControl>(kParameter, {edit});
    // The brace, the backtick and the umlaut are dropped, the letters become capitals, and the
    // backspace removes the X again: FV_1 remains.
    Enter(edit, L"fv{`\u00E4_1x\b");
    EXPECT_THAT(shell.log, ElementsAre(L"7=FV_1"));
}

TEST_F(BoundControlsTest, EachControlValidatesInTheLanguageOfItsOwnDtm)
{
    core->parameters[8] = {0, L"<ControlData value='5'/>"};
    core->texts[L"Invalid"] = L"Zu nah";
    shell.texts.SetBaseServices(core.Get());
    view.BindLimit(PairedLimit::CutOffLow, kParameter, Param{8}, {edit, &icon});
    {
        // A second page with its own core and texts is bound and destroyed in between. The first
        // control must still take its message from the texts of its own page.
        Page newer;
        newer.view.Bind<CFdtTextControl10>(kParameter, {newer.edit});
    }

    // The cut-off needs a gap of 0.5 to the partner's 5: 4.6 leaves 0.4 and is refused, 4.5 leaves
    // exactly 0.5 and is sent.
    Enter(edit, L"4.6");
    EXPECT_EQ(Tip(), L"Zu nah");
    Enter(edit, L"4.5");
    EXPECT_THAT(shell.log, ElementsAre(L"7=4.5"));
}

TEST_F(BoundControlsTest, AListFollowsControlDataAndCommitsThePickedTag)
{
    auto& list = view.Add<win::ComboBox>(3, win::Rect{30, 30, 100, 22});
    view.Bind<CFdtComboBoxControl>(kParameter, {list, &icon});
    Update(L"value='3'",
           L"<ChoiceCollection><Choice caption='Off' tag='0'/><Choice caption='On' tag='3'/></ChoiceCollection>");
    EXPECT_EQ(list.Text(), L"On");
    // Without a ChoiceCollection the entries stay, but none has tag 2, so nothing is selected.
    Update(L"value='2'");
    EXPECT_EQ(list.Selection(), win::kNoSelection);
    // Tag 3 does exist, so here the missing selection comes from the value being unavailable.
    Update(L"value='3' available='0'");
    EXPECT_EQ(list.Selection(), win::kNoSelection);
    EXPECT_EQ(view.GetStatusLevel(), StatusLevel::NotAvailable);

    Update(L"");
    shell.values[L"7"] = L"0";
    view.RefreshControl(L"7");
    list.Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(view.GetStatusLevel(), StatusLevel::Modified);
    shell.refusal = L"Locked";
    // The shell logs a commit before it refuses it, so "7=0" is in the log and the refusal is in
    // the tip.
    list.Send(WM_KEYDOWN, VK_UP);
    EXPECT_THAT(shell.log, ElementsAre(L"7=3", L"7=0"));
    EXPECT_EQ(Tip(), L"Locked");
}

// Online each entry committed is written to the device at once: not those that the arrow keys pass in an open list.
TEST_F(BoundControlsTest, AnOpenListCommitsOnlyTheEntryThatItClosesOn)
{
    auto& list = view.Add<win::ComboBox>(3, win::Rect{30, 30, 100, 22});
    view.Bind<CFdtComboBoxControl>(kParameter, {list, &icon});
    Update(L"value='0'", L"<ChoiceCollection><Choice caption='Off' tag='0'/><Choice caption='Open' tag='1'/>"
                         "<Choice caption='Closed' tag='2'/></ChoiceCollection>");
    list.Send(CB_SHOWDROPDOWN, TRUE);
    list.Send(WM_KEYDOWN, VK_DOWN);
    list.Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_THAT(shell.log, IsEmpty());
    list.Send(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(list.IsDroppedDown());
    EXPECT_THAT(shell.log, ElementsAre(L"7=2"));

    // Opening and closing without another choice commits nothing.
    list.Send(CB_SHOWDROPDOWN, TRUE);
    list.Send(CB_SHOWDROPDOWN, FALSE);
    EXPECT_THAT(shell.log, ElementsAre(L"7=2"));

    list.Send(CB_SHOWDROPDOWN, TRUE);
    COMBOBOXINFO parts{.cbSize = sizeof parts};
    GetComboBoxInfo(list.Handle(), &parts);
    // One and a half item heights down is the middle of the second entry: with items 16 high, y is
    // 24, between 16 and 32. The clicks go to the list's own window, which GetComboBoxInfo names.
    const auto second = MAKELPARAM(5, list.Send(CB_GETITEMHEIGHT) * 3 / 2);
    SendMessageW(parts.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, second);
    SendMessageW(parts.hwndList, WM_LBUTTONUP, 0, second);
    EXPECT_FALSE(list.IsDroppedDown());
    EXPECT_THAT(shell.log, ElementsAre(L"7=2", L"7=1"));
}

// Escape, or a click on another control, cancels what the arrow keys chose in the open list: nothing is committed, and
// the list shows again the entry that it had.
TEST_F(BoundControlsTest, AnOpenListThatIsCancelledCommitsNothing)
{
    auto& list = view.Add<win::ComboBox>(3, win::Rect{30, 30, 100, 22});
    view.Bind<CFdtComboBoxControl>(kParameter, {list, &icon});
    Update(L"value='1'", L"<ChoiceCollection><Choice caption='Off' tag='0'/><Choice caption='Open' tag='1'/>"
                         "<Choice caption='Closed' tag='2'/></ChoiceCollection>");
    const std::function<void()> cancels[] = {[&] { list.Send(WM_KEYDOWN, VK_ESCAPE); },
                                             [&] { SetFocus(edit.Handle()); }};
    for (const auto& cancel : cancels) {
        // The second way to cancel takes the focus away, so each round gives it to the list first.
        SetFocus(list.Handle());
        list.Send(CB_SHOWDROPDOWN, TRUE);
        list.Send(WM_KEYDOWN, VK_DOWN);
        cancel();
        EXPECT_FALSE(list.IsDroppedDown());
        EXPECT_EQ(list.Text(), L"Open");
        EXPECT_EQ(view.GetStatusLevel(), StatusLevel::Normal);
    }
    EXPECT_THAT(shell.log, IsEmpty());

    // Leaving a closed list keeps what its arrow keys committed.
    SetFocus(list.Handle());
    list.Send(WM_KEYDOWN, VK_DOWN);
    SetFocus(edit.Handle());
    EXPECT_EQ(list.Text(), L"Closed");
    EXPECT_THAT(shell.log, ElementsAre(L"7=2"));
}

TEST_F(BoundControlsTest, ACheckBoxChangesAllOfItsBitsAndNoOthers)
{
    auto& top = view.Add<win::CheckBox>(3, L"", win::Rect{0, 30, 100, 20});
    auto& pair = view.Add<win::CheckBox>(4, L"", win::Rect{0, 60, 100, 20});
    view.Bind<CFdtBitEnumeratedControl>(kParameter, {{{L"", 0x8000'0000, &top}, {L"", 12, &pair}}, &icon});
    // 2147483653 is 0x80000005. The top bit is set, but of the pair's bits 8 and 4 only 4 is, and
    // a box is checked only when its whole mask is set.
    Update(L"value='2147483653'", L"<Validator type='numericRange'/>"); // takes every 32 bits
    EXPECT_TRUE(top.IsChecked());
    EXPECT_FALSE(pair.IsChecked());

    for (win::CheckBox* box : {&pair, &top, &pair})
        box->Send(BM_CLICK);
    // The pair adds 8 and gives 0x8000000D, the top box takes its bit away and leaves 13, and the
    // pair clears 12 and leaves 1. Bit 1, which has no box, survives throughout.
    EXPECT_THAT(shell.log, ElementsAre(L"7=2147483661", L"7=13", L"7=1"));

    Update(L"value='12' inconsistentFlag='Odd' enabled='0'");
    EXPECT_EQ(Tip(), L"Odd");
    EXPECT_FALSE(pair.IsEnabled());
    Update(L"value='12' available='0'");
    EXPECT_FALSE(pair.IsChecked());
}

// Every box shows what the value holds after a click, also one whose bits another box changed. None takes a click while
// the device's value is unknown: the click would build the whole value on bits that no one has read.
TEST_F(BoundControlsTest, TheBoxesFollowTheValueAndTakeNoClickWhileItIsUnknown)
{
    auto& low = view.Add<win::CheckBox>(3, L"", win::Rect{0, 30, 100, 20});
    auto& pair = view.Add<win::CheckBox>(4, L"", win::Rect{0, 60, 100, 20});
    view.Bind<CFdtBitEnumeratedControl>(kParameter, {{{L"", 4, &low}, {L"", 12, &pair}}, &icon});
    Update(L"value='12'");
    // The masks overlap in bit 4. Clearing it turns 12 into 8, which unchecks the pair; checking
    // the pair sets 12 again and with it the low box.
    low.Send(BM_CLICK);
    EXPECT_FALSE(pair.IsChecked());
    pair.Send(BM_CLICK);
    EXPECT_TRUE(low.IsChecked());
    EXPECT_THAT(shell.log, ElementsAre(L"7=8", L"7=12"));

    Update(L"value='3' available='0'");
    EXPECT_FALSE(low.IsEnabled());
    low.Send(BM_CLICK);
    EXPECT_THAT(shell.log, ElementsAre(L"7=8", L"7=12"));
    Update(L"value='3'");
    EXPECT_TRUE(low.IsEnabled());

    // Nor after a request that went unanswered, when the user's rights are given again.
    view.RefreshControl(L"7");
    // The request above found no value, so giving the rights again must not enable the boxes by
    // itself.
    view.UpdateControlsAccess();
    EXPECT_FALSE(low.IsEnabled());
    low.Send(BM_CLICK);
    shell.values[L"7"] = L"8";
    view.RefreshControl(L"7");
    view.UpdateControlsAccess();
    EXPECT_TRUE(low.IsEnabled());
    EXPECT_THAT(shell.log, ElementsAre(L"7=8", L"7=12"));
}

// The pages in one parent window share a tip window, and a page that goes takes its tips along.
TEST(PageTipsTest, ArePutInOneWindowAndGoWithTheirPage)
{
    Page page;
    // The second view has another id but the same shell, and so the same parent window.
    auto other =
        std::make_unique<CParameterView>(ViewContext{ViewId{51}, page.shell, page.shell.texts, *page.core, *page.core,
                                                     page.descriptions, page.device, page.units, page.shared});
    auto& button = other->Add<win::Button>(1, L"Go", win::Rect{0, 0, 50, 20});
    page.view.SetToolTip(page.edit.Handle(), L"first");
    other->SetToolTip(button.Handle(), L"second");
    EXPECT_EQ(frame::ToolTipWindows().size(), 1u);
    EXPECT_EQ(frame::TipOf(page.edit.Handle()), L"first");
    EXPECT_EQ(frame::TipOf(button.Handle()), L"second");

    // The handle is kept because the button is destroyed with its view, and the tip is looked up
    // afterwards.
    const HWND gone = button.Handle();
    other.reset();
    EXPECT_EQ(frame::TipOf(gone), L"");
    EXPECT_EQ(frame::TipOf(page.edit.Handle()), L"first");
}

} // namespace
