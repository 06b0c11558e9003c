#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CPage;

struct AlarmInformationEntry {
    std::uint32_t id = 0; // the alarm code
    std::wstring shortDescription;
    std::wstring faultDescription;
    std::wstring consequences;
};

// The alarms that the configuration pages offer, in the order of AlarmInformation.xml. The first is a placeholder.
class CAlarmInformation {
public:
    // The one that the pages of a control share.
    static const CAlarmInformation& Of(const CPage& page);

    // An unreadable file gives no entries; an alarm without a valid id is left out.
    explicit CAlarmInformation(const std::filesystem::path& file);

    const std::vector<AlarmInformationEntry>& GetEntries() const { return m_entries; }

private:
    void Load(const std::filesystem::path& file);

    std::vector<AlarmInformationEntry> m_entries;
};
