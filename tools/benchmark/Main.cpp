// Measures the figures that the product promises, each beside its floor from the same run.

#include "platform/com/Apartment.h"
#include "platform/com/GlobalPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Thread.h"
#include "platform/system/Wait.h"
#include "tools/frame/Bench.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <map>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr long kOnlineDataSet = 2;
constexpr long kBulkRequest = 19;
constexpr long kGroupRead = 452;
constexpr int kDashboard = 3003;

Milliseconds Time(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return Clock::now() - start;
}

// Takes a copy, so sorting leaves the caller's order alone. An even number of times gives the
// upper of the middle two: of four, the third. The list must not be empty.
Milliseconds Median(std::vector<Milliseconds> times)
{
    std::ranges::sort(times);
    return times[times.size() / 2];
}

Milliseconds MedianTime(int rounds, const std::function<void()>& work)
{
    std::vector<Milliseconds> times(rounds);
    std::ranges::generate(times, [&] { return Time(work); });
    return Median(times);
}

// The goal is an upper limit, and a value equal to it is met. A missed goal is only printed and
// doesn't change the exit code.
void Report(const char* figure, double value, const char* unit, double goal, const std::string& detail = {})
{
    std::printf("%-36s %8.2f %-14s goal %5g  %-6s  %s\n", figure, value, unit, goal, value <= goal ? "met" : "MISSED",
                detail.c_str());
    // Keeps the figures so far visible if a later measurement breaks off, also when the output
    // goes to a file.
    std::fflush(stdout);
}

std::string Text(Milliseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", time.count());
    return text;
}

// A view that only counts the groups that have been read.
class Listener : public com::Object<IDtmActiveXControl, IUpdateUI> {
public:
    int groupsRead = 0;

    STDMETHODIMP Init(BSTR, BSTR, IDtm*, VARIANT_BOOL*) override { return E_UNEXPECTED; }
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL*) override { return E_UNEXPECTED; }
    STDMETHODIMP UpdateUI(long code, VARIANT) override
    {
        groupsRead += code == kGroupRead;
        return S_OK;
    }
};

// The floor of everything: a call that does nothing, from another apartment into this one.
Milliseconds BareCall()
{
    // The listener belongs to this apartment, so the other thread must fetch its pointer through
    // the global one and gets a proxy, whose calls are what is timed.
    const com::GlobalPtr<IUpdateUI> shared(com::Make<Listener>().Get());
    Milliseconds median;
    sys::Thread caller([&] {
        // Declared before the proxy, so that the proxy is released before the thread leaves its
        // apartment.
        const com::Apartment apartment;
        const com::Ptr<IUpdateUI> proxy = shared.Get();
        median = MedianTime(2000, [&] { proxy->UpdateUI(0, com::Variant()); });
    });
    // The thread writes the median, which may be read only after it has ended.
    caller.Join();
    return median;
}

void MeasureGroupRead(Milliseconds bareCall)
{
    frame::Bench bench;
    bench.channel->options.record = false;
    const auto listener = com::Make<Listener>();
    const std::wstring invokeId = com::NewUuid();
    IDtmActiveXControl* control = listener.Get();
    bench.dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Benchmark", invokeId, control, VARIANT_FALSE);

    const Milliseconds time = MedianTime(500, [&] {
        // The count is taken before the request, so the round ends with the first group read after
        // it.
        const int before = listener->groupsRead;
        bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, kOnlineDataSet, kBulkRequest,
                      L"<BulkUpDownLoadRequest frameId='5' dataId='1'/>");
        // The count is checked before waiting, because GetMessageW would block if the read had
        // been reported inside the call. WM_QUIT or an error ends the loop too.
        for (MSG message; listener->groupsRead == before && GetMessageW(&message, nullptr, 0, 0) > 0;)
            DispatchMessageW(&message);
    });
    bench.Settle();
    bench.dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, invokeId, VARIANT_FALSE);
    // With a bare call of 0.1 ms, a read of 0.8 ms is 0.8 / 0.2 = 4 and just meets the goal.
    Report("one group read", time / (2 * bareCall), "x two calls", 4, Text(time));
}

double PrivateMegabytes()
{
    // Summed from the address space, because not every system keeps the process's own counter of them.
    constexpr double kMegabyte = 1024 * 1024;
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    // Walks from region to region until VirtualQuery returns 0 beyond the last address it can
    // describe. Reserved memory, images and mapped files are left out below.
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region); address += region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += static_cast<double>(region.RegionSize);
    }
    return bytes / kMegabyte;
}

void MeasureManyDtms(Milliseconds bareCall)
{
    constexpr int kDtms = 200;
    constexpr int kAround = 9; // a single creation is too noisy to compare
    // A list doesn't move its elements as it grows, so DTMs that have started stay where they are.
    std::list<frame::Dtm> dtms(1);
    dtms.front().StartNew();
    const frame::ProjectData project = dtms.front().Save();

    // One DTM is running already, so what the process loads once for all of them doesn't count
    // towards the average.
    const double before = PrivateMegabytes();
    std::vector<Milliseconds> times(kDtms);
    for (Milliseconds& time : times)
        time = Time([&] { dtms.emplace_back(L"DTM-" + std::to_wstring(dtms.size() + 1)).StartFrom(project); });
    const double each = (PrivateMegabytes() - before) / kDtms;

    // Indexes 5 to 13 have the tenth timed creation, index 9, in their middle. The last nine times
    // are treated alike, so one slow creation can't decide the comparison.
    const Milliseconds tenth = Median({times.begin() + 5, times.begin() + 5 + kAround});
    const Milliseconds last = Median({times.end() - kAround, times.end()});
    Report("create a DTM and load its project", tenth / bareCall, "bare calls", 100, Text(tenth));
    Report("200 DTMs: private memory of each", each, "MB", 2);
    Report("200 DTMs: the last against the tenth", last / tenth, "times", 1.5, Text(last));
}

int CountWindows(HWND parent)
{
    // The callback gets the counter's address through its LPARAM and returns TRUE to go on.
    // EnumChildWindows also visits the children of children.
    int count = 0;
    EnumChildWindows(
        parent, [](HWND, LPARAM counter) WINAPI -> BOOL { return ++*reinterpret_cast<int*>(counter), TRUE; },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// With each page listed, the pages' times, and the windows that each leaves in the control.
void MeasurePages(Milliseconds bareCall, bool listed)
{
    frame::Bench bench;
    frame::View& view = bench.Start();
    std::vector<Milliseconds> times;
    for (const int page : view.TreePages()) {
        // The page on view is skipped, as selecting it again would open nothing. At least one
        // other page must remain, because the median and the maximum need a time.
        if (page == view.PageId())
            continue;
        times.push_back(Time([&] {
            view.SelectPage(page);
            // Paints before the call returns, so that drawing is part of the time; otherwise it
            // would wait for the message loop.
            RedrawWindow(view.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }));
        if (listed)
            std::printf("  page %4d %8.2f bare calls  %4d windows\n", page, times.back() / bareCall,
                        CountWindows(view.Window()));
        bench.Advance(3s);
    }
    const Milliseconds slowest = std::ranges::max(times);
    Report("open a page: the median one", Median(times) / bareCall, "bare calls", 300, Text(Median(times)));
    Report("open a page: the slowest one", slowest / bareCall, "bare calls", 300, Text(slowest));
}

Milliseconds ProcessorTime()
{
    using Ticks = std::chrono::duration<std::uint64_t, std::ratio<1, 10'000'000>>;
    const auto ticks = [](FILETIME time) {
        // The high half must be widened before the shift, which would be undefined on 32 bits. A
        // high half of 1 alone is 4294967296 ticks of 100 ns, about 429 seconds.
        return Ticks(std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
    };
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    // Adds up all threads of the process, so several busy ones can exceed the time on the clock.
    return ticks(kernel) + ticks(user);
}

// "10 group 59, 5 command 249": what the channel was asked, to hold against what the dashboard should ask.
std::string Breakdown(const std::vector<frame::HartRequest>& requests)
{
    std::map<std::string, int> counts;
    for (const frame::HartRequest& request : requests) {
        // The group is the third byte of a bulk request, so 05 00 3B counts as "group 59"; a
        // shorter request counts under its command.
        const bool isGroup = request.command == positioner::kBulkCommand && request.data.size() > 2;
        if (request.kind != frame::HartRequest::Kind::Exchange)
            ++counts[request.Text()];
        else
            ++counts[isGroup ? "group " + std::to_string(request.data[2])
                             : "command " + std::to_string(request.command)];
    }
    std::string text;
    for (const auto& [what, count] : counts)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    return text;
}

void MeasureDashboard()
{
    constexpr std::chrono::seconds kWatched{20};
    frame::Bench bench({.realTime = true});
    bench.ShowPage(kDashboard);
    sys::MessagePumpingSleep(5s);

    // Drops the requests made while the page opened and settled, so that those counted below
    // belong to the 20 seconds watched.
    bench.channel->TakeTraffic();
    const Milliseconds before = ProcessorTime();
    sys::MessagePumpingSleep(kWatched);
    // 0.4 seconds of processor time in 20 seconds are 2 %, which just meets the goal.
    Report("an open dashboard", 100 * ((ProcessorTime() - before) / kWatched), "% of a core", 2,
           std::to_string(bench.channel->Requests().size()) +
               " requests in 20 s: " + Breakdown(bench.channel->Requests()));
}

} // namespace

// benchmark [group | pages | dashboard | dtms]...: all figures, or only those named; named pages are listed one by one.
int wmain(int count, wchar_t** arguments)
{
    const std::vector<std::wstring_view> named(arguments + 1, arguments + count);
    // Without names each figure is wanted. An unknown name matches none, so alone it leaves only
    // the bare call measured.
    const auto wanted = [&](std::wstring_view figure) { return named.empty() || std::ranges::count(named, figure); };
    try {
        const com::Apartment apartment;
        // Needs the apartment above and comes first, because the other measurements but the
        // dashboard's are expressed in it.
        const Milliseconds bareCall = BareCall();
        std::printf("%zu-bit build; a bare call across apartments takes %s\n", 8 * sizeof(void*),
                    Text(bareCall).c_str());
        if (wanted(L"group"))
            MeasureGroupRead(bareCall);
        if (wanted(L"pages"))
            MeasurePages(bareCall, !named.empty());
        if (wanted(L"dashboard"))
            MeasureDashboard();
        if (wanted(L"dtms"))
            MeasureManyDtms(bareCall);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::printf("The benchmark ended early: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
