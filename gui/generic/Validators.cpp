#include "gui/generic/Validators.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "common/ToNumber.h"
#include "gui/base/TextProvider.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kAlarmGap = 2.0;
constexpr double kCutOffGap = 0.5;
// 0.2 + 0.5 must count as 0.7, which in binary it doesn't quite.
constexpr double kGapTolerance = 1e-9;

std::optional<long> ParseWhole(std::wstring_view text)
{
    try {
        return CConversions::to_long(text);
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<double> ParseDecimal(std::wstring_view text)
{
    try {
        return CConversions::to_double(text);
    } catch (const std::exception&) {
        return {};
    }
}

std::wstring RangeText(const ITextResource& texts, std::wstring_view minimum, std::wstring_view maximum)
{
    const std::wstring text = texts.GetText(ToNumber(UiText::ValueOutOfRange));
    return CStringUtilities::Replace(CStringUtilities::Replace(text, L"{min}", minimum), L"{max}", maximum);
}

template <class Number>
std::wstring Shortest(Number number)
{
    std::array<char, 32> digits{};
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    return std::wstring(digits.data(), end);
}

// One decimal, unless that names another number than the bound, or one that the range refuses: a low limit of 233.15
// would be 233.1. Then the fewest digits that name it, as a float if the range takes that too.
std::wstring BoundText(double bound, bool isMinimum)
{
    const auto takes = [&](const std::wstring& text) {
        const std::optional<double> number = CConversions::try_double(text);
        return number && (isMinimum ? *number >= bound : *number <= bound);
    };
    const auto narrowed = static_cast<float>(bound);
    const std::wstring oneDecimal = CConversions::to_string(narrowed, 1);
    const std::optional<double> shown = CConversions::try_double(oneDecimal); // none for an infinity
    if (!shown || (static_cast<float>(*shown) == narrowed && takes(oneDecimal)))
        return oneDecimal;
    const std::wstring single = Shortest(narrowed);
    return takes(single) ? single : Shortest(bound);
}

std::wstring RangeText(const ITextResource& texts, double minimum, double maximum)
{
    return RangeText(texts, BoundText(minimum, true), BoundText(maximum, false));
}

double DecimalBound(const xml::Node& validator, std::wstring_view attribute, double fallback)
{
    const std::wstring text = validator.AttributeOr(attribute);
    return text.empty() ? fallback : CConversions::to_double(text);
}

long WholeBound(const xml::Node& validator, std::wstring_view attribute, long fallback)
{
    const double bound = std::nearbyint(DecimalBound(validator, attribute, fallback));
    if (bound >= std::numeric_limits<long>::min() && bound <= std::numeric_limits<long>::max())
        return static_cast<long>(bound);
    throw std::out_of_range("The bound has more than 32 bits");
}

} // namespace

std::optional<std::wstring> CValidatorNumericRange::FindError(std::wstring_view value) const
{
    const std::optional<long> number = ParseWhole(value);
    if (!number)
        return m_texts.GetText(ToNumber(UiText::NotAWholeNumber));
    if (*number < m_minimum || *number > m_maximum)
        return RangeText(m_texts, std::to_wstring(m_minimum), std::to_wstring(m_maximum));
    if (m_step > 0 && *number % m_step != 0)
        return CStringUtilities::Replace(m_texts.GetText(ToNumber(UiText::NotDivisible)), L"{step}",
                                         std::to_wstring(m_step));
    return {};
}

std::optional<std::wstring> CValidatorNumericRange_double::FindError(std::wstring_view value) const
{
    const std::optional<double> number = ParseDecimal(value);
    if (!number)
        return m_texts.GetText(ToNumber(UiText::NotAFloatNumber));
    if (*number >= m_minimum && *number <= m_maximum)
        return {};
    return RangeText(m_texts, m_minimum, m_maximum);
}

std::optional<std::wstring> CValidatorScaling::FindError(std::wstring_view value) const
{
    const std::optional<long> count = ParseWhole(value);
    if (!count)
        return m_texts.GetText(ToNumber(UiText::NotAFloatNumber)); // what the user typed was to be a decimal
    if (*count >= m_minimum && *count <= m_maximum)
        return {};
    return RangeText(m_texts, static_cast<double>(m_minimum) / m_factor, static_cast<double>(m_maximum) / m_factor);
}

std::optional<std::wstring> CValidatorPairedLimit::FindError(std::wstring_view value) const
{
    if (std::optional<std::wstring> error = m_range.FindError(value))
        return error;
    const bool isAlarm = m_limit == PairedLimit::AlarmLow || m_limit == PairedLimit::AlarmHigh;
    if (KeepsGap(value, isAlarm ? kAlarmGap : kCutOffGap))
        return {};
    return m_texts.GetText(isAlarm ? L"{Invalid2}" : L"{Invalid}");
}

bool CValidatorPairedLimit::KeepsGap(std::wstring_view value, double gap) const
{
    try {
        m_partner.Refresh(DataSet::Online);
        if (m_partner.GetValue().empty())
            return true;
        const double abovePartner = CConversions::to_double(value) - CConversions::to_double(m_partner.GetValue());
        const bool isHigh = m_limit == PairedLimit::AlarmHigh || m_limit == PairedLimit::CutOffHigh;
        return (isHigh ? abovePartner : -abovePartner) >= gap - kGapTolerance;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<IValidator> CreateValidator(const xml::Node& element, const ITextResource& texts)
{
    try {
        const xml::Node validator = element.Select(L"Validator");
        const std::wstring type = validator.AttributeOr(L"type");
        if (type == L"numericRange") {
            using Limits = std::numeric_limits<long>;
            return std::make_unique<CValidatorNumericRange>(WholeBound(validator, L"min", Limits::min()),
                                                            WholeBound(validator, L"max", Limits::max()),
                                                            WholeBound(validator, L"step", 0), texts);
        }
        if (type == L"numericRange_double") {
            constexpr double kInfinity = std::numeric_limits<double>::infinity();
            return std::make_unique<CValidatorNumericRange_double>(DecimalBound(validator, L"min", -kInfinity),
                                                                   DecimalBound(validator, L"max", kInfinity), texts);
        }
    } catch (const std::exception&) {
        // The core still checks every value that it is given.
    }
    return nullptr;
}
