#pragma once

#include <atomic>

namespace com {

// Keeps the DLL loaded for as long as it lives. Every Object has one.
class ModuleLock {
public:
    ModuleLock() { Acquire(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { Release(); }

    static void Acquire() { ++Count(); }
    static void Release() { --Count(); }
    static bool IsHeld() { return Count() != 0; }

private:
    static std::atomic<long>& Count()
    {
        static std::atomic<long> count;
        return count;
    }
};

} // namespace com
