#pragma once

#include "platform/com/GlobalPtr.h"

#include <atomic>
#include <tuple>

namespace com {

// An object of the apartment of the thread that hands it over, with the interfaces that it is asked for there.
// That thread uses those pointers themselves. Any other thread queries a proxy of the object's IUnknown, which is
// the object's only entry in the global interface table: registering an interface builds its stub at once, from the
// type library for a dual one, and most interfaces of an object are never wanted on another thread. A stub is then
// built by the object's own apartment, at the first query from elsewhere.
// The home thread may replace or reset it while others call Get.
template <class... I>
class HomeObject {
public:
    HomeObject() = default;
    // Throws when the object can't be marshalled. A null pointer gives an empty one.
    explicit HomeObject(IUnknown* object)
        : m_interfaces(Ptr<IUnknown>(object).As<I>()...), m_shared(Ptr<IUnknown>(object).As<IUnknown>()),
          m_home(object ? GetCurrentThreadId() : 0)
    {}
    HomeObject(HomeObject&& other) noexcept
        : m_interfaces(std::move(other.m_interfaces)), m_shared(std::move(other.m_shared)),
          m_home(other.m_home.exchange(0))
    {}

    HomeObject& operator=(HomeObject other) noexcept
    {
        m_home = 0; // first, so that no other thread takes these pointers for its own
        m_interfaces.swap(other.m_interfaces);
        m_shared = std::move(other.m_shared);
        m_home = other.m_home.load();
        return *this;
    }

    // One of the interfaces that it was asked for, for use in the calling apartment only. Empty when the object lacks
    // it, when there is none, or when its apartment has ended.
    template <class J>
    Ptr<J> Get() const
    {
        if (m_home == GetCurrentThreadId())
            return std::get<Ptr<J>>(m_interfaces);
        // The proxy needs the description of the interface, as the stub does.
        KeepTypeLibrary(__uuidof(J));
        return m_shared.Get().template As<J>();
    }

    void Reset() { *this = HomeObject(); }

private:
    std::tuple<Ptr<I>...> m_interfaces; // the home thread's own
    GlobalPtr<IUnknown> m_shared;
    std::atomic<DWORD> m_home = 0;
};

} // namespace com
