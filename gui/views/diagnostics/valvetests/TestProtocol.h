#pragma once

#include "gui/views/common/DevicePage.h"
#include "gui/views/diagnostics/valvetests/TestStatusBox.h"

// The positioner runs a valve test by itself. A page starts or aborts it and follows it through Group::TestControl, and
// then uploads what was recorded. The values of these types are the positioner's own.
enum class TestType { SmallStep = 1, Ramp = 2, MultiStep = 3, PartialStroke = 4 };
enum class TestCommand { Start = 1, Abort = 2 };
enum class TestStatus { Finished = 1, Aborted = 2, NoChange = 3, Failed = 4 };

// A page is of no use before it knows the settings, so it keeps asking for them: after a failed read, once more after a
// while. Once the line has ended the core takes no request, and the page asks again on the next line, which it hears of
// as a change of the device, as it does when it is shown after one.
void ReadSettingsAgain(win::Timer& read, const CSharedDeviceState& device);

Requests CommandRequests(TestCommand command, TestType type);

// What a page reads as it begins. While the shared state doesn't know the service mode of the positioner that answers,
// as after a new line or a move, that includes its service mode: only out of service may a test be started, only in
// service the automatic one.
Requests SettingsReads(Group settings, bool withServiceMode);
// Into the shared state, after such a read.
void TakeServiceMode(CDevicePage& page);

// Cancels whatever else the page is waiting for. A failed abort is sent again only while `mayRepeat` allows it.
void SendAbort(CPage& page, TestType type, ResultHandler onResult, std::function<bool()> mayRepeat = {});
// The user's abort, which the status box tells of. The handler learns whether the positioner has taken it. If it
// hasn't, the test goes on, but a positioner that is out of reach must not keep the user on the page.
void AbortTest(CPage& page, TestType type, CTestStatusBox& status, ResultHandler onResult,
               std::function<bool()> mayRepeat = {});
// After an abort that has failed once the line has ended: no status read tells of the test any more, and it may still
// run.
void TellAbortUnconfirmed(CTestStatusBox& status, std::wstring_view reason);
// After a start that failed: perhaps only its answer was lost, and the valve is moving. The status box tells whether
// the test may be running; the handler learns whether the positioner has taken the abort.
void WithdrawStart(CPage& page, TestType type, CTestStatusBox& status, std::wstring reason,
                   std::function<void(bool aborted)> onResult);
// An abort whose end nobody waits for, when the page is left or the line is let go.
void PostAbort(const CPage& page, TestType type);

// CPage::Send, but after a failure all is repeated from the beginning, at most so often, and only while `mayRepeat`
// allows it, if given.
constexpr int kRepeatsAfterAFailure = 3;
void SendRepeating(CPage& page, Requests requests, ResultHandler onResult, ProgressHandler onProgress = {},
                   int repeats = kRepeatsAfterAFailure, std::function<bool()> mayRepeat = {});
