/*
 * Declares a base class that answers the container's COM calls and leaves window, class id and
 * natural size to the derived class. A container gives it a site, sets or loads an extent, and
 * activates it with DoVerb. m_site, m_inPlaceSite and m_uiActive tell how far this has gone, each
 * state building on the one before. What the control doesn't support is answered inline with a
 * fixed code.
 */
#pragma once

#include "platform/com/Ptr.h"
#include "platform/window/Window.h"

#include <ocidl.h>

#include <memory>

namespace win {

// The OLE side of an ActiveX control that has a window of its own while it is active in place, and whose only
// persistent property is its extent. List it among the interfaces of a com::Object.
class ActiveXControl : public IOleObject,
                       public IOleControl,
                       public IOleInPlaceObjectWindowless,
                       public IOleInPlaceActiveObject,
                       public IViewObjectEx,
                       public IQuickActivate,
                       public IPersistStreamInit,
                       public IPersistStorage,
                       public IDataObject,
                       public ISpecifyPropertyPages,
                       public IProvideClassInfo2 {
public:
    // GetMiscStatus and QuickActivate both report this constant. Among other things it asks the
    // container to activate the control whenever it is visible, and to set the site before loading
    // or initialising it.
    static constexpr DWORD kMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                         OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;

    // Returns null for an interface that isn't offered, and adds no reference to the one it finds.
    IUnknown* FindOwnInterface(REFIID iid);

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    // Host names serve the title of a separate window, and the control opens none.
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override { return Lacking(moniker); }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** data) override { return Lacking(data); }
    STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, LPCRECT) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override { return GetClassID(id); }
    // The name comes from the registry entries of the class, as do the verbs.
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override { return OleRegGetUserType(ClassId(), form, type); }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* extent) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* extent) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** connections) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    // There are no mnemonics to handle, and GetControlInfo accordingly describes none.
    STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID property) override;
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

    // IOleInPlaceObjectWindowless
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    // Messages reach the control through its own window; S_FALSE says that this windowless route
    // handled nothing.
    STDMETHODIMP OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }
    STDMETHODIMP GetDropTarget(IDropTarget** target) override { return Lacking(target); }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    // Losing the document window ends the user's work in the control but keeps it active in place.
    // Regaining it doesn't restore the UI activation; that takes another UIActivate.
    STDMETHODIMP OnDocWindowActivate(BOOL active) override { return active ? S_OK : UIDeactivate(); }
    // The control claims no border space for toolbars, so there is nothing to fit in.
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IViewObjectEx
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** palette) override
    {
        return Lacking(palette);
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    // IViewObject2 has a GetExtent of its own; it shares the answer of IOleObject's, so the two
    // can't disagree.
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) override
    {
        return GetExtent(aspect, size);
    }
    STDMETHODIMP GetRect(DWORD, RECTL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetViewStatus(DWORD* status) override;
    STDMETHODIMP QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT point, LONG, DWORD* hit) override;
    STDMETHODIMP QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT area, LONG, DWORD* hit) override;
    STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, SIZEL*) override
    {
        return E_NOTIMPL;
    }

    // IQuickActivate
    STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override;
    // Takes the same path as SetExtent, dirty mark included.
    STDMETHODIMP SetContentExtent(SIZEL* extent) override { return SetExtent(DVASPECT_CONTENT, extent); }
    STDMETHODIMP GetContentExtent(SIZEL* extent) override { return GetExtent(DVASPECT_CONTENT, extent); }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* id) override;
    // S_FALSE is a success code too, so callers have to compare with S_OK instead of using
    // SUCCEEDED.
    STDMETHODIMP IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    // A new control needs no setup: without an extent it has its natural size, and it starts
    // clean.
    STDMETHODIMP InitNew() override { return S_OK; }

    // IPersistStorage
    STDMETHODIMP InitNew(IStorage*) override { return S_OK; }
    STDMETHODIMP Load(IStorage* storage) override;
    STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
    // Load and Save open their stream just for the call and keep no storage, so there is nothing
    // to let go of or to take up again.
    STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }

    // IDataObject: the control has no data to give or take.
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** formats) override { return Lacking(formats); }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** connections) override
    {
        return Lacking(connections, OLE_E_ADVISENOTSUPPORTED);
    }

    // ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pages) override;

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    STDMETHODIMP GetGUID(DWORD, GUID*) override { return E_FAIL; } // it raises no events

protected:
    ActiveXControl() = default;
    // Protected and not virtual: nobody can delete the control through this base, as its lifetime
    // belongs to the derived object.
    ~ActiveXControl() = default;

    // Identifies the control to its container and is the key to its registry entries and its type
    // information.
    virtual REFCLSID ClassId() const = 0;
    // In units of kUnitsPerInch. It is asked for whenever the extent is needed, even if one has
    // been set, so it must be valid before a window exists.
    virtual Size NaturalSize() const = 0;
    // The window starts hidden.
    virtual void CreateControlWindow(HWND parent) = 0;
    // May be called without a window, if an activation failed before creating one. Afterwards
    // ControlWindow must return null, or the next activation won't create a new window.
    virtual void DestroyControlWindow() = 0;
    // Null while there is no window. InPlaceActivate, Draw and SetObjectRects decide by this.
    virtual HWND ControlWindow() const = 0;

    // Tells the container that the user now works in the control.
    void UIActivate();

private:
    struct InPlaceContext;

    // For what the control doesn't offer. COM wants every output pointer null after a failure: a caller may release
    // what it finds there.
    template <typename T>
    static HRESULT Lacking(T** result, HRESULT failure = E_NOTIMPL)
    {
        if (result)
            *result = nullptr;
        return failure;
    }

    // E_UNEXPECTED without a site that supports activation in place, E_FAIL if the site refuses
    // it.
    HRESULT InPlaceActivate();
    // The holder of the container's sinks, made at the first use.
    IOleAdviseHolder& Advisers();
    // The extent that was set or loaded, otherwise the natural size converted.
    SIZEL Extent() const;

    // Close keeps this reference; the container ends it with SetClientSite(nullptr).
    com::Ptr<IOleClientSite> m_site;
    com::Ptr<IOleInPlaceSite> m_inPlaceSite; // while active in place
    // Null until Advisers makes it, so code that merely notifies or disconnects has to check it.
    com::Ptr<IOleAdviseHolder> m_advisers;
    // One sink at a time: SetAdvise and QuickActivate replace the previous one, and null removes
    // it.
    com::Ptr<IAdviseSink> m_viewSink;
    // The container may keep the news of new colours from the windows inside it; this one hears them from the system.
    std::unique_ptr<Window> m_colourListener;
    std::optional<SIZEL> m_extent; // in hundredths of a millimetre; none: the natural size
    // Can be true only while m_inPlaceSite is set; UIDeactivate must therefore run before that is
    // cleared.
    bool m_uiActive = false;
    // Set when SetExtent changes the size; cleared by a successful Load, or by a complete Save
    // that asks for it.
    bool m_dirty = false;
};

} // namespace win
