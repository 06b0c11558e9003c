/*
 * Keeps numeric parameters in step with the parameter that selects their unit. Constant tables
 * hold a rule for each pair of unit code and dependent parameter, and the small classes at the end
 * bind a table to a unit parameter. A chosen unit converts or resets values where the rules say
 * so, while a reported or restored one changes only ranges, scaling, defaults and formats.
 * RefusalOf tries the conversion without storing anything and must be asked before the new code is
 * stored, because it compares that code with the current one.
 */
#include "core/devicemodel/parameters/UnitUpdaters.h"

#include "core/devicemodel/parameters/types/NumericParameter.h"
#include "core/devicemodel/parameters/VirtualMemory.h"
#include "core/infrastructure/LanguageSupport.h"

#include <algorithm>
#include <cmath>
#include <optional>

// What one unit code means for one dependent parameter.
struct UnitRule {
    std::uint8_t code;
    Param dependent;
    // In the unit of the stored value: pressures stay in kilopascal and keep the same limits for
    // each code, while values stored in the unit shown need limits of their own for each.
    CNumericRange range;
    std::optional<double> factor = {};
    // The parameter is reset to it whenever the unit is set; a unit that the device reports leaves its values alone.
    std::optional<double> defaultValue = {};
    // Empty leaves the parameter's present format alone.
    std::wstring_view format = {};
    // For values that are stored in the unit shown: what turns them into this unit from the other one.
    std::optional<double> conversion = {};
};

namespace {

// A code has meaning only within its own table. Those for pressure and temperature must stay
// within 0 to 3, as the optimized parameters carry them in two bits.
constexpr std::uint8_t kBar = 0;
constexpr std::uint8_t kPsi = 1;
constexpr std::uint8_t kKilopascal = 2;
constexpr std::uint8_t kCelsius = 0;
constexpr std::uint8_t kFahrenheit = 1;
constexpr std::uint8_t kKelvin = 2;
constexpr std::uint8_t kMetric = 0;
constexpr std::uint8_t kImperial = 1;

constexpr double kBarPerKilopascal = 0.01;
constexpr double kPsiPerKilopascal = 0.1450377;
constexpr double kMmPerInch = 25.4;
constexpr double kInchPerMm = 0.0393700787;
constexpr double kSquareCmPerSquareInch = 2.54 * 2.54;
constexpr double kSquareInchPerSquareCm = 0.393700787 * 0.393700787;
// The pair is not exactly reciprocal, but rounding to whole numbers absorbs the difference: 353
// cubic feet become 9990 liters, and 9990 * 0.0353 = 352.6 rounds back to 353.
constexpr double kLiterPerCubicFoot = 28.3;
constexpr double kCubicFootPerLiter = 0.0353;

constexpr CNumericRange kCalibrationKilopascal{98, 729};
// The range is in kilopascal but the default is in the unit shown: 7.0 bar stands for 700 kPa, and
// 101.5 psi for about 699.8 kPa, both within 98 to 729.
constexpr UnitRule kPressure[] = {
    {kBar, Param::SupplyCalibrationUpper, kCalibrationKilopascal, kBarPerKilopascal, 7.0},
    {kBar, Param::CPlusCalibrationUpper, kCalibrationKilopascal, kBarPerKilopascal, 7.0},
    {kBar, Param::CMinusCalibrationUpper, kCalibrationKilopascal, kBarPerKilopascal, 7.0},
    {kPsi, Param::SupplyCalibrationUpper, kCalibrationKilopascal, kPsiPerKilopascal, 101.5},
    {kPsi, Param::CPlusCalibrationUpper, kCalibrationKilopascal, kPsiPerKilopascal, 101.5},
    {kPsi, Param::CMinusCalibrationUpper, kCalibrationKilopascal, kPsiPerKilopascal, 101.5},
    {kKilopascal, Param::SupplyCalibrationUpper, kCalibrationKilopascal, 1.0, 700.0},
    {kKilopascal, Param::CPlusCalibrationUpper, kCalibrationKilopascal, 1.0, 700.0},
    {kKilopascal, Param::CMinusCalibrationUpper, kCalibrationKilopascal, 1.0, 700.0},
};
constexpr Param kPressureAnnounced[] = {Param::SupplyCalibrationUpper};

// The same limits in each unit: -40 to 118 degrees Celsius for the minimum, -38 to 120 for the maximum.
constexpr UnitRule kTemperature[] = {
    {.code = kCelsius, .dependent = Param::TemperatureAlarmMin, .range = {-40, 118}, .defaultValue = -30},
    {.code = kCelsius, .dependent = Param::TemperatureAlarmMax, .range = {-38, 120}, .defaultValue = 80},
    {.code = kFahrenheit, .dependent = Param::TemperatureAlarmMin, .range = {-40, 244.4}, .defaultValue = -22},
    {.code = kFahrenheit, .dependent = Param::TemperatureAlarmMax, .range = {-36.4, 248}, .defaultValue = 176},
    {.code = kKelvin, .dependent = Param::TemperatureAlarmMin, .range = {233.15, 391.15}, .defaultValue = 243.15},
    {.code = kKelvin, .dependent = Param::TemperatureAlarmMax, .range = {235.15, 393.15}, .defaultValue = 353.15},
};
constexpr Param kTemperatureAnnounced[] = {Param::TemperatureAlarmMin, Param::TemperatureAlarmMax};

constexpr CNumericRange kSpringKilopascal{0, 10000};
// With neither default nor conversion, a change of unit leaves the stored number alone: 250 kPa is
// shown as 2.5 bar or about 36.3 psi.
constexpr UnitRule kSpringRange[] = {
    {kBar, Param::SpringRangeLower, kSpringKilopascal, kBarPerKilopascal},
    {kBar, Param::SpringRangeUpper, kSpringKilopascal, kBarPerKilopascal},
    {kPsi, Param::SpringRangeLower, kSpringKilopascal, kPsiPerKilopascal},
    {kPsi, Param::SpringRangeUpper, kSpringKilopascal, kPsiPerKilopascal},
    {kKilopascal, Param::SpringRangeLower, kSpringKilopascal, 1.0},
    {kKilopascal, Param::SpringRangeUpper, kSpringKilopascal, 1.0},
};
constexpr Param kSpringRangeAnnounced[] = {Param::SpringRangeUpper, Param::SpringRangeLower};

// The stored length stays in millimeters, so both ranges are equal: 100 mm times the imperial
// factor is shown as 3.9.
constexpr UnitRule kStrokeLength[] = {
    {.code = kMetric, .dependent = Param::StrokeLength, .range = {50, 1570}, .factor = 1.0, .format = L"%.1f"},
    {.code = kImperial, .dependent = Param::StrokeLength, .range = {50, 1570}, .factor = kInchPerMm, .format = L"%.1f"},
};
constexpr Param kStrokeLengthAnnounced[] = {Param::StrokeLength};

// Without a factor the stored number itself is in the selected unit and has to be converted. A
// rule knows only its target unit, so this works for exactly two codes; a third would leave the
// source unit open.
constexpr UnitRule kArea[] = {
    {.code = kMetric, .dependent = Param::ActuatorArea, .range = {0, 50000}, .conversion = kSquareCmPerSquareInch},
    {.code = kImperial, .dependent = Param::ActuatorArea, .range = {0, 7750}, .conversion = kSquareInchPerSquareCm},
};
constexpr Param kAreaAnnounced[] = {Param::ActuatorArea};

constexpr UnitRule kVolume[] = {
    {.code = kMetric, .dependent = Param::DeadVolume, .range = {0, 10000}, .conversion = kLiterPerCubicFoot},
    {.code = kImperial, .dependent = Param::DeadVolume, .range = {0, 353}, .conversion = kCubicFootPerLiter},
};
constexpr Param kVolumeAnnounced[] = {Param::DeadVolume};

// The ranges do not match exactly: 40 inches would become 1016 mm, beyond 1000, so RefusalOf turns
// the metric unit down, while 39 inches become 991 mm and pass.
constexpr UnitRule kStemDiameter[] = {
    {.code = kMetric, .dependent = Param::StemDiameter, .range = {0, 1000}, .conversion = kMmPerInch},
    {.code = kImperial, .dependent = Param::StemDiameter, .range = {0, 40}, .conversion = kInchPerMm},
};
constexpr Param kStemDiameterAnnounced[] = {Param::StemDiameter};

// The rule must have a conversion, as the optional is dereferenced unchecked. The result is a
// whole number: 100 square inches give 645.16, stored as 645 square centimeters, and 645 converts
// back to 99.98, which rounds to 100.
double Converted(const UnitRule& rule, const CNumericParameter& parameter)
{
    return std::round(parameter.GetDouble() * *rule.conversion);
}

void ApplyOptions(const UnitRule& rule, CNumericParameter& parameter)
{
    parameter.SetRange(rule.range.min, rule.range.max);
    if (rule.factor)
        parameter.SetScalingFactor(*rule.factor);
    if (rule.defaultValue)
        parameter.SetDefaultValue(*rule.defaultValue);
    if (!rule.format.empty())
        parameter.SetDisplayFormat(rule.format);
}

} // namespace

// The rules and announced ids are kept as spans, not copied, so they must outlive the updater; the
// constant tables do. With no selector, the unit parameter's own value decides in every case.
CUnitUpdater::CUnitUpdater(CVirtualMemory& memory, Param unitParameter, std::span<const UnitRule> rules,
                           std::span<const Param> announced)
    : m_memory(memory), m_unitParameter(unitParameter), m_rules(rules), m_announced(announced),
      m_codeIn(CodeIn::WholeByte)
{}

CUnitUpdater::CUnitUpdater(CVirtualMemory& memory, Param unitParameter, std::span<const UnitRule> rules,
                           std::span<const Param> announced, Param selector)
    : m_memory(memory), m_unitParameter(unitParameter), m_rules(rules), m_announced(announced),
      m_codeIn(CodeIn::TopTwoBits), m_selector(selector)
{}

std::uint64_t CUnitUpdater::CodeOf(std::uint64_t value) const
{
    // For a byte of 0x80 the shift gives code 2, and for 0x7F it gives 1: the lower six bits
    // belong to other settings.
    constexpr int kTopTwoBitsShift = 6;
    return m_codeIn == CodeIn::TopTwoBits ? value >> kTopTwoBitsShift : value;
}

template <class Action>
void CUnitUpdater::ForEachRuleOf(std::uint64_t code, Action action) const
{
    // The whole table is scanned, because one code may have rules for several dependents.
    for (const UnitRule& rule : m_rules) {
        // Compared at full width, so a value above 255 matches no rule instead of being cut down
        // to a valid code.
        if (rule.code != code)
            continue;
        // A null or non-numeric parameter fails the cast and its rule is skipped.
        if (auto* dependent = dynamic_cast<CNumericParameter*>(m_memory.GetParameter(rule.dependent)))
            action(rule, *dependent);
    }
}

template <class Action>
void CUnitUpdater::ForEachRuleInForce(Action action) const
{
    ForEachRuleOf(CodeOf(m_memory.GetPrimitiveParameter(m_unitParameter).GetValueWrapper().GetUnsigned()), action);
}

std::wstring CUnitUpdater::RefusalOf(double raw) const
{
    constexpr double kCodeLimit = 0x1p32;
    // Written as a negation so that NaN is caught too. It also keeps the cast below defined, which
    // it would not be for negative or huge numbers.
    if (!(raw >= 0 && raw < kCodeLimit))
        return {}; // no unit code
    const std::uint64_t code = CodeOf(static_cast<std::uint64_t>(raw));
    if (code == CodeOf(m_memory.GetPrimitiveParameter(m_unitParameter).GetValueWrapper().GetUnsigned()))
        return {}; // nothing is converted
    bool fits = true;
    ForEachRuleOf(code, [&](const UnitRule& rule, const CNumericParameter& parameter) {
        if (!rule.conversion)
            return;
        const double converted = Converted(rule, parameter);
        // Checked after rounding, as the stored value will be: 50000 square centimeters give
        // 7750.02 square inches, which round to 7750 and just fit.
        if (!rule.range.Contains(converted) || !parameter.IsWithinTypeLimits(converted))
            fits = false;
    });
    return fits ? std::wstring() : LanguageText(L"UNITUPDATER_CONVERTED_VALUE_TOO_LARGE");
}

// Runs once the new code is stored, as the rules are chosen by the current value. Each run
// multiplies the converted values again, so one change of unit must lead to one run only.
void CUnitUpdater::OnValueChanged()
{
    ForEachRuleInForce([](const UnitRule& rule, CNumericParameter& parameter) {
        if (rule.conversion)
            parameter.SetDouble(Converted(rule, parameter));
        // The range comes first, or that of the previous unit would refuse the default.
        ApplyOptions(rule, parameter);
        // The old value is dropped, not converted: choosing Fahrenheit sets the lower temperature
        // alarm to -22 whatever it was before.
        if (rule.defaultValue)
            parameter.SetToDefault();
    });
    // Comes after all rules, so that views which fetch the descriptions find the finished state.
    Announce();
}

// The values that the device reports in its unit are its own, as its alarm limits are: a default in their place would
// go back to it with the next write of their group.
void CUnitUpdater::OnValueReceived()
{
    if (!IsOverriddenByAChoice())
        ForEachRuleInForce(ApplyOptions);
    // Announced even when the rules were held back by a pending choice.
    Announce();
}

// Restored beside the parameter that selects the unit, the summary may hold another one, as an upload brought it before
// the user chose the unit: the choice counts.
void CUnitUpdater::OnValueRestored()
{
    // The selector holds the plain code, so CodeOf must not be applied: the shift would turn codes
    // 1 and 2 into 0.
    if (m_selector)
        ForEachRuleOf(m_memory.GetPrimitiveParameter(*m_selector).GetValueWrapper().GetUnsigned(), ApplyOptions);
    else
        ForEachRuleInForce(ApplyOptions);
}

bool CUnitUpdater::SelectsTheUnitOf(Param id) const
{
    // A factor means that the bytes keep a unit of their own. Thus the temperature alarms and the
    // area count here, but pressures, spring ranges and the stroke length do not.
    return std::ranges::any_of(m_rules, [id](const UnitRule& rule) { return rule.dependent == id && !rule.factor; });
}

bool CUnitUpdater::ChangesTheValueOf(Param id) const
{
    // Differs from SelectsTheUnitOf for the calibration pressures: their bytes stay in kilopascal,
    // yet a change of unit resets them to the default.
    return std::ranges::any_of(
        m_rules, [id](const UnitRule& rule) { return rule.dependent == id && (rule.conversion || rule.defaultValue); });
}

// The device sums up a chosen unit only once it has taken it: until then the values beside the choice are in the chosen
// unit, and a number typed there must be taken in it.
bool CUnitUpdater::IsOverriddenByAChoice() const
{
    return m_selector && m_memory.IsChosen(*m_selector);
}

void CUnitUpdater::Announce() const
{
    for (const Param id : m_announced)
        m_memory.NotifyViews(UpdateCode::UnitChanged, id);
}

CUpdaterPresUnit::CUpdaterPresUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::PressureUnit, kPressure, kPressureAnnounced)
{}

// Shares the table with CUpdaterPresUnit, so the top two bits of UnitBits must use the same codes
// as PressureUnit.
CUpdaterPresUnitForOptimized::CUpdaterPresUnitForOptimized(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::UnitBits, kPressure, kPressureAnnounced, Param::PressureUnit)
{}

CUpdaterTempUnit::CUpdaterTempUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::TemperatureUnit, kTemperature, kTemperatureAnnounced)
{}

CUpdaterTempUnitForOptimized::CUpdaterTempUnitForOptimized(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::OptionBits, kTemperature, kTemperatureAnnounced, Param::TemperatureUnit)
{}

CUpdaterSpringRangeUnit::CUpdaterSpringRangeUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::SpringRangeUnit, kSpringRange, kSpringRangeAnnounced)
{}

CUpdaterStrokeLengthUnit::CUpdaterStrokeLengthUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::StrokeLengthUnit, kStrokeLength, kStrokeLengthAnnounced)
{}

// The area, volume and stem diameter tables are the ones with conversions, so only their updaters
// can refuse a unit.
CUpdaterAreaUnit::CUpdaterAreaUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::AreaUnit, kArea, kAreaAnnounced)
{}

CUpdaterVolumeUnit::CUpdaterVolumeUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::VolumeUnit, kVolume, kVolumeAnnounced)
{}

CUpdaterStemDiameterUnit::CUpdaterStemDiameterUnit(CVirtualMemory& memory)
    : CUnitUpdater(memory, Param::StemDiameterUnit, kStemDiameter, kStemDiameterAnnounced)
{}
