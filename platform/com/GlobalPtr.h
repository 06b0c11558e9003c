#pragma once

#include "platform/com/Dual.h"
#include "platform/com/Ptr.h"

#include <objidl.h>

#include <atomic>
#include <type_traits>

namespace com {

// The process's global interface table, created at the first call: nothing may call COM while a DLL loads.
IGlobalInterfaceTable& GlobalInterfaceTable();

// Owns an entry of the global interface table: an interface that any apartment may ask for.
// One thread may replace or reset it while others call Get.
template <class I>
class GlobalPtr {
public:
    GlobalPtr() = default;
    // Throws when the interface can't be marshalled. A null pointer gives an empty entry.
    explicit GlobalPtr(I* object)
    {
        DWORD cookie = 0;
        if (object) {
            // Other apartments will ask for proxies of it. IUnknown's are standard, and have no library.
            if constexpr (!std::is_same_v<I, IUnknown>)
                KeepTypeLibrary(__uuidof(I));
            Check(GlobalInterfaceTable().RegisterInterfaceInGlobal(object, __uuidof(I), &cookie));
        }
        m_cookie = cookie;
    }
    explicit GlobalPtr(const Ptr<I>& object) : GlobalPtr(object.Get()) {}
    GlobalPtr(GlobalPtr&& other) noexcept : m_cookie(other.m_cookie.exchange(0)) {}
    ~GlobalPtr() { Reset(); }

    GlobalPtr& operator=(GlobalPtr other) noexcept
    {
        other.m_cookie = m_cookie.exchange(other.m_cookie);
        return *this;
    }

    explicit operator bool() const { return m_cookie != 0; }

    // The interface, for use in the calling apartment only. Empty when there is none or its apartment has ended.
    Ptr<I> Get() const
    {
        Ptr<I> result;
        if (const DWORD cookie = m_cookie)
            GlobalInterfaceTable().GetInterfaceFromGlobal(cookie, __uuidof(I), result.PutVoid());
        return result;
    }

    void Reset()
    {
        if (const DWORD cookie = m_cookie.exchange(0))
            GlobalInterfaceTable().RevokeInterfaceFromGlobal(cookie);
    }

private:
    std::atomic<DWORD> m_cookie = 0;
};

} // namespace com
