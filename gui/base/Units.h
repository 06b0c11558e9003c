#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The values of these enumerations are the positioner's unit codes; it may report one that has no name here.
enum class SetpointUnit : std::uint8_t { Milliampere, Percent, Millimetre, Inch, Centimetre, Degree };
enum class PositionUnit : std::uint8_t { Percent = 1, Millimetre, Inch, Centimetre, Degree };
enum class DeviationUnit : std::uint8_t { Percent, Inch, Millimetre, Milliampere, Centimetre, Degree };
enum class PressureUnit : std::uint8_t { Bar, Psi, Kilopascal };
enum class TemperatureUnit : std::uint8_t { Celsius, Fahrenheit, Kelvin };
enum class TravelUnit : std::uint8_t { Millimetre, Inch, Strokes };
enum class StrokeUnit : std::uint8_t { Millimetre, Inch };

// The unit as the user reads it; empty for a code without a name.
std::wstring_view UnitText(SetpointUnit unit);
std::wstring_view UnitText(PositionUnit unit);
std::wstring_view UnitText(DeviationUnit unit);
std::wstring_view UnitText(PressureUnit unit);
std::wstring_view UnitText(TemperatureUnit unit);
std::wstring_view UnitText(TravelUnit unit);
std::wstring_view UnitText(StrokeUnit unit);

// The range of a pressure gauge and the ends of its first four coloured sections, in the gauge's own unit.
struct GaugeScale {
    int minimum;
    int maximum;
    std::array<int, 4> sectionEnds;

    bool operator==(const GaugeScale&) const = default;
};

// The units in which the views of one control show their values. The edit model owns it.
struct CUnits {
    static constexpr int kGaugeSectionCount = 5;
    static constexpr int kGaugeMajorTickCount = 11;
    static constexpr int kGaugeMinorTickCount = 1;

    SetpointUnit setpoint = SetpointUnit::Percent;          // 30090; bits 0 to 2 of 60001
    PositionUnit position = PositionUnit::Percent;          // 30093; bits 3 to 5 of 60001
    PressureUnit pressure = PressureUnit::Bar;              // 30091; bits 6 and 7 of 60001
    TemperatureUnit temperature = TemperatureUnit::Celsius; // 30092; bits 6 and 7 of 60002
    DeviationUnit deviation = DeviationUnit::Inch;          // 30094
    TravelUnit travelAccumulator = TravelUnit::Millimetre;  // 30095
    PressureUnit friction = PressureUnit::Bar;              // 30096
    StrokeUnit stroke = StrokeUnit::Millimetre;             // 20005

    // The scales for the current pressure unit; those of bar for a code without a name.
    GaugeScale SupplyGaugeScale() const;  // warns at both ends
    GaugeScale SensorGaugeScale() const;  // the C+ and C- chambers: warns at the upper end
    GaugeScale BalanceGaugeScale() const; // the difference of the chambers
};
