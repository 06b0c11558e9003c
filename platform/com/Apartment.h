#pragma once

#include "platform/com/Error.h"

#include <objbase.h>

namespace com {

// Makes the calling thread a single-threaded apartment for as long as it lives, or a part of the process's
// multithreaded one.
class Apartment {
public:
    enum class Kind { SingleThreaded, Multithreaded };

    explicit Apartment(Kind kind = Kind::SingleThreaded)
    {
        Check(CoInitializeEx(nullptr, kind == Kind::SingleThreaded ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED));
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment() { CoUninitialize(); }
};

// Keeps the process's multithreaded apartment for the life of the process, so that objects in it are reached the same
// way whichever threads come and go. False where the system can't.
bool KeepMultithreadedApartment() noexcept;

} // namespace com
