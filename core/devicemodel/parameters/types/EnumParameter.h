#pragma once

#include "core/devicemodel/parameters/PrimitiveParameter.h"

#include <optional>
#include <vector>

// One entry of an enumeration, or one mask of a bit enumeration. Label and help are language keys.
struct CPossibleEnumValue {
    enum class Severity {
        Ok,
        Warning,
        Error,
    };

    std::uint32_t value;
    std::wstring_view label;
    std::wstring_view help = {};
    Severity severity = Severity::Ok;
};

// An unsigned code with a list of named values. As text it is always the code in decimal, never a label.
class CCodedParameter : public CPrimitiveParameter {
public:
    static constexpr std::wstring_view kUnknownValue = L"UNKNOWN VALUE";

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;

    std::uint32_t GetCode() const { return static_cast<std::uint32_t>(GetValueWrapper().GetUnsigned()); }

    // The rows are not copied.
    void SetPossibleValues(std::span<const CPossibleEnumValue> entries) { m_entries = entries; }
    std::span<const CPossibleEnumValue> GetPossibleValues() const { return m_entries; }

    // The label key, or the help key, of the first entry with that value, or kUnknownValue.
    std::wstring_view GetValueText(std::uint32_t value) const;
    std::wstring_view GetCurrentValueText() const { return GetValueText(GetCode()); }
    std::wstring_view GetValueHelp(std::uint32_t value) const;
    std::wstring_view GetCurrentValueHelp() const { return GetValueHelp(GetCode()); }

protected:
    CCodedParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id);

    const CPossibleEnumValue* Find(std::uint32_t value) const;

private:
    virtual bool Admits(std::uint32_t code) const = 0;

    std::span<const CPossibleEnumValue> m_entries;
};

// One of the listed values.
class CEnumParameter : public CCodedParameter {
public:
    // The default value or, without one, the first entry.
    void SetToDefault() override;
    void SetDefaultValue(std::uint32_t code) { m_default = code; }

    // The position of the current entry; 0 also when the code has none.
    std::size_t GetCurrentValueIndex() const;

protected:
    using CCodedParameter::CCodedParameter;

private:
    bool Admits(std::uint32_t code) const override { return Find(code) != nullptr; }

    std::optional<std::uint32_t> m_default;
};

// Any combination of bits, whether an entry describes them or not.
class CBitEnumParameter : public CCodedParameter {
public:
    // The first mask for the 8-bit type, 0 for the wider ones.
    void SetToDefault() override;

    // A mask without an entry counts as an error, and its severity cannot be set.
    CPossibleEnumValue::Severity GetSeverity(std::uint32_t mask) const;
    bool SetSeverity(std::uint32_t mask, CPossibleEnumValue::Severity severity);

protected:
    using CCodedParameter::CCodedParameter;

private:
    bool Admits(std::uint32_t) const override { return true; }

    std::vector<CPossibleEnumValue> m_ownEntries; // once a severity is set: the given rows are shared by all DTMs
};

using CEnum8Parameter = TypedParameter<CEnumParameter, ValueType::Enum8>;
using CEnum16Parameter = TypedParameter<CEnumParameter, ValueType::Enum16>;
using CEnum24Parameter = TypedParameter<CEnumParameter, ValueType::Enum24>;
using CEnum32Parameter = TypedParameter<CEnumParameter, ValueType::Enum32>;
using CBitEnum8Parameter = TypedParameter<CBitEnumParameter, ValueType::BitEnum8>;
using CBitEnum16Parameter = TypedParameter<CBitEnumParameter, ValueType::BitEnum16>;
using CBitEnum24Parameter = TypedParameter<CBitEnumParameter, ValueType::BitEnum24>;
using CBitEnum32Parameter = TypedParameter<CBitEnumParameter, ValueType::BitEnum32>;
