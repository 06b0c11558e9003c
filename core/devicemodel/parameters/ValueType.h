#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ParameterKind : std::int32_t {
    Primitive = 1,
    ReferenceArray = 2,
    ValueStruct = 3,
    Collection = 4,
    IndexArray = 5,
};

enum class ValueType : std::int32_t {
    UInt8 = 10,
    UInt16 = 11,
    UInt24 = 12,
    UInt32 = 13,
    Int16 = 14,
    Int8 = 15,
    Int32 = 16,
    Int24 = 17,
    Float = 20,
    Double = 21,
    Enum8 = 30,
    Enum16 = 31,
    Enum24 = 32,
    Enum32 = 33,
    BitEnum8 = 40,
    BitEnum16 = 41,
    BitEnum24 = 42,
    BitEnum32 = 43,
    PackedAscii = 50,
    Ascii = 51,
    Date = 60,
    Time = 61,
    FFOctet = 70,
    FFBitString = 71,
    FFVisible = 72,
    FFTimeValue = 73,
    FFDateAndTime = 74,
    FFDuration = 75,
    FFValueArray = 76,
};

constexpr bool IsSignedInteger(ValueType type)
{
    return type >= ValueType::Int16 && type <= ValueType::Int24;
}

constexpr bool IsInteger(ValueType type)
{
    return type >= ValueType::UInt8 && type <= ValueType::Int24;
}

constexpr bool IsFloatingPoint(ValueType type)
{
    return type == ValueType::Float || type == ValueType::Double;
}

// Numbers, unlike all other values, travel most significant byte first on the HART wire.
constexpr bool IsNumber(ValueType type)
{
    return IsInteger(type) || IsFloatingPoint(type);
}

constexpr bool IsEnum(ValueType type)
{
    return type >= ValueType::Enum8 && type <= ValueType::Enum32;
}

constexpr bool IsBitEnum(ValueType type)
{
    return type >= ValueType::BitEnum8 && type <= ValueType::BitEnum32;
}

// The bytes that a value takes; 0 for the types whose parameters declare a length.
std::size_t GetValueTypeSize(ValueType type);

// The names by which descriptions tell the user interface what a parameter is.
std::wstring_view GetValueTypeName(ValueType type);
std::wstring_view GetParameterKindName(ParameterKind kind);
