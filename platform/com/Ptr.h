#pragma once

#include "platform/com/Error.h"

#include <objbase.h>

#include <concepts>
#include <cstddef>
#include <utility>

namespace com {

// Owns one reference to a COM interface, or to an object of our own.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    // Adds a reference.
    Ptr(T* pointer) : m_pointer(pointer)
    {
        if (m_pointer)
            m_pointer->AddRef();
    }
    Ptr(const Ptr& other) : Ptr(other.m_pointer) {}
    Ptr(Ptr&& other) noexcept : m_pointer(other.Detach()) {}
    template <class U>
    Ptr(const Ptr<U>& other) requires std::convertible_to<U*, T*> : Ptr(other.Get())
    {}
    ~Ptr() { Reset(); }

    Ptr& operator=(Ptr other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    // Takes over a reference that the caller owns.
    static Ptr Adopt(T* pointer)
    {
        Ptr result;
        result.m_pointer = pointer;
        return result;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    T& operator*() const { return *m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    bool operator==(const Ptr&) const = default;

    void Reset()
    {
        if (T* pointer = Detach())
            pointer->Release();
    }

    // Hands the reference to the caller.
    [[nodiscard]] T* Detach() { return std::exchange(m_pointer, nullptr); }

    // For an out parameter.
    T** Put()
    {
        Reset();
        return &m_pointer;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Another interface of the same object; empty when it has none such, or when this is empty.
    template <class I>
    Ptr<I> As() const
    {
        Ptr<I> result;
        if (m_pointer)
            m_pointer->QueryInterface(__uuidof(I), result.PutVoid());
        return result;
    }

    // Like As, but throws when there is no such interface.
    template <class I>
    Ptr<I> Query() const
    {
        Ptr<I> result;
        Check(m_pointer ? m_pointer->QueryInterface(__uuidof(I), result.PutVoid()) : E_POINTER);
        return result;
    }

private:
    T* m_pointer = nullptr;
};

// Creates an object of a registered class; throws when that fails.
template <class I>
Ptr<I> Create(REFCLSID clsid, DWORD context = CLSCTX_INPROC_SERVER)
{
    Ptr<I> result;
    Check(CoCreateInstance(clsid, nullptr, context, __uuidof(I), result.PutVoid()));
    return result;
}

} // namespace com
