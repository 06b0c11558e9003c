/*
 * Turns the positioner's unit codes into display text and scales the pressure gauges to the
 * selected pressure unit. Each UnitText overload lists its texts by code, so a new enumerator
 * needs its text at the index that equals its value.
 */
#include "gui/base/Units.h"

#include <initializer_list>

namespace {
template <class Unit>
std::wstring_view TextAt(Unit unit, std::initializer_list<std::wstring_view> texts)
{
    // A code past the end of the list gives an empty text instead of a read beyond it.
    const auto code = static_cast<std::size_t>(unit);
    return code < texts.size() ? texts.begin()[code] : L"";
}

// Round factors rather than exact ones, so that the ticks fall on round numbers.
GaugeScale FromBar(GaugeScale scale, PressureUnit unit)
{
    // In psi the supply scale of 0 to 10 becomes 0 to 150, with section ends at 15, 30, 105 and
    // 120.
    const int factor = unit == PressureUnit::Psi ? 15 : unit == PressureUnit::Kilopascal ? 100 : 1;
    scale.minimum *= factor;
    scale.maximum *= factor;
    for (int& end : scale.sectionEnds)
        end *= factor;
    return scale;
}
} // namespace

std::wstring_view UnitText(SetpointUnit unit)
{
    return TextAt(unit, {L"mA", L"%", L"mm", L"inch", L"cm", L"degrees"});
}

std::wstring_view UnitText(PositionUnit unit)
{
    // PositionUnit starts at 1, so the empty first entry keeps the percent sign at index 1.
    return TextAt(unit, {L"", L"%", L"mm", L"inch", L"cm", L"degrees"});
}

std::wstring_view UnitText(DeviationUnit unit)
{
    return TextAt(unit, {L"%", L"inch", L"mm", L"ma", L"cm", L"degrees"});
}

std::wstring_view UnitText(PressureUnit unit)
{
    return TextAt(unit, {L"bar", L"psi", L"kPa"});
}

std::wstring_view UnitText(TemperatureUnit unit)
{
    return TextAt(unit, {L"\u00B0C", L"\u00B0F", L"K"});
}

std::wstring_view UnitText(TravelUnit unit)
{
    return TextAt(unit, {L"mm", L"inch", L"number of strokes"});
}

std::wstring_view UnitText(StrokeUnit unit)
{
    return TextAt(unit, {L"mm", L"inch"});
}

GaugeScale CUnits::SupplyGaugeScale() const
{
    return FromBar({0, 10, {1, 2, 7, 8}}, pressure);
}

GaugeScale CUnits::SensorGaugeScale() const
{
    // The first two sections end at the minimum and so have no width, which leaves no warning
    // range at the lower end.
    return FromBar({0, 10, {0, 0, 7, 8}}, pressure);
}

GaugeScale CUnits::BalanceGaugeScale() const
{
    return FromBar({-10, 10, {-8, -7, 7, 8}}, pressure);
}
