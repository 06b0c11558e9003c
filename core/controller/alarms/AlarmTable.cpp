#include "core/controller/alarms/AlarmTable.h"

#include <algorithm>
#include <utility>
#include <vector>

bool CAlarmTable::Take(const CAlarmProtocolFrame& answer, bool beginsCycle)
{
    using EndFlag = CAlarmProtocolFrame::EndFlag;

    // A long cycle whose end flag is neither of the two can't be read: its count is no more to be trusted than its
    // alarms, and the device's count stays as the last answer that was taken gave it.
    const bool longCycle = answer.alarmsInDevice > CAlarmProtocolFrame::kMaxAlarms;
    if (longCycle && answer.endFlag != EndFlag::More && answer.endFlag != EndFlag::Last)
        return false;

    m_alarmsInDevice = answer.alarmsInDevice;
    if (beginsCycle)
        m_expectingFirstFrame = true;
    bool begins = false;
    if (!longCycle) {
        // A cycle of this size is whole in one answer, also after a long one whose end this DTM did not take.
        m_nextOrder = m_alarmsInDevice;
        m_expectingFirstFrame = true;
        begins = true;
    } else if (answer.endFlag == EndFlag::More) {
        if (std::exchange(m_expectingFirstFrame, false)) {
            m_nextOrder = m_alarmsInDevice;
            begins = true;
        }
    } else {
        m_expectingFirstFrame = true;
    }

    if (begins) {
        ++m_cycle;
        m_cycleBegun = true;
    }
    for (const CAlarmFrame& alarm : answer.alarms)
        m_records[alarm.code] = {alarm, m_nextOrder--, m_cycle};
    // Every place of the cycle must have come here: another master may have been given some of its frames.
    if (answer.endFlag == EndFlag::Last && std::exchange(m_cycleBegun, false) && m_nextOrder == 0)
        ForgetUnreported();
    return true;
}

// A whole cycle brings every alarm that the device holds. One that it didn't bring has ended without this DTM seeing
// its end: another master has confirmed it, or the device was restarted or replaced. Its order may be anything: a cycle
// that this DTM took for the rest of the one before counts on below zero.
void CAlarmTable::ForgetUnreported()
{
    for (AlarmRecord& record : m_records) {
        if (record.IsListed() && record.cycle != m_cycle)
            record = {.alarm = {.code = record.alarm.code, .status = kAlarmGone}};
    }
}

// One alarm for each place of the cycle. Records of earlier cycles can claim the same place: the highest code gets it.
std::wstring CAlarmTable::BuildPollDescription() const
{
    std::vector<CAlarmFrame> alarms;
    for (int place = m_alarmsInDevice; place > 0; --place) {
        const auto claimsPlace = [&](const AlarmRecord& record) {
            return record.IsListed() && std::min<int>(record.order, m_alarmsInDevice) == place;
        };
        if (const auto record = std::find_if(m_records.rbegin(), m_records.rend(), claimsPlace);
            record != m_records.rend())
            alarms.push_back(record->alarm);
    }
    return Describe(alarms);
}

std::wstring CAlarmTable::BuildAlarmDescription() const
{
    std::vector<CAlarmFrame> alarms;
    for (const AlarmRecord& record : m_records) {
        if (record.IsListed())
            alarms.push_back(record.alarm);
    }
    return Describe(alarms);
}

std::wstring CAlarmTable::Describe(std::span<const CAlarmFrame> alarms) const
{
    std::wstring document = L"<AlarmDescription alarmsInDevice=\"" + std::to_wstring(m_alarmsInDevice) + L"\">";
    for (const auto& [code, status, data] : alarms) {
        document += L"<Alarm code=\"" + std::to_wstring(code) + L"\" status=\"" + std::to_wstring(status) +
                    L"\" data=\"" + std::to_wstring(data) + L"\"/>";
    }
    return document + L"</AlarmDescription>";
}
