#pragma once

#include "gui/views/common/Page.h"

// Fetches one of the positioner's logs for a page, whose navigation is locked meanwhile. The first upload of a control
// sets the positioner's clock before, which stamps the entries to come.
class CLogUpload {
public:
    CLogUpload(CPage& page, BulkArray log, CStatusLine& status, win::ProgressBar& progress);

    // The handler is called once, unless the page is left. The status line tells of a failure.
    void Start(ResultHandler onEnd);
    bool IsRunning() const { return m_onEnd != nullptr; }
    void Reset(); // when the page is left
    // Another positioner may answer now: an upload under way ends without its handler, and the page hears no more of
    // its requests.
    void Abandon();

private:
    void SynchronizeDeviceTime();
    void Upload();
    void End(const RequestResult& result);

    CPage& m_page;
    BulkArray m_log;
    CStatusLine& m_status;
    win::ProgressBar& m_progress;
    win::Timer& m_clockPause;
    ResultHandler m_onEnd;
};

// The five bytes with which a log stamps an entry, as its columns show them: " 2015-03-07" and " 09:05".
struct LogStamp {
    static constexpr std::size_t kSize = 5; // years since 2000, month, day, hour, minute

    explicit LogStamp(std::span<const std::uint8_t, kSize> bytes);

    std::wstring date;
    std::wstring time;
};
