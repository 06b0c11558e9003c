// Create, connect, open, close and release, again and again.

#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/soak/Trials.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>

namespace soak {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kServers[] = {L"ZarnHARTDTM.dll", L"ZarnDTMGUI.dll"};

// Windows fills caches of its own now and then. A leak grows with the rounds, and soon outgrows this.
constexpr std::size_t kSlackBytes = 128 * 1024;
constexpr std::size_t kSlackGdiObjects = 4;

std::size_t HeapBytes()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
    heaps.resize(std::min<std::size_t>(heaps.size(), GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data())));
    std::size_t bytes = 0;
    for (const HANDLE heap : heaps) {
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);)
            bytes += entry.wFlags & PROCESS_HEAP_ENTRY_BUSY ? entry.cbData : 0;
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

struct Usage {
    std::size_t bytes = HeapBytes();
    std::size_t threads = Threads();
    std::size_t windows = Windows();
    std::size_t gdiObjects = GdiObjects();

    bool IsWithin(const Usage& mark) const
    {
        return bytes <= mark.bytes + kSlackBytes && threads <= mark.threads && windows <= mark.windows &&
               gdiObjects <= mark.gdiObjects + kSlackGdiObjects;
    }

    std::string Text() const
    {
        return std::to_string(bytes / 1024) + " KB of heap, " + std::to_string(threads) + " threads, " +
               std::to_string(windows) + " windows, " + std::to_string(gdiObjects) + " GDI objects";
    }
};

bool CanUnload(const wchar_t* server)
{
    const auto entry = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(server), "DllCanUnloadNow"));
    return entry && reinterpret_cast<HRESULT(WINAPI*)()>(entry)() == S_OK;
}

// With no number of pages, it shows them all.
void Live(Run& run, std::optional<std::size_t> pageCount)
{
    {
        frame::Bench bench;
        const std::vector<int> pages = bench.Start().TreePages();
        for (std::size_t i = 0; i < pageCount.value_or(pages.size()); ++i) {
            const int page = pageCount ? run.Pick(pages) : pages[i];
            run.Doing("showing page " + std::to_string(page));
            bench.ShowPage(page);
            bench.Advance(2s, 2s);
            RedrawWindow(bench.GetView().Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        run.Doing("releasing");
        run.Require(bench.CloseView(), "the control can't be closed");
        bench.dtm.Disconnect();
        bench.dtm.Release();
    }
    for (const wchar_t* server : kServers)
        run.Require(frame::WaitUntil([&] { return CanUnload(server); }), Printable(server) + " can't be unloaded");
}

} // namespace

void LiveAndRelease(Run& run)
{
    constexpr std::size_t kPagesPerRound = 2;
    constexpr int kRoundsPerReport = 20;

    // What is made once for the process is made here.
    Live(run, std::nullopt);
    Live(run, kPagesPerRound);
    const Usage mark;
    run.Require(mark.bytes > 0 && mark.gdiObjects > 0, "nothing can be measured here");
    std::printf("rounds: at first %s\n", mark.Text().c_str());

    while (run.Next()) {
        Live(run, kPagesPerRound);
        if (run.Step() % kRoundsPerReport == 0)
            std::printf("rounds: after %d, %s\n", run.Step(), Usage().Text().c_str());
    }
    const bool isFlat = frame::WaitUntil([&] { return Usage().IsWithin(mark); });
    std::printf("rounds: at last %s\n", Usage().Text().c_str());
    run.Require(isFlat, "something has leaked");

    run.Doing("unloading");
    CoFreeUnusedLibrariesEx(0, 0);
    for (const wchar_t* server : kServers)
        run.Require(!GetModuleHandleW(server), Printable(server) + " is still loaded");
    Live(run, kPagesPerRound);
}

} // namespace soak
