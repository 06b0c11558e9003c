#include "gui/views/common/LogUpload.h"

#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr auto kPauseAfterSettingClock = 2s;
constexpr int kFirstYear = 2000;

std::wstring TwoDigits(std::uint8_t byte)
{
    const int number = static_cast<std::int8_t>(byte);
    return (number < 10 ? L"0" : L"") + std::to_wstring(number);
}

} // namespace

CLogUpload::CLogUpload(CPage& page, BulkArray log, CStatusLine& status, win::ProgressBar& progress)
    : m_page(page), m_log(log), m_status(status), m_progress(progress),
      m_clockPause(page.AddTimer([this] { Upload(); }))
{}

void CLogUpload::Start(ResultHandler onEnd)
{
    m_onEnd = std::move(onEnd);
    m_page.LockNavigation(true);
    m_page.Device().clockSynchronised ? Upload() : SynchronizeDeviceTime();
}

void CLogUpload::Reset()
{
    m_onEnd = nullptr;
    m_status.SetText({});
    m_progress.SetPosition(0);
}

void CLogUpload::Abandon()
{
    if (!IsRunning())
        return;
    m_clockPause.Stop();
    m_page.LeaveRequests();
    Reset();
    m_page.LockNavigation(false);
}

void CLogUpload::SynchronizeDeviceTime()
{
    m_status.SetText(L"Time synchronization in progress ...");
    // No command carries the single items: only their group reaches the positioner. While a run of another control
    // holds it, the group's request refuses before it sets anything, and no item is chosen either: the data set is
    // shared with that control, whose writes could carry the time.
    const Requests requests = SetClockRequests();
    if (!m_page.WhyPositionerIsHeld()) {
        for (const Request& request : requests) {
            if (request.kind == Request::Kind::Set && m_page.Post(request))
                m_page.Post(Request::Write(Param{request.id}));
        }
    }
    m_page.Send(requests, [this](const RequestResult& result) {
        if (!result)
            return End(result);
        m_page.Device().clockSynchronised = true;
        m_clockPause.StartOnce(kPauseAfterSettingClock);
    });
}

void CLogUpload::Upload()
{
    m_status.SetText(L"Upload in progress ...");
    m_page.Send(
        Request::ReadArray(m_log), [this](const RequestResult& result) { End(result); },
        [this](std::size_t done, std::size_t total) {
            m_progress.SetRange(0, static_cast<int>(total));
            m_progress.SetPosition(static_cast<int>(done));
        });
}

void CLogUpload::End(const RequestResult& result)
{
    const ResultHandler onEnd = m_onEnd;
    Reset();
    if (!result)
        m_status.SetError(result.message);
    m_page.LockNavigation(false);
    onEnd(result);
}

LogStamp::LogStamp(std::span<const std::uint8_t, kSize> bytes)
    : date(L" " + std::to_wstring(kFirstYear + static_cast<std::int8_t>(bytes[0])) + L"-" + TwoDigits(bytes[1]) + L"-" +
           TwoDigits(bytes[2])),
      time(L" " + TwoDigits(bytes[3]) + L":" + TwoDigits(bytes[4]))
{}
