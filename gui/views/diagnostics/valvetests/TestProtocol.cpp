#include "gui/views/diagnostics/valvetests/TestProtocol.h"

#include "gui/views/common/DeviceFacts.h"

namespace {

void PostAll(const CPage& page, const Requests& requests)
{
    for (const Request& request : requests)
        page.Post(request);
}

// The answer to a status read that was under way puts "start" back into the data set, perhaps before the core has taken
// the values for the write.
void RepeatAbortIfOverwritten(const CPage& page, TestType type)
{
    if (TestCommand{page.IntegerOf(Param::TestCommand)} == TestCommand::Start)
        PostAll(page, CommandRequests(TestCommand::Abort, type));
}

} // namespace

Requests CommandRequests(TestCommand command, TestType type)
{
    return {Request::Set(Param::TestCommand, ToNumber(command)), Request::Set(Param::TestType, ToNumber(type)),
            Request::WriteGroup(Group::TestControl)};
}

Requests SettingsReads(Group settings, bool withServiceMode)
{
    Requests reads{Request::ReadGroup(settings)};
    if (withServiceMode)
        reads.push_back(Request::Read(Param::ServiceMode));
    return reads;
}

void ReadSettingsAgain(win::Timer& read, const CSharedDeviceState& device)
{
    constexpr std::chrono::seconds kReadAgainAfter{5};
    if (!device.lineEnded)
        read.StartOnce(kReadAgainAfter);
}

void TakeServiceMode(CDevicePage& page)
{
    NoteDeviceFact(page, Param::ServiceMode);
    page.Header().Refresh();
}

void SendAbort(CPage& page, TestType type, ResultHandler onResult, std::function<bool()> mayRepeat)
{
    page.CancelRequests();
    SendRepeating(page, CommandRequests(TestCommand::Abort, type), std::move(onResult), {}, kRepeatsAfterAFailure,
                  std::move(mayRepeat));
    RepeatAbortIfOverwritten(page, type);
}

void AbortTest(CPage& page, TestType type, CTestStatusBox& status, ResultHandler onResult,
               std::function<bool()> mayRepeat)
{
    SendAbort(
        page, type,
        [&page, &status, onResult = std::move(onResult)](const RequestResult& result) {
            if (result) {
                status.SetText(L"TEST ABORTED");
            } else {
                page.ForbidClosing(false);
                status.SetError(L"The test could not be aborted. " + result.message);
            }
            onResult(result);
        },
        std::move(mayRepeat));
}

void TellAbortUnconfirmed(CTestStatusBox& status, std::wstring_view reason)
{
    status.SetLastingError(L"The test could not be aborted, and may still be running. " + std::wstring(reason));
}

void WithdrawStart(CPage& page, TestType type, CTestStatusBox& status, std::wstring reason,
                   std::function<void(bool aborted)> onResult)
{
    SendAbort(page, type,
              [&status, reason = std::move(reason), onResult = std::move(onResult)](const RequestResult& result) {
                  const std::wstring doubt = result ? L"" : L", but may be running";
                  status.SetError(L"The test could not be started" + doubt + L". " + reason);
                  onResult(static_cast<bool>(result));
              });
}

void PostAbort(const CPage& page, TestType type)
{
    PostAll(page, CommandRequests(TestCommand::Abort, type));
    RepeatAbortIfOverwritten(page, type);
}

void SendRepeating(CPage& page, Requests requests, ResultHandler onResult, ProgressHandler onProgress, int repeats,
                   std::function<bool()> mayRepeat)
{
    const auto repeatOrEnd = [=, &page](const RequestResult& result) {
        const bool failed = result.outcome == RequestOutcome::Failed || result.outcome == RequestOutcome::NotTaken;
        if (!failed || repeats == 0 || (mayRepeat && !mayRepeat()))
            return onResult(result);
        // A repeat that the core no longer takes, as when the line is let go, tells nothing of the device: the failure
        // before it does. Once the line has ended, as at a move, the requests were meant for the positioner that the
        // line had: the page may not have heard of the new address yet, where another positioner may answer.
        Requests again = requests;
        if (page.Device().lineEnded) {
            for (Request& request : again)
                request.forTheLastDevice = request.forTheLastDevice || request.ChangesDevice();
        }
        SendRepeating(
            page, std::move(again),
            [onResult, result](const RequestResult& repeated) {
                onResult(repeated.outcome == RequestOutcome::NotTaken ? result : repeated);
            },
            onProgress, repeats - 1, mayRepeat);
    };
    page.Send(requests, repeatOrEnd, onProgress);
}
