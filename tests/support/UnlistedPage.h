#pragma once

#include <windows.h>

#include <commctrl.h>

// Opens a page that the navigation tree doesn't list, by lending its view id to the selected entry for a moment.
inline void SelectUnlistedPage(HWND tree, int viewId)
{
    TVITEMW listed{.mask = TVIF_PARAM, .hItem = TreeView_GetSelection(tree)};
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&listed));
    TVITEMW unlisted = listed;
    unlisted.lParam = viewId;

    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&unlisted));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(listed.hItem));
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&listed));
}
