/*
 * Answers questions about the size and name of value types and the name of parameter kinds from
 * constant tables. Size and type name share one lookup, whose fallback row gives a value without
 * an entry a defined answer instead of an error.
 */
#include "core/devicemodel/parameters/ValueType.h"

#include "common/NamedValue.h"

#include <algorithm>

namespace {

struct TypeRow {
    ValueType type;
    std::wstring_view name;
    // In bytes; 0 where the type alone does not fix the length, as for the text types.
    std::size_t size;
};

// Its size of 0 is shared with the types of declared length, so only the name tells an unknown
// type apart.
constexpr TypeRow kUnknownType{ValueType{}, L"EUnknownValueType", 0};

// Found by type, not by position, so the order is free; if a type had two rows, the first would
// win.
constexpr TypeRow kTypes[] = {
    {ValueType::UInt8, L"EUInt8", 1},
    {ValueType::UInt16, L"EUInt16", 2},
    {ValueType::UInt24, L"EUInt24", 3},
    {ValueType::UInt32, L"EUInt32", 4},
    {ValueType::Int16, L"EInt16", 2},
    {ValueType::Int8, L"EInt8", 1},
    {ValueType::Int32, L"EInt32", 4},
    {ValueType::Int24, L"EInt24", 3},
    {ValueType::Float, L"EFloat", 4},
    {ValueType::Double, L"EDouble", 8},
    {ValueType::Enum8, L"EEnum8", 1},
    {ValueType::Enum16, L"EEnum16", 2},
    {ValueType::Enum24, L"EEnum24", 3},
    {ValueType::Enum32, L"EEnum32", 4},
    {ValueType::BitEnum8, L"EBitEnum8", 1},
    {ValueType::BitEnum16, L"EBitEnum16", 2},
    {ValueType::BitEnum24, L"EBitEnum24", 3},
    {ValueType::BitEnum32, L"EBitEnum32", 4},
    {ValueType::PackedAscii, L"EPackedAscii", 0},
    {ValueType::Ascii, L"EAscii", 0},
    {ValueType::Date, L"EDate", 3},
    {ValueType::Time, L"ETime", 6},
    {ValueType::FFOctet, L"EFFOctet", 0},
    {ValueType::FFBitString, L"EFFBitString", 0},
    {ValueType::FFVisible, L"EFFVisible", 0},
    {ValueType::FFTimeValue, L"EFFTimeValue", 8},
    {ValueType::FFDateAndTime, L"EFFDateAndTime", 7},
    {ValueType::FFDuration, L"EFFDuration", 6},
};

const TypeRow& RowOf(ValueType type)
{
    const auto row = std::ranges::find(kTypes, type, &TypeRow::type);
    // Both results have static storage, so the reference and the name view taken from it stay
    // valid.
    return row != std::end(kTypes) ? *row : kUnknownType;
}

constexpr NamedValue<ParameterKind> kKindNames[] = {
    {ParameterKind::Primitive, L"EPrimitive"},
    {ParameterKind::ReferenceArray, L"EReferenceArray"},
    {ParameterKind::ValueStruct, L"EValueStruct"},
    {ParameterKind::Collection, L"EReferenceStruct"},
};

} // namespace

std::size_t GetValueTypeSize(ValueType type)
{
    return RowOf(type).size;
}

std::wstring_view GetValueTypeName(ValueType type)
{
    return RowOf(type).name;
}

std::wstring_view GetParameterKindName(ParameterKind kind)
{
    // A kind without an entry, such as IndexArray, gets the fallback name.
    return NameOf(kKindNames, kind, L"EUnspecifiedParameterType");
}
