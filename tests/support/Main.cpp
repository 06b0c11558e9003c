#include "platform/com/Apartment.h"

#include <gmock/gmock.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <iterator>

namespace {

std::atomic<long> g_begunThreads = 0; // that have come through their start and are about to run their own code
std::atomic<long> g_endedThreads = 0; // of those, that have ended

void NTAPI CountBegunThread(ULONG_PTR)
{
    ++g_begunThreads;
}

// An APC queued to a thread before it begins running is the first thing that it does once the loader has started it.
void NTAPI OnThreadStart(void*, DWORD reason, void*)
{
    if (reason == DLL_THREAD_ATTACH)
        QueueUserAPC(CountBegunThread, GetCurrentThread(), 0);
    else if (reason == DLL_THREAD_DETACH)
        ++g_endedThreads;
}

// Until so many threads have begun, or for ten seconds at most.
void AwaitThreadsBegun(long count)
{
    constexpr ULONGLONG kDeadline = 10'000; // milliseconds
    for (const ULONGLONG start = GetTickCount64(); g_begunThreads < count && GetTickCount64() - start < kDeadline;)
        Sleep(1);
}

// The threads of this process, those that are still starting among them; zero if they can't be counted.
long CountThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    long count = 0;
    THREADENTRY32 entry{.dwSize = sizeof(entry)};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

// Until every thread of the process has begun, or for ten seconds at most. The main thread counts itself.
void AwaitEveryThreadBegun()
{
    constexpr ULONGLONG kDeadline = 10'000; // milliseconds
    for (const ULONGLONG start = GetTickCount64();
         CountThreads() > 1 + g_begunThreads - g_endedThreads && GetTickCount64() - start < kDeadline;)
        Sleep(1);
}

// Prints an address as the cross toolchain's addr2line wants it with `-f -C -j .text -e <module>`.
void PrintCodeAddress(void* address)
{
    constexpr auto kFlags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    constexpr std::ptrdiff_t kTextSection = 0x1000;
    HMODULE module = nullptr;
    char path[MAX_PATH] = "";
    if (GetModuleHandleExA(kFlags, static_cast<const char*>(address), &module))
        GetModuleFileNameA(module, path, MAX_PATH);
    const std::ptrdiff_t offset = static_cast<char*>(address) - reinterpret_cast<char*>(module) - kTextSection;
    std::printf("  %s 0x%lx\n", path, static_cast<unsigned long>(offset));
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* crash)
{
    std::printf("CRASH: exception 0x%08lx at\n", crash->ExceptionRecord->ExceptionCode);
    PrintCodeAddress(crash->ExceptionRecord->ExceptionAddress);
    void* stack[40];
    const USHORT depth = CaptureStackBackTrace(0, std::size(stack), stack, nullptr);
    std::for_each(stack, stack + depth, PrintCodeAddress);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The loader calls it on every thread of the process as the thread starts.
__attribute__((section(".CRT$XLY"), used)) PIMAGE_TLS_CALLBACK g_onThreadStart = OnThreadStart;

} // namespace

extern "C" int wmain(int argc, wchar_t** argv)
{
    // Whatever ends the process early, the output so far is not lost in a buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetUnhandledExceptionFilter(ReportCrash);
    testing::InitGoogleMock(&argc, argv);
    // GoogleTest starts a thread of its own to watch each thread that first uses one of its thread-local values, as
    // every expectation of a mock does. Started by a short test, that thread could still be starting as the process
    // ends, and Wine then dies of a segmentation fault (status 139) after the last test has passed. Started here, it
    // has begun before the first test, however short, may end the process: on a loaded machine it need not have run
    // at all by then.
    const long begun = g_begunThreads;
    testing::internal::ThreadLocal<int>().get();
    AwaitThreadsBegun(begun + 1);
    int result = 0;
    {
        const com::Apartment apartment;
        result = RUN_ALL_TESTS();
    }
    // The same holds for the watchers of threads that a test's last steps started, and for any other thread that is
    // starting as the tests end.
    AwaitEveryThreadBegun();
    return result;
}
