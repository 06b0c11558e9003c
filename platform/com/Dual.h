#pragma once

#include "platform/com/Ptr.h"

#include <oaidl.h>
#include <oleauto.h>

namespace com {

// The description of an interface, from the type library that is registered for it. The library stays loaded for
// the life of the process: see KeepTypeLibrary.
Ptr<ITypeInfo> LoadTypeInfo(REFIID iid);

// Loads the type library registered for an interface once, and never lets it go. The automation marshaller loads
// that library for every proxy and stub and frees it with the last one; threads that make and drop proxies at the
// same moment could then meet in its release, and each new proxy would load the file again. False for an interface
// without a registered library, which the marshaller doesn't describe by one.
bool KeepTypeLibrary(REFIID iid) noexcept;

// Gives a dual interface its IDispatch half, by the interface's type information.
template <class I>
class Dual : public I {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        return index != 0 ? DISP_E_BADINDEX : Guard([&] { *info = TypeInfo().Detach(); });
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return Guard([&] { return TypeInfo()->GetIDsOfNames(names, count, ids); });
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) override
    {
        I* self = this;
        return Guard([&] { return TypeInfo()->Invoke(self, id, flags, arguments, result, exception, badArgument); });
    }

private:
    Ptr<ITypeInfo> TypeInfo()
    {
        if (!m_typeInfo)
            m_typeInfo = LoadTypeInfo(__uuidof(I));
        return m_typeInfo;
    }

    Ptr<ITypeInfo> m_typeInfo;
};

} // namespace com
