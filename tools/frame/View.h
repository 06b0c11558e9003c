#pragma once

#include "platform/com/Ptr.h"
#include "tools/frame/Dtm.h"

#include <oleidl.h>

#include <string>
#include <vector>

namespace frame {

// The ids of the DTM's functions that have a user interface.
enum class Function { OfflineParameterize = 2, OnlineParameterize = 3 };

// A DTM's ActiveX control, active in place in a window of the frame.
class View {
public:
    // Asks the DTM for the function's control, creates it over the parent's client area and initialises it.
    View(const Dtm& dtm, HWND parent, Function function = Function::OnlineParameterize);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View();

    const com::Ptr<IOleObject>& Control() const { return m_control; }
    HWND Window() const;
    void SetBounds(const RECT& bounds);

    // Asks the control to let go of the DTM. False when it refuses, as it does while a valve test runs.
    bool PrepareToRelease();

    HWND Tree() const;
    // The view ids of the tree's entries, from the top down.
    std::vector<int> TreePages() const;
    // Selects the entry as a user would. Throws when the tree has none for the page.
    void SelectPage(int viewId);
    // The page that is shown, if any. Its window id is its view id.
    HWND Page() const;
    int PageId() const { return GetDlgCtrlID(Page()); }
    // The free text in the last pane of the status bar, where the control tells what no page can any more.
    std::wstring StatusText() const;

private:
    std::wstring m_invokeId;
    com::Ptr<IOleObject> m_control;
    bool m_released = false;
    mutable HWND m_tree = nullptr;
};

} // namespace frame
