#include "gui/views/common/DevicePage.h"

void CDevicePage::Activate()
{
    m_header.Activate();
    CPage::Activate();
}

void CDevicePage::Deactivate()
{
    CPage::Deactivate();
    m_header.Deactivate();
}

void CDevicePage::OnNotification(UpdateCode code, std::wstring_view text)
{
    if (code == UpdateCode::AlarmDescription) {
        // An unreadable description must not pass for "no alarms".
        if (CAlarmsDescription alarms; alarms.Parse(text) && TakesAlarms(alarms)) {
            m_header.OnAlarms(alarms);
            OnAlarms(alarms);
        }
    } else if (code == UpdateCode::AlarmServiceBusy || code == UpdateCode::AlarmServiceError) {
        m_header.OnAlarmServiceBusy();
    }
    CPage::OnNotification(code, text);
    // The header shows the state that a request has left, whether it succeeded or not.
    if (code == UpdateCode::RequestDone || code == UpdateCode::RequestFailed || code == UpdateCode::RequestNotSent)
        m_header.Refresh();
}
