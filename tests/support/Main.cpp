#include "platform/com/Apartment.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <iterator>

namespace {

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
    // is long settled in its wait by then.
    testing::internal::ThreadLocal<int>().get();
    const com::Apartment apartment;
    return RUN_ALL_TESTS();
}
