#include "tools/frame/Usage.h"

#include "platform/system/Handle.h"
#include "platform/window/Timer.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <malloc.h>
#include <vector>

namespace frame {

HeapBytes MeasureHeaps()
{
    // Where the runtime takes its memory from the process heap, all of it counts as the system's.
    const auto runtimeHeap = reinterpret_cast<HANDLE>(_get_heap_handle());
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
    heaps.resize(std::min<std::size_t>(heaps.size(), GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data())));
    HeapBytes bytes;
    for (const HANDLE heap : heaps) {
        std::size_t& sum = heap == runtimeHeap && heap != GetProcessHeap() ? bytes.runtime : bytes.system;
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);)
            sum += entry.wFlags & PROCESS_HEAP_ENTRY_BUSY ? entry.cbData : 0;
        HeapUnlock(heap);
    }
    return bytes;
}

std::size_t Threads()
{
    const sys::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 thread{.dwSize = sizeof thread};
    std::size_t count = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &thread); more; more = Thread32Next(snapshot.Get(), &thread))
        count += thread.th32OwnerProcessID == GetCurrentProcessId();
    return count;
}

std::size_t Windows()
{
    struct Counter {
        static BOOL CALLBACK Add(HWND, LPARAM count) { return ++*reinterpret_cast<std::size_t*>(count) != 0; }
    };
    std::size_t count = win::MessageWindows().size();
    EnumThreadWindows(GetCurrentThreadId(), Counter::Add, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Where the system keeps no count, every index of its handle table is tried.
std::size_t GdiObjects()
{
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return count;
    std::size_t count = 0;
    for (std::uintptr_t index = 1; index <= 0xFFFF; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

// Where the system keeps no count, every handle value up to a bound far above this process's use is tried.
std::size_t Handles()
{
    if (DWORD count = 0; GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0)
        return count;
    constexpr std::uintptr_t kStep = 4; // handle values are multiples of four
    constexpr std::uintptr_t kLast = 0x20000;
    std::size_t count = 0;
    for (std::uintptr_t value = kStep; value <= kLast; value += kStep) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
    }
    return count;
}

} // namespace frame
