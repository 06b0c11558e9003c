#pragma once

#include "platform/com/Object.h"

#include <span>

namespace com {

// A further key under a class's own, such as "Control" or "MiscStatus\\1".
struct ClassKey {
    const wchar_t* name;
    // Its default value, if any; "%MODULE%" stands for the DLL's path.
    const wchar_t* value = nullptr;
};

// A component category that a class implements.
struct Category {
    GUID id;
    // Without one, the category itself is left to whoever defines it.
    const wchar_t* description = nullptr;
};

// A creatable class, apartment threaded.
struct Class {
    const CLSID& id;
    ObjectRoot* (*construct)(REFIID iid);
    const wchar_t* description;
    // The version-independent ProgID; the current one is this with ".1".
    const wchar_t* progId;
    std::span<const ClassKey> keys;
    std::span<const Category> categories;
};

// For Class::construct. An interface that the class lacks is refused before FinalConstruct, in which an object may take
// a reference to itself that nobody could then make it give up.
template <class T>
ObjectRoot* Construct(REFIID iid)
{
    auto object = Ptr<T>::Adopt(new T);
    if (Ptr<IUnknown> wanted; FAILED(object->QueryInterface(iid, wanted.PutVoid())))
        throw Error(E_NOINTERFACE);
    return object.Detach();
}

// An in-process server, whose type library is its resource 1. The operations are the bodies of its four exports.
struct Server {
    const wchar_t* name;
    // In braces, if the server has one.
    const wchar_t* appId = nullptr;
    std::span<const Class> classes;

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** result) const noexcept;
    HRESULT CanUnloadNow() const noexcept;
    HRESULT Register() const noexcept;
    // Removes the keys that name this file, or a file that is gone. Those of a copy registered later from another
    // folder stay, and so does the AppID while they do.
    HRESULT Unregister() const noexcept;
};

} // namespace com
