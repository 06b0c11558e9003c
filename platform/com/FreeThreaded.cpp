#include "platform/com/FreeThreaded.h"

namespace com::detail {

HRESULT MarshalFreeThreaded(REFIID iid, void* object, DWORD context, void* contextData, DWORD flags,
                            const GlobalPtr<IUnknown>& elsewhere,
                            const std::function<HRESULT(IMarshal& marshaller, void* object)>& call) noexcept
{
    if (context == MSHCTX_INPROC || context == MSHCTX_CROSSCTX) {
        // The system's free-threaded marshaller hands the object's own pointer on.
        Ptr<IUnknown> marshaller;
        if (const HRESULT result = CoCreateFreeThreadedMarshaler(nullptr, marshaller.Put()); FAILED(result))
            return result;
        const Ptr<IMarshal> direct = marshaller.As<IMarshal>();
        return direct ? call(*direct, object) : E_NOINTERFACE;
    }

    // In its own apartment `elsewhere` is the object itself, and the standard marshaller makes its stub there. Any
    // other apartment has a proxy of it, which marshals a reference to that same stub.
    const Ptr<IUnknown> standIn = elsewhere.Get();
    if (!standIn)
        return CO_E_OBJNOTCONNECTED;
    Ptr<IUnknown> target;
    if (const HRESULT result = standIn->QueryInterface(iid, target.PutVoid()); FAILED(result))
        return result;
    Ptr<IMarshal> marshaller = standIn.As<IMarshal>();
    if (!marshaller) {
        if (const HRESULT result =
                CoGetStandardMarshal(iid, target.Get(), context, contextData, flags, marshaller.Put());
            FAILED(result))
            return result;
    }
    return call(*marshaller, target.Get());
}

} // namespace com::detail
