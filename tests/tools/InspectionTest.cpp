/*
 * Builds a page of real controls, provokes one defect at a time and compares the exact messages of
 * FindDefects. Each defect is undone before the next one, since ElementsAre with one matcher fails
 * on a second entry; the steps therefore depend on their order.
 */
#include "tools/frame/ui/Inspection.h"

#include "platform/window/Controls.h"

#include <commctrl.h>

#include <gmock/gmock.h>

using namespace testing;

namespace {

TEST(Inspection, FindsEachKindOfDefect)
{
    win::Window page({.style = WS_POPUP, .bounds = {0, 0, 300, 100}});
    // The box encloses the label and the button, yet the page starts without defects: containing a
    // control is no overlap.
    const win::GroupBox box(page, 1, L"Valve", {0, 0, 300, 100});
    win::Label label(page, 2, L"Stroke:", {10, 20, 80, 16});
    win::Button button(page, 3, L"Read", {100, 20, 80, 24});
    win::ToolTip tips(page.Handle());
    page.Show();
    const auto defects = [&] { return frame::FindDefects(page.Handle()); };
    EXPECT_THAT(defects(), IsEmpty());

    label.SetText(L"##KEY");
    EXPECT_THAT(defects(), ElementsAre(L"\"##KEY\" is not translated"));
    label.SetText(L"A text that needs a second line");
    EXPECT_THAT(defects(), ElementsAre(EndsWith(L"second line\" doesn't fit")));
    label.SetText(L"Stroke:");

    tips.Set(button.Handle(), L"{READ}");
    EXPECT_THAT(defects(), ElementsAre(L"\"{READ}\" is not translated"));
    tips.Remove(button.Handle());

    // The label reaches from 10 to 90, so a button at 89 covers its last unit.
    button.MoveTo({89, 20});
    EXPECT_THAT(defects(), ElementsAre(L"window 2 \"Stroke:\" overlaps window 3 \"Read\""));
    // From 250 the button reaches 330 and crosses the box's right edge at 300.
    button.MoveTo({250, 20});
    EXPECT_THAT(defects(), ElementsAre(L"window 1 \"Valve\" overlaps window 3 \"Read\""));
    button.Show(false);
    EXPECT_THAT(defects(), IsEmpty());

    // The system draws the text of a closed drop-down box at the top of its field, however high that is.
    win::ComboBox list(page, 4, {10, 40, 120, 36});
    win::Window systemList({.parent = page.Handle(),
                            .systemClass = WC_COMBOBOXW,
                            .style = WS_CHILD | CBS_DROPDOWNLIST,
                            .id = 5,
                            .bounds = {150, 40, 120, 100}});
    list.AddItem(L"Linear");
    list.Select(0);
    systemList.Send(CB_ADDSTRING, 0, L"Linear");
    systemList.Send(CB_SETCURSEL, 0);
    // An index of -1 sets the height of the selection field instead of that of the list's items.
    systemList.Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), win::ToPixels(30));
    const auto shown = [&] {
        RedrawWindow(page.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return defects();
    };
    EXPECT_THAT(shown(), IsEmpty());
    systemList.Show();
    EXPECT_THAT(shown(), ElementsAre(L"the text of window 5 \"Linear\" is off the middle of its field"));
    systemList.Show(false);

    // The texts of a column of fields line up.
    win::Edit field(page, 6, L"Linear", {10, 10, 120, 22});
    // Left visible, the label at 10, 20 would overlap the new field and add a defect of its own.
    label.Show(false);
    EXPECT_THAT(shown(), IsEmpty());
    field.Send(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(win::ToPixels(8), 0));
    EXPECT_THAT(shown(),
                ElementsAre(L"the text of window 4 \"Linear\" doesn't line up with that of window 6 \"Linear\""));
}

} // namespace
