#include "core/fdt/WorkerQueue.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <atomic>

using namespace testing;

namespace {

// A queue whose thread can be held inside item 0, so that the others wait.
class WorkerQueue : public Test {
protected:
    void StartAndHold()
    {
        queue.Start();
        ASSERT_TRUE(queue.PushBack(0));
        sys::Wait(entered.Get());
    }

    void Handle(int item)
    {
        handled.push_back(item);
        if (item == 0) {
            entered.Set();
            sys::Wait(proceed.Get());
        }
        if (item < 0)
            throw std::runtime_error("a failing item");
    }

    sys::Event entered;
    sys::Event proceed;
    std::vector<int> handled;
    Threading::CWorkerQueue<int> queue{[this](int item) { Handle(item); }};
};

TEST_F(WorkerQueue, StopHandlesAllThatWaitsInItsOrder)
{
    StartAndHold();
    for (const int item : {1, 2, -3, 4, 5})
        queue.PushBack(item);
    queue.PushFront(7);
    EXPECT_EQ(queue.RemoveIf([](int item) { return item % 2 == 0; }), 2u);
    EXPECT_EQ(queue.GetCount(), 4u);

    proceed.Set();
    queue.Stop();
    EXPECT_THAT(handled, ElementsAre(0, 7, 1, -3, 5));
}

TEST_F(WorkerQueue, AnItemIsHandledWhetherItQueuesBehindOthersOrAlone)
{
    StartAndHold();
    queue.PushBack(1);
    queue.PushBack(2);
    proceed.Set();
    ASSERT_TRUE(WaitUntil([&] { return queue.IsIdle(); }));
    queue.PushFront(3);
    ASSERT_TRUE(WaitUntil([&] { return queue.IsIdle(); }));
    EXPECT_THAT(handled, ElementsAre(0, 1, 2, 3));
}

// A wake costs a call to the system, and so does a wait that one left over ends at once.
TEST_F(WorkerQueue, ItsThreadIsWokenOnlyWhenItWaits)
{
    StartAndHold();
    for (const int item : {1, 2, 3})
        queue.PushBack(item);
    const std::size_t wakes = queue.CountWakes();
    proceed.Set();
    ASSERT_TRUE(WaitUntil([&] { return queue.IsIdle(); }));

    queue.PushBack(4);
    ASSERT_TRUE(WaitUntil([&] { return queue.IsIdle(); }));
    EXPECT_EQ(queue.CountWakes(), wakes + 1);
    queue.Stop();
    EXPECT_THAT(handled, ElementsAre(0, 1, 2, 3, 4));
}

// What a hold lets through goes out as soon as it is at the front, though it came after what the hold keeps back, and
// the thread was waiting when it came.
TEST_F(WorkerQueue, AHoldLetsThroughOnlyWhatItLetsAtTheFront)
{
    std::atomic<bool> keptBack = false;
    queue.Start();
    std::optional<Threading::CWorkerQueue<int>::Hold> hold;
    hold.emplace(queue, [&](int item) {
        keptBack = keptBack || item == 1;
        return item % 2 == 0;
    });
    queue.PushBack(1);
    ASSERT_TRUE(WaitUntil([&] { return keptBack.load(); }));
    queue.PushBack(4);
    queue.PushFront(2);
    EXPECT_TRUE(WaitUntil([&] { return queue.GetCount() == 2; }));

    hold.reset();
    queue.Stop();
    EXPECT_THAT(handled, ElementsAre(2, 1, 4));
}

TEST_F(WorkerQueue, AcceptsItemsOnlyBetweenStartAndStop)
{
    EXPECT_FALSE(queue.PushBack(1));
    for (const int item : {2, 3}) {
        queue.Start();
        queue.Start();
        EXPECT_TRUE(queue.PushBack(item));
        queue.Stop();
        EXPECT_FALSE(queue.IsRunning());
        EXPECT_FALSE(queue.PushFront(9));
    }
    EXPECT_THAT(handled, ElementsAre(2, 3));
}

TEST_F(WorkerQueue, TwoThreadsMayStopItAtOnce)
{
    StartAndHold();
    const sys::Thread other([&] { queue.Stop(); });
    while (queue.PushBack(1)) // Until the other thread is stopping it.
        queue.Clear();

    proceed.Set();
    queue.Stop();
    EXPECT_TRUE(other.Join());
    EXPECT_THAT(handled, ElementsAre(0));
}

} // namespace
