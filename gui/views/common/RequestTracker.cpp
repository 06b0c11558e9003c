/*
 * Takes a page's lists of requests to the core, one request at a time for each list, and reports
 * how each list ended. Send adds a job, Proceed applies its Sets and hands the next request to the
 * core under a fresh ticket, and OnNotification matches the core's messages to that ticket and
 * moves the job on. End only marks a job; DeliverResults then takes it off the list and calls its
 * handler. One silence timer serves all jobs and is stopped when the list becomes empty.
 */
#include "gui/views/common/RequestTracker.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "gui/base/ResponseCodeInfo.h"
#include "gui/views/common/Page.h"
#include "platform/com/Error.h"
#include "platform/com/Guid.h"

#include <algorithm>

namespace {

using Kind = Request::Kind;

// The core ends every request and speaks at least once an exchange, so this only guards against a core that is stuck.
constexpr std::chrono::seconds kLongestSilence{90};

constexpr UINT kDeferredWork = WM_APP; // posted to the page

// The value is escaped so that no character in it can end the attribute early. For groups and
// array reads built by Request's own functions it is empty.
std::wstring BulkRequest(BulkFrame frame, const Request& request)
{
    return L"<BulkUpDownLoadRequest frameId=\"" + std::to_wstring(ToNumber(frame)) + L"\" dataId=\"" +
           std::to_wstring(request.id) + L"\" data=\"" + xml::Escape(request.value) + L"\"/>";
}

RequestOutcome OutcomeOfBulk(std::optional<UpdateCode> result)
{
    // A bulk request that ended without any word on its result counts as failed. So does an array
    // read for which only single frames were recorded, since ArrayFrameRead falls to the default.
    switch (result.value_or(UpdateCode::BulkFailed)) {
    case UpdateCode::GroupWritten:
    case UpdateCode::GroupRead:
    case UpdateCode::ArrayRead:
    case UpdateCode::ArrayWritten:
        return RequestOutcome::Success;
    case UpdateCode::BulkRefused:
        return RequestOutcome::Refused;
    case UpdateCode::ConnectionLost:
        return RequestOutcome::ConnectionLost;
    default:
        return RequestOutcome::Failed;
    }
}

std::wstring_view MessageKey(RequestOutcome outcome)
{
    switch (outcome) {
    case RequestOutcome::Refused:
        return L"{REQUEST_REFUSED}";
    case RequestOutcome::ConnectionLost:
        return L"{REQUEST_CONNECTION_LOST}";
    case RequestOutcome::TimedOut:
        return L"{REQUEST_TIMED_OUT}";
    default:
        return L"{REQUEST_FAILED}";
    }
}

} // namespace

CoreCommand::CoreCommand(const Request& request)
{
    switch (request.kind) {
    case Kind::Set:
        // Proceed deals with a Set before it builds a command, so it never gets here with one.
        throw std::logic_error("Setting a value is no command");
    case Kind::Read:
    case Kind::Write:
        command = request.kind == Kind::Read ? ViewCommand::ReadParameter : ViewCommand::WriteParameter;
        text = std::to_wstring(request.id);
        break;
    case Kind::Run:
        command = ViewCommand::RunHartCommand;
        text = L"<CommandIdentifier commandNumber=\"" + std::to_wstring(request.id) + L"\" commandTransaction=\"" +
               std::to_wstring(request.transaction) + L"\"/>";
        break;
    case Kind::ReadGroup:
        // The bulk kinds fill only the text; `command` keeps its default, BulkRequest.
        text = BulkRequest(BulkFrame::ReadGroup, request);
        break;
    case Kind::WriteGroup:
        text = BulkRequest(BulkFrame::WriteGroup, request);
        break;
    case Kind::ReadArray:
        text = BulkRequest(BulkFrame::UploadArray, request);
        break;
    case Kind::WriteArray:
        text = BulkRequest(BulkFrame::DownloadArray, request);
        break;
    }
}

// The core's messages reach all views, and each tracker counts its tickets from 1, so the prefix
// keeps this tracker's tickets apart from those of others.
CRequestTracker::CRequestTracker(CPage& page)
    : m_page(page), m_ticketPrefix(com::NewUuid() + L"/"), m_silence(page, [this] { OnSilence(); })
{}

win::Answer CRequestTracker::OnMessage(const win::Message& message)
{
    if (message.id != kDeferredWork)
        return {};
    DoDeferredWork();
    return 0;
}

void CRequestTracker::Send(Requests requests, ResultHandler onResult, ProgressHandler onProgress, bool later)
{
    // A job added to a busy list leaves the running timer alone, so sending more can't hide a core
    // that has gone silent.
    if (m_jobs.empty())
        m_silence.StartOnce(kLongestSilence);
    Job& job = m_jobs.emplace_back(Job{std::move(requests), std::move(onResult), std::move(onProgress)});
    if (!later)
        Proceed(job);
    // Here the job is either still Waiting, because of `later`, or already Ended, by a refusal or
    // because it held nothing for the core. The posted message takes care of both, so this
    // function itself never calls a handler.
    if (job.phase != Phase::Queued)
        m_page.win::Window::Post(kDeferredWork); // the window's own, not that of a request
}

// Drops the jobs without calling their handlers. The core isn't told: what it already has may
// still be carried out, but its messages then find no ticket here.
void CRequestTracker::Cancel()
{
    m_jobs.clear();
    m_silence.Stop();
}

// A job whose request the core is not heard to have begun still waits in the core, unless the core has begun it only
// now: what it sends again may then go out twice, but not fail to go out.
std::vector<Requests> CRequestTracker::CancelUnstarted(const std::function<bool(const Requests&)>& which)
{
    std::vector<Requests> cancelled;
    for (auto job = m_jobs.begin(); job != m_jobs.end();) {
        const auto done = job->requests.begin() + static_cast<std::ptrdiff_t>(job->result.step);
        // All requests before `step` have succeeded, so if they are all Sets, the device has seen
        // nothing of this job. Set, Set, Write queued at step 2 can be cancelled; Read, Write
        // queued at step 1 can't.
        const bool unstarted =
            (job->phase == Phase::Waiting || job->phase == Phase::Queued) &&
            std::all_of(job->requests.begin(), done, [](const Request& request) { return request.kind == Kind::Set; });
        if (!unstarted || !which(job->requests)) {
            ++job;
            continue;
        }
        // The whole list is handed back, Sets included, so sending it again also applies its
        // values again.
        cancelled.push_back(std::move(job->requests));
        job = m_jobs.erase(job);
    }
    if (m_jobs.empty())
        m_silence.Stop();
    return cancelled;
}

std::vector<LeftWrite> CRequestTracker::WritesUnderWay() const
{
    std::vector<LeftWrite> writes;
    for (const Job& job : m_jobs) {
        const Request& request = job.Current();
        // Only the write of a single parameter can name what it changes; a group, array or command
        // is reported by its ticket alone.
        if ((job.phase == Phase::Queued || job.phase == Phase::Running) && request.ChangesDevice())
            writes.push_back(
                {job.ticket, request.kind == Kind::Write ? std::optional(Param{request.id}) : std::nullopt});
    }
    return writes;
}

// Goes on from the current request until one is with the core, or the job has ended.
void CRequestTracker::Proceed(Job& job)
{
    // `step` refers into the job's result, so the position outlives this call: OnRequestEnded
    // raises it and returns here, and a failure leaves it at the request that failed.
    for (std::size_t& step = job.result.step; step < job.requests.size(); ++step) {
        const Request& request = job.Current();
        // A value chosen for a write that may not go out stays out of the data set, which the other control's writes
        // may carry.
        if (request.kind == Kind::Set || request.ChangesDevice()) {
            // Looks from the current request to the end of the list. While the positioner is held,
            // the Set in Set, Write is refused at once, but the one in Set, Read goes through.
            const bool writes =
                std::any_of(job.requests.begin() + static_cast<std::ptrdiff_t>(step), job.requests.end(),
                            [](const Request& later) { return later.ChangesDevice(); });
            if (std::optional<std::wstring> held = writes ? m_page.WhyPositionerIsHeld() : std::nullopt)
                return End(job, RequestOutcome::Refused, std::move(*held));
        }
        if (request.kind == Kind::Set) {
            if (const std::optional<std::wstring> refusal = m_page.SetValue(Param{request.id}, request.value))
                return End(job, RequestOutcome::Refused, *refusal);
            continue;
        }

        const CoreCommand core(request);
        job.phase = Phase::Queued;
        // Each request gets its own ticket, so a late message about an earlier one matches no job.
        job.ticket = m_ticketPrefix + std::to_wstring(++m_tickets);
        // The evidence belongs to the previous request. Code and message go too, so a successful
        // job reports only the warning of the last request that it gave to the core.
        job.heard = {};
        job.result.responseCode = 0;
        job.result.message.clear();
        if (request.kind == Kind::ReadArray)
            job.result.data.clear();
        const ViewCommand tracked =
            request.forTheLastDevice ? ViewCommand::TrackedForTheLastDevice : ViewCommand::Tracked;
        if (!m_page.Execute(tracked, job.ticket + L";" + std::to_wstring(ToNumber(core.command)) + L";" + core.text))
            End(job, RequestOutcome::NotTaken, m_page.Translate(L"{REQUEST_NOT_ACCEPTED}"));
        return;
    }
    // The loop leaves `step` one past the end: with three requests it goes from 3 back to 2. An
    // empty list succeeds with max(0, 1) - 1 = 0.
    job.result.step = std::max<std::size_t>(job.requests.size(), 1) - 1;
    End(job, RequestOutcome::Success, job.result.message);
}

void CRequestTracker::End(Job& job, RequestOutcome outcome, std::wstring message)
{
    job.phase = Phase::Ended;
    // The outcome has to be stored before the next line, where `!job.result` tests it. A failure
    // without a text of its own gets the general one; a success may keep an empty message.
    job.result.outcome = outcome;
    job.result.message = !job.result && message.empty() ? m_page.Translate(MessageKey(outcome)) : std::move(message);
}

void CRequestTracker::OnNotification(UpdateCode code, std::wstring_view text)
{
    if (m_jobs.empty())
        return;
    // Any message shows that the core is alive, even one about another view's request.
    m_silence.StartOnce(kLongestSilence);

    if (code == UpdateCode::ParameterChanged) {
        for (Job& job : m_jobs) {
            // The number may also equal that of a group or command by chance, which doesn't
            // matter: only a Read is judged by `valueAnnounced`.
            if (job.phase != Phase::Ended && job.phase != Phase::Waiting && text == std::to_wstring(job.Current().id))
                job.heard.valueAnnounced = true;
        }
    } else if (code >= UpdateCode::RequestStarted && code <= UpdateCode::RequestNotSent) {
        const auto job = std::ranges::find(m_jobs, text, &Job::ticket);
        if (job == m_jobs.end() || job->phase == Phase::Ended)
            return;
        if (code == UpdateCode::RequestStarted)
            job->phase = Phase::Running;
        else if (code == UpdateCode::RequestNotSent)
            End(*job, RequestOutcome::Failed, m_page.Translate(L"{REQUEST_FOR_THE_LAST_POSITIONER}"));
        else
            OnRequestEnded(*job, code == UpdateCode::RequestDone);
        // The job may have gone on to its next request instead of ending; then there may be
        // nothing to deliver. A handler may remove jobs, so `job` must not be used after this.
        DeliverResults();
    } else if (const auto job = std::ranges::find(m_jobs, Phase::Running, &Job::phase); job != m_jobs.end()) {
        OnAnswer(*job, code, text);
    }
}

void CRequestTracker::OnAnswer(Job& job, UpdateCode code, std::wstring_view text)
{
    if (code == UpdateCode::ResponseCodeInfo) {
        // After a write, the core reads the dependent parameters: those codes are not the write's.
        CResponseCodeInfo info;
        // The exchange stands first so that the first code closes the matter even when it is 0 or
        // can't be read.
        if (!std::exchange(job.heard.responseCodeTold, true) && info.Read(text) && info.responseCode != 0) {
            job.result.responseCode = info.responseCode;
            job.result.message = info.description;
        }
        return;
    }
    if (code < UpdateCode::GroupWritten || code > UpdateCode::BulkRefused)
        return;

    if (code < UpdateCode::ArrayFrameRead || code > UpdateCode::ArrayWritten) {
        job.heard.bulkResult = code;
        return;
    }
    const xml::Node frame = xml::Document::Parse(text).Root();
    const std::size_t done = CConversions::to_ulong(frame.AttributeOr(L"frameDataProcessed"));
    const std::size_t total = CConversions::to_ulong(frame.AttributeOr(L"dataSize"));
    if (job.Current().kind == Kind::ReadArray) {
        const Bytes bytes = CConversions::to_byte_array(frame.AttributeOr(L"data"));
        job.result.data.insert(job.result.data.end(), bytes.begin(), bytes.end());
        // With frames of 64 bytes, if the second is lost, the third reports 192 done while only
        // 128 are here. The sizes never match again, so the final ArrayRead isn't recorded and the
        // outcome is a failure.
        if (job.result.data.size() != done)
            return; // a frame went missing, and the array fails
    }
    job.heard.bulkResult = code;
    // The copy keeps the function alive while it runs, even if it removes the job that held the
    // original. For the same reason the job isn't touched afterwards.
    if (const ProgressHandler onProgress = job.onProgress) // which may cancel the job
        onProgress(done, total);
}

void CRequestTracker::OnRequestEnded(Job& job, bool done)
{
    // Bulk requests are judged by the result code heard, the others by `done` and the response
    // code. A Write that is done with a code other than 0 succeeds with a warning; one that isn't
    // done, with such a code, was refused.
    const Kind kind = job.Current().kind;
    RequestOutcome outcome = RequestOutcome::Success;
    if (kind != Kind::Read && kind != Kind::Write && kind != Kind::Run) {
        outcome = OutcomeOfBulk(job.heard.bulkResult);
        // A group write may read its group first, and then be refused: that read's answer is not the write's.
        if (!done && outcome == RequestOutcome::Success)
            outcome = RequestOutcome::Failed;
    } else if (!done || (kind == Kind::Read && !job.heard.valueAnnounced)) // a read may have relied on another
        outcome = job.result.responseCode != 0 ? RequestOutcome::Refused : RequestOutcome::Failed;
    if (outcome != RequestOutcome::Success)
        return End(job, outcome, job.result.message);
    ++job.result.step;
    Proceed(job);
}

void CRequestTracker::OnSilence()
{
    for (Job& job : m_jobs) {
        // Jobs that have already ended keep their own outcome.
        if (job.phase != Phase::Ended)
            End(job, RequestOutcome::TimedOut);
    }
    DeliverResults();
}

void CRequestTracker::DoDeferredWork()
{
    for (Job& job : m_jobs) {
        if (job.phase == Phase::Waiting)
            Proceed(job);
    }
    DeliverResults();
}

// A handler may send, cancel, leave the page or open a message box: the list is searched anew after each.
void CRequestTracker::DeliverResults()
{
    while (true) {
        const auto ended = std::ranges::find(m_jobs, Phase::Ended, &Job::phase);
        if (ended == m_jobs.end())
            return;
        // The job leaves the list before its handler runs, so the handler finds the tracker idle
        // if this was the last one, and may send or cancel freely.
        const Job job = std::move(*ended);
        m_jobs.erase(ended);
        m_jobs.empty() ? m_silence.Stop() : m_silence.StartOnce(kLongestSilence);
        if (job.onResult)
            com::Guard([&] { job.onResult(job.result); });
    }
}
