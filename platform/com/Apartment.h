#pragma once

#include "platform/com/Error.h"

#include <objbase.h>

namespace com {

// Makes the calling thread a single-threaded apartment for as long as it lives.
class Apartment {
public:
    Apartment() { Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment() { CoUninitialize(); }
};

} // namespace com
