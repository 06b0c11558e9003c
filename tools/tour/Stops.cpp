#include "tools/tour/Stops.h"

namespace tour {

using namespace std::chrono_literals;

void PrepareDevice(frame::Bench& bench)
{
    bench.device.Advance(1min);
}

void BringToLife(frame::Bench& bench, int /*viewId*/)
{
    bench.Advance(3s);
}

} // namespace tour
