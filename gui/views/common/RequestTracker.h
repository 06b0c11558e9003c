#pragma once

#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "gui/base/UIController.h"
#include "gui/views/common/Request.h"
#include "platform/window/Timer.h"

#include <functional>
#include <list>
#include <optional>
#include <string_view>
#include <vector>

class CPage;

// A request as the core takes it.
struct CoreCommand {
    explicit CoreCommand(const Request& request); // of any kind but Set

    ViewCommand command = ViewCommand::BulkRequest;
    std::wstring text;
};

// Follows the requests of one page to their ends. The core's answers go to all views and don't say whom they are for,
// so each request carries a ticket: what the core says between the ticket's start and its end is that request's answer.
class CRequestTracker {
public:
    explicit CRequestTracker(CPage& page);

    // Unless `later`, the first request is with the core when this returns.
    void Send(Requests requests, ResultHandler onResult, ProgressHandler onProgress, bool later);
    void Cancel();
    // Cancels those of the jobs of which nothing has reached the device, nor is on its way there, and answers what they
    // were to send.
    std::vector<Requests> CancelUnstarted(const std::function<bool(const Requests&)>& which);
    // The writes that the core has been given and not yet ended.
    std::vector<LeftWrite> WritesUnderWay() const;
    bool IsBusy() const { return !m_jobs.empty(); }
    void OnNotification(UpdateCode code, std::wstring_view text);
    // The page hands on its own messages: the deferred work comes back through them, and so ends with the page.
    win::Answer OnMessage(const win::Message& message);

private:
    enum class Phase { Waiting, Queued, Running, Ended };

    // What has been heard about the current request.
    struct Evidence {
        bool valueAnnounced = false;
        bool responseCodeTold = false;
        std::optional<UpdateCode> bulkResult;
    };

    struct Job {
        Requests requests;
        ResultHandler onResult;
        ProgressHandler onProgress;
        Phase phase = Phase::Waiting;
        std::wstring ticket;
        Evidence heard;
        RequestResult result;

        const Request& Current() const { return requests[result.step]; }
    };

    void Proceed(Job& job);
    void End(Job& job, RequestOutcome outcome, std::wstring message = {});
    void OnRequestEnded(Job& job, bool done);
    void OnAnswer(Job& job, UpdateCode code, std::wstring_view text);
    void OnSilence();
    void DoDeferredWork();
    void DeliverResults();

    CPage& m_page;
    std::list<Job> m_jobs;
    const std::wstring m_ticketPrefix;
    unsigned m_tickets = 0;
    win::Timer m_silence;
};
