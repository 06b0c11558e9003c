#pragma once

#include "core/devicemodel/parameters/PrimitiveParameter.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// Raw values from min to max, both included.
struct CNumericRange {
    bool Contains(double raw) const { return min <= raw && raw <= max; }
    bool operator==(const CNumericRange&) const = default;

    double min;
    double max;
};

constexpr CNumericRange kUnlimitedRange{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};

// How a number is shown, scaled and limited. The engineering value, which the user sees, is raw value × factor.
struct CNumericOptions {
    std::wstring_view displayFormat;
    // A value must lie in one of them; without any, every value is accepted.
    std::vector<CNumericRange> ranges;
    double factor = 1.0;
    // An engineering value.
    double defaultValue = 0.0;
};

// An integer or a floating-point number. Until an option is set it shows its stored value, unformatted.
class CNumericParameter : public CPrimitiveParameter {
public:
    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    // Enters the default as the user would, so a default that the ranges refuse changes nothing.
    void SetToDefault() override;

    // The raw value. SetDouble tests no range of the options.
    virtual double GetDouble() const = 0;
    virtual void SetDouble(double raw) = 0;
    double GetEngineeringValue() const;
    // False, and nothing is stored, when the ranges refuse the value.
    bool SetEngineeringValue(double engineering);

    void AddRange(double min, double max) { GetNumericOptions().ranges.push_back({min, max}); }
    // Replaces all ranges.
    void SetRange(double min, double max) { GetNumericOptions().ranges = {{min, max}}; }
    void SetDisplayFormat(std::wstring_view format) { GetNumericOptions().displayFormat = format; }
    void SetDefaultValue(double engineering) { GetNumericOptions().defaultValue = engineering; }
    void SetScalingFactor(double factor);

    std::span<const CNumericRange> GetRanges() const;
    bool IsInRange(double raw) const;
    // Whether the type can hold the raw value at all, whatever the ranges say.
    bool IsWithinTypeLimits(double raw) const { return GetTypeLimits().Contains(raw); }
    // Whether the stored value is a number that its ranges and its validator accept.
    virtual bool ValidateCurrentValue() const;

    // The engineering limits of the first range or, without one, the limits of the type.
    std::wstring GetMinText() const;
    std::wstring GetMaxText() const;

protected:
    CNumericParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id);

    bool HasOptions() const { return m_options.has_value(); }

private:
    virtual CNumericRange GetTypeLimits() const = 0;
    // Whether the type can hold a value that no range has refused.
    virtual bool CanStore(double raw) const = 0;
    // What SetDouble is given for a raw value that a scaled entry has made and the ranges have taken.
    virtual double ToScaledStore(double raw) const { return raw; }
    // For a parameter that has options but no display format.
    virtual std::wstring_view GetDefaultFormat() const = 0;
    // Shown without options, or with a format that has no place for a number.
    virtual std::wstring GetStoredText() const;

    // The raw value of an engineering value that the ranges accept.
    std::optional<double> AcceptedRaw(double engineering) const;
    void Store(double raw);

    CNumericOptions& GetNumericOptions();
    double GetScalingFactor() const;
    std::wstring GetLimitText(double CNumericRange::*limit) const;
    double ToRaw(double engineering) const;
    std::wstring GetOutOfRangeText(double raw) const;

    std::optional<CNumericOptions> m_options;
};

// Fractions are cut off, except that a scaled entry takes the nearest count. An entry that the type cannot hold is
// refused; SetDouble keeps the low bits of such a value, and only the 24-bit types throw instead.
class CIntegerParameter : public CNumericParameter {
public:
    double GetDouble() const override;
    void SetDouble(double raw) override;

protected:
    using CNumericParameter::CNumericParameter;

private:
    CNumericRange GetTypeLimits() const override;
    bool CanStore(double raw) const override;
    double ToScaledStore(double raw) const override;
    std::wstring_view GetDefaultFormat() const override { return L"%d"; }
};

template <class Real, ValueType kType>
class RealParameter final : public CNumericParameter {
public:
    RealParameter(std::wstring_view name, CVirtualMemory& memory, Param id) : CNumericParameter(kType, name, memory, id)
    {}

    std::wstring GetDisplayValue() const override;
    // A float as the decimal that it stands for
    double GetDouble() const override;
    void SetDouble(double raw) override;
    bool ValidateCurrentValue() const override;

private:
    Real GetStored() const;
    // The stored value itself, with all its digits
    std::wstring GetStoredText() const override;
    CNumericRange GetTypeLimits() const override;
    // What rounds to an infinity is refused: the device would be sent no number at all.
    bool CanStore(double raw) const override { return std::isfinite(static_cast<Real>(raw)); }
    std::wstring_view GetDefaultFormat() const override { return L"%01.2f"; }
};

using CUInt8Parameter = TypedParameter<CIntegerParameter, ValueType::UInt8>;
using CUInt16Parameter = TypedParameter<CIntegerParameter, ValueType::UInt16>;
using CUInt24Parameter = TypedParameter<CIntegerParameter, ValueType::UInt24>;
using CUInt32Parameter = TypedParameter<CIntegerParameter, ValueType::UInt32>;
using CInt8Parameter = TypedParameter<CIntegerParameter, ValueType::Int8>;
using CInt16Parameter = TypedParameter<CIntegerParameter, ValueType::Int16>;
using CInt24Parameter = TypedParameter<CIntegerParameter, ValueType::Int24>;
using CInt32Parameter = TypedParameter<CIntegerParameter, ValueType::Int32>;
using CFloatParameter = RealParameter<float, ValueType::Float>;
using CDoubleParameter = RealParameter<double, ValueType::Double>;

extern template class RealParameter<float, ValueType::Float>;
extern template class RealParameter<double, ValueType::Double>;

// An unsigned integer that selects an element of an array.
template <ValueType kType>
class IndexParameter final : public CIntegerParameter {
public:
    IndexParameter(std::wstring_view name, CVirtualMemory& memory, Param id)
        : CIntegerParameter(kType, name, memory, id)
    {}

    std::uint32_t GetIndex() const { return static_cast<std::uint32_t>(GetDouble()); }
    void SetIndex(std::uint32_t index) { SetDouble(index); }
};

using CIndex8Parameter = IndexParameter<ValueType::UInt8>;
using CIndex16Parameter = IndexParameter<ValueType::UInt16>;
using CIndex24Parameter = IndexParameter<ValueType::UInt24>;
using CIndex32Parameter = IndexParameter<ValueType::UInt32>;
