/*
 * Turns the raw alarm log into rows of text. DecodeAlarmHistory cuts the log into fixed records,
 * walks them from the last to the first, and passes those with a usable code to DecodeRecord,
 * which builds the five cells of a row.
 */
#include "gui/views/alarms/AlarmHistory.h"

#include "gui/base/AlarmsDescription.h"
#include "gui/views/common/AlarmNames.h"
#include "gui/views/common/LogUpload.h"

#include <algorithm>

namespace {

constexpr std::size_t kRecordCount = 20;
constexpr std::size_t kRecordSize = 11;
enum Offset : std::size_t { kCode, kState, kClass, kStamp };

constexpr std::uint8_t kRaised = 0;
constexpr std::uint8_t kCleared = 1;

std::vector<std::wstring> DecodeRecord(ByteSpan record)
{
    std::wstring_view category;
    std::wstring_view priority;
    // One byte holds both levels: 0x21 gives category 1 from the low half and priority 2 from the
    // high half. A state that is neither raised nor cleared leaves both cells empty.
    if (record[kState] == kRaised) {
        category = GetCategoryName(static_cast<AlarmCategory>(record[kClass] & 0x0F));
        priority = GetPriorityName(static_cast<AlarmPriority>(record[kClass] >> 4));
        if (category.empty())
            category = GetCategoryName(AlarmCategory::OutOfSpecification);
        if (priority.empty())
            priority = L"        ";
    } else if (record[kState] == kCleared) {
        category = L"      OFF         ";
    }
    const LogStamp stamp(record.subspan<kStamp, LogStamp::kSize>());
    return {stamp.date, stamp.time, std::wstring(category), std::wstring(GetAlarmName(record[kCode])),
            std::wstring(priority)};
}

} // namespace

std::vector<std::vector<std::wstring>> DecodeAlarmHistory(ByteSpan log)
{
    std::vector<std::vector<std::wstring>> rows;
    // The division drops an incomplete record at the end: 25 bytes give two records, visited as 1
    // and then 0. An empty log gives no rows.
    for (std::size_t index = std::min(log.size() / kRecordSize, kRecordCount); index-- > 0;) {
        const ByteSpan record = log.subspan(index * kRecordSize, kRecordSize);
        // Read as signed, the codes 0 and 0x80 to 0xFF are not positive, so such records are
        // skipped.
        if (static_cast<std::int8_t>(record[kCode]) > 0)
            rows.push_back(DecodeRecord(record));
    }
    return rows;
}
