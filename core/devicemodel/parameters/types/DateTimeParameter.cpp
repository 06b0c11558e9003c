#include "core/devicemodel/parameters/types/DateTimeParameter.h"

#include "core/infrastructure/LanguageSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cwchar>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// Each of these serves for both printing and scanning.
constexpr const wchar_t* kDateForm = L"%04d-%02d-%02d";
constexpr const wchar_t* kDateAndTimeForm = L"%04d-%02d-%02d %02d:%02d:%02d.%03d";
constexpr const wchar_t* kTimeOfDayForm = L"%02d:%02d:%02d.%03d";
constexpr const wchar_t* kDurationForm = L"%dDays-%02d:%02d:%02d.%03d";
constexpr const wchar_t* kFFDateAndTimeForm = L"%04d-%02d-%02d %02d:%02d:%02d.%03d %01d %01d";
constexpr const wchar_t* kFFDurationForm = L"%d-%d";

constexpr int kBaseYear = 1900;
constexpr sys_days kTimeEpoch = 1984y / January / 1;

template <class... Numbers>
std::wstring Print(const wchar_t* form, Numbers... numbers)
{
    std::array<wchar_t, 64> buffer{};
    std::swprintf(buffer.data(), buffer.size(), form, static_cast<int>(numbers)...);
    return buffer.data();
}

// The whole text, and nothing after it: the widths of the form stop a number, so that "2016-04-135" would otherwise
// be taken as the 13th.
template <class... Numbers>
bool Scan(std::wstring_view text, const wchar_t* form, Numbers&... numbers)
{
    const std::wstring whole(text);
    const std::wstring untilTheEnd = std::wstring(form) + L"%n";
    int consumed = -1;
    return std::swscanf(whole.c_str(), untilTheEnd.c_str(), &numbers..., &consumed) == sizeof...(numbers) &&
           consumed == static_cast<int>(whole.size());
}

// The milliseconds as they are shown, three digits after the point: the form alone takes .4 for 4 of them.
bool HasMillisecondsInFull(std::wstring_view text)
{
    constexpr std::size_t kMillisecondDigits = 3;
    const std::size_t point = text.find(L'.');
    const std::wstring_view fraction = point != text.npos ? text.substr(point + 1) : std::wstring_view();
    return std::min(fraction.find_first_not_of(L"0123456789"), fraction.size()) == kMillisecondDigits;
}

// Decimal digits after blanks and a sign, and nothing else.
std::optional<std::int64_t> WholeNumber(std::wstring_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(L' '), text.size()));
    const bool negative = text.starts_with(L'-');
    if (negative || text.starts_with(L'+'))
        text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of(L"0123456789") != text.npos)
        return std::nullopt;
    const std::string digits = (negative ? "-" : "") + std::string(text.begin(), text.end());
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc{} && end == digits.data() + digits.size() ? std::optional(number) : std::nullopt;
}

struct Field {
    int value;
    int min;
    int max;
    const wchar_t* name;
};

EntryResult CheckFields(std::initializer_list<Field> fields)
{
    for (const Field& field : fields) {
        if (field.value < field.min || field.value > field.max)
            return EntryResult::Refused(L"wrong " + std::wstring(field.name) +
                                        Print(L" number (%d-%d).", field.min, field.max));
    }
    return EntryResult::Accepted();
}

struct Moment {
    EntryResult Check(int firstYear, int lastYear) const
    {
        return CheckFields({{year, firstYear, lastYear, L"year"},
                            {month, 1, 12, L"month"},
                            {day, 1, 31, L"day of month"},
                            {hour, 0, 23, L"hour"},
                            {minute, 0, 59, L"minute"},
                            {second, 0, 59, L"second"},
                            {millisecond, 0, 999, L"millisecond"}});
    }

    sys_days Date() const { return sys_days(std::chrono::year(year) / month / day); }
    milliseconds TimeOfDay() const
    {
        return hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
    }

    int year = 1984;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The six bytes of a time and of a duration.
struct Span {
    static Span Read(const CValueWrapper& value)
    {
        const std::uint64_t bits = value.GetUnsigned();
        return {static_cast<std::uint32_t>(bits), static_cast<std::uint16_t>(bits >> 32)};
    }

    void Store(CValueWrapper& value) const { value.SetUnsigned(std::uint64_t{dayPart} << 32 | timePart); }

    std::uint32_t timePart;
    std::uint16_t dayPart;
};

template <class... Numbers>
std::array<std::uint8_t, sizeof...(Numbers)> ToBytes(Numbers... numbers)
{
    return {static_cast<std::uint8_t>(numbers)...};
}

} // namespace

CDateParameter::CDateParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CPrimitiveParameter(ValueType::Date, name, memory, id)
{}

std::wstring CDateParameter::GetDisplayValue() const
{
    const auto bytes = GetValueWrapper().GetBytes();
    return Print(kDateForm, kBaseYear + bytes[2], bytes[1], bytes[0]);
}

EntryResult CDateParameter::SetFromText(std::wstring_view text)
{
    Moment date;
    if (!Scan(text, kDateForm, date.year, date.month, date.day) || !date.Check(kBaseYear + 1, kBaseYear + 255))
        return EntryResult::Refused(LanguageText(L"DATEPARAMETER_INVALID_DATE_FORMAT"));
    GetValueWrapper().SetBytes(ToBytes(date.day, date.month, date.year - kBaseYear));
    return EntryResult::Accepted();
}

void CDateParameter::SetToDefault()
{
    SetFromText(L"2000-01-01");
}

CTimeParameter::CTimeParameter(std::wstring_view name, CVirtualMemory& memory, Param id, Kind kind)
    : CPrimitiveParameter(ValueType::Time, name, memory, id), m_timeKind(kind)
{}

std::wstring CTimeParameter::GetDisplayValue() const
{
    const Span span = Span::Read(GetValueWrapper());
    const milliseconds elapsed(span.timePart);
    const auto withTime = [](const wchar_t* form, milliseconds time, auto... leading) {
        const hh_mm_ss parts(time);
        return Print(form, leading..., parts.hours().count(), parts.minutes().count(), parts.seconds().count(),
                     parts.subseconds().count());
    };
    if (m_timeKind == Kind::TimeOfDay)
        return withTime(kTimeOfDayForm, elapsed);
    if (m_timeKind == Kind::Duration)
        return withTime(kDurationForm, elapsed, span.dayPart);
    const year_month_day date(kTimeEpoch + days(span.dayPart) + floor<days>(elapsed));
    return withTime(kDateAndTimeForm, elapsed % days(1), int(date.year()), unsigned(date.month()),
                    unsigned(date.day()));
}

EntryResult CTimeParameter::SetFromText(std::wstring_view text)
{
    Moment moment;
    int dayCount = 0;
    const auto scan = [&](const wchar_t* form, auto&... leading) {
        return Scan(text, form, leading..., moment.hour, moment.minute, moment.second, moment.millisecond);
    };
    const bool scanned = m_timeKind == Kind::TimeOfDay  ? scan(kTimeOfDayForm)
                         : m_timeKind == Kind::Duration ? scan(kDurationForm, dayCount)
                                                        : scan(kDateAndTimeForm, moment.year, moment.month, moment.day);
    if (!scanned || !HasMillisecondsInFull(text))
        return EntryResult::Refused(L"wrong time format.");
    if (EntryResult result = moment.Check(1984, 2168); !result)
        return result;
    dayCount += static_cast<int>((moment.Date() - kTimeEpoch).count());
    if (EntryResult result = CheckFields({{dayCount, 0, std::numeric_limits<std::uint16_t>::max(), L"days"}}); !result)
        return result;
    Span{static_cast<std::uint32_t>(moment.TimeOfDay().count()), static_cast<std::uint16_t>(dayCount)}.Store(
        GetValueWrapper());
    return EntryResult::Accepted();
}

void CTimeParameter::SetToDefault()
{
    Span{}.Store(GetValueWrapper());
}

CFFTimeValueParameter::CFFTimeValueParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CPrimitiveParameter(ValueType::FFTimeValue, name, memory, id)
{}

std::wstring CFFTimeValueParameter::GetDisplayValue() const
{
    std::array<std::uint8_t, sizeof(std::int64_t)> bytes{};
    std::ranges::reverse_copy(GetValueWrapper().GetBytes(), bytes.begin());
    const auto value = std::bit_cast<std::int64_t>(bytes);
    return (value < 0 ? L"" : L"+") + std::to_wstring(value);
}

EntryResult CFFTimeValueParameter::SetFromText(std::wstring_view text)
{
    if (text.find_first_not_of(L"+-0123456789") == 0)
        return EntryResult::Refused(L"The first character must be either '+', '-' or '0'-'9'.");
    if (text.find_first_not_of(L"0123456789", 1) != text.npos)
        return EntryResult::Refused(L"Except the first one, all other characters must be within '0'-'9'.");

    const std::string number(text.begin() + (text.starts_with(L'+') ? 1 : 0), text.end());
    std::int64_t value = 0; // also for a text without digits
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range)
        return EntryResult::Refused(L"Integer overflow.");
    auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof value>>(value);
    std::ranges::reverse(bytes);
    GetValueWrapper().SetBytes(bytes);
    return EntryResult::Accepted();
}

CFFDateAndTimeParameter::CFFDateAndTimeParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CPrimitiveParameter(ValueType::FFDateAndTime, name, memory, id)
{}

// The bytes: milliseconds of the minute (2); minute; summer time (bit 7) and hour; day of the week (bits 5 to 7) and
// day; month; year of the century, from 1951 to 2050.
std::wstring CFFDateAndTimeParameter::GetDisplayValue() const
{
    const auto bytes = GetValueWrapper().GetBytes();
    const int ofMinute = bytes[0] | bytes[1] << 8;
    const int ofCentury = bytes[6] & 0x7F;
    return Print(kFFDateAndTimeForm, ofCentury + (ofCentury <= 50 ? 2000 : 1900), bytes[5] & 0x3F, bytes[4] & 0x1F,
                 bytes[3] & 0x1F, bytes[2] & 0x3F, ofMinute / 1000, ofMinute % 1000, bytes[4] >> 5, bytes[3] >> 7);
}

EntryResult CFFDateAndTimeParameter::SetFromText(std::wstring_view text)
{
    Moment moment;
    int dayOfWeek = 0;
    int summerTime = 0;
    if (!Scan(text, kFFDateAndTimeForm, moment.year, moment.month, moment.day, moment.hour, moment.minute,
              moment.second, moment.millisecond, dayOfWeek, summerTime) ||
        !HasMillisecondsInFull(text))
        return EntryResult::Refused(L"wrong date and time format.");
    if (EntryResult result = moment.Check(1951, 2050); !result)
        return result;
    if (EntryResult result = CheckFields({{dayOfWeek, 1, 7, L"day of week"}}); !result)
        return result;
    if (summerTime != 0 && summerTime != 1)
        return EntryResult::Refused(L"wrong SU number (0-1). 0: standard time, 1: summer time");

    const int ofMinute = moment.second * 1000 + moment.millisecond;
    GetValueWrapper().SetBytes(ToBytes(ofMinute, ofMinute >> 8, moment.minute, summerTime << 7 | moment.hour,
                                       dayOfWeek << 5 | moment.day, moment.month, moment.year % 100));
    return EntryResult::Accepted();
}

CFFDurationParameter::CFFDurationParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
    : CPrimitiveParameter(ValueType::FFDuration, name, memory, id)
{}

std::wstring CFFDurationParameter::GetDisplayValue() const
{
    const Span span = Span::Read(GetValueWrapper());
    return Print(kFFDurationForm, span.timePart, span.dayPart);
}

// The milliseconds may be typed as they are shown, with a sign, or as the unsigned count. A number that its bytes
// can't hold is refused: its low bits alone would be another duration.
EntryResult CFFDurationParameter::SetFromText(std::wstring_view text)
{
    const std::size_t dash = text.find(L'-', text.find_first_not_of(L' ') + 1);
    const std::optional<std::int64_t> timePart = WholeNumber(text.substr(0, dash));
    const std::optional<std::int64_t> dayPart = dash != text.npos ? WholeNumber(text.substr(dash + 1)) : std::nullopt;
    if (!timePart || !dayPart || *timePart < std::numeric_limits<std::int32_t>::min() ||
        *timePart > std::numeric_limits<std::uint32_t>::max() || *dayPart < 0 ||
        *dayPart > std::numeric_limits<std::uint16_t>::max())
        return EntryResult::Refused(L"wrong time difference format.");
    Span{static_cast<std::uint32_t>(*timePart), static_cast<std::uint16_t>(*dayPart)}.Store(GetValueWrapper());
    return EntryResult::Accepted();
}
