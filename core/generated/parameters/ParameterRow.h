#pragma once

#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/devicemodel/parameters/types/NumericParameter.h"

#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace tables {

constexpr double kFloatMax = std::numeric_limits<float>::max();

// A number, described step by step: Number(Int16).Range(-200, 1200).Default(500).Unit(L"%").
class Number {
    template <class Field, class Value>
    constexpr Number With(Field Number::*field, Value value) const
    {
        Number number = *this;
        number.*field = Field(value);
        return number;
    }

public:
    constexpr explicit Number(ValueType valueType) : type(valueType) {}

    constexpr Number Range(double min, double max) const { return With(&Number::range, CNumericRange{min, max}); }
    // A default outside the range leaves the value at 0.
    constexpr Number Default(double value) const { return With(&Number::initial, value); }
    constexpr Number Format(std::wstring_view text) const { return With(&Number::format, text); }
    constexpr Number Unit(std::wstring_view key) const { return With(&Number::unit, key); }
    // The enumeration must come earlier in the table.
    constexpr Number UnitOf(Param enumeration) const { return With(&Number::unitParameter, enumeration); }

    ValueType type;
    std::optional<CNumericRange> range;
    std::optional<double> initial;
    std::wstring_view format;
    std::wstring_view unit;
    std::optional<Param> unitParameter;
};

constexpr Number kAnyFloat = Number(ValueType::Float).Range(-kFloatMax, kFloatMax);
constexpr Number kOneDecimal = Number(ValueType::Float).Format(L"%.1f");

// One byte that starts at the first entry, if there is one.
struct Enum {
    std::span<const CPossibleEnumValue> entries = {};
};

// Starts with no bit set.
struct Bits {
    std::span<const CPossibleEnumValue> masks;
    ValueType type = ValueType::BitEnum8;
};

struct Text {
    ValueType type;
    std::size_t length;
};

struct CalendarDate {};

// Label, help, unit and the texts of entries are language keys.
struct ParameterRow {
    Param id;
    std::wstring_view name;
    std::variant<Number, Enum, Bits, Text, CalendarDate> kind;
    ParameterAccess access;
    std::wstring_view label = {};
    std::wstring_view help = {};
};

// The order of the rows is the order of the bytes in a stored project: never move, resize or insert a row.
void CreateParameters(std::span<const ParameterRow> rows, CVirtualMemory& dataSet);

} // namespace tables
