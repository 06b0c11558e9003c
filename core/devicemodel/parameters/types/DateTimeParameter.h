#pragma once

#include "core/devicemodel/parameters/PrimitiveParameter.h"

// The HART date: day, month and year minus 1900. As text it is 2016-04-13.
class CDateParameter final : public CPrimitiveParameter {
public:
    CDateParameter(std::wstring_view name, CVirtualMemory& memory, Param id);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    void SetToDefault() override;
};

// Milliseconds (4 bytes) and days (2 bytes); a point in time counts from 1 January 1984, by the wall clock.
class CTimeParameter final : public CPrimitiveParameter {
public:
    enum class Kind {
        DateAndTime, // 2016-04-13 10:20:30.400
        TimeOfDay,   // 10:20:30.400
        Duration,    // 3Days-10:20:30.400
    };

    CTimeParameter(std::wstring_view name, CVirtualMemory& memory, Param id, Kind kind);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    void SetToDefault() override;

private:
    const Kind m_timeKind;
};

// A signed 64-bit count, stored most significant byte first and always shown with its sign.
class CFFTimeValueParameter final : public CPrimitiveParameter {
public:
    CFFTimeValueParameter(std::wstring_view name, CVirtualMemory& memory, Param id);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
};

// Date, time, day of the week and summer-time flag in 7 bytes. As text it is 2016-04-13 10:20:30.400 3 1.
class CFFDateAndTimeParameter final : public CPrimitiveParameter {
public:
    CFFDateAndTimeParameter(std::wstring_view name, CVirtualMemory& memory, Param id);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
};

// Milliseconds (4 bytes) and days (2 bytes). As text it is 1500-3.
class CFFDurationParameter final : public CPrimitiveParameter {
public:
    CFFDurationParameter(std::wstring_view name, CVirtualMemory& memory, Param id);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
};
