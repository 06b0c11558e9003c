#pragma once

#include "core/infrastructure/BaseException.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/HomeObject.h"

// The global interface table, with the core's own error for a refused registration.
class CGIT {
public:
    CGIT() = delete;

    // The entry is revoked when the result is destroyed. A null pointer gives an empty one.
    template <class I>
    static com::GlobalPtr<I> RegisterInterface(I* object, std::source_location where = std::source_location::current())
    {
        return Register<com::GlobalPtr<I>>(object, where);
    }

    // A com::HomeObject of the object. The entry is revoked when the result is destroyed.
    template <class HomeObject>
    static HomeObject RegisterObject(IUnknown* object, std::source_location where = std::source_location::current())
    {
        return Register<HomeObject>(object, where);
    }

private:
    template <class Entry, class Object>
    static Entry Register(Object* object, const std::source_location& where)
    {
        try {
            return Entry(object);
        } catch (const com::Error&) {
            throw CBaseException(ErrorCode::CannotRegisterInterface, {}, where);
        }
    }
};
