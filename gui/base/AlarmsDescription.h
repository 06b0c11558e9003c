#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

enum class AlarmCategory : std::uint8_t { OutOfSpecification, MaintenanceRequired, CheckFunction, Failure };
enum class AlarmPriority : std::uint8_t { Low, Medium, High, Urgent };

// Empty for a value without a name, which the positioner may report.
std::wstring_view GetCategoryName(AlarmCategory category);
std::wstring_view GetPriorityName(AlarmPriority priority);

// One active alarm.
struct AlarmDescriptionEntry {
    std::uint8_t code = 0;
    std::uint8_t status = 0;
    std::uint16_t data = 0;

    AlarmCategory Category() const { return static_cast<AlarmCategory>(data & 0xFF); }
    AlarmPriority Priority() const { return static_cast<AlarmPriority>(data >> 8); }

    bool operator==(const AlarmDescriptionEntry&) const = default;
};

// The active alarms, as the core reports them to the views.
struct CAlarmsDescription {
    std::vector<AlarmDescriptionEntry> entries;
    std::uint32_t alarmsInDevice = 0; // the positioner's own count, which may differ from the number of entries

    // Reads an AlarmDescription document up to its first defect, and tells whether there was none: an unreadable
    // description must not pass for "no alarms". Never throws.
    bool Parse(std::wstring_view document);
};
