/*
 * Keeps two counts for the whole process, started DTMs under a mutex and borrowed ones in an
 * atomic, and clears the shared XML loader and language texts when the last started DTM stops.
 */
#include "core/fdt/dtm/ProcessCounts.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/Logger.h"
#include "core/infrastructure/XMLLoader.h"

#include <atomic>
#include <mutex>

namespace {

// Held through the last DTM's clean-up, which would otherwise take the texts from one that is starting.
std::mutex g_startedMutex;
int g_started = 0;

std::atomic<int> g_borrowed = 0;

} // namespace

void CProcessCounts::DtmStarted()
{
    const std::scoped_lock lock(g_startedMutex);
    ++g_started;
}

void CProcessCounts::DtmStopped()
{
    if (g_borrowed != 0)
        Log(LogLevel::Warning, L"Imbalance between GetDTMForSystemTag and ReleaseDTMForSystemTag detected!");

    const std::scoped_lock lock(g_startedMutex);
    // With two DTMs started, the first stop leaves 1 and keeps everything; the second reaches 0
    // and clears.
    if (--g_started == 0) {
        CGlobals::GetXMLLoader().Reset();
        CGlobals::GetLanguageSupport().Clear();
    }
}

void CProcessCounts::DtmBorrowed()
{
    ++g_borrowed;
}

void CProcessCounts::DtmReturned()
{
    --g_borrowed;
}
