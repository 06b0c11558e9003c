/*
 * Runs an object's lifetime on the count in m_inner, which starts at 1 and deletes the object at
 * 0.
 */
#include "platform/com/Object.h"

#include <climits>

namespace com {

Ptr<IUnknown> ObjectRoot::Activate(IUnknown* outer)
{
    // Owns the initial count, so a throw from FinalConstruct releases it during unwinding.
    auto first = Ptr<IUnknown>::Adopt(&m_inner);
    // Held without AddRef, since a counted reference to the outer object would form a cycle.
    if (outer)
        m_controlling = outer;
    FinalConstruct();
    return first;
}

HRESULT ObjectRoot::Inner::QueryInterface(REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = Ptr<IUnknown>(iid == IID_IUnknown ? this : m_object.FindInterface(iid)).Detach();
    return *result ? S_OK : E_NOINTERFACE;
}

ULONG ObjectRoot::Inner::AddRef()
{
    return ++m_references;
}

ULONG ObjectRoot::Inner::Release()
{
    const ULONG references = --m_references;
    if (references == 0) {
        m_references = ULONG_MAX / 2; // a reference taken and dropped by a destructor must not destroy it again
        delete &m_object;
    }
    return references;
}

} // namespace com
