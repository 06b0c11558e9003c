// Create, connect, open, close and release, again and again.

#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/frame/Usage.h"
#include "tools/soak/Trials.h"

#include <algorithm>
#include <cstdio>

namespace soak {
namespace {

using namespace std::chrono_literals;
using frame::HeapBytes;

constexpr const wchar_t* kServers[] = {L"ZarnHARTDTM.dll", L"ZarnDTMGUI.dll"};

// A leak grows with every round, while Windows fills its caches once or now and then. So the heap is judged by the
// slope of a least-squares line through its size after each round, in a run long enough to draw one.
constexpr int kRoundsForSlope = 20;
// Wine's own DLLs keep about 2 KB of each round, measured: 1.3 KB in the RPC runtime for the ended apartments that the
// frame has called and for a dual interface put into the global interface table, and 12 bytes for each static control
// destroyed. A leak of a few KB a round fails.
constexpr double kSystemBytesPerRound = 3 * 1024;
// The C runtime's heap holds all that the DLLs and the frame allocate with new, and the system leaves it alone.
constexpr double kRuntimeBytesPerRound = 256;
// What a run too short for a slope may gain.
constexpr std::size_t kSlackBytes = 128 * 1024;
constexpr std::size_t kSlackGdiObjects = 4;

// By how much the values grow from one to the next, along the line that fits them best.
template <class Value>
double Slope(const std::vector<HeapBytes>& samples, Value value)
{
    const double count = static_cast<double>(samples.size());
    const double meanIndex = (count - 1) / 2;
    double meanValue = 0;
    for (const HeapBytes& sample : samples)
        meanValue += static_cast<double>(value(sample)) / count;
    double covariance = 0;
    double variance = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double offset = static_cast<double>(i) - meanIndex;
        covariance += offset * (static_cast<double>(value(samples[i])) - meanValue);
        variance += offset * offset;
    }
    return variance > 0 ? covariance / variance : 0;
}

struct Usage {
    HeapBytes heap = frame::MeasureHeaps();
    std::size_t threads = frame::Threads();
    std::size_t windows = frame::Windows();
    std::size_t gdiObjects = frame::GdiObjects();

    // The heap aside, which is judged by its slope.
    bool HasKeptTo(const Usage& mark) const
    {
        return threads <= mark.threads && windows <= mark.windows && gdiObjects <= mark.gdiObjects + kSlackGdiObjects;
    }

    std::string Text() const
    {
        return std::to_string(heap.Total() / 1024) + " KB of heap (" + std::to_string(heap.runtime / 1024) +
               " KB of it the C runtime's), " + std::to_string(threads) + " threads, " + std::to_string(windows) +
               " windows, " + std::to_string(gdiObjects) + " GDI objects";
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
    constexpr int kWarmUpRounds = 3;
    constexpr int kRoundsPerReport = 20;

    // What is made once for the process, or for each page once, is made here.
    Live(run, std::nullopt);
    for (int i = 0; i < kWarmUpRounds; ++i)
        Live(run, kPagesPerRound);
    std::vector<HeapBytes> heaps;
    heaps.reserve(1024); // so that its own growth is hardly measured
    const Usage mark;
    run.Require(mark.heap.Total() > 0 && mark.gdiObjects > 0, "nothing can be measured here");
    std::printf("rounds: at first %s\n", mark.Text().c_str());

    heaps.push_back(frame::MeasureHeaps());
    while (run.Next()) {
        Live(run, kPagesPerRound);
        heaps.push_back(frame::MeasureHeaps());
        if (run.Step() % kRoundsPerReport == 0)
            std::printf("rounds: after %d, %s\n", run.Step(), Usage().Text().c_str());
    }
    const bool hasKept = frame::WaitUntil([&] { return Usage().HasKeptTo(mark); });
    const Usage last;
    std::printf("rounds: at last %s\n", last.Text().c_str());
    run.Require(hasKept, "threads, windows or GDI objects have leaked");
    if (heaps.size() > kRoundsForSlope) {
        const double runtime = Slope(heaps, [](const HeapBytes& bytes) { return bytes.runtime; });
        const double all = Slope(heaps, [](const HeapBytes& bytes) { return bytes.Total(); });
        std::printf("rounds: the heap grows by %.0f bytes a round, %.0f of them in the C runtime's\n", all, runtime);
        run.Require(runtime <= kRuntimeBytesPerRound && all <= kSystemBytesPerRound + kRuntimeBytesPerRound,
                    "the heap grows with the rounds");
    } else {
        run.Require(last.heap.Total() <= mark.heap.Total() + kSlackBytes, "the heap has grown");
    }

    // Each load of a server would take an index of thread-local storage for good: once used, they stay loaded.
    run.Doing("freeing the servers");
    CoFreeUnusedLibrariesEx(0, 0);
    for (const wchar_t* server : kServers)
        run.Require(GetModuleHandleW(server) != nullptr, Printable(server) + " was unloaded");
    Live(run, kPagesPerRound);
}

} // namespace soak
