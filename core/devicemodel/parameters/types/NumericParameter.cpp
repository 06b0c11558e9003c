#include "core/devicemodel/parameters/types/NumericParameter.h"

#include "common/Conversions.h"
#include "core/devicemodel/parameters/types/NumberFormat.h"
#include "core/infrastructure/LanguageSupport.h"
#include "platform/system/Decimals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A float stands for the shortest decimal that it is nearest to: 233.15 entered is stored as 233.149994, which one
// decimal would show as 233.1, below the 233.15 that the range allowed.
double AsDecimal(float value)
{
    if (!std::isfinite(value))
        return value;
    std::array<char, std::numeric_limits<float>::max_digits10 + 8> text{};
    const char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    double decimal = value;
    std::from_chars(text.data(), end, decimal);
    // The largest float's decimal, 3.4028235e38, lies beyond the float: the limit of the type would refuse it.
    return std::abs(decimal) <= std::numeric_limits<float>::max() ? decimal : value;
}

double AsDecimal(double value)
{
    return value;
}

std::optional<double> ParseNumber(std::wstring_view text)
{
    const std::optional<double> number = CConversions::try_double(text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

} // namespace

CNumericParameter::CNumericParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id)
    : CPrimitiveParameter(type, name, memory, id)
{}

std::wstring CNumericParameter::GetDisplayValue() const
{
    if (m_options) {
        const std::wstring_view format =
            m_options->displayFormat.empty() ? GetDefaultFormat() : m_options->displayFormat;
        if (format.find_first_of(L"fd", 1) != format.npos)
            return FormatNumbers(format, {GetEngineeringValue()});
    }
    return GetStoredText();
}

std::wstring CNumericParameter::GetStoredText() const
{
    return CConversions::to_string(GetDouble());
}

EntryResult CNumericParameter::SetFromText(std::wstring_view text)
{
    const std::optional<double> engineering = ParseNumber(text);
    if (!engineering)
        return EntryResult::Refused(LanguageText(L"EDMERROR_INVALID_NUMBER_FORMAT"));
    const std::optional<double> raw = AcceptedRaw(*engineering);
    if (!raw)
        return EntryResult::Refused(GetOutOfRangeText(ToRaw(*engineering)));
    if (std::wstring refusal = UpdatersRefusalOf(*raw); !refusal.empty())
        return EntryResult::Refused(std::move(refusal));
    Store(*raw);
    return EntryResult::Accepted();
}

void CNumericParameter::SetToDefault()
{
    SetEngineeringValue(m_options ? m_options->defaultValue : 0.0);
}

double CNumericParameter::GetEngineeringValue() const
{
    const double factor = GetScalingFactor();
    return factor == 1.0 ? GetDouble() : sys::WholeIfWithinRounding(GetDouble() * factor);
}

double CNumericParameter::ToRaw(double engineering) const
{
    const double factor = GetScalingFactor();
    return factor == 1.0 ? engineering : sys::WholeIfWithinRounding(engineering / factor);
}

bool CNumericParameter::SetEngineeringValue(double engineering)
{
    const std::optional<double> raw = AcceptedRaw(engineering);
    if (raw)
        Store(*raw);
    return raw.has_value();
}

std::optional<double> CNumericParameter::AcceptedRaw(double engineering) const
{
    const double raw = ToRaw(engineering);
    return IsInRange(raw) && CanStore(raw) ? std::optional(raw) : std::nullopt;
}

void CNumericParameter::Store(double raw)
{
    SetDouble(GetScalingFactor() == 1.0 ? raw : ToScaledStore(raw));
}

void CNumericParameter::SetScalingFactor(double factor)
{
    constexpr double kInPlaceOfZero = 1e-6;
    GetNumericOptions().factor = factor != 0.0 ? factor : kInPlaceOfZero;
}

std::span<const CNumericRange> CNumericParameter::GetRanges() const
{
    return m_options ? m_options->ranges : std::span<const CNumericRange>();
}

bool CNumericParameter::IsInRange(double raw) const
{
    const auto ranges = GetRanges();
    return ranges.empty() ||
           std::ranges::any_of(ranges, [&](const CNumericRange& range) { return range.Contains(raw); });
}

bool CNumericParameter::ValidateCurrentValue() const
{
    return IsInRange(GetDouble()) && Validate();
}

std::wstring CNumericParameter::GetMinText() const
{
    return GetLimitText(&CNumericRange::min);
}

std::wstring CNumericParameter::GetMaxText() const
{
    return GetLimitText(&CNumericRange::max);
}

CNumericOptions& CNumericParameter::GetNumericOptions()
{
    return m_options ? *m_options : m_options.emplace();
}

double CNumericParameter::GetScalingFactor() const
{
    return m_options ? m_options->factor : 1.0;
}

std::wstring CNumericParameter::GetLimitText(double CNumericRange::*limit) const
{
    const auto ranges = GetRanges();
    if (ranges.empty() || ranges.front().*limit == kUnlimitedRange.*limit)
        return CConversions::to_string(GetTypeLimits().*limit);
    return CConversions::to_string(ranges.front().*limit * GetScalingFactor());
}

// The limits of the type, where they are what refused the value.
std::wstring CNumericParameter::GetOutOfRangeText(double raw) const
{
    const CNumericRange range = GetRanges().empty() || IsInRange(raw) ? GetTypeLimits() : GetRanges().front();
    return FormatNumbers(LanguageText(L"EDMERROR_ENGINEERING_VALUE_OUT_OF_RANGE"), {range.min, range.max});
}

double CIntegerParameter::GetDouble() const
{
    const auto value = static_cast<double>(GetValueWrapper().GetUnsigned());
    const CNumericRange limits = GetTypeLimits();
    return value > limits.max ? value + 2 * limits.min : value;
}

void CIntegerParameter::SetDouble(double raw)
{
    constexpr double kInt64Limit = 0x1p63;
    if (!(std::abs(raw) < kInt64Limit))
        throw std::range_error("The value is too large for an integer");
    if (!GetTypeLimits().Contains(std::trunc(raw))) {
        if (GetValueType() == ValueType::Int24)
            throw std::range_error("Int32 used for Int24Parameters is bigger than INT24_MAX");
        if (GetValueType() == ValueType::UInt24)
            throw std::range_error("UInt32 used for UInt24Parameters is bigger than UINT24_MAX");
    }
    GetValueWrapper().SetUnsigned(static_cast<std::uint64_t>(static_cast<std::int64_t>(raw)));
}

// A count is coarser than the unit that it is shown in: cut off, 50 psi would be 344 kPa, shown as 49.9 psi.
double CIntegerParameter::ToScaledStore(double raw) const
{
    const double nearest = std::round(raw);
    return IsInRange(nearest) && GetTypeLimits().Contains(nearest) ? nearest : raw;
}

CNumericRange CIntegerParameter::GetTypeLimits() const
{
    const double count = std::ldexp(1.0, static_cast<int>(GetRawSize()) * CHAR_BIT);
    return IsSignedInteger(GetValueType()) ? CNumericRange{-count / 2, count / 2 - 1} : CNumericRange{0, count - 1};
}

// What the type cannot hold is refused: its low bits alone would reach the device as another number.
bool CIntegerParameter::CanStore(double raw) const
{
    return GetTypeLimits().Contains(std::trunc(raw));
}

template <class Real, ValueType kType>
std::wstring RealParameter<Real, kType>::GetDisplayValue() const
{
    if (HasOptions() && std::isnan(GetEngineeringValue()))
        return L"-/-";
    if (HasOptions() && GetEngineeringValue() == kInfinity)
        return L">>>";
    return CNumericParameter::GetDisplayValue();
}

template <class Real, ValueType kType>
std::wstring RealParameter<Real, kType>::GetStoredText() const
{
    return CConversions::to_string(static_cast<double>(GetStored()));
}

template <class Real, ValueType kType>
double RealParameter<Real, kType>::GetDouble() const
{
    return AsDecimal(GetStored());
}

template <class Real, ValueType kType>
void RealParameter<Real, kType>::SetDouble(double raw)
{
    const auto value = static_cast<Real>(raw);
    if (value != GetStored())
        GetValueWrapper().SetBytes(std::bit_cast<std::array<std::uint8_t, sizeof(Real)>>(value));
}

template <class Real, ValueType kType>
Real RealParameter<Real, kType>::GetStored() const
{
    std::array<std::uint8_t, sizeof(Real)> bytes{};
    std::ranges::copy(GetValueWrapper().GetBytes(), bytes.begin());
    return std::bit_cast<Real>(bytes);
}

template <class Real, ValueType kType>
bool RealParameter<Real, kType>::ValidateCurrentValue() const
{
    const double value = GetDouble();
    const bool overflowed = kType == ValueType::Float && value == kInfinity;
    return !std::isnan(value) && !overflowed && CNumericParameter::ValidateCurrentValue();
}

template <class Real, ValueType kType>
CNumericRange RealParameter<Real, kType>::GetTypeLimits() const
{
    return {std::numeric_limits<Real>::lowest(), std::numeric_limits<Real>::max()};
}

template class RealParameter<float, ValueType::Float>;
template class RealParameter<double, ValueType::Double>;
