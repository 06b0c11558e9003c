/*
 * Stacks the areas around the views over the full width of the window. Layout first shares out the
 * height by importance and then places the areas from top to bottom; as the two orders differ, the
 * heights are kept in between. The splitter gets what is left.
 */
#include "gui/shell/ControlAreas.h"

#include "gui/shell/ShellIds.h"

#include <algorithm>

// icons and splitter must stay declared before navigation, which is built from them: declaration
// order decides, not this list.
ControlAreas::ControlAreas(win::Window& parent, const ITextResource& texts)
    : window(parent), identification(parent), toolbar(parent), splitter(parent, shell_id::kSplitter),
      navigation(splitter, icons), actions(parent), status(parent, texts, icons)
{
    splitter.SetLeftPane(navigation.Handle());
}

void ControlAreas::Layout()
{
    const win::Size client = window.ClientSize();
    int remaining = client.height;
    // A hidden area takes nothing. With 30 left, an area that wants 50 gets 30 and the later ones
    // get 0.
    const auto grant = [&](const win::Window& area, int wanted) {
        const int height = area.IsShown() ? std::min(remaining, wanted) : 0;
        remaining -= height;
        return height;
    };
    const int statusHeight = grant(status, CStatusArea::kHeight);
    const int toolbarHeight = grant(toolbar, CToolbarArea::kHeight);
    const int actionsHeight = grant(actions, CActionArea::kHeight);
    const int identificationHeight = grant(identification, CIdentificationArea::kHeight);

    int top = 0;
    const auto place = [&](win::Window& area, int height) {
        area.SetBounds({0, top, client.width, height});
        top += height;
    };
    place(identification, identificationHeight);
    place(toolbar, toolbarHeight);
    place(splitter, remaining);
    place(actions, actionsHeight);
    place(status, statusHeight);
}
