#include "tools/frame/ui/User.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

// True when one of the thread's timers comes due within the time.
bool TimerComesDue(DWORD milliseconds)
{
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_TIMER) == WAIT_OBJECT_0;
}

// Until a dialog opens, the responder keeps no timer that would wake the thread and be counted in a benchmark.
TEST(DialogResponder, LooksForDialogsOnlyOnceOneHasOpened)
{
    frame::DialogResponder dialogs;
    EXPECT_FALSE(TimerComesDue(100));

    dialogs.answers = {IDYES};
    EXPECT_EQ(MessageBoxW(nullptr, L"Go on?", L"Question", MB_YESNO), IDYES);
    EXPECT_THAT(dialogs.seen, ElementsAre(L"Question | Go on?"));
}

} // namespace
