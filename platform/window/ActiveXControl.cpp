/*
 * Answers an OLE container's calls and takes the control through its states: sited, active in
 * place, active for the user. DoVerb leads upwards through InPlaceActivate, which creates the
 * window, and UIActivate; UIDeactivate and InPlaceDeactivate lead back down, and Close and a
 * change of site use them. The container may call back into the control during these steps, so
 * state is changed before notifications that could re-enter, and local references keep the control
 * or the site alive. Extent feeds sizing, persistence and the dirty mark.
 */
#include "platform/window/ActiveXControl.h"

#include "platform/system/Module.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace win {
namespace {

// An inch is 25.4 mm, that is 2540 hundredths of a millimetre, the unit of OLE extents.
constexpr int kExtentPerInch = 2540;
constexpr wchar_t kStreamName[] = L"Contents";

// type_identity_t keeps the value out of type deduction, so T comes from the pointer alone and
// arguments such as 0, nullptr or {} convert to it.
template <typename T>
HRESULT Give(T* result, std::type_identity_t<T> value)
{
    if (!result)
        return E_POINTER;
    *result = value;
    return S_OK;
}

// On success the caller receives the reference that the Ptr held and has to release it. With a
// null result the Ptr isn't detached and drops its reference itself.
template <typename I>
HRESULT GiveReference(I** result, com::Ptr<I> value)
{
    return result ? Give(result, value.Detach()) : E_POINTER;
}

// Hidden, and at the top level, where the system tells of new colours: some containers pass that on to the windows
// inside them and some don't. Where they do, the windows hear it twice, and take the same colours again.
class ColourListener final : public Window {
public:
    explicit ColourListener(HWND control)
        : Window({.style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE}), m_control(control)
    {}

private:
    Answer OnMessage(const Message& message) override
    {
        // A parent that is destroyed takes the control's window with it, while this top-level
        // window lives on and may still hear the message.
        if (message.id == WM_SYSCOLORCHANGE && IsWindow(m_control)) {
            SendMessageW(m_control, WM_SYSCOLORCHANGE, 0, 0);
            PassOnNewColours(m_control);
        }
        return {};
    }

    HWND m_control;
};

} // namespace

// What the container says about the place of the control, asked afresh for each use, since frame,
// document and rectangles can change between calls.
struct ActiveXControl::InPlaceContext {
    explicit InPlaceContext(IOleInPlaceSite& site)
    {
        OLEINPLACEFRAMEINFO info{};
        info.cb = sizeof info;
        site.GetWindowContext(frame.Put(), document.Put(), &position, &clip, &info);
    }

    void SetActiveObject(IOleInPlaceActiveObject* object) const
    {
        // The document window is null when the container has none apart from its frame.
        for (IOleInPlaceUIWindow* window : {static_cast<IOleInPlaceUIWindow*>(frame.Get()), document.Get()}) {
            if (!window)
                continue;
            window->SetActiveObject(object, nullptr);
            if (object)
                window->SetBorderSpace(nullptr); // the container keeps its toolbars
        }
    }

    com::Ptr<IOleInPlaceFrame> frame;
    com::Ptr<IOleInPlaceUIWindow> document;
    RECT position{};
    RECT clip{};
};

// IUnknown is an ambiguous base here, so each entry names the base whose vtable the caller will
// use. An interface that others extend is served by the extended one: IOleWindow by
// IOleInPlaceObjectWindowless, IPersist by IPersistStreamInit. A newly implemented interface needs
// an entry for itself and for each such ancestor.
IUnknown* ActiveXControl::FindOwnInterface(REFIID iid)
{
    const std::pair<const IID&, IUnknown*> interfaces[] = {
        {IID_IViewObjectEx, static_cast<IViewObjectEx*>(this)},
        {IID_IViewObject2, static_cast<IViewObjectEx*>(this)},
        {IID_IViewObject, static_cast<IViewObjectEx*>(this)},
        {IID_IOleInPlaceObjectWindowless, static_cast<IOleInPlaceObjectWindowless*>(this)},
        {IID_IOleInPlaceObject, static_cast<IOleInPlaceObjectWindowless*>(this)},
        {IID_IOleWindow, static_cast<IOleInPlaceObjectWindowless*>(this)},
        {IID_IOleInPlaceActiveObject, static_cast<IOleInPlaceActiveObject*>(this)},
        {IID_IOleControl, static_cast<IOleControl*>(this)},
        {IID_IOleObject, static_cast<IOleObject*>(this)},
        {IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this)},
        {IID_IPersist, static_cast<IPersistStreamInit*>(this)},
        {IID_ISpecifyPropertyPages, static_cast<ISpecifyPropertyPages*>(this)},
        {IID_IQuickActivate, static_cast<IQuickActivate*>(this)},
        {IID_IPersistStorage, static_cast<IPersistStorage*>(this)},
        {IID_IDataObject, static_cast<IDataObject*>(this)},
        {IID_IProvideClassInfo, static_cast<IProvideClassInfo2*>(this)},
        {IID_IProvideClassInfo2, static_cast<IProvideClassInfo2*>(this)},
    };
    const auto* found = std::ranges::find_if(interfaces, [&](const auto& entry) { return entry.first == iid; });
    return found != std::end(interfaces) ? found->second : nullptr;
}

STDMETHODIMP ActiveXControl::SetClientSite(IOleClientSite* site)
{
    // Deactivation has to come before the change, while the old site can still be told. Setting
    // the same site again leaves an active control as it is.
    if (site != m_site.Get())
        InPlaceDeactivate();
    m_site = site;
    return S_OK;
}

STDMETHODIMP ActiveXControl::GetClientSite(IOleClientSite** site)
{
    return GiveReference(site, m_site);
}

STDMETHODIMP ActiveXControl::Close(DWORD saveOption)
{
    // The calls below reach the container, which may release its last reference to the control;
    // this one keeps the members valid until the return.
    const com::Ptr<IOleObject> alive = this;
    InPlaceDeactivate();
    // Each option but OLECLOSE_NOSAVE saves a changed control. The sinks hear of the closing after
    // that.
    if (saveOption != OLECLOSE_NOSAVE && m_dirty && m_site)
        m_site->SaveObject();
    if (m_advisers)
        m_advisers->SendOnClose();
    return S_OK;
}

STDMETHODIMP ActiveXControl::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, LPCRECT)
{
    return com::Guard([&]() -> HRESULT {
        switch (verb) {
        case OLEIVERB_INPLACEACTIVATE:
            return InPlaceActivate();
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_UIACTIVATE:
            com::Check(InPlaceActivate());
            UIActivate();
            // If a child window already has the focus, it keeps it. IsChild is false for the
            // control window itself, which then merely gets the focus again.
            if (!IsChild(ControlWindow(), GetFocus()))
                SetFocus(ControlWindow());
            return S_OK;
        case OLEIVERB_HIDE:
            UIDeactivate();
            ShowWindow(ControlWindow(), SW_HIDE);
            return S_OK;
        default:
            // Positive numbers are verbs of the object's own, and it has none: verb 1 gets
            // OLEOBJ_S_INVALIDVERB, which is a success code. OLEIVERB_OPEN, which is -2, gets
            // E_NOTIMPL.
            return verb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
        }
    });
}

STDMETHODIMP ActiveXControl::EnumVerbs(IEnumOLEVERB** verbs)
{
    if (!verbs)
        return E_POINTER;
    *verbs = nullptr;
    return OleRegEnumVerbs(ClassId(), verbs);
}

// Can be repeated: the site is asked and told once per activation, and the window is made if there
// is none, while position, clipping and visibility are renewed each time.
HRESULT ActiveXControl::InPlaceActivate()
{
    const auto site = m_site.As<IOleInPlaceSite>();
    if (!site)
        return E_UNEXPECTED;
    if (!m_inPlaceSite) {
        if (site->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        com::Check(site->OnInPlaceActivate());
        // Marks an activation that the container has been told of and that InPlaceDeactivate has
        // to take back. It stays set if a step below fails, so the next attempt goes on from here
        // without a second OnInPlaceActivate.
        m_inPlaceSite = site;
    }

    HWND parent = nullptr;
    com::Check(site->GetWindow(&parent));
    if (!ControlWindow()) {
        CreateControlWindow(parent);
        m_colourListener = std::make_unique<ColourListener>(ControlWindow());
    }
    const InPlaceContext context(*site);
    // The window is placed while still hidden, so that it first appears where it belongs.
    // SW_SHOWNA then shows it without activating it.
    SetObjectRects(&context.position, &context.clip);
    ShowWindow(ControlWindow(), SW_SHOWNA);
    m_site->ShowObject();
    return S_OK;
}

void ActiveXControl::UIActivate()
{
    const auto site = m_inPlaceSite;
    // The flag is set before the container is called, so a nested call returns at once. Without a
    // site it stays untouched.
    if (!site || std::exchange(m_uiActive, true))
        return;
    site->OnUIActivate();
    InPlaceContext(*site).SetActiveObject(this);
}

// Undoes UIActivate in reverse order: the active object is withdrawn first, then the site is told.
// FALSE says that the control keeps nothing for an undo, in line with ReactivateAndUndo.
STDMETHODIMP ActiveXControl::UIDeactivate()
{
    const auto site = m_inPlaceSite;
    if (site && std::exchange(m_uiActive, false)) {
        InPlaceContext(*site).SetActiveObject(nullptr);
        site->OnUIDeactivate(FALSE);
    }
    return S_OK;
}

STDMETHODIMP ActiveXControl::InPlaceDeactivate()
{
    const com::Ptr<IOleObject> alive = this;
    // Needs m_inPlaceSite, so it runs before the exchange below. The exchange in turn makes a
    // nested call find no site and return, so the window is destroyed and the container told once.
    UIDeactivate();
    const auto site = std::exchange(m_inPlaceSite, nullptr);
    if (!site)
        return S_OK;
    return com::Guard([&] {
        m_colourListener.reset();
        DestroyControlWindow();
        site->OnInPlaceDeactivate();
    });
}

STDMETHODIMP ActiveXControl::GetWindow(HWND* window)
{
    const HRESULT result = Give(window, ControlWindow());
    // A control without a window fails, and leaves null in the output.
    return SUCCEEDED(result) && !*window ? E_FAIL : result;
}

STDMETHODIMP ActiveXControl::SetObjectRects(LPCRECT position, LPCRECT clip)
{
    if (!position)
        return E_POINTER;
    const HWND window = ControlWindow();
    if (!window)
        return S_OK;

    // The region counts from the window's own corner, not the parent's. For a position of (10, 10,
    // 110, 60) and a clip of (0, 0, 60, 200) the shown part is (10, 10, 60, 60), and the region
    // (0, 0, 50, 50). If the clip covers the whole position, the region stays null, which also
    // removes one set earlier.
    HRGN region = nullptr; // the window takes it over
    if (RECT shown{}; clip && IntersectRect(&shown, position, clip) && !EqualRect(&shown, position)) {
        OffsetRect(&shown, -position->left, -position->top);
        region = CreateRectRgnIndirect(&shown);
    }
    SetWindowRgn(window, region, TRUE);
    SetWindowPos(window, nullptr, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
}

// MulDiv rounds to the nearest unit and works with a 64-bit product. A width equal to
// kUnitsPerInch gives 2540, twice that 5080.
SIZEL ActiveXControl::Extent() const
{
    const Size size = NaturalSize();
    return m_extent.value_or(
        SIZEL{MulDiv(size.width, kExtentPerInch, kUnitsPerInch), MulDiv(size.height, kExtentPerInch, kUnitsPerInch)});
}

STDMETHODIMP ActiveXControl::SetExtent(DWORD aspect, SIZEL* extent)
{
    if (!extent)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    // Compared with the extent in force before it is replaced. Setting the natural size on a new
    // control therefore leaves it clean, and a control that was already dirty stays so.
    m_dirty = m_dirty || extent->cx != Extent().cx || extent->cy != Extent().cy;
    m_extent = *extent;
    return S_OK;
}

STDMETHODIMP ActiveXControl::GetExtent(DWORD aspect, SIZEL* extent)
{
    return aspect == DVASPECT_CONTENT ? Give(extent, Extent()) : DV_E_DVASPECT;
}

IOleAdviseHolder& ActiveXControl::Advisers()
{
    if (!m_advisers)
        com::Check(CreateOleAdviseHolder(m_advisers.Put()));
    return *m_advisers;
}

STDMETHODIMP ActiveXControl::Advise(IAdviseSink* sink, DWORD* cookie)
{
    return com::Guard([&] { return Advisers().Advise(sink, cookie); });
}

STDMETHODIMP ActiveXControl::Unadvise(DWORD cookie)
{
    // Without a holder no cookie was ever given out, so none can be valid; there is no need to
    // create one.
    return m_advisers ? m_advisers->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

// Even before the first connection the container gets a list, an empty one.
STDMETHODIMP ActiveXControl::EnumAdvise(IEnumSTATDATA** connections)
{
    if (!connections)
        return E_POINTER;
    *connections = nullptr;
    return com::Guard([&] { return Advisers().EnumAdvise(connections); });
}

STDMETHODIMP ActiveXControl::GetMiscStatus(DWORD aspect, DWORD* status)
{
    // Other aspects get a status of zero and still succeed.
    return Give(status, aspect == DVASPECT_CONTENT ? kMiscStatus : 0);
}

STDMETHODIMP ActiveXControl::OnAmbientPropertyChange(DISPID)
{
    // Whichever property changed, the whole window is repainted. Without a window there is nothing
    // to do.
    if (Window* window = Window::From(ControlWindow()))
        window->Invalidate();
    return S_OK;
}

// A control that isn't active shows as an empty dialog.
STDMETHODIMP ActiveXControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                  BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    // Once the window exists it paints itself, so the call succeeds without drawing.
    if (bounds && !ControlWindow())
        Fill(dc, {bounds->left, bounds->top, bounds->right, bounds->bottom}, GetSysColor(COLOR_BTNFACE));
    return S_OK;
}

STDMETHODIMP ActiveXControl::SetAdvise(DWORD, DWORD, IAdviseSink* sink)
{
    m_viewSink = sink;
    return S_OK;
}

STDMETHODIMP ActiveXControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink)
{
    // Each of them is optional.
    Give(aspects, DVASPECT_CONTENT);
    Give(flags, 0);
    GiveReference(sink, m_viewSink);
    return S_OK;
}

STDMETHODIMP ActiveXControl::GetViewStatus(DWORD* status)
{
    // Holds for Draw, which fills the whole bounds with one colour.
    return Give(status, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
}

STDMETHODIMP ActiveXControl::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT point, LONG hint, DWORD* hit)
{
    // A RECT excludes its right and bottom edges, so a point becomes a rectangle of one pixel.
    // Point (5, 5) gives (5, 5, 6, 6), which lies outside bounds of (0, 0, 5, 5).
    const RECT area{point.x, point.y, point.x + 1, point.y + 1};
    return QueryHitRect(aspect, bounds, &area, hint, hit);
}

STDMETHODIMP ActiveXControl::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT area, LONG, DWORD* hit)
{
    if (!bounds || !area)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_FAIL;
    RECT common{};
    return Give(hit, IntersectRect(&common, bounds, area) ? HITRESULT_HIT : HITRESULT_OUTSIDE);
}

// Does in one call what a container otherwise does through SetClientSite, SetAdvise, GetMiscStatus
// and GetViewStatus.
STDMETHODIMP ActiveXControl::QuickActivate(QACONTAINER* container, QACONTROL* control)
{
    if (!container || !control)
        return E_POINTER;
    SetClientSite(container->pClientSite);
    m_viewSink = container->pAdviseSink;

    QACONTROL answer{};
    answer.cbSize = control->cbSize;
    answer.dwMiscStatus = kMiscStatus;
    GetViewStatus(&answer.dwViewStatus);
    // The caller's cbSize limits the copy, so a smaller structure isn't overrun; of a larger one,
    // the part beyond this size is left alone.
    std::memcpy(control, &answer, std::min<std::size_t>(answer.cbSize, sizeof answer));
    return S_OK;
}

STDMETHODIMP ActiveXControl::GetClassID(CLSID* id)
{
    return Give(id, ClassId());
}

STDMETHODIMP ActiveXControl::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    SIZEL extent{};
    ULONG read = 0;
    // Read into a local first, so a failed or short read changes neither extent nor dirty mark. A
    // stream that ends early may report success, hence the check of the count.
    if (const HRESULT result = stream->Read(&extent, sizeof extent, &read); FAILED(result) || read != sizeof extent)
        return FAILED(result) ? result : STG_E_READFAULT;
    m_extent = extent;
    m_dirty = false;
    return S_OK;
}

STDMETHODIMP ActiveXControl::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    // The extent in force is written, so a control that had its natural size comes back from Load
    // with that size fixed.
    const SIZEL extent = Extent();
    // A stream may answer S_OK and take less than it was given.
    ULONG written = 0;
    HRESULT result = stream->Write(&extent, sizeof extent, &written);
    if (SUCCEEDED(result) && written != sizeof extent)
        result = STG_E_MEDIUMFULL;
    if (SUCCEEDED(result) && clearDirty)
        m_dirty = false;
    return result;
}

STDMETHODIMP ActiveXControl::GetSizeMax(ULARGE_INTEGER* size)
{
    return Give(size, {.QuadPart = sizeof(SIZEL)});
}

// The storage holds one stream with the same content as the stream form, so both forms share the
// reading and writing code.
STDMETHODIMP ActiveXControl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    com::Ptr<IStream> stream;
    const HRESULT result = storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put());
    return SUCCEEDED(result) ? Load(stream.Get()) : result;
}

STDMETHODIMP ActiveXControl::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (!storage)
        return E_POINTER;
    com::Ptr<IStream> stream;
    const HRESULT result =
        storage->CreateStream(kStreamName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put());
    // sameAsLoad becomes clearDirty: a copy saved to another storage leaves the control dirty with
    // regard to its own.
    return SUCCEEDED(result) ? Save(stream.Get(), sameAsLoad) : result;
}

STDMETHODIMP ActiveXControl::GetPages(CAUUID* pages)
{
    // An empty list with success: the control has no property pages.
    return Give(pages, {});
}

STDMETHODIMP ActiveXControl::GetClassInfo(ITypeInfo** info)
{
    return com::Guard([&] {
        com::Check(Give(info, nullptr));
        com::Ptr<ITypeLib> library;
        // The type library is read from the file that ModulePath names; REGKIND_NONE loads it
        // without registering it.
        com::Check(LoadTypeLibEx(sys::ModulePath().c_str(), REGKIND_NONE, library.Put()));
        return library->GetTypeInfoOfGuid(ClassId(), info);
    });
}

} // namespace win
