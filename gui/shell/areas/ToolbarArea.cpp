/*
 * Builds a toolbar from icons, resource bitmaps and bitmap files, and reports its clicks as action
 * events. Each picture is first added to one image list, and AddButton then creates a button with
 * the index it got. The action id doubles as the command id, so OnCommand can find the button
 * again and read its state.
 */
#include "gui/shell/areas/ToolbarArea.h"

#include "common/ToNumber.h"
#include "gui/shell/ShellIds.h"

namespace {

constexpr int kNoImage = -1;
constexpr int kIndent = 4;

SIZE ImageSize()
{
    return {win::ToPixels(win::kSmallImageSize), win::ToPixels(win::kSmallImageSize)};
}

} // namespace

CToolbarArea::CToolbarArea(win::Window& parent)
    : Window({.parent = parent.Handle(),
              .systemClass = TOOLBARCLASSNAMEW,
              .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_NORESIZE |
                       CCS_NOPARENTALIGN,
              .id = shell_id::kToolbar})
{
    // The toolbar must know the size of the structure before the first button is added.
    Send(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    Send(TB_SETIMAGELIST, 0, m_images.get());
    Send(TB_SETMAXTEXTROWS, 0); // a button's text becomes its tooltip
    Send(TB_SETINDENT, win::ToPixels(kIndent));
}

void CToolbarArea::AddIconButton(ActionId action, HICON icon, ButtonState kind, std::wstring_view toolTip)
{
    AddButton(action, icon ? ImageList_AddIcon(m_images.get(), icon) : kNoImage, kind, toolTip);
}

void CToolbarArea::AddResourceBitmapButton(ActionId action, int bitmapId, ButtonState kind, std::wstring_view toolTip)
{
    AddButton(action, AddImage(win::LoadBitmapResource(bitmapId, ImageSize())), kind, toolTip);
}

void CToolbarArea::AddFileBitmapButton(ActionId action, const std::filesystem::path& file, ButtonState kind,
                                       std::wstring_view toolTip)
{
    AddButton(action, AddImage(win::LoadBitmapFile(file, ImageSize())), kind, toolTip);
}

int CToolbarArea::AddImage(const win::Bitmap& bitmap)
{
    return bitmap ? ImageList_Add(m_images.get(), bitmap.get(), nullptr) : kNoImage;
}

void CToolbarArea::AddButton(ActionId action, int image, ButtonState kind, std::wstring_view toolTip)
{
    // A button without a picture is left out, also when the image list refused it with -1.
    if (image < 0)
        return;
    const std::wstring text(toolTip);
    TBBUTTON button{};
    button.iBitmap = image;
    button.idCommand = ToNumber(action);
    button.fsState =
        (kind != ButtonState::Disabled ? TBSTATE_ENABLED : 0) | (kind == ButtonState::Checked ? TBSTATE_CHECKED : 0);
    // Only a kind that names a check state makes a button that toggles.
    button.fsStyle = kind == ButtonState::Checked || kind == ButtonState::Unchecked ? BTNS_CHECK : BTNS_BUTTON;
    button.iString = reinterpret_cast<INT_PTR>(text.c_str());
    Send(TB_ADDBUTTONSW, 1, &button);
}

void CToolbarArea::AddSeparator()
{
    TBBUTTON separator{};
    separator.fsStyle = BTNS_SEP;
    Send(TB_ADDBUTTONSW, 1, &separator);
}

// Sends no command, so onAction does not run.
void CToolbarArea::SetChecked(ActionId action, bool checked)
{
    Send(TB_CHECKBUTTON, ToNumber(action), checked);
}

void CToolbarArea::OnCommand(int code, int id)
{
    TBBUTTON button{};
    // An unknown id gives index -1, for which no button is found.
    if (code != BN_CLICKED || !Send(TB_GETBUTTON, Send(TB_COMMANDTOINDEX, id), &button))
        return;
    CActionEvent event(ActionId{id});
    // The toolbar has already toggled the button, so this is the new state.
    if (button.fsStyle & BTNS_CHECK)
        event.state = button.fsState & TBSTATE_CHECKED ? ButtonState::Checked : ButtonState::Unchecked;
    Raise(onAction, event);
}
