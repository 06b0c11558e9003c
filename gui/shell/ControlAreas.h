#pragma once

#include "gui/shell/areas/ActionArea.h"
#include "gui/shell/areas/IdentificationArea.h"
#include "gui/shell/areas/NavigationArea.h"
#include "gui/shell/areas/StatusArea.h"
#include "gui/shell/areas/ToolbarArea.h"
#include "gui/shell/SharedIcons.h"
#include "platform/window/Splitter.h"

// All that surrounds the views in a control's window, from top to bottom.
struct ControlAreas {
    ControlAreas(win::Window& parent, const ITextResource& texts);

    // When the window is low, the status bar gets its height first, then the toolbar, the buttons and the header.
    void Layout();

    win::Window& window;
    CSharedIcons icons;
    CIdentificationArea identification;
    CToolbarArea toolbar;
    win::Splitter splitter;
    CNavigationArea navigation;
    CActionArea actions;
    CStatusArea status;
};
