#include "tools/tour/Stops.h"

#include <algorithm>

namespace tour {
namespace {

using namespace std::chrono_literals;

constexpr int kInService = 240;
constexpr int kOutOfService = 241;
constexpr int kPartialStrokeTest = 2090;
constexpr int kUploadId = 568;
constexpr int kModeId = 467;

struct ValveTest {
    int viewId;
    int defaults;
    int apply;
    int start;
    int resultVariable = 0;
    int resultList = 0;
};

constexpr ValveTest kValveTests[] = {
    {2070, 467, 466, 516, 528, 243},
    {2071, 899, 900, 901, 904, 905},
    {2080, 533, 534, 535},
    {kPartialStrokeTest, 565, 566, 567},
};

} // namespace

bool RunValveTest(frame::Bench& bench, int viewId)
{
    const auto* test = std::ranges::find(kValveTests, viewId, &ValveTest::viewId);
    if (test == std::end(kValveTests))
        return false;
    const auto click = [&](int id) {
        frame::Click(bench[id]);
        bench.Settle();
    };

    // The user interface learns the service mode when it starts. The last of the tests puts the valve back in service.
    bench.CloseView();
    bench.device.Set("ServiceMode", viewId == kPartialStrokeTest ? kInService : kOutOfService);
    bench.ShowPage(viewId);
    bench.Advance(2s, 2s);
    for (const int button : {test->defaults, test->apply, test->start})
        click(button);
    bench.device.Advance(1min);
    bench.Advance(12s, 12s);
    if (viewId == kPartialStrokeTest) {
        click(kUploadId);
        frame::Choose(bench[kModeId], L"Automatic"); // shows the switch
    }
    if (test->resultVariable) {
        frame::Choose(bench[test->resultVariable], L"t86");
        frame::DoubleClick(bench[test->resultList], {10, 70});
    }
    return true;
}

} // namespace tour
