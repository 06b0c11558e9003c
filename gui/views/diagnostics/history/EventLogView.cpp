#include "gui/views/diagnostics/history/EventLogView.h"

#include "gui/views/diagnostics/history/EventLog.h"
#include "gui/views/diagnostics/history/HistoryLayout.h"

using namespace history;
using namespace layout;

namespace {

enum : int { kTableId = 782, kRefreshId = 876, kStatusId = 886, kProgressId = 888 };

constexpr instruments::Grid::Column kColumns[] = {{L" Date", 110}, {L" Time", 70}, {L" Event", 220}, {L" Information"}};

} // namespace

CEventLogView::CEventLogView(const ViewContext& context)
    : CDevicePage(context, HeaderOf(L"EVENT LOG")),
      m_table(Add<instruments::Grid>(kTableId, AddGroup(L"Event Log", kDisplayArea), kColumns)),
      m_refresh(AddButton(kRefreshId, L"Refresh Log", ButtonAt(AddGroup(L"Actions", kActionsBox), 0, 1),
                          L"{BUTTON_REFRESH_EVENT_LOG_HELP}", [this] { RefreshLog(); })),
      m_upload(*this, BulkArray::EventLog, Add<CStatusLine>(kStatusId, StatusPlace(1)),
               Add<win::ProgressBar>(kProgressId, kProgress))
{}

void CEventLogView::OnActivate()
{
    m_upload.Reset();
    EnableButtons();
}

// A new line or another address may lead to another positioner: the events shown, and those of an upload under way,
// are the last one's.
void CEventLogView::OnDeviceMayHaveChanged()
{
    m_upload.Abandon();
    m_table.Clear();
    EnableButtons();
}

void CEventLogView::EnableButtons()
{
    const bool idle = !m_upload.IsRunning();
    Header().BackButton().Enable(idle);
    Header().DashboardButton().Enable(idle);
    m_refresh.Enable(idle && CanEdit());
}

void CEventLogView::RefreshLog()
{
    m_table.Clear();
    m_upload.Start([this](const RequestResult& result) {
        EnableButtons();
        if (result)
            FillEventTable(result.data);
    });
    EnableButtons();
}

void CEventLogView::FillEventTable(ByteSpan log)
{
    const instruments::Grid::Filling filling(m_table);
    for (const EventLogRow& row : DecodeEventLog(log))
        m_table.AddRow({row.stamp.date, row.stamp.time, row.event, row.information});
}
