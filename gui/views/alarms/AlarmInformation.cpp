/*
 * Loads the alarm entries from an XML file in file order, and gives pages the instance in their
 * shared context, found with the path that the page's items name.
 */
#include "gui/views/alarms/AlarmInformation.h"

#include "common/Conversions.h"
#include "gui/views/common/Page.h"
#include "platform/com/Error.h"
#include "platform/xml/Xml.h"

const CAlarmInformation& CAlarmInformation::Of(const CPage& page)
{
    return page.Context().shared.Get<CAlarmInformation>(page.GetItem(L"AlarmInformationPath"));
}

CAlarmInformation::CAlarmInformation(const std::filesystem::path& file)
{
    com::Guard([&] { Load(file); });
}

void CAlarmInformation::Load(const std::filesystem::path& file)
{
    for (const xml::Node& alarm : xml::Document::ParseFile(file).Select(L"//AlarmInformation").SelectAll(L"Alarm")) {
        // This guard confines a failure to its own alarm, so the loop goes on with the next one.
        // The guard in the constructor covers the file as a whole.
        com::Guard([&] {
            const std::uint32_t id = CConversions::to_uint(alarm.AttributeOr(L"id"));
            m_entries.push_back({id, alarm.AttributeOr(L"shortDescription"), alarm.AttributeOr(L"faultDescription"),
                                 alarm.AttributeOr(L"consequences")});
        });
    }
}
