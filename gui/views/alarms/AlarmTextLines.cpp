/*
 * Supplies the explanatory texts for an alarm code, split into lines for display. The texts stand
 * in a constant table with one row for each explained code, and wordings that several alarms have
 * in common are constants of their own. Both public methods call Fill with the column they want;
 * it empties the object's line buffer, looks up the row and cuts the text at its line breaks.
 * Since both write to the same buffer, a caller has to use the description lines before it asks
 * for the recommendation.
 */
#include "gui/views/alarms/AlarmTextLines.h"

#include "gui/views/common/AlarmNames.h"

#include <algorithm>
#include <ranges>

namespace {

// One row of the table. The two texts have the same type, so that a pointer to member can choose
// between them and a single lookup serves both.
struct AlarmTexts {
    // The search key. It is compared by value and is not a position in the table, which has gaps.
    int code;
    // Line breaks within the text separate the lines that are shown; nothing here wraps a long
    // line, so each break is placed by hand. The view refers to a string literal, which lives as
    // long as the program.
    std::wstring_view description;
    // Follows the same rules as the description, and is split independently of it: the two may
    // have different numbers of lines. Code 1 has two lines of description and one of
    // recommendation.
    std::wstring_view recommendation;
};

// Used for the codes 2 and 3, so a change of the wording reaches both alarms. The break at the end
// counts: splitting gives the sentence and then an empty line, two lines in all.
constexpr std::wstring_view kPositionLimit =
    L"The position is below the 'min position' limit or above the 'max position' limit.\n";
// Goes with the codes 2 and 3, as the description above does. It has no break at its end, so it
// gives exactly two lines.
constexpr std::wstring_view kCheckPositionLimit =
    L"Check whether the setpoint asks for this position. If it does not, review the other active alarms.\n"
    L"Consider if the limits are reasonable.";
// Used for the codes 29 and 30, the counts of low and high cutoffs. It has to suit both ends of
// the stroke, which is why it names the seat as well as the end stops. Code 67 also depends on the
// number of low cutoffs but has a text of its own, about the seat alone.
constexpr std::wstring_view kCheckCutOffCount =
    L"Inspect the seat and the end stops at the next service. Frequent cutoffs may mean that the loop hunts \n"
    L"or that the valve is the wrong size. Consider if the limits are reasonable.";
// Used for the codes 50, 51 and 52, which compare the lower end, the upper end and the span of the
// spring range with the values of the latest calibration. A changed spring therefore needs a new
// calibration: without it, the comparison would go on using the values of the old spring.
constexpr std::wstring_view kCheckSpring =
    L"Check the spring and the pressure sensors. If the spring was changed, run the automatic calibration.";
// Used for the codes 53 and 54, the closed and the open end of the travel. The order of the advice
// matters: these alarms compare with the latest travel calibration, so calibrating before the
// cause is found would take the faulty position as the new reference. Code 55 has a text of its
// own, because there the advice depends on whether the travel has grown or shrunk.
constexpr std::wstring_view kCheckTravelEnd =
    L"Check the positioner mounting and the feedback linkage for play, and the end stop for wear.\n"
    L"Run the automatic calibration once the cause is found.\n"
    L"Consider if the limits are reasonable.";
// Used for the codes 48 and 49, so it must hold for closing and opening alike. It is a single
// line, although the literal is long.
constexpr std::wstring_view kCheckForce =
    L"Check the valve for deposits, galling and tight packing, and the pressure drop across it.";
// Used for the codes 70 and 71. It refers to the statements in their descriptions by number, so
// the three must keep their order there: the first is about the position, the second about the C+
// pressure and the third about the C- pressure. Moving one of them in either description would
// send the reader to the wrong check.
constexpr std::wstring_view kCheckCutOff =
    L"If the first statement is true, check for play in positioner mounting, linkage, and feedback potentiometer. \n"
    L"Also check for mechanical problems in the valve and actuator at the end position. If the second or third \n"
    L"statement is true, check if the pressure sensors give correct measurements and recalibrate pressure sensors \n"
    L"if necessary. Consider if the limits are reasonable.";
// Used for the codes 16, 84 and 85: the supply, C+ and C- pressure sensors, whose signal is
// outside its range. Code 15, where the whole board doesn't answer, has its own text without the
// step of recalibrating a sensor.
constexpr std::wstring_view kCheckSensor =
    L"Check the connector of the pressure sensor board and recalibrate the sensor.\n"
    L"Replace the pressure sensor board if the alarm stays.";

// The rows are in ascending order of their codes for the reader's sake; the search needs no order,
// but it stops at the first match, so a second row with the same code would never be used. Codes
// without a row, such as 7 or 19 to 21, have no text. A new row is reachable only if its code is
// not above kLastAlarmCode, because Fill refuses larger codes before it searches. The texts name
// limits in single quotes, and these should stay the same wherever a limit occurs in several rows.
constexpr AlarmTexts kTexts[] = {
    {1,
     L"The deviation between the position and the setpoint is larger than the 'distance' limit\n"
     L"and it has been so for a period longer than the 'time' limit.",
     L"Review other active alarms to find root causes of this alarm. Consider if the limits are reasonable."},
    {2, kPositionLimit, kCheckPositionLimit},
    {3, kPositionLimit, kCheckPositionLimit},
    {4,
     L"The position does not match the pressure difference across the actuator: it is further from the \n"
     L"position expected for this pressure than the 'max difference' limit.\n"
     L"The friction, the spring or the force of the process on the valve has changed.",
     L"Check the valve for sticking and the actuator for a weak or broken spring.\n"
     L"Check whether the process conditions have changed. Consider if the limits are reasonable."},
    {5,
     L"The pressure in the C+ chamber of the actuator is below the 'min' limit or above \n"
     L"the 'max' limit of the C+ pressure alarm.",
     L"Check the supply pressure, and the C+ tubing for leaks and blockages.\n"
     L"Consider if the limits are reasonable."},
    {6,
     L"The temperature inside the positioner is below the 'low' limit or above the 'max' limit.\n"
     L"Heat shortens the life of electronics and seals; in the cold, moisture in the air may freeze.",
     L"Shield the positioner from heat or cold, or mount it away from the valve. Consider if the limits are "
     L"reasonable."},
    {8, L"There is an error in the CPU or the memory circuits.", L"Replace the mother board."},
    {9,
     L"A minimum pulse parameter is too small: the shortest pulses no longer move the air relay.\n"
     L"The valve may answer small setpoint changes late or not at all.",
     L"Run the automatic calibration. If the alarm comes back, check the air quality and the air relay."},
    {10, L"The piezo valves have pulsed more often than the 'max piezo pulses' limit allows.",
     L"Plan to replace the air relay. Check for leaks and oscillation, which wear it out early."},
    {11, L"The loop current is higher than the positioner is made for.",
     L"Measure the loop current. Check the wiring and the output card of the control system."},
    {12, L"The supply voltage of the CPU is too low.",
     L"Check that the loop delivers at least 4 mA, and check the terminals for corrosion and loose wires.\n"
     L"If the loop is in order, replace the mother board."},
    {13, L"The feedback potentiometer has not been calibrated, so the position cannot be trusted.",
     L"Calibrate the potentiometer at the positioner, then run the automatic calibration."},
    {14, L"The signal of the feedback potentiometer is missing or outside its range.",
     L"Check the potentiometer's cable, connector and gear. Replace the potentiometer if they are in order."},
    {15,
     L"The pressure sensor board does not answer. Diagnostics that need pressures are not working.\n"
     L" ",
     L"Check the connector of the pressure sensor board. Replace the board if the alarm stays."},
    {16, L"The signal of the supply pressure sensor is outside its range.", kCheckSensor},
    {17, L"The measurement of the loop current is outside its range, so the setpoint cannot be trusted.",
     L"Measure the loop current and run the setpoint calibration.\n"
     L"Replace the mother board if the alarm stays."},
    {18, L"The signal of the temperature sensor is outside its range.",
     L"Replace the mother board at the next opportunity."},
    {22,
     L"The friction of valve and actuator is above one of the 'max friction' limits.\n"
     L"The friction is estimated from the actuator pressures when the valve changes direction.\n"
     L"High friction makes the valve stick and jump, and may make the loop oscillate.",
     L"Check whether the packing is too tight or dry.\n"
     L"Check the stem and the trim for deposits, corrosion and galling.\n"
     L"Check that valve and actuator are aligned. Run a ramp test to see where the friction is highest.\n"
     L"Consider if the limits are reasonable."},
    {23,
     L"The friction of valve and actuator is below one of the 'min friction' limits.\n"
     L"The friction is estimated from the actuator pressures when the valve changes direction.\n"
     L"The packing may be loose or worn, or the stem may have come off the plug.",
     L"Check the packing for leaks, and that the flow follows the stem. Consider if the limits are reasonable."},
    {28, L"The valve has changed direction more often than the 'max cycles' limits allow.",
     L"Inspect the packing and the linkage for wear. If the count grows quickly, check the tuning of \n"
     L"the positioner and of the process controller. Consider if the limits are reasonable."},
    {29,
     L"The valve has been driven fully closed by the low cutoff more often than the \n"
     L"'max number of low cutoffs' limit allows.",
     kCheckCutOffCount},
    {30,
     L"The valve has been driven fully open by the high cutoff more often than the \n"
     L"'max number of high cutoffs' limit allows.",
     kCheckCutOffCount},
    {31,
     L"The electro-pneumatic (EP) converter is working harder than its limits allow, or has reached \n"
     L"the end of its 'EP lifetime'.",
     L"Check the air quality and look for leaks. If the alarm stays, plan to replace the air relay."},
    {33,
     L"The C+ pressure falls although the positioner is not venting that chamber.\n"
     L"Within one stroke time it dropped by more than the 'max C+ drop' limit.\n"
     L"Air is probably escaping between the C+ port and the actuator.",
     L"Check the C+ tubing, its fittings and the actuator's seals with leak spray.\n"
     L"Tighten or replace what leaks. Consider if the limits are reasonable."},
    {34,
     L"The C- pressure falls although the positioner is not venting that chamber.\n"
     L"Within one stroke time it dropped by more than the 'max C- drop' limit.\n"
     L"Air is probably escaping between the C- port and the actuator.",
     L"Check the C- tubing, its fittings and the actuator's seals with leak spray.\n"
     L"Tighten or replace what leaks. Consider if the limits are reasonable."},
    {36,
     L"The valve does not follow steps of the setpoint as well as it should.\n"
     L"The response is judged during normal operation, whenever the setpoint makes a step.\n"
     L"One or several of the following statements are true.\n"
     L"1.\tThe settling time is longer than the 'max settling time' limit.\n"
     L"2.\tThe dead time is longer than the 'max dead time' limit.\n"
     L"3.\tThe overshoot is larger than the 'max overshoot' limit.",
     L"First rule out high friction, leaks and low supply pressure: review the other active alarms.\n"
     L"Then run the automatic calibration, or adjust the tuning, and check the result with a step test.\n"
     L"Consider if the limits are reasonable."},
    {39,
     L"The supply pressure is below the 'min actuator supply pressure' or the 'min positioner supply \n"
     L"pressure' limit. The valve may move slowly, or fail to reach its end positions.",
     L"Check the air supply, the setting of the regulator and its filter.\n"
     L"If the pressure drops only while the valve moves, look for narrow or pinched supply tubing.\n"
     L"Consider if the limits are reasonable."},
    {40,
     L"The supply pressure is above the 'max actuator supply pressure' or the 'max positioner supply \n"
     L"pressure' limit. The actuator or the positioner may be damaged.",
     L"Check the regulator, and set it within the ratings of both actuator and positioner.\n"
     L"Consider if the limits are reasonable."},
    {45,
     L"The force that the actuator has in reserve is below the 'min available force' limit.\n"
     L"Nearly all of the supply pressure is needed to hold or move the valve.\n"
     L"The valve may stall if the friction or the force of the process grows.",
     L"Check the supply pressure and the friction. Check that the actuator is large enough for the \n"
     L"present process conditions. Consider if the limits are reasonable."},
    {48,
     L"The force needed to close the valve is larger than the 'max closing force' limit.\n"
     L"The force is estimated from the actuator pressures while the valve moves.\n"
     L"If it keeps growing, the actuator may no longer be able to close the valve.\n",
     kCheckForce},
    {49,
     L"The force needed to open the valve is larger than the 'max opening force' limit.\n"
     L"The force is estimated from the actuator pressures while the valve moves.\n"
     L"If it keeps growing, the actuator may no longer be able to open the valve.\n",
     kCheckForce},
    {50,
     L"The pressure at the lower end of the spring range differs from the one measured at the latest \n"
     L"calibration by more than the 'max deviation of lower spring range' limit.\n"
     L"The preload of the spring has changed.",
     kCheckSpring},
    {51,
     L"The pressure at the upper end of the spring range differs from the one measured at the latest \n"
     L"calibration by more than the 'max deviation of upper spring range' limit.\n"
     L"The spring has weakened, or the load at the end of the stroke has changed.",
     kCheckSpring},
    {52,
     L"The span between the pressures at the two ends of the spring range differs from the one measured \n"
     L"at the latest calibration by more than the 'max spring range deviation' limit.\n"
     L"A smaller span points to a weak or broken spring.\n"
     L"A larger span points to a spring that binds, or to more load on the valve.",
     kCheckSpring},
    {53,
     L"The closed position differs from the one measured at the latest travel calibration by more \n"
     L"than the 'max deviation of lower travel range' limit.",
     kCheckTravelEnd},
    {54,
     L"The open position differs from the one measured at the latest travel calibration by more \n"
     L"than the 'max deviation of upper travel range' limit.",
     kCheckTravelEnd},
    {55,
     L"The travel between the two end positions differs from the one measured at the latest travel \n"
     L"calibration by more than the 'max travel span increase' or 'max travel span decrease' limit.",
     L"If the travel has grown, check the seat and the end stops for wear and the linkage for play.\n"
     L"If it has shrunk, check for deposits or objects in the valve, and check the supply pressure.\n"
     L"Run the automatic calibration once the cause is found.\n"
     L"Consider if the limits are reasonable."},
    {58,
     L"The valve stops short of its end position although the actuator pushes with full force.\n"
     L"The travel is shorter than the one measured at the latest travel calibration by more than the \n"
     L"'max travel span decrease' limit.\n"
     L"Something may be caught between the plug and the seat, and the valve may not shut tight.",
     L"If the process allows it, open the valve fully to flush the object out.\n"
     L"Otherwise isolate and depressurize the valve, then inspect the trim and the seat for damage.\n"
     L"Do not recalibrate before the cause is found: that would hide the fault.\n"
     L"Consider if the limits are reasonable."},
    {59,
     L"Air passes from one chamber of the actuator to the other.\n"
     L"The positioner has to keep filling one chamber and venting the other to hold the position.\n"
     L"The actuator loses force and uses more air.",
     L"Check the piston seal or the diaphragm of the actuator, and replace it if it is worn."},
    {60,
     L"The actuator has been in service for longer than the 'actuator maintenance period', or has \n"
     L"traveled further than the 'max accumulated travel' limit.",
     L"Plan a service of the actuator.\n"
     L"Inspect its seals, diaphragm, bearings and springs, and replace what is worn.\n"
     L"Consider if the limits are reasonable."},
    {62,
     L"The valve closes further than it did at the latest travel calibration, by more than the \n"
     L"'max deviation of lower travel range' limit.\n"
     L"The seat or the plug may be worn or eroded.",
     L"Check the feedback linkage for play, and test whether the closed valve leaks.\n"
     L"If it does, inspect the seat and the plug. Run the automatic calibration afterwards.\n"
     L"Consider if the limits are reasonable."},
    {65,
     L"The packing has been in service for longer than the 'packing lifetime', or the stem has \n"
     L"traveled further than the 'max accumulated travel' limit.",
     L"Check the packing for leaks, and adjust or replace it at the next service.\n"
     L"Run the automatic calibration afterwards, since the friction will have changed.\n"
     L"Consider if the limits are reasonable."},
    {67,
     L"The valve has been pressed into its seat more often than the 'max number of low cutoffs' limit \n"
     L"allows. The seat may be worn.",
     L"Test whether the closed valve leaks, and inspect the seat at the next service."},
    {69, L"The valve does not move although the actuator pushes with more than the 'max force' limit.",
     L"Tell the operator that the valve is not controlling the process.\n"
     L"Keep clear of the stem and the linkage: a stuck valve may come free without warning.\n"
     L"Check that no handwheel or travel stop is engaged.\n"
     L"Check the supply pressure, and the tubing to the actuator for blockages.\n"
     L"Look whether the stem really stands still. If it moves, check the feedback linkage.\n"
     L"Otherwise isolate and depressurize the valve, then check for tight packing, deposits and galling.\n"
     L"Consider if the limits are reasonable."},
    {70,
     L"One or several of the following statements are true even though the state is low (closing) cutoff.\n"
     L"1. The deviation between the present valve position and the closed valve position measured at the latest\n"
     L"   travel calibration is larger than the 'max low cutoff position deviation' limit.\n"
     L"2. The deviation between the present C+ pressure and the expected pressure (depressurized or supply \n"
     L"   pressure) is larger than the 'pressure tolerance' limit.\n"
     L"3. The deviation between the present C- pressure and the expected pressure (depressurized or supply \n"
     L"   pressure) is larger than the 'pressure tolerance' limit. (This statement is not considered \n"
     L"   for single-acting actuators.)",
     kCheckCutOff},
    {71,
     L"One or several of the following statements are true even though the state is high (opening) cutoff.\n"
     L"1. The deviation between the present valve position and the open valve position measured at the latest\n"
     L"   travel calibration is larger than the 'max high cutoff position deviation' limit.\n"
     L"2. The deviation between the present C+ pressure and the expected pressure (depressurized or supply \n"
     L"   pressure) is larger than the 'pressure tolerance' limit.\n"
     L"3. The deviation between the present C- pressure and the expected pressure (depressurized or supply \n"
     L"   pressure) is larger than the 'pressure tolerance' limit. (This statement is not considered \n"
     L"   for single-acting actuators.)",
     kCheckCutOff},
    {74,
     L"The force that the spring has left at the failsafe position, after friction, is below the \n"
     L"'min failsafe position force' limit.\n"
     L"If the air supply fails, the valve may not reach its failsafe position.",
     L"Treat this as a safety matter, and follow plant procedure.\n"
     L"Check for a weak or broken spring and for high friction. Test the failsafe action after the repair.\n"
     L"Consider if the limits are reasonable."},
    {75,
     L"The positioner fills and vents the actuator for more of the time than the 'max duty cycle' limit \n"
     L"allows, and so uses more air than it should.",
     L"Check the tubing, the fittings and the actuator for leaks.\n"
     L"Check whether the setpoint or the position oscillates. Consider if the limits are reasonable."},
    {76, L"The play between the valve and the position feedback is larger than the 'max feedback linkage play' limit.",
     L"Check the positioner's bracket, the feedback arm and the coupling for loose screws and wear.\n"
     L"Run the automatic calibration after the repair.\n"
     L"Consider if the limits are reasonable."},
    {77,
     L"The position does not change although the actuator pressures show that the valve moves.\n"
     L"The feedback linkage has probably come off, and the valve may be at an end position.",
     L"Shut off the air before touching the linkage: the valve moves as soon as the feedback does.\n"
     L"Refit or replace the linkage, then run the automatic calibration."},
    {78, L"The latest automatic calibration failed or was not completed.",
     L"Check the supply pressure, the tubing and the feedback linkage, and that the valve is free to make \n"
     L"its full stroke. Then run the automatic calibration again."},
    {79, L"The positioner is in manual mode and does not follow the loop current.",
     L"When the work at the valve is done, return the positioner to automatic mode."},
    {80, L"The positioner is out of service and does not follow the loop current.",
     L"When the work at the valve is done, put the positioner back in service."},
    {82,
     L"The setpoint has swung by more than the 'setpoint oscillation tolerance' as many times as the \n"
     L"'setpoint oscillations to detect' limit allows.\n"
     L"An oscillating setpoint wears out the valve and disturbs the process.",
     L"Check the tuning of the process controller, the valve for sticking, and the loop signal for noise."},
    {83,
     L"The force needed to lift the valve out of its seat is larger than the 'max friction at closed \n"
     L"position' limit.\n"
     L"The valve may open late and with a jump.",
     L"Check the seat and the plug for deposits, corrosion and galling.\n"
     L"Check that the actuator does not press the valve into its seat harder than necessary.\n"
     L"Check the pressure drop across the closed valve.\n"
     L"Consider if the limits are reasonable."},
    {84, L"The signal of the C+ pressure sensor is outside its range.", kCheckSensor},
    {85, L"The signal of the C- pressure sensor is outside its range.", kCheckSensor},
    {86,
     L"The latest automatic partial stroke test has failed since the position did not reach 63% of the desired \n"
     L"step within maximum waiting time.",
     L"Follow plant procedure for failed partial stroke."},
};

// Puts the lines of one text column into the buffer and returns how many there are. The result
// tells three cases apart: -1 for a code outside the valid range, 0 for a valid code that has no
// row, and otherwise the number of lines. For code 8 it is 1 with either column; for code 70 it is
// 8 with the description and 4 with the recommendation.
int Fill(std::vector<std::wstring_view>& lines, int code, std::wstring_view AlarmTexts::*text)
{
    // Happens before the range check, so that a refused code leaves an empty buffer and not the
    // lines of the previous alarm. The alarm page relies on this when it shows the code 0, since
    // it ignores the returned value.
    lines.clear();
    // Both limits are valid codes themselves. The code 0, which stands for no alarm, is refused
    // here together with negative ones.
    if (code < 1 || code > kLastAlarmCode)
        return -1;
    // The projection compares the code of each row, so the search runs through the table from its
    // start. That is at most a few dozen comparisons for each text. Without a match the pointer
    // equals the end of the table and must not be dereferenced, hence the test in the same
    // condition.
    if (const auto* row = std::ranges::find(kTexts, code, &AlarmTexts::code); row != std::end(kTexts)) {
        // The member pointer picks the column from the row. Two breaks in a row, or one at the
        // end, give an empty line, which is kept as spacing: the description of code 48 has three
        // sentences on lines of their own and a break after the last, and so gives four lines. The
        // break itself belongs to no line, but a space in front of it stays.
        for (const auto line : std::views::split(row->*text, L'\n'))
            lines.emplace_back(line.begin(), line.end());
    }
    // The cast brings the unsigned size to the signed return type, which is needed for the -1
    // above. It can't overflow with texts of a few lines.
    return static_cast<int>(lines.size());
}

} // namespace

// Replaces the contents of the buffer with the description and returns what Fill returns. The
// lines are views into the table's literals, not copies, so a view taken from the buffer stays
// valid after the next fill and even after this object is gone; only the buffer itself changes.
int AlarmTextLines::FillDescription(int code)
{
    return Fill(lines, code, &AlarmTexts::description);
}

// Works on the same buffer as FillDescription, so the description lines are gone from it
// afterwards. The alarm page shows how the two are meant to alternate: it fills the description,
// hands the lines to the first box, and only then fills the recommendation for the second. The two
// calls are independent otherwise, and either may come first or alone.
int AlarmTextLines::FillRecommendation(int code)
{
    return Fill(lines, code, &AlarmTexts::recommendation);
}
