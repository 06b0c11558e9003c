/*
 * Turns the limits of diagnostic alarms from the positioner's whole numbers into text and back,
 * and finds the limits that belong to an alarm code. Two constant tables drive the lookup: kOwners
 * leads from a code to a group, and kLimits lists the limits of each group. A limit's kind, and
 * for a pressure the chosen unit, decides the scale, so Label, Format and ToWhole have to agree on
 * how they treat a unit. Parse runs an entry through ToWhole and then checks both 16-bit words
 * before it returns a value. Nothing here keeps state.
 */
#include "gui/views/alarms/DiagnosticLimits.h"

#include "common/Conversions.h"
#include "gui/views/common/FormInput.h"
#include "platform/system/Decimals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

using enum Group;
using enum LimitKind;

// A word may hold up to this, not up to 65535. With two words, 65000 is accepted, 65001 to 65535
// are not, and 65536 is again, as high word 1 and low word 0.
constexpr std::uint32_t kMaxWord = 65000;
// 365 days of 86400 seconds with five ticks each.
constexpr double kTicksPerYear = 157'680'000; // of a fifth of a second
constexpr int kHundredthsPlaces = 2;
constexpr double kPsiPerKilopascal = 0.14503773801;

// A list of exceptions: a positive code that is absent counts as configurable, even one without
// limits in kOwners, such as 1.
constexpr int kUnconfigurableAlarms[] = {7,  19, 20, 21, 24, 25, 26, 27, 32, 35, 37, 38, 41, 42,
                                         43, 44, 46, 47, 56, 57, 61, 63, 64, 66, 68, 72, 73, 81};

struct GroupOwners {
    Group group;
    // Unused places are zero, so {10, 28} is stored as 10, 28, 0, 0, 0. A group with a sixth code
    // needs a larger array.
    std::array<int, 5> codes;
};

// Each code stands under one group only; repeated under a second one, it would make LimitsOfAlarm
// return the limits of both.
constexpr GroupOwners kOwners[] = {
    {EpLimits, {9, 31, 75}},
    {CycleLimits, {10, 28}},
    {FrictionLimits, {22, 23}},
    {WearLimits, {60, 65}},
    {CutOffCountLimits, {29, 30, 67}},
    {LeakageLimits, {33, 34, 59, 69}},
    {StepResponseLimits, {36}},
    {SupplyLimits, {39, 40}},
    {ForceLimits, {45, 48, 49}},
    {SpringLimits, {50, 51, 52, 74, 83}},
    {TravelLimits, {53, 54, 55, 58, 62}},
    {CutOffFailureLimits, {70, 71}},
    {LinkagePlayLimits, {76}},
    {SetpointOscillationLimits, {82}},
};

// Count and Years entries name two words, the others one. A pressure label ends in a space because
// Label appends the unit in brackets. The largest groups have six entries, so a seventh in one of
// them also means raising kMostDiagnosticLimits.
constexpr DiagnosticLimit kLimits[] = {
    {EpLimits, L"Max control effort [%]", Hundredths, Param::MaxControlEffort},
    {EpLimits, L"Max EP drift [%]", Hundredths, Param::MaxEpDrift},
    {EpLimits, L"Max EP voltage [V]", Hundredths, Param::MaxEpVoltage},
    {EpLimits, L"EP lifetime [years]", Years, Param::EpLifetimeLowWord, Param::EpLifetimeHighWord},
    {EpLimits, L"Max duty cycle (per stroketime) [%/s]", Hundredths, Param::MaxDutyCycle},
    {EpLimits, L"Tolerance of min pulse", Plain, Param::MinPulseTolerance},
    {CycleLimits, L"Max piezo pulses", Count, Param::MaxPiezoPulsesLowWord, Param::MaxPiezoPulsesHighWord},
    {CycleLimits, L"Max cycles", Count, Param::MaxCyclesLowWord, Param::MaxCyclesHighWord},
    {CycleLimits, L"Max cycles per 5 seconds", Plain, Param::MaxCycleIncrease},
    {FrictionLimits, L"Max friction ", Pressure, Param::MaxFriction},
    {FrictionLimits, L"Max friction [%]", Hundredths, Param::MaxRelativeFriction},
    {FrictionLimits, L"Min friction ", Pressure, Param::MinFriction},
    {FrictionLimits, L"Min friction [%]", Hundredths, Param::MinRelativeFriction},
    {WearLimits, L"Max accumulated travel [strokes]", Count, Param::MaxStrokesLowWord, Param::MaxStrokesHighWord},
    {WearLimits, L"Packing lifetime [years]", Years, Param::PackingLifetimeLowWord, Param::PackingLifetimeHighWord},
    {WearLimits, L"Actuator maintenance period [years]", Years, Param::ActuatorLifetimeLowWord,
     Param::ActuatorLifetimeHighWord},
    {CutOffCountLimits, L"Max number of low cutoffs", Count, Param::MaxLowCutOffsLowWord, Param::MaxLowCutOffsHighWord},
    {CutOffCountLimits, L"Max number of high cutoffs", Count, Param::MaxHighCutOffsLowWord,
     Param::MaxHighCutOffsHighWord},
    {LeakageLimits, L"Max force [%]", Hundredths, Param::MaxPressureDifference},
    {LeakageLimits, L"Max C+ C- sum drop for a stroketime [%]", Hundredths, Param::MaxPressureSumDrop},
    {LeakageLimits, L"Max C+ drop for a stroketime [%]", Hundredths, Param::MaxCPlusDrop},
    {LeakageLimits, L"Max C- drop for a stroketime [%]", Hundredths, Param::MaxCMinusDrop},
    {StepResponseLimits, L"Max settling time in step response [s]", Hundredths, Param::MaxSettlingTime},
    {StepResponseLimits, L"Max dead time in step response [s] ", Hundredths, Param::MaxDeadTime},
    {StepResponseLimits, L"Max overshoot in step response [%]", Hundredths, Param::MaxOvershoot},
    {SupplyLimits, L"Max positioner supply pressure ", Pressure, Param::MaxPositionerSupply},
    {SupplyLimits, L"Max actuator supply pressure ", Pressure, Param::MaxActuatorSupply},
    {SupplyLimits, L"Min actuator supply pressure ", Pressure, Param::MinActuatorSupply},
    {SupplyLimits, L"Min positioner supply pressure ", Pressure, Param::MinPositionerSupply},
    {ForceLimits, L"Min available force ", Pressure, Param::MinAvailableForce},
    {ForceLimits, L"Max opening force [%]", Hundredths, Param::MaxOpeningForce},
    {ForceLimits, L"Max closing force [%]", Hundredths, Param::MaxClosingForce},
    {SpringLimits, L"Max deviation of lower spring range [%]", Hundredths, Param::MaxLowerSpringRangeDeviation},
    {SpringLimits, L"Max deviation of upper spring range [%]", Hundredths, Param::MaxUpperSpringRangeDeviation},
    {SpringLimits, L"Max spring range deviation [%]", Hundredths, Param::MaxSpringSpanDeviation},
    {SpringLimits, L"Max friction at closed position [%]", Hundredths, Param::MaxUnseatingForce},
    {SpringLimits, L"Min failsafe position force ", Pressure, Param::MinFailsafeForce},
    {TravelLimits, L"Max deviation of lower travel range [%]", Hundredths, Param::MaxLowerTravelDeviation},
    {TravelLimits, L"Max deviation of upper travel range [%]", Hundredths, Param::MaxUpperTravelDeviation},
    {TravelLimits, L"Max travel span increase [%]", Hundredths, Param::MaxTravelSpanIncrease},
    {TravelLimits, L"Max travel span decrease [%]", Hundredths, Param::MaxTravelSpanDecrease},
    {TravelLimits, L"Max force ", Pressure, Param::TravelSpanPressureTolerance},
    {CutOffFailureLimits, L"Max low cutoff position deviation [%]", Hundredths, Param::MaxLowCutOffDeviation},
    {CutOffFailureLimits, L"Max high cutoff position deviation [%]", Hundredths, Param::MaxHighCutOffDeviation},
    {CutOffFailureLimits, L"Max deviation [%]", Hundredths, Param::MaxDeviation},
    {CutOffFailureLimits, L"No movement tolerance [A/D counts]", Plain, Param::NoMovementTolerance},
    {CutOffFailureLimits, L"End position tolerance [%]", Hundredths, Param::EndPositionTolerance},
    {CutOffFailureLimits, L"Pressure tolerance ", Pressure, Param::CutOffPressureTolerance},
    {LinkagePlayLimits, L"Max feedback linkage play [%]", Hundredths, Param::MaxLinkagePlay},
    {SetpointOscillationLimits, L"Setpoint filter new coefficient [%]", Plain, Param::SetpointFilterNew},
    {SetpointOscillationLimits, L"Setpoint filter old coefficient [%]", Plain, Param::SetpointFilterOld},
    {SetpointOscillationLimits, L"Setpoint oscillation tolerance [%]", Hundredths, Param::SetpointOscillationTolerance},
    {SetpointOscillationLimits, L"Setpoint oscillations to detect", Plain, Param::SetpointOscillationCount},
};

// The positioner's number for an entry, which may be out of any range.
double ToWhole(std::wstring_view text, double entry, LimitKind kind, PressureUnit unit)
{
    if (kind == Years) // 0.41 times the ticks comes out a hair below 64648800, which truncation would cut
        return std::trunc(sys::WholeIfWithinRounding(entry * kTicksPerYear));
    // Pressure is kept in whole kPa, so a fraction is cut: 250.9 becomes 250.
    if (kind == Pressure && unit == PressureUnit::Kilopascal)
        return std::trunc(entry);
    // Rounded, because a psi text rarely stands for a whole number of kPa: 600 kPa shows as 87.0,
    // and 87 / 0.14503773801 is about 599.84, which must become 600 again.
    if (kind == Pressure && unit == PressureUnit::Psi)
        return std::floor(entry / kPsiPerKilopascal + 0.5);
    // Parse has refused a point or an exponent by now, so the entry is already whole.
    if (kind == Plain || kind == Count)
        return entry;
    // Hundredths, and a bar is 100 kPa. Moving the point keeps a half a half: 0.145 times 100 is below 14.5.
    try {
        // 0.145 becomes 14.5, and floor(15.0) gives 15; the plain product would end at 14.
        return std::floor(CConversions::to_shifted_double(text, kHundredthsPlaces) + 0.5);
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN(); // an exponent beyond every number, which no range takes
    }
}

} // namespace

std::wstring DiagnosticLimit::Label(PressureUnit unit) const
{
    if (kind != Pressure)
        return std::wstring(label);
    // A unit without a text is named bar. That matches ToWhole and Format, which single out kPa
    // and psi and scale other units by 100.
    const std::wstring_view name = UnitText(UnitText(unit).empty() ? PressureUnit::Bar : unit);
    return std::wstring(label) + L"[" + std::wstring(name) + L"]";
}

// Undoes ToWhole, but with limited digits: years show two decimals, and 0.01 year is 1576800
// ticks, so a lifetime that is shown and parsed again may come back changed.
std::wstring DiagnosticLimit::Format(std::uint32_t value, PressureUnit unit) const
{
    if (kind == Plain || kind == Count || (kind == Pressure && unit == PressureUnit::Kilopascal))
        return std::to_wstring(value);
    // One decimal is enough here: 0.1 psi is about 0.69 kPa, less than one step of the stored
    // number.
    if (kind == Pressure && unit == PressureUnit::Psi)
        return CConversions::to_string(value * kPsiPerKilopascal, 1);
    // The double kTicksPerYear makes 100 a double too, so 1450 gives 14.50 rather than a whole 14.
    // Bar shares this path with the hundredths: 600 kPa is 6.00 bar.
    return CConversions::to_string(value / (kind == Years ? kTicksPerYear : 100), 2);
}

std::optional<std::uint32_t> DiagnosticLimit::Parse(std::wstring_view entry, PressureUnit unit) const
{
    const std::optional<double> number = ParseNumber(entry);
    // The whole-number kinds go by the spelling, not by the value: 5.0 and 1e3 are refused.
    if (!number || ((kind == Plain || kind == Count) && entry.find_first_of(L".eE") != entry.npos))
        return {};
    const double whole = ToWhole(entry, *number, kind, unit);
    // Written as a negated condition so that the NaN from ToWhole fails it as well. It must come
    // before the cast, since converting a double that the target type can't hold is undefined.
    if (!(whole >= 0 && whole <= std::numeric_limits<std::uint32_t>::max()))
        return {};
    const auto value = static_cast<std::uint32_t>(whole);
    // Without a high word the upper half must be zero. An entry of 650 % is 65000 and passes,
    // 650.01 % fails by its low word, and 655.36 %, which is 65536, fails by its high word.
    if (LOWORD(value) > kMaxWord || HIWORD(value) > (highWord ? kMaxWord : 0))
        return {};
    return value;
}

bool IsConfigurableAlarm(int code)
{
    return code > 0 && std::ranges::count(kUnconfigurableAlarms, code) == 0;
}

std::vector<DiagnosticLimit> LimitsOfAlarm(int code)
{
    std::vector<DiagnosticLimit> limits;
    for (const auto& [group, codes] : kOwners) {
        // Zero must not be looked up: it would match the unused places in codes and collect the
        // limits of each group with fewer than five codes.
        if (code > 0 && std::ranges::count(codes, code) != 0)
            std::ranges::copy_if(kLimits, std::back_inserter(limits),
                                 [group = group](const DiagnosticLimit& limit) { return limit.group == group; });
    }
    // Empty for a code that no group owns.
    return limits;
}
