#pragma once

#include "platform/com/Dual.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/Ptr.h"

#include <atomic>
#include <type_traits>

namespace com {

// An entry of an interface map that also answers for interfaces which `I` extends:
// `WithBases<IViewObjectEx, IViewObject2, IViewObject>`.
template <class I, class... Bases>
struct WithBases : I {};

// The identity and the lifetime of an Object. Make and the class factory use it; its users have no need to.
class ObjectRoot {
public:
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // Ends the construction, as a part of `outer` when there is one, and returns the first reference.
    // When FinalConstruct throws, the object is destroyed.
    Ptr<IUnknown> Activate(IUnknown* outer);

protected:
    ObjectRoot() = default;
    virtual ~ObjectRoot() = default;

    // The place for construction that hands out references to the object.
    virtual void FinalConstruct() {}
    // The interface map: null for an interface that the object doesn't offer. Adds no reference.
    virtual IUnknown* FindInterface(REFIID iid) = 0;

    // The object's identity: the outer object when it is aggregated.
    IUnknown* ControllingUnknown() const { return m_controlling; }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(ObjectRoot& object) : m_object(object) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;

    private:
        ObjectRoot& m_object;
        std::atomic<ULONG> m_references = 1;
    };

    ModuleLock m_moduleLock;
    Inner m_inner{*this};
    IUnknown* m_controlling = &m_inner;
};

namespace detail {

template <class I>
constexpr bool kIsDual = std::is_base_of_v<IDispatch, I> && !std::is_same_v<IDispatch, I>;

template <class I>
IUnknown* Match(I* entry, REFIID iid)
{
    // An entry may be a class that implements a whole family of interfaces.
    if constexpr (requires { entry->FindOwnInterface(iid); })
        return entry->FindOwnInterface(iid);
    else
        return iid == __uuidof(I) || (kIsDual<I> && iid == IID_IDispatch) ? entry : nullptr;
}

template <class I, class... Bases>
IUnknown* Match(WithBases<I, Bases...>* entry, REFIID iid)
{
    return iid == __uuidof(I) || ((iid == __uuidof(Bases)) || ...) ? entry : nullptr;
}

} // namespace detail

// The base of every COM object: IUnknown for the listed interfaces, IDispatch for the dual ones, and aggregation.
// A query for IDispatch gets the first dual interface. Override FindInterface to offer more, or less.
template <class... Interfaces>
class Object : public ObjectRoot,
               public std::conditional_t<detail::kIsDual<Interfaces>, Dual<Interfaces>, Interfaces>... {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** result) final
    {
        return ControllingUnknown()->QueryInterface(iid, result);
    }
    STDMETHODIMP_(ULONG) AddRef() final { return ControllingUnknown()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() final { return ControllingUnknown()->Release(); }

protected:
    IUnknown* FindInterface(REFIID iid) override
    {
        IUnknown* found = nullptr;
        static_cast<void>(((found = detail::Match(static_cast<Interfaces*>(this), iid)) || ...));
        return found;
    }
};

// Creates an Object.
template <class T, class... Arguments>
Ptr<T> Make(Arguments&&... arguments)
{
    T* object = new T(std::forward<Arguments>(arguments)...);
    const Ptr<IUnknown> first = object->ObjectRoot::Activate(nullptr);
    return object;
}

} // namespace com
