/*
 * Hosts a DTM's ActiveX control in a parent window and reads and drives its user interface from
 * outside. The constructor gets the control's ProgID from the DTM, creates the control, gives it a
 * Site, activates it in place and then calls Init; the destructor takes this down again. The other
 * methods work on the control's child windows with window messages. The page methods start from
 * the tree view that Tree() finds, and the status text comes from the status bar.
 */
#include "tools/frame/View.h"

#include "platform/com/Guid.h"
#include "platform/com/Object.h"
#include "tools/frame/ui/Windows.h"

#include <commctrl.h>
#include <ocidl.h>

#include <stdexcept>

namespace frame {
namespace {

RECT ClientArea(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    return area;
}

// The least that a control needs of its container in order to be active in place.
class Site : public com::Object<IOleClientSite, com::WithBases<IOleInPlaceSite, IOleWindow>> {
public:
    explicit Site(HWND parent) : m_parent(parent) {}

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // The out pointer is cleared even on failure, as COM demands, so that the caller never
    // releases garbage.
    STDMETHODIMP GetContainer(IOleContainer** container) override
    {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* window) override
    {
        *window = m_parent;
        return S_OK;
    }
    // Offers no frame or document window for menus and toolbars, only the parent's whole client
    // area as both position and clip.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                  OLEINPLACEFRAMEINFO* info) override
    {
        *frame = nullptr;
        *document = nullptr;
        *position = *clip = ClientArea(m_parent);
        *info = {.cb = sizeof *info, .hwndFrame = GetAncestor(m_parent, GA_ROOT)};
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(const RECT*) override { return S_OK; }

private:
    HWND m_parent;
};

struct TreeEntry {
    HTREEITEM item;
    int viewId;
};

// Goes depth first, each entry before its children, which gives the order from the top down. An
// entry whose parameter is 0 or less has no page and is left out, but its children are still
// visited.
void CollectEntries(HWND tree, HTREEITEM parent, std::vector<TreeEntry>& entries)
{
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMW data{.mask = TVIF_PARAM, .hItem = item};
        if (TreeView_GetItem(tree, &data) && data.lParam > 0)
            entries.push_back({item, static_cast<int>(data.lParam)});
        CollectEntries(tree, item, entries);
    }
}

std::vector<TreeEntry> EntriesOf(HWND tree)
{
    std::vector<TreeEntry> entries;
    CollectEntries(tree, nullptr, entries);
    return entries;
}

} // namespace

View::View(const Dtm& dtm, HWND parent, Function function) : m_invokeId(com::NewUuid())
{
    const std::wstring call = FunctionCallDocument(static_cast<int>(function));
    CLSID clsid;
    com::Check(CLSIDFromProgID(dtm.Ask(&IDtmActiveXInformation::GetActiveXProgId, call).c_str(), &clsid));
    m_control = com::Create<IOleObject>(clsid);

    const auto site = com::Make<Site>(parent);
    const RECT area = ClientArea(parent);
    // The site comes first, because the control asks it for the parent window when it is activated
    // below.
    com::Check(m_control->SetClientSite(site.Get()));
    // InitNew gives the control its default state, in place of loading a saved one.
    com::Check(m_control.Query<IPersistStreamInit>()->InitNew());
    com::Check(m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.Get(), 0, parent, &area));
    SetBounds(area);
    if (!Ask(m_control, &IDtmActiveXControl::Init, m_invokeId, call, dtm.Object().Get()))
        throw std::runtime_error("The control refused Init");
}

View::~View()
{
    com::Guard([&] { PrepareToRelease(); });
    // Closed while it still has its site, which the control may call as it deactivates. Taking the
    // site away afterwards makes the control drop its reference to it.
    m_control->Close(OLECLOSE_NOSAVE);
    m_control->SetClientSite(nullptr);
}

HWND View::Window() const
{
    HWND window = nullptr;
    m_control.Query<IOleWindow>()->GetWindow(&window);
    return window;
}

void View::SetBounds(const RECT& bounds)
{
    // Position and clip are the same rectangle, in the parent's client coordinates, so no part of
    // the control is cut off.
    com::Check(m_control.Query<IOleInPlaceObject>()->SetObjectRects(&bounds, &bounds));
}

bool View::PrepareToRelease()
{
    // Once the control has agreed it isn't asked again. After a refusal m_released stays false, so
    // the next call, the destructor's included, asks anew.
    if (!m_released)
        m_released = Ask(m_control, &IDtmActiveXControl::PrepareToRelease);
    return m_released;
}

// Kept, since a walk through all the windows of all the pages that have been opened grows with each of them.
HWND View::Tree() const
{
    // IsWindow alone isn't enough: Windows reuses handle values, so the kept one could by now
    // belong to a window outside the control.
    if (IsWindow(m_tree) && IsChild(Window(), m_tree))
        return m_tree;
    m_tree = nullptr;
    for (const HWND window : Descendants(Window())) {
        if (IsOfClass(window, WC_TREEVIEWW))
            return m_tree = window;
    }
    return nullptr;
}

std::vector<int> View::TreePages() const
{
    std::vector<int> pages;
    for (const TreeEntry& entry : EntriesOf(Tree()))
        pages.push_back(entry.viewId);
    return pages;
}

void View::SelectPage(int viewId)
{
    const HWND tree = Tree();
    for (const TreeEntry& entry : EntriesOf(tree)) {
        if (entry.viewId == viewId) {
            // Sent, not posted, so the tree's parent has handled the change of selection when this
            // returns. If two entries share an id, the first from the top is taken.
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(entry.item));
            return;
        }
    }
    throw std::runtime_error("The tree has no page " + std::to_string(viewId));
}

HWND View::Page() const
{
    // The page is taken to be a sibling of the tree: the first visible child of the same parent
    // that isn't the tree itself.
    const HWND tree = Tree();
    for (const HWND window : Children(GetParent(tree))) {
        if (window != tree && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

std::wstring View::StatusText() const
{
    for (const HWND window : Descendants(Window())) {
        if (!IsOfClass(window, STATUSCLASSNAMEW))
            continue;
        // SB_GETPARTS answers the number of panes, which count from 0: with 3 panes the last is
        // number 2.
        const auto pane = static_cast<WPARAM>(SendMessageW(window, SB_GETPARTS, 0, 0) - 1);
        // The low word is the length without the terminator; the high word tells how the text is
        // drawn.
        std::wstring text(LOWORD(SendMessageW(window, SB_GETTEXTLENGTHW, pane, 0)), L'\0');
        // SB_GETTEXTW also writes a terminator, which lands on the one that the string keeps
        // behind its last character.
        if (!text.empty())
            SendMessageW(window, SB_GETTEXTW, pane, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }
    throw std::runtime_error("The control has no status bar");
}

} // namespace frame
