#include "tools/tour/HistoryStops.h"

namespace tour {
namespace {

using namespace std::chrono_literals;

enum Page { kDataLogger = 2030, kTrends = 2040, kHistogram = 3000, kEventLog = 5001 };
enum Control { kStart = 466, kVariables = 475, kUploadTrends = 480, kUploadHistogram = 691, kRefreshLog = 876 };

// A minute of a valve that is slow enough to be told from its setpoint.
void Record(frame::Bench& bench)
{
    const double lag = bench.device.Get("LagSeconds");
    bench.device.Set("LagSeconds", 2.5);
    frame::Click(bench[kStart]);
    for (const double percent : {50, 65, 80, 72, 35, 50}) {
        bench.device.Set("LoopPercent", percent);
        bench.Advance(10s, 2s);
    }
    bench.device.Set("LagSeconds", lag);
}

} // namespace

void FillHistoryPage(frame::Bench& bench, int viewId)
{
    switch (viewId) {
    case kDataLogger:
        Record(bench);
        break;
    case kTrends:
        frame::Choose(bench[kVariables], L"Position");
        frame::Click(bench[kUploadTrends]);
        break;
    case kHistogram:
        frame::Click(bench[kUploadHistogram]);
        break;
    case kEventLog:
        frame::Click(bench[kRefreshLog]);
        break;
    }
}

} // namespace tour
