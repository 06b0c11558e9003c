/*
 * Checks waits that go on dispatching window messages: they discard input, keep their deadline and
 * leave WM_QUIT in the queue. Joining a thread relies on such dispatching too, as the owner must
 * still answer the thread's calls.
 */
#include "platform/system/Wait.h"

#include "platform/system/Event.h"
#include "platform/system/Thread.h"
#include "platform/window/Window.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;

namespace {

constexpr UINT kPing = WM_APP + 1;

TEST(Wait, AnswersTheFirstSignalledHandle)
{
    sys::Event quiet;
    sys::Event once;
    sys::Event lasting(sys::Event::Mode::ManualReset);
    once.Set();
    lasting.Set();

    // The first wait uses up the automatic event, so the second finds the lasting one, at index 2.
    EXPECT_EQ(sys::MessagePumpingWaitAny({quiet.Get(), once.Get(), lasting.Get()}), 1U);
    EXPECT_EQ(sys::WaitAny({quiet.Get(), once.Get(), lasting.Get()}), 2U);
    EXPECT_TRUE(sys::Wait(lasting.Get(), 0ms));
    // Converted to the system's unsigned timeout, -1 would mean waiting without end.
    EXPECT_FALSE(sys::Wait(quiet.Get(), -1ms)) << "an overdue deadline is not for ever";
    EXPECT_THROW(sys::MessagePumpingWait(nullptr), std::system_error);
}

TEST(Wait, DispatchesMessagesButDropsInput)
{
    sys::Event done;
    std::vector<UINT> received;
    const win::MessageWindow window([&](const win::Message& message) -> win::Answer {
        received.push_back(message.id);
        if (message.id == kPing)
            done.Set();
        return {};
    });
    // Forgets the messages that came with the window's creation.
    received.clear();
    for (const UINT message : {WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_MOUSEWHEEL, WM_COMMAND})
        window.Post(message);
    window.Post(kPing);
    // The system's message wait may wake for new messages only, so the pump has to look into the
    // queue before it waits.
    MSG seen;
    PeekMessageW(&seen, nullptr, 0, 0, PM_NOREMOVE); // from now on they don't count as new

    ASSERT_TRUE(sys::MessagePumpingWait(done.Get(), 30s));
    EXPECT_THAT(received, ElementsAre(WM_COMMAND, kPing));
    EXPECT_FALSE(PeekMessageW(&seen, window.Handle(), 0, 0, PM_REMOVE));
}

TEST(Wait, EndsWhileMessagesKeepArriving)
{
    sys::Event done;
    const win::MessageWindow window([&](const win::Message& message) -> win::Answer {
        // A ping posts the next one, so the queue doesn't run dry; the wait has to check its
        // handle and deadline between messages.
        if (message.id == kPing)
            window.Post(kPing);
        return {};
    });
    window.Post(kPing);

    EXPECT_FALSE(sys::MessagePumpingWait(done.Get(), 50ms));
    const sys::Thread thread([&] { done.Set(); });
    EXPECT_TRUE(sys::MessagePumpingWait(done.Get()));
    sys::PumpInputFreeMessages();
}

TEST(Wait, LeavesQuitToTheMessageLoop)
{
    PostQuitMessage(7);
    sys::MessagePumpingSleep(10ms);
    sys::PumpInputFreeMessages();

    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.wParam, 7U);
}

TEST(Thread, IsJoinedWhileItCallsIntoItsOwner)
{
    const win::MessageWindow window(
        [](const win::Message& message) { return message.id == kPing ? win::Answer(42) : win::Answer(); });
    LRESULT answer = 0;
    {
        // The destructor joins at the closing brace, while Send waits for this thread to answer.
        const sys::Thread thread([&] { answer = window.Send(kPing); });
    }
    EXPECT_EQ(answer, 42);
}

TEST(Thread, NeitherWaitsForItselfNorLetsAnExceptionOut)
{
    sys::Event go;
    bool joinedItself = true;
    sys::Thread thread;
    // Assigned after its declaration, so that the lambda can name it; the event holds the lambda
    // back until the assignment is done.
    thread = sys::Thread([&] {
        sys::Wait(go.Get());
        joinedItself = thread.Join();
        throw std::runtime_error("unguarded");
    });

    EXPECT_FALSE(thread.Join(1ms));
    go.Set();
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(joinedItself);
    EXPECT_FALSE(thread.IsRunning());
}

} // namespace
