#pragma once

#include "platform/com/Ptr.h"

#include <objidl.h>

#include <utility>

namespace com {

// The process's global interface table, created at the first call: nothing may call COM while a DLL loads.
IGlobalInterfaceTable& GlobalInterfaceTable();

// Owns an entry of the global interface table: an interface that any apartment may ask for.
template <class I>
class GlobalPtr {
public:
    GlobalPtr() = default;
    // Throws when the interface can't be marshalled. A null pointer gives an empty entry.
    explicit GlobalPtr(I* object)
    {
        if (object)
            Check(GlobalInterfaceTable().RegisterInterfaceInGlobal(object, __uuidof(I), &m_cookie));
    }
    explicit GlobalPtr(const Ptr<I>& object) : GlobalPtr(object.Get()) {}
    GlobalPtr(GlobalPtr&& other) noexcept : m_cookie(std::exchange(other.m_cookie, 0)) {}
    ~GlobalPtr() { Reset(); }

    GlobalPtr& operator=(GlobalPtr other) noexcept
    {
        std::swap(m_cookie, other.m_cookie);
        return *this;
    }

    explicit operator bool() const { return m_cookie != 0; }

    // The interface, for use in the calling apartment only. Empty when there is none or its apartment has ended.
    Ptr<I> Get() const
    {
        Ptr<I> result;
        if (m_cookie != 0)
            GlobalInterfaceTable().GetInterfaceFromGlobal(m_cookie, __uuidof(I), result.PutVoid());
        return result;
    }

    void Reset()
    {
        if (const DWORD cookie = std::exchange(m_cookie, 0))
            GlobalInterfaceTable().RevokeInterfaceFromGlobal(cookie);
    }

private:
    DWORD m_cookie = 0;
};

} // namespace com
