#include "core/controller/DevicePart.h"
#include "core/controller/DTMCoreImpl.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/ProgressTicker.h"
#include "platform/com/Apartment.h"
#include "platform/system/Wait.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kProgressInterval{500};
constexpr int kProgressStep = 10;
// How long the frame's thread waits for the worker, or for the thread that ends the communication. The frame may be
// calling from inside a call that one of them makes, which then waits for the frame's thread in vain: a release goes on
// without waiting and is confirmed later, and a new line is refused until the old one has been let go.
constexpr std::chrono::milliseconds kWorkerPatience{500};
// How long the end of the communication waits for the views to send what stops a running calibration or test. A frame
// that blocks its thread until the confirmation keeps them from hearing of it.
constexpr std::chrono::seconds kViewsPatience{5};
constexpr std::chrono::milliseconds kViewsPollInterval{10};
// How long a release of the line that the frame has not prepared waits for the stops of the views to go out: enough for
// a connection that a failed exchange has ended to be made again, and the stop to be answered.
constexpr std::chrono::seconds kUnpreparedStopsPatience{10};

} // namespace

bool CDTMCoreImpl::Callback_SetCommunication()
{
    // Without a channel the DTM has no line, and every exchange would fail while the frame counts it as connected.
    if (!GetFdtCommunication())
        throw CBaseException(ErrorCode::InvalidCommunicationPointer, L"The frame has handed over no channel");
    if (!m_shutdownThread.Join(kWorkerPatience)) // The frame may not have waited for the confirmation.
        throw CBaseException(ErrorCode::Busy, L"The communication is still being shut down");
    FinishUnfinishedLineEnd();
    // A stored address may not fit its byte. The line that it refuses leaves nothing set up: a provider that has
    // started would count as a line, and refuse each parameter document that keeps that address.
    const std::uint8_t shortAddress = m_slaveAddress.GetSlaveAddress();
    if (m_device)
        m_device->alarms.PrepareTimer(); // the device is polled only through a channel
    m_provider.Initialize();
    ++m_lines;
    m_access.ForgetDevice();
    BeginNewLine();
    m_access.SetConnectArguments({.tag = m_tag.GetString(), .shortAddress = shortAddress});
    m_shuttingDown = false;
    return true;
}

// The confirmation goes out from the frame's thread, after the shutdown thread has ended: the frame may well release
// the DTM from inside it.
bool CDTMCoreImpl::Callback_PrepareToReleaseCommunication(bool& completesLater)
{
    completesLater = true;
    if (m_confirmationPending)
        return true;

    if (!m_frameThread)
        m_frameThread.emplace(nullptr);
    // The frame may prepare from a wait inside its own call that moves the DTM, before a view has heard of the move:
    // what that view then sends to stop its work is taken, as it is once the views hear of the end of the line, which
    // the thread below tells them only later.
    const bool hearingLastStops = m_hearingLastStops.exchange(true);
    const bool shuttingDown = std::exchange(m_shuttingDown, true);
    try {
        m_shutdownThread = sys::Thread([this] {
            Guard([this] { ShutdownThread(); });
            m_frameThread->Post([this] { ConfirmShutdown(); });
        });
    } catch (...) {
        // The line goes on as though the frame had not asked: a move would otherwise count as its end, and leave the
        // connection to the old address open, and a release would neither stop the views' work nor end the line.
        m_hearingLastStops = hearingLastStops;
        m_shuttingDown = shuttingDown;
        throw;
    }
    m_confirmationPending = true;
    return true;
}

// The frame is told that the line is let go when this returns, so the work must end even without a progress bar: a
// ticker that can't be made (the system has no event left for it) costs only its reports.
void CDTMCoreImpl::ShutdownThread()
{
    const com::Apartment apartment;
    std::optional<CProgressTicker> ticker;
    Guard([&] {
        if (ticker.emplace().Start(
                [this](const std::wstring& title, short percent, bool show) { SignalProgress(title, percent, show); }))
            ticker->RunProgress(kProgressInterval, kProgressStep, LanguageText(L"DTMCOREIMPL_SHUTDOWN_THREAD"));
    });
    Guard([this] { LetViewsStopTheirWork(); });
    m_hearingLastStops = false;
    EndDeviceWork();
    if (ticker)
        ticker->WaitFinished();
}

// A page that runs a calibration or a test refuses to close, but the frame may let go of the line all the same. The
// positioner would then go on unwatched: the pages send their stops first, which go out as writes before the line is
// closed. A failed exchange may have ended the connection that started the work: the stop makes it again.
void CDTMCoreImpl::LetViewsStopTheirWork()
{
    if (!m_access.HasBeenConnected() || !GetUIManager().HasOpenControls())
        return;
    m_hearingLastStops = true;
    m_access.NoteLastDevice();
    GetUIManager().BroadcastNotification(UpdateCode::CommunicationEnding);
    AwaitViews();
}

// The views are called on the frame's thread: when that is the thread that waits, the wait lets them hear.
void CDTMCoreImpl::AwaitViews()
{
    const auto deadline = std::chrono::steady_clock::now() + kViewsPatience;
    while (!GetUIManager().IsIdle() && std::chrono::steady_clock::now() < deadline)
        sys::MessagePumpingSleep(kViewsPollInterval);
}

// A move is the end of the line for the work that a page has started in the positioner at the address that the DTM
// leaves: the views hear of it as of the line's end, on the frame's thread, inside the frame's call. What they send to
// stop it goes ahead of what waits, to go out at that address before anything else.
void CDTMCoreImpl::HearStopsBeforeTheMove()
{
    m_hearingStopsBeforeAMove = true;
    m_access.NoteLastDevice();
    Guard([this] {
        GetUIManager().BroadcastNotification(UpdateCode::CommunicationEnding, std::wstring(kEndsByAMove));
        AwaitViews();
    });
    m_hearingStopsBeforeAMove = false;
}

void CDTMCoreImpl::ConfirmShutdown()
{
    const com::Ptr<IDtm> keepAlive = m_comObject;
    m_shutdownThread.Join();
    m_confirmationPending = false;
    SignalPreparedToReleaseCommunication();
}

void CDTMCoreImpl::EndDeviceWork()
{
    StopDeviceWork(sys::kForever);
    FinishDeviceWork();
}

// The request that the worker has begun runs to its end; of those that wait, only writes get their turn.
bool CDTMCoreImpl::StopDeviceWork(sys::Timeout patience)
{
    if (m_device)
        m_device->alarms.StopPolling();
    FlushQueue();
    if (m_device)
        GetMethodOperations().EndRunningMethod(); // while its abort methods still reach the device
    if (m_access.IsConnected())
        Guard([this] { m_queue.Start(); }); // A method on another thread may have connected without the worker.
    m_endingDeviceWork = true;
    m_queue.PushBack(CloseConnectionRequest{});
    return m_queue.Stop(patience);
}

// Once the worker has ended.
void CDTMCoreImpl::FinishDeviceWork()
{
    m_endingDeviceWork = false;
    m_lastWritesDeadline.reset();
    if (m_device)
        m_device->alarms.StopPolling(); // The last request may have been a poll, which starts the timer.
    m_provider.Terminate();
}

void CDTMCoreImpl::CloseConnection(const CloseConnectionRequest& request)
{
    struct Closing {
        std::atomic<bool>& forAMove;
        ~Closing() { forAMove = false; }
    } closing{m_closingForAMove};
    closing.forAMove = request.moved;
    // The frame may move the DTM again while the close waits for the channel: the stops of that move go out where the
    // work ran, ahead of the close that it queues.
    const unsigned keeps = m_access.AddressKeeps();
    try {
        if (m_access.IsConnected())
            m_access.Disconnect();
    } catch (const CBaseException&) {
        m_access.Abort();
    }
    const bool keptForALaterMove = !m_access.LetAddressGo(keeps);
    if (request.moved)
        EndEarlierLine();
    if (request.moved && !keptForALaterMove)
        Guard([this] { GetUIManager().BroadcastNotification(UpdateCode::LeftAddressClosed); });
    // The stops that no device answered at the old address go first to the new one, as they would have gone to the old:
    // the same bytes, though the close has forgotten what the old address brought. Where a later move keeps the address
    // for its own stops, they wait for its close, and go to the address that it names. The end of the line takes them,
    // and they fail unsent, also for a view that posted one and waits for no answer.
    if (request.moved && keptForALaterMove) {
        ++m_connectionsClosed;
        return;
    }
    std::vector<ViewRequest> stops = std::exchange(m_stopsForTheNewAddress, {});
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        if (request.moved && stop->checkedAgainstTheLine && m_device) {
            CParameters& parameters = m_device->model.GetParameters();
            const std::scoped_lock lock(parameters.GetLock());
            stop->checkedAgainstTheLine = parameters.GetDataSet(DataSet::Online).GetLastForgetting();
        }
        if (!request.moved || !m_queue.PushFront(*stop)) {
            Abandon(*stop);
            ReportUnheardFailure(*stop);
        }
    }
    ++m_connectionsClosed;
}

// A frame may let go of the line without preparing for it, as one does after a failed exchange, while a page still
// holds what it has started in the positioner. The pages hear of it as of a prepared end, and the frame's thread waits,
// pumping messages, until their stops have gone out on the channel that is still set and the connection that they made
// is closed again, or for so long at most. Then the line ends as a prepared end leaves it.
bool CDTMCoreImpl::Callback_ReleaseCommunication()
{
    if (m_shuttingDown || !m_provider.IsInitialized())
        return true;
    if (m_access.HasBeenConnected() && GetUIManager().HasOpenControls())
        Guard([this] { SendTheStopsBeforeAnUnpreparedRelease(); });
    Guard([this] { EndLineUnprepared(); });
    return true;
}

void CDTMCoreImpl::SendTheStopsBeforeAnUnpreparedRelease()
{
    struct Releasing {
        bool& unprepared;
        ~Releasing() { unprepared = false; }
    } releasing{m_releasingUnprepared};
    releasing.unprepared = true;
    m_access.NoteLastDevice();
    GetUIManager().BroadcastNotification(UpdateCode::CommunicationEnding);
    AwaitViews();
    if (m_queue.IsIdle() && !m_access.IsConnected())
        return;
    const unsigned closed = m_connectionsClosed;
    // While the views hear of a move, nothing but their stops goes out until the move has been followed.
    if (m_hearingStopsBeforeAMove)
        m_queue.PushBehind(CloseConnectionRequest{}, StopsWorkBeforeAMove);
    else
        m_queue.PushBack(CloseConnectionRequest{});
    const auto deadline = std::chrono::steady_clock::now() + kUnpreparedStopsPatience;
    while (m_connectionsClosed == closed && std::chrono::steady_clock::now() < deadline)
        sys::MessagePumpingSleep(kViewsPollInterval);
}

// The frame takes its channel back as the release returns. The worker keeps a proxy of it in its own apartment, and
// the provider its entry and the events thread of that line: both end here, as at a prepared end. A worker that is
// still busy, or a thread that is telling the frame of a change and waits for this call, ends them on a thread of its
// own; nothing goes out on the channel once the frame has taken it back, for the DTM is no longer communicating.
//
// A worker may still be busy with a stop that has outlasted the wait for it, on the connection that the stop made: the
// DTM is online then, and the frame, once the release returns, counts it as offline and sets no channel on a DTM that
// is not. Its connection is let go here, while the channel is still the DTM's, and the request that waits is aborted.
void CDTMCoreImpl::EndLineUnprepared()
{
    m_shuttingDown = true;
    const bool stopped = StopDeviceWork(kWorkerPatience);
    if (m_provider.IsAnnouncingElsewhere()) {
        // That thread waits for this call to return, and the provider's end waits for that thread.
    } else if (stopped) {
        FinishDeviceWork();
        return;
    } else {
        m_provider.Terminate();
    }
    const bool ending = Guard(false, [this] {
        m_shutdownThread = sys::Thread([this] {
            Guard([this] {
                const com::Apartment apartment; // ending the communication tells the channel and the frame
                Guard([this] { m_queue.Stop(); });
                FinishDeviceWork();
            });
        });
        return true;
    });
    m_lineEndUnfinished = !ending;
}

// Without a thread of its own, the end of the line that the frame let go of is finished by the next line before it
// begins: the worker would otherwise stay stopped, refusing that line's requests, and the next line would go on with
// the last one's events thread and connection. Until the worker has ended and nothing waits for this thread, the line
// is refused, as it is while such a thread runs.
void CDTMCoreImpl::FinishUnfinishedLineEnd()
{
    if (!m_lineEndUnfinished)
        return;
    if (!m_queue.Stop(kWorkerPatience) || m_provider.IsAnnouncingElsewhere())
        throw CBaseException(ErrorCode::Busy, L"The communication is still being shut down");
    FinishDeviceWork();
    m_lineEndUnfinished = false;
}

bool CDTMCoreImpl::Callback_PrepareToRelease(bool& completesLater)
{
    m_shuttingDown = true;
    const bool shutDown = m_shutdownThread.Join(kWorkerPatience);
    // Ending the communication waits for a thread that tells the DTM of a change, and that may be in the call to the
    // frame from which the frame has come back here.
    if (shutDown && StopDeviceWork(kWorkerPatience) && !m_provider.IsAnnouncingElsewhere()) {
        FinishRelease();
        return true;
    }

    // The object stays alive until the confirmation, which comes from the frame's thread, as the frame expects. An end
    // of the communication that still runs is awaited first, on the thread below: it stops the worker itself.
    completesLater = true;
    RunWaitingEndsOfEdits();
    if (!m_frameThread)
        m_frameThread.emplace(nullptr);
    auto shutdown = std::make_shared<sys::Thread>(std::move(m_shutdownThread));
    m_shutdownThread = sys::Thread([this, shutdown] {
        shutdown->Join();
        Guard([this] {
            const com::Apartment apartment; // ending the communication tells the channel and the frame
            Guard([this] { m_queue.Stop(); });
            FinishDeviceWork();
        });
        m_frameThread->Post([this] {
            m_shutdownThread.Join();
            FinishRelease();
            CompleteRelease();
        });
    });
    return true;
}

void CDTMCoreImpl::FinishRelease()
{
    FinishDeviceWork();
    if (m_device)
        m_device->alarms.CloseTimerWindow();
}

void CDTMCoreImpl::Terminate()
{
    m_frameThread.reset();
    CDTMBase::Terminate();
}
