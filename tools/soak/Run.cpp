#include "tools/soak/Run.h"

#include <cstdio>
#include <filesystem>

namespace soak {
namespace {

using namespace std::chrono_literals;

constexpr auto kHang = 6min; // beyond the longest patience of a bench that waits for the DTM
constexpr auto kReportEvery = 2min;

Run* g_run = nullptr;

// An address as "module+offset", which addr2line resolves once the module's preferred base is added.
std::string Place(const void* address)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(address), &module);
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    char offset[24];
    std::snprintf(offset, sizeof offset, "+%llx",
                  static_cast<unsigned long long>(std::uintptr_t(address) - std::uintptr_t(module)));
    return Printable(std::filesystem::path(path).filename().native()) + offset;
}

// Sees a crash before COM or a window procedure's caller can swallow it.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception)
{
    switch (exception->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION: // the sanitizer's trap
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
        break;
    default:
        return EXCEPTION_CONTINUE_SEARCH;
    }
    std::string reason = "a crash at " + Place(exception->ExceptionRecord->ExceptionAddress);
    void* callers[32];
    const int count = CaptureStackBackTrace(0, std::size(callers), callers, nullptr);
    for (int i = 0; i < count; ++i)
        reason += "\n    " + Place(callers[i]);
    g_run->Fail(reason);
}

} // namespace

Run::Run(std::string name, Extent extent, std::uint32_t seed)
    : m_name(std::move(name)), m_extent(extent), m_seed(seed), m_random(seed), m_watchdog([this] { Watch(); })
{
    g_run = this;
    AddVectoredExceptionHandler(TRUE, OnException);
}

Run::~Run()
{
    m_ended.Set();
}

bool Run::Next()
{
    const auto now = Clock::now();
    if (m_extent.steps ? m_step == m_extent.steps : now - m_start >= m_extent.time)
        return false;
    if (now - m_reported >= kReportEvery) {
        m_reported = now;
        Report("running");
    }
    const std::scoped_lock lock(m_mutex);
    ++m_step;
    m_alive = now;
    return true;
}

void Run::Doing(std::string activity)
{
    static const bool trace = GetEnvironmentVariableW(L"SOAK_TRACE", nullptr, 0) != 0;
    if (trace) {
        std::printf("%s %d: %s\n", m_name.c_str(), m_step, activity.c_str());
        std::fflush(stdout);
    }
    const std::scoped_lock lock(m_mutex);
    m_activity = std::move(activity);
    m_alive = Clock::now();
}

void Run::Report(const char* verdict) const
{
    std::string counts;
    for (const auto& [outcome, count] : m_counts)
        counts += ", " + std::to_string(count) + " " + outcome;
    std::printf("%s %s: seed %u, %d steps in %d s%s\n", m_name.c_str(), verdict, m_seed, m_step,
                static_cast<int>((Clock::now() - m_start) / 1s), counts.c_str());
    std::fflush(stdout);
}

// Nothing is unwound: the DTM may be in no state to be released.
void Run::Fail(const std::string& reason)
{
    const std::scoped_lock lock(m_mutex);
    std::printf("%s FAILED: seed %u, step %d (%s): %s\n", m_name.c_str(), m_seed, m_step, m_activity.c_str(),
                reason.c_str());
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    std::abort();
}

void Run::Watch()
{
    const auto hangs = [&] {
        const std::scoped_lock lock(m_mutex);
        return Clock::now() - m_alive > kHang;
    };
    while (!sys::Wait(m_ended.Get(), 1s)) {
        if (hangs())
            Fail("a hang");
    }
}

std::string Printable(std::wstring_view text)
{
    constexpr std::size_t kLongest = 600;
    std::string printable;
    for (const wchar_t unit : text.substr(0, kLongest))
        printable += unit >= L' ' && unit <= L'~' ? std::string(1, char(unit)) : "{" + std::to_string(unit) + "}";
    return printable;
}

} // namespace soak
