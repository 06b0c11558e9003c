/*
 * Translates parameter values into the shared device state and the units that pages display. The
 * overload that takes a page supplies a way to read numbers and passes on to the one that takes
 * the state, which unpacks modes, bit fields and the stroke, and leaves the remaining units to
 * NoteUnit. Some values that name no mode are passed over, so that what was known before stays.
 */
#include "gui/views/common/DeviceFacts.h"

#include "common/Conversions.h"
#include "common/ServiceMode.h"
#include "common/ToNumber.h"
#include "gui/views/common/Page.h"

namespace {

constexpr std::uint8_t Bits(int value, int first, int count = 1)
{
    // The shift is done before the mask: Bits(96, 4, 2) shifts 96 to 6 and keeps the lowest two
    // bits, which gives 2.
    return static_cast<std::uint8_t>(value >> first & ((1 << count) - 1));
}

} // namespace

void NoteDeviceFact(const CPage& page, Param parameter)
{
    const NumberReader numberOf = [&page](Param read) { return page.NumberOf(read); };
    if (!TellsServiceMode(parameter))
        return NoteDeviceFact(page.Device(), page.Units(), parameter, numberOf);
    // One reading gives the mode and whether it is the device's.
    const CParameterDescriptor& description = page.Describe(parameter);
    // The announced parameter is answered from the description fetched above, and other parameters
    // through the page.
    NoteDeviceFact(page.Device(), page.Units(), parameter, [&](Param read) {
        return read == parameter ? CConversions::to_double(description.GetValue()) : numberOf(read);
    });
    // This has to follow the noting, which sets inServiceKnown and would undo it if it came later.
    ForgetUnavailableServiceMode(page.Device(), description);
}

bool TellsServiceMode(Param parameter)
{
    return parameter == Param::ServiceMode || parameter == Param::StatusBits;
}

bool TellsDeviceMode(Param parameter)
{
    return TellsServiceMode(parameter) || parameter == Param::LimpHomeStatus || parameter == Param::SetpointMode;
}

bool NamesDeviceMode(Param parameter, int value)
{
    switch (parameter) {
    case Param::SetpointMode:
        return value >= ToNumber(ControlMode::Automatic) && value <= ToNumber(ControlMode::Dtm);
    case Param::StatusBits:
        return true;
    case Param::ServiceMode:
        return TellsWhetherInService(value);
    case Param::LimpHomeStatus:
        return value == 0 || value == 1;
    default:
        return false;
    }
}

void ForgetUnavailableServiceMode(CSharedDeviceState& device, const CParameterDescriptor& description)
{
    // Only the flag is cleared: inService keeps its last value, so it means something only while
    // inServiceKnown is true.
    if (!description.IsAvailable())
        device.inServiceKnown = false;
}

void NoteDeviceFact(CSharedDeviceState& device, CUnits& units, Param parameter, const NumberReader& numberOf)
{
    // For StatusBits this also skips the pressure board facts, as the whole parameter is passed
    // over. Units, options and stroke are still noted.
    if (device.leftAddressAnswers && TellsDeviceMode(parameter)) // the last positioner's, whoever asked for it
        return;
    const auto integerOf = [&numberOf](Param read) { return ClampedToInt(numberOf(read)); };
    switch (parameter) {
    case Param::SetpointMode:
        device.controlMode = static_cast<ControlMode>(integerOf(parameter));
        break;
    case Param::ServiceMode: {
        const int mode = integerOf(parameter);
        // Neither inService nor inServiceKnown is touched here, so an earlier answer stands.
        if (!TellsWhetherInService(mode)) // the valve may still be in service
            break;
        device.inService = mode == 1 || mode == kInService; // as a group and as a command has it
        device.inServiceKnown = true;
        break;
    }
    case Param::StatusBits: {
        // With 42, binary 101010, limp home is off, the device is in service, the pressure board
        // is present and the mode bits give 2.
        const int bits = integerOf(parameter);
        device.limpHomeMode = Bits(bits, 0) != 0;
        device.inService = Bits(bits, 1) != 0;
        device.inServiceKnown = true;
        device.pressureBoardPresent = Bits(bits, 3) != 0;
        device.pressureBoardKnown = true;
        // The fourth value of the two bits names no mode: the one that was known stays.
        if (const int mode = Bits(bits, 4, 2); NamesDeviceMode(Param::SetpointMode, mode))
            device.controlMode = ControlMode{static_cast<std::uint8_t>(mode)};
        break;
    }
    case Param::UnitBits: {
        // Three, three and two bits from the lowest up: 138 gives setpoint unit 2, position unit 1
        // and pressure unit 2.
        const int bits = integerOf(parameter);
        units.setpoint = SetpointUnit{Bits(bits, 0, 3)};
        units.position = PositionUnit{Bits(bits, 3, 3)};
        units.pressure = PressureUnit{Bits(bits, 6, 2)};
        break;
    }
    case Param::OptionBits: {
        const int bits = integerOf(parameter);
        device.actuatorMotion = ActuatorMotion{Bits(bits, 0)};
        // The bit is inverted: clear means double acting, just as 0 does for ActuatorFunction
        // below.
        device.doubleActing = Bits(bits, 1) == 0;
        device.actuatorKnown = true;
        units.temperature = TemperatureUnit{Bits(bits, 6, 2)};
        break;
    }
    case Param::LimpHomeStatus:
        // A status other than 0 or 1 leaves limpHomeMode as it was.
        if (const int status = integerOf(parameter); NamesDeviceMode(parameter, status))
            device.limpHomeMode = status == 1;
        break;
    case Param::ActuatorFunction:
        device.doubleActing = integerOf(parameter) == 0;
        device.actuatorKnown = true;
        break;
    case Param::StrokeLength:
    case Param::StrokeLengthUnit: // which changes the scale of the length that was announced before it
        // Whichever of the two is announced, both are read again, so unit and length stay a pair.
        // The length comes in tenths: 250 is stored as 25.
        units.stroke = static_cast<StrokeUnit>(integerOf(Param::StrokeLengthUnit));
        device.strokeLength = numberOf(Param::StrokeLength) / 10;
        break;
    case Param::SoftwareLowVersion:
        // The value is not read: that the parameter arrives at all sets the flag.
        device.optimizedDataExchange = true;
        break;
    default:
        NoteUnit(units, parameter, numberOf);
        break;
    }
}

void NoteUnit(CUnits& units, Param parameter, const NumberReader& numberOf)
{
    // The number is read only once a case has matched, so a parameter that is no unit costs no
    // reading and changes nothing.
    const auto take = [&]<typename Unit>(Unit& unit) { unit = static_cast<Unit>(ClampedToInt(numberOf(parameter))); };
    switch (parameter) {
    case Param::SetpointUnit:
        return take(units.setpoint);
    case Param::PositionUnit:
        return take(units.position);
    case Param::PressureUnit:
        return take(units.pressure);
    case Param::TemperatureUnit:
        return take(units.temperature);
    case Param::DeviationUnit:
        return take(units.deviation);
    case Param::TravelAccumulatorUnit:
        return take(units.travelAccumulator);
    case Param::HysteresisUnit:
        return take(units.friction);
    default:
        return;
    }
}
