/*
 * Names the categories and priorities of alarms and reads the alarm description into entries.
 */
#include "gui/base/AlarmsDescription.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "platform/xml/Xml.h"

#include <array>

std::wstring_view GetCategoryName(AlarmCategory category)
{
    constexpr std::array kNames{L"Out of Specification", L"Maintenance Required", L"Check Function", L"Failure"};
    // An entry casts a byte of its data to the enumeration, so values up to 255 can arrive. Data
    // 0x0203 gives category 3, "Failure", and priority 2, "High"; 0x0004 has a category without a
    // name.
    return ToNumber(category) < kNames.size() ? kNames[ToNumber(category)] : L"";
}

std::wstring_view GetPriorityName(AlarmPriority priority)
{
    constexpr std::array kNames{L"Low", L"Medium", L"High", L"Urgent"};
    return ToNumber(priority) < kNames.size() ? kNames[ToNumber(priority)] : L"";
}

bool CAlarmsDescription::Parse(std::wstring_view document)
{
    try {
        const xml::Node root = xml::Document::Parse(document).Select(L"/AlarmDescription");
        alarmsInDevice = CConversions::to_uint(root.AttributeOr(L"alarmsInDevice"));
        for (const xml::Node& alarm : root.SelectAll(L"Alarm")) {
            // Entries are added to those already in the list, and those read before an exception
            // stay, so after a false result the list may be incomplete.
            entries.push_back({.code = CConversions::to_uchar(alarm.AttributeOr(L"code")),
                               .status = CConversions::to_uchar(alarm.AttributeOr(L"status")),
                               .data = CConversions::to_ushort(alarm.AttributeOr(L"data"))});
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
