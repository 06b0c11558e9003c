#pragma once

#include "platform/com/GlobalPtr.h"
#include "platform/com/Object.h"

#include <functional>

namespace com {

namespace detail {

// Hands the marshalling of a free-threaded object to the marshaller that its destination calls for.
HRESULT MarshalFreeThreaded(REFIID iid, void* object, DWORD context, void* contextData, DWORD flags,
                            const GlobalPtr<IUnknown>& elsewhere,
                            const std::function<HRESULT(IMarshal& marshaller, void* object)>& call) noexcept;

} // namespace detail

// An object that every apartment of this process calls directly, on the caller's own thread, instead of through a proxy
// into the apartment where it was made: a call without the hand-off to another thread, and without the wait in which
// the caller lets other calls in. Only for objects whose methods are safe on every thread at once, and that hold no
// interface of one apartment.
//
// Another process can't call an object of this one directly. It is given `elsewhere` instead, an object that does what
// this one does, made in the apartment that makes this one: it is called in that apartment, and where that apartment
// receives it, it is the object itself.
template <class... Interfaces>
class FreeThreaded : public Object<Interfaces..., IMarshal> {
public:
    STDMETHODIMP GetUnmarshalClass(REFIID iid, void* object, DWORD context, void* contextData, DWORD flags,
                                   CLSID* result) override
    {
        return Marshal(iid, object, context, contextData, flags, [&](IMarshal& marshaller, void* target) {
            return marshaller.GetUnmarshalClass(iid, target, context, contextData, flags, result);
        });
    }
    STDMETHODIMP GetMarshalSizeMax(REFIID iid, void* object, DWORD context, void* contextData, DWORD flags,
                                   DWORD* result) override
    {
        return Marshal(iid, object, context, contextData, flags, [&](IMarshal& marshaller, void* target) {
            return marshaller.GetMarshalSizeMax(iid, target, context, contextData, flags, result);
        });
    }
    STDMETHODIMP MarshalInterface(IStream* stream, REFIID iid, void* object, DWORD context, void* contextData,
                                  DWORD flags) override
    {
        return Marshal(iid, object, context, contextData, flags, [&](IMarshal& marshaller, void* target) {
            return marshaller.MarshalInterface(stream, iid, target, context, contextData, flags);
        });
    }
    // The class that GetUnmarshalClass names does these, never the object itself.
    STDMETHODIMP UnmarshalInterface(IStream*, REFIID, void**) override { return E_UNEXPECTED; }
    STDMETHODIMP ReleaseMarshalData(IStream*) override { return E_UNEXPECTED; }
    STDMETHODIMP DisconnectObject(DWORD) override { return S_OK; }

protected:
    explicit FreeThreaded(const Ptr<IUnknown>& elsewhere) : m_elsewhere(elsewhere) {}

private:
    HRESULT Marshal(REFIID iid, void* object, DWORD context, void* contextData, DWORD flags,
                    const std::function<HRESULT(IMarshal&, void*)>& call) const
    {
        return detail::MarshalFreeThreaded(iid, object, context, contextData, flags, m_elsewhere, call);
    }

    const GlobalPtr<IUnknown> m_elsewhere;
};

} // namespace com
