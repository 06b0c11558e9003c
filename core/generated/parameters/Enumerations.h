/*
 * Constant lookup tables pair numeric codes or bit masks, as a device reports them, with
 * wide-string labels. Two kinds share one entry type: in enumeration tables a raw value equals one
 * entry's code, while in bit tables the entries are masks and a raw value may match several at
 * once. Nothing in an array records its kind, so the code that uses a table has to know which
 * reading applies. The tables are independent of each other, hold no mutable state and need no
 * set-up at run time. Being constexpr at namespace scope, they have internal linkage, so including
 * the header in several sources causes no duplicate definitions, but each source gets its own
 * copies with their own addresses.
 */
#pragma once

#include "core/devicemodel/parameters/types/EnumParameter.h"

// The entries of the positioner's own enumerations and status bytes.
namespace tables {

// The first number is the code to match, not a position: 57 sits at index 0 and 143 at index 1.
// The codes are not in ascending order, so a lookup has to scan and compare rather than index or
// binary search. The array length is deduced from the rows, so adding a row needs no separate
// count, but the length is lost once the array decays to a pointer.
constexpr CPossibleEnumValue kSetpointUnits[] = {
    {57, L"Percent"}, {143, L"degrees"}, {39, L"mA"}, {49, L"mm"}, {47, L"in"}, {48, L"cm"},
};

// The codes skip 34, so Kelvin is code 35 at index 2. Deriving a code from a row's position would
// give a wrong unit.
constexpr CPossibleEnumValue kTemperatureUnits[] = {{32, L"degC"}, {33, L"degF"}, {35, L"Kelvin"}};

// Rows run 12, 6, 7, so row order and code order differ. A list that shows rows in table order
// puts kPA first although it has the highest code.
constexpr CPossibleEnumValue kPressureUnits[] = {{12, L"kPA"}, {6, L"psi"}, {7, L"bar"}};

// The setpoint units without mA, with the same codes for the units they share. A unit code that is
// valid for the setpoint may therefore have no label here: 39 is found in kSetpointUnits but not
// in this table.
constexpr CPossibleEnumValue kTravelUnits[] = {
    {57, L"Percent"}, {143, L"degrees"}, {49, L"mm"}, {47, L"in"}, {48, L"cm"},
};

// A two-entry subset of the setpoint units. A change to a shared code such as 57 has to be made in
// this table, kSetpointUnits and kTravelUnits together, because each keeps its own copy.
constexpr CPossibleEnumValue kAuxUnits[] = {{57, L"Percent"}, {39, L"mA"}};

// The single entry has code 251, so a raw value of 0 finds no label here and does not mean none.
constexpr CPossibleEnumValue kAlarmSelect[] = {{251, L"none"}};

// Codes 0 to 3 match their index, but the last entry breaks the pattern: code 240 is at index 4.
// Using the raw code as an array index would read far past the end.
constexpr CPossibleEnumValue kTransferFunction[] = {
    {0, L"linear"},
    {1, L"transfer_function_1_EnumDescr"},
    {2, L"transfer_function_2_EnumDescr"},
    {3, L"transfer_function_3_EnumDescr"},
    {240, L"transfer_function_240_EnumDescr"},
};

// The tables whose names end in Active use 0 and 1 as two distinct enumeration codes. Zero has its
// own label here, unlike in a bit table, where zero matches no mask. Each alarm has a separate
// table because the label prefixes differ.
constexpr CPossibleEnumValue kDeviationAlarmActive[] = {
    {0, L"deviation_alarm_0_EnumDescr"},
    {1, L"deviation_alarm_1_EnumDescr"},
};

constexpr CPossibleEnumValue kLimit1AlarmActive[] = {{0, L"limit_1_alarm_0_EnumDescr"},
                                                     {1, L"limit_1_alarm_1_EnumDescr"}};

constexpr CPossibleEnumValue kLimit2AlarmActive[] = {{0, L"limit_2_alarm_0_EnumDescr"},
                                                     {1, L"limit_2_alarm_1_EnumDescr"}};

constexpr CPossibleEnumValue kCPlusAlarmActive[] = {{0, L"cplus_alarm_0_EnumDescr"}, {1, L"cplus_alarm_1_EnumDescr"}};

constexpr CPossibleEnumValue kTemperatureAlarmActive[] = {
    {0, L"temperatur_alarm_0_EnumDescr"},
    {1, L"temperatur_alarm_1_EnumDescr"},
};

// Bit masks covering all eight bits of a byte. A raw value of 0x05 matches 0x01 and 0x04 and so
// yields two labels, while 0 yields none. The number inside each label is the mask in decimal, so
// 0x10 goes with 16.
constexpr CPossibleEnumValue kDeviceFailures[] = {
    {0x01, L"device_fail_alarm1_1_BitEnumDescr"},  {0x02, L"device_fail_alarm1_2_BitEnumDescr"},
    {0x04, L"device_fail_alarm1_4_BitEnumDescr"},  {0x08, L"device_fail_alarm1_8_BitEnumDescr"},
    {0x10, L"device_fail_alarm1_16_BitEnumDescr"}, {0x20, L"device_fail_alarm1_32_BitEnumDescr"},
    {0x40, L"device_fail_alarm1_64_BitEnumDescr"}, {0x80, L"device_fail_alarm1_128_BitEnumDescr"},
};

// Plain codes 0 to 15, not masks, although the values would fit in four bits. A raw 3 means the
// single entry for 3, not the entries for 1 and 2 together.
constexpr CPossibleEnumValue kDiagnosticAlert[] = {
    {0, L"diag_alert_0_EnumDescr"},   {1, L"diag_alert_1_EnumDescr"},   {2, L"diag_alert_2_EnumDescr"},
    {3, L"diag_alert_3_EnumDescr"},   {4, L"diag_alert_4_EnumDescr"},   {5, L"diag_alert_5_EnumDescr"},
    {6, L"diag_alert_6_EnumDescr"},   {7, L"diag_alert_7_EnumDescr"},   {8, L"diag_alert_8_EnumDescr"},
    {9, L"diag_alert_9_EnumDescr"},   {10, L"diag_alert_10_EnumDescr"}, {11, L"diag_alert_11_EnumDescr"},
    {12, L"diag_alert_12_EnumDescr"}, {13, L"diag_alert_13_EnumDescr"}, {14, L"diag_alert_14_EnumDescr"},
    {15, L"diag_alert_15_EnumDescr"},
};

// Masks with a gap: 0x04 and 0x08 have no entry, so those bits produce no label if set. The
// highest mask, 0x10000, is bit 16, so the raw value needs more than 16 bits; narrowing it to 16
// would lose that entry. For example, 0x10012 splits into 0x10000, 0x10 and 0x02.
constexpr CPossibleEnumValue kDiagnosticStatus[] = {
    {0x01, L"diag_status_1_BitEnumDescr"},        {0x02, L"diag_status_2_BitEnumDescr"},
    {0x10, L"diag_status_16_BitEnumDescr"},       {0x20, L"diag_status_32_BitEnumDescr"},
    {0x40, L"diag_status_64_BitEnumDescr"},       {0x80, L"diag_status_128_BitEnumDescr"},
    {0x100, L"diag_status_256_BitEnumDescr"},     {0x200, L"diag_status_512_BitEnumDescr"},
    {0x400, L"diag_status_1024_BitEnumDescr"},    {0x800, L"diag_status_2048_BitEnumDescr"},
    {0x1000, L"diag_status_4096_BitEnumDescr"},   {0x2000, L"diag_status_8192_BitEnumDescr"},
    {0x4000, L"diag_status_16384_BitEnumDescr"},  {0x8000, L"diag_status_32768_BitEnumDescr"},
    {0x10000, L"diag_status_65536_BitEnumDescr"},
};

constexpr CPossibleEnumValue kSetpointMode[] = {
    {0, L"setpoint_mode_code_0_EnumDescr"},
    {1, L"setpoint_mode_code_1_EnumDescr"},
    {2, L"setpoint_mode_code_2_EnumDescr"},
};

// This and the following failure-action tables share the codes 0 to 3 but have their own label
// prefixes. Swapping two of them would still find a match for each code and show the wrong text
// without any error.
constexpr CPossibleEnumValue kCpuFailureAction[] = {
    {0, L"CPUfailure_0_EnumDescr"},
    {1, L"CPUfailure_1_EnumDescr"},
    {2, L"CPUfailure_2_EnumDescr"},
    {3, L"CPUfailure_3_EnumDescr"},
};

constexpr CPossibleEnumValue kPotentiometerFailureAction[] = {
    {0, L"potfailure_0_EnumDescr"},
    {1, L"potfailure_1_EnumDescr"},
    {2, L"potfailure_2_EnumDescr"},
    {3, L"potfailure_3_EnumDescr"},
};

constexpr CPossibleEnumValue kCurrentSensorFailureAction[] = {
    {0, L"currsensfa_0_EnumDescr"},
    {1, L"currsensfa_1_EnumDescr"},
    {2, L"currsensfa_2_EnumDescr"},
    {3, L"currsensfa_3_EnumDescr"},
};

constexpr CPossibleEnumValue kTemperatureSensorFailureAction[] = {
    {0, L"tempsensfa_0_EnumDescr"},
    {1, L"tempsensfa_1_EnumDescr"},
    {2, L"tempsensfa_2_EnumDescr"},
    {3, L"tempsensfa_3_EnumDescr"},
};

constexpr CPossibleEnumValue kPressureSensorFailureAction[] = {
    {0, L"presensfa_0_EnumDescr"},
    {1, L"presensfa_1_EnumDescr"},
    {2, L"presensfa_2_EnumDescr"},
    {3, L"presensfa_3_EnumDescr"},
};

// Each of the four slot tables holds one code, and the codes are 0, 1, 4 and 5 for slots 1 to 4.
// The label carries the slot first and the code second, so slot 3 with code 4 gives var_code_3_4.
// A code from one slot finds nothing in another slot's table.
constexpr CPossibleEnumValue kVariableSlot1[] = {{0, L"var_code_1_0_EnumDescr"}};

constexpr CPossibleEnumValue kVariableSlot2[] = {{1, L"var_code_2_1_EnumDescr"}};

constexpr CPossibleEnumValue kVariableSlot3[] = {{4, L"var_code_3_4_EnumDescr"}};

constexpr CPossibleEnumValue kVariableSlot4[] = {{5, L"var_code_4_5_EnumDescr"}};

// Codes start at 240, so a zero-initialised value has no label in this table.
constexpr CPossibleEnumValue kServiceMode[] = {{240, L"mode_code_240_EnumDescr"}, {241, L"mode_code_241_EnumDescr"}};

constexpr CPossibleEnumValue kBasicActuatorType[] = {{0, L"actuator_0_EnumDescr"}, {1, L"actuator_1_EnumDescr"}};

constexpr CPossibleEnumValue kBasicActuatorFunction[] = {
    {0, L"actuator_function_code_0_EnumDescr"},
    {1, L"actuator_function_code_1_EnumDescr"},
};

// Four codes here, against two each for the actuator type and function tables, so a value of 2 or
// 3 is valid only for the size among these three.
constexpr CPossibleEnumValue kBasicActuatorSize[] = {
    {0, L"actuator_size_code_0_EnumDescr"},
    {1, L"actuator_size_code_1_EnumDescr"},
    {2, L"actuator_size_code_2_EnumDescr"},
    {3, L"actuator_size_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kDirection[] = {{0, L"direction_code_0_EnumDescr"}, {1, L"direction_code_1_EnumDescr"}};

constexpr CPossibleEnumValue kTravelEnd[] = {
    {0, L"high_low_end_code_0_EnumDescr"},
    {1, L"high_low_end_code_1_EnumDescr"},
};

constexpr CPossibleEnumValue kDisplayLanguage[] = {
    {0, L"language_code_0_EnumDescr"},
    {1, L"language_code_1_EnumDescr"},
    {2, L"language_code_2_EnumDescr"},
    {3, L"language_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kDisplayMode[] = {
    {0, L"display_code_0_EnumDescr"},
    {1, L"display_code_1_EnumDescr"},
    {2, L"display_code_2_EnumDescr"},
    {3, L"display_code_3_EnumDescr"},
};

// The tables ending in AlarmOn are separate from those ending in Active although both use 0 and 1.
// Their labels contain status_code, which tells the two sets apart when a label turns up in a
// display or a search.
constexpr CPossibleEnumValue kDifferenceAlarmOn[] = {
    {0, L"alarm_status_code_0_EnumDescr"},
    {1, L"alarm_status_code_1_EnumDescr"},
};

constexpr CPossibleEnumValue kDeviationAlarmOn[] = {
    {0, L"d_alarm_status_code_0_EnumDescr"},
    {1, L"d_alarm_status_code_1_EnumDescr"},
};

constexpr CPossibleEnumValue kLimit1AlarmOn[] = {
    {0, L"l1_alarm_status_code_0_EnumDescr"},
    {1, L"l1_alarm_status_code_1_EnumDescr"},
};

constexpr CPossibleEnumValue kLimit2AlarmOn[] = {
    {0, L"l2_alarm_status_code_0_EnumDescr"},
    {1, L"l2_alarm_status_code_1_EnumDescr"},
};

constexpr CPossibleEnumValue kCPlusAlarmOn[] = {
    {0, L"cplus_alarm_status_code_0_EnumDescr"},
    {1, L"cplus_alarm_status_code_1_EnumDescr"},
};

constexpr CPossibleEnumValue kTemperatureAlarmOn[] = {
    {0, L"t_alarm_status_code_0_EnumDescr"},
    {1, L"t_alarm_status_code_1_EnumDescr"},
};

// The valve-action tables repeat codes 0 to 3 for each alarm, with a prefix such as cplus_, d_,
// l1_, l2_ or t_ on the label. This one has no prefix, so its labels are easy to mistake for a
// shared default; they belong to the difference alarm.
constexpr CPossibleEnumValue kDifferenceAlarmValveAction[] = {
    {0, L"valve_action_code_0_EnumDescr"},
    {1, L"valve_action_code_1_EnumDescr"},
    {2, L"valve_action_code_2_EnumDescr"},
    {3, L"valve_action_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kCPlusAlarmValveAction[] = {
    {0, L"cplus_valve_action_code_0_EnumDescr"},
    {1, L"cplus_valve_action_code_1_EnumDescr"},
    {2, L"cplus_valve_action_code_2_EnumDescr"},
    {3, L"cplus_valve_action_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kDeviationAlarmValveAction[] = {
    {0, L"d_valve_action_code_0_EnumDescr"},
    {1, L"d_valve_action_code_1_EnumDescr"},
    {2, L"d_valve_action_code_2_EnumDescr"},
    {3, L"d_valve_action_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kLimit1AlarmValveAction[] = {
    {0, L"l1_valve_action_code_0_EnumDescr"},
    {1, L"l1_valve_action_code_1_EnumDescr"},
    {2, L"l1_valve_action_code_2_EnumDescr"},
    {3, L"l1_valve_action_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kLimit2AlarmValveAction[] = {
    {0, L"l2_valve_action_code_0_EnumDescr"},
    {1, L"l2_valve_action_code_1_EnumDescr"},
    {2, L"l2_valve_action_code_2_EnumDescr"},
    {3, L"l2_valve_action_code_3_EnumDescr"},
};

constexpr CPossibleEnumValue kTemperatureAlarmValveAction[] = {
    {0, L"t_valve_action_code_0_EnumDescr"},
    {1, L"t_valve_action_code_1_EnumDescr"},
    {2, L"t_valve_action_code_2_EnumDescr"},
    {3, L"t_valve_action_code_3_EnumDescr"},
};

// The output tables again give each alarm its own two entries. Code 0 is a labelled choice, so it
// has to be looked up like 1 and not treated as an absent value.
constexpr CPossibleEnumValue kTemperatureAlarmOutput[] = {{0, L"temp_output_en_0_EnumDescr"},
                                                          {1, L"temp_output_en_1_EnumDescr"}};

constexpr CPossibleEnumValue kCPlusAlarmOutput[] = {
    {0, L"cplus_output_en_0_EnumDescr"},
    {1, L"cplus_output_en_1_EnumDescr"},
};

constexpr CPossibleEnumValue kLimit1AlarmOutput[] = {{0, L"l1_output_en_0_EnumDescr"},
                                                     {1, L"l1_output_en_1_EnumDescr"}};

constexpr CPossibleEnumValue kLimit2AlarmOutput[] = {{0, L"l2_output_en_0_EnumDescr"},
                                                     {1, L"l2_output_en_1_EnumDescr"}};

constexpr CPossibleEnumValue kDifferenceAlarmOutput[] = {{0, L"dif_output_en_0_EnumDescr"},
                                                         {1, L"dif_output_en_1_EnumDescr"}};

constexpr CPossibleEnumValue kDeviationAlarmOutput[] = {{0, L"d_output_en_0_EnumDescr"},
                                                        {1, L"d_output_en_1_EnumDescr"}};

// Only code 0 has a label, so a lookup for any nonzero response finds no entry and the caller has
// to cope with that.
constexpr CPossibleEnumValue kResponseCode[] = {{0, L"success"}};

// Masks for a single byte, in which 0x01, 0x04 and 0x80 have no entry. A raw 0x48 gives
// vertical_parity_error from 0x40 and longitudinal_parity_error from 0x08. Comparing the whole
// byte for equality would miss both.
constexpr CPossibleEnumValue kCommunicationStatus[] = {
    {0x02, L"buffer_overflow"}, {0x08, L"longitudinal_parity_error"}, {0x10, L"framing_error"},
    {0x20, L"overrun_error"},   {0x40, L"vertical_parity_error"},
};

// All eight bits have an entry, so every nonzero byte yields at least one label. For example, 0x30
// combines cold_start (0x20) with more_status_available (0x10).
constexpr CPossibleEnumValue kDeviceStatus[] = {
    {0x01, L"PV_out_of_limits"},       {0x02, L"Non_PV_out_of_limits"},  {0x04, L"PV_analog_output_saturated"},
    {0x08, L"PV_analog_output_fixed"}, {0x10, L"more_status_available"}, {0x20, L"cold_start"},
    {0x40, L"configuration_changed"},  {0x80, L"device_malfunction"},
};

// A one-entry table: an identifier other than 155 has no label. The same holds for kDeviceType
// with 211, and the number also appears inside the label, so the two have to change together.
constexpr CPossibleEnumValue kManufacturerId[] = {{155, L"manufacturer_id_155_EnumDescr"}};

constexpr CPossibleEnumValue kDeviceType[] = {{211, L"device_type_211_EnumDescr"}};

// Consecutive codes, not masks: 2 means rs_485 by itself, whereas in kDeviceFlags the value 2 is a
// bit that can be combined with others.
constexpr CPossibleEnumValue kPhysicalSignaling[] = {
    {0, L"bell_202_current"}, {1, L"bell_202_voltage"}, {2, L"rs_485"}};

// Masks for the low three bits. A raw 0x05 gives Multisens_Dev and protocol_bridge_device; bits
// from 0x08 upwards have no label here.
constexpr CPossibleEnumValue kDeviceFlags[] = {
    {0x01, L"Multisens_Dev"},
    {0x02, L"EEPROM_Ctrl"},
    {0x04, L"protocol_bridge_device"},
};

// Codes 0 and 1 are followed by a jump to 250 to 253, so position and code part ways after the
// second row: not_used is at index 2. Testing the raw value for nonzero is not the same as yes,
// since 250 to 253 are nonzero too.
constexpr CPossibleEnumValue kWriteProtect[] = {
    {0, L"no"}, {1, L"yes"}, {250, L"not_used"}, {251, L"none"}, {252, L"unknown"}, {253, L"special"},
};

// Both codes select an action, and 0 is burn_eeprom. A variable left at zero therefore names a
// real operation rather than none.
constexpr CPossibleEnumValue kEepromSelect[] = {{0, L"burn_eeprom"}, {1, L"restore_shadow_ram"}};

// The seventeen specific-status tables each describe one byte with all eight masks. The last
// number in a label is the bit position counted from 1, so 0x20 in this table is fld_dev_stat1_6.
// The table name counts from 0 while the label counts from 1.
constexpr CPossibleEnumValue kSpecificStatus0[] = {
    {0x01, L"fld_dev_stat1_1"}, {0x02, L"fld_dev_stat1_2"}, {0x04, L"fld_dev_stat1_3"}, {0x08, L"fld_dev_stat1_4"},
    {0x10, L"fld_dev_stat1_5"}, {0x20, L"fld_dev_stat1_6"}, {0x40, L"fld_dev_stat1_7"}, {0x80, L"fld_dev_stat1_8"},
};

constexpr CPossibleEnumValue kSpecificStatus1[] = {
    {0x01, L"fld_dev_stat2_1"}, {0x02, L"fld_dev_stat2_2"}, {0x04, L"fld_dev_stat2_3"}, {0x08, L"fld_dev_stat2_4"},
    {0x10, L"fld_dev_stat2_5"}, {0x20, L"fld_dev_stat2_6"}, {0x40, L"fld_dev_stat2_7"}, {0x80, L"fld_dev_stat2_8"},
};

constexpr CPossibleEnumValue kSpecificStatus2[] = {
    {0x01, L"fld_dev_stat3_1"}, {0x02, L"fld_dev_stat3_2"}, {0x04, L"fld_dev_stat3_3"}, {0x08, L"fld_dev_stat3_4"},
    {0x10, L"fld_dev_stat3_5"}, {0x20, L"fld_dev_stat3_6"}, {0x40, L"fld_dev_stat3_7"}, {0x80, L"fld_dev_stat3_8"},
};

constexpr CPossibleEnumValue kSpecificStatus3[] = {
    {0x01, L"fld_dev_stat4_1"}, {0x02, L"fld_dev_stat4_2"}, {0x04, L"fld_dev_stat4_3"}, {0x08, L"fld_dev_stat4_4"},
    {0x10, L"fld_dev_stat4_5"}, {0x20, L"fld_dev_stat4_6"}, {0x40, L"fld_dev_stat4_7"}, {0x80, L"fld_dev_stat4_8"},
};

constexpr CPossibleEnumValue kSpecificStatus4[] = {
    {0x01, L"fld_dev_stat5_1"}, {0x02, L"fld_dev_stat5_2"}, {0x04, L"fld_dev_stat5_3"}, {0x08, L"fld_dev_stat5_4"},
    {0x10, L"fld_dev_stat5_5"}, {0x20, L"fld_dev_stat5_6"}, {0x40, L"fld_dev_stat5_7"}, {0x80, L"fld_dev_stat5_8"},
};

constexpr CPossibleEnumValue kSpecificStatus5[] = {
    {0x01, L"fld_dev_stat6_1"}, {0x02, L"fld_dev_stat6_2"}, {0x04, L"fld_dev_stat6_3"}, {0x08, L"fld_dev_stat6_4"},
    {0x10, L"fld_dev_stat6_5"}, {0x20, L"fld_dev_stat6_6"}, {0x40, L"fld_dev_stat6_7"}, {0x80, L"fld_dev_stat6_8"},
};

// The byte number in the labels jumps here from 6 to 15, and no table in this series uses 7 to 14.
// Up to kSpecificStatus5 the label number is the table number plus 1; from here on it is the table
// number plus 9, so 0x20 gives fld_dev_stat15_6 and kSpecificStatus16 uses 25.
constexpr CPossibleEnumValue kSpecificStatus6[] = {
    {0x01, L"fld_dev_stat15_1"}, {0x02, L"fld_dev_stat15_2"}, {0x04, L"fld_dev_stat15_3"}, {0x08, L"fld_dev_stat15_4"},
    {0x10, L"fld_dev_stat15_5"}, {0x20, L"fld_dev_stat15_6"}, {0x40, L"fld_dev_stat15_7"}, {0x80, L"fld_dev_stat15_8"},
};

constexpr CPossibleEnumValue kSpecificStatus7[] = {
    {0x01, L"fld_dev_stat16_1"}, {0x02, L"fld_dev_stat16_2"}, {0x04, L"fld_dev_stat16_3"}, {0x08, L"fld_dev_stat16_4"},
    {0x10, L"fld_dev_stat16_5"}, {0x20, L"fld_dev_stat16_6"}, {0x40, L"fld_dev_stat16_7"}, {0x80, L"fld_dev_stat16_8"},
};

constexpr CPossibleEnumValue kSpecificStatus8[] = {
    {0x01, L"fld_dev_stat17_1"}, {0x02, L"fld_dev_stat17_2"}, {0x04, L"fld_dev_stat17_3"}, {0x08, L"fld_dev_stat17_4"},
    {0x10, L"fld_dev_stat17_5"}, {0x20, L"fld_dev_stat17_6"}, {0x40, L"fld_dev_stat17_7"}, {0x80, L"fld_dev_stat17_8"},
};

constexpr CPossibleEnumValue kSpecificStatus9[] = {
    {0x01, L"fld_dev_stat18_1"}, {0x02, L"fld_dev_stat18_2"}, {0x04, L"fld_dev_stat18_3"}, {0x08, L"fld_dev_stat18_4"},
    {0x10, L"fld_dev_stat18_5"}, {0x20, L"fld_dev_stat18_6"}, {0x40, L"fld_dev_stat18_7"}, {0x80, L"fld_dev_stat18_8"},
};

constexpr CPossibleEnumValue kSpecificStatus10[] = {
    {0x01, L"fld_dev_stat19_1"}, {0x02, L"fld_dev_stat19_2"}, {0x04, L"fld_dev_stat19_3"}, {0x08, L"fld_dev_stat19_4"},
    {0x10, L"fld_dev_stat19_5"}, {0x20, L"fld_dev_stat19_6"}, {0x40, L"fld_dev_stat19_7"}, {0x80, L"fld_dev_stat19_8"},
};

constexpr CPossibleEnumValue kSpecificStatus11[] = {
    {0x01, L"fld_dev_stat20_1"}, {0x02, L"fld_dev_stat20_2"}, {0x04, L"fld_dev_stat20_3"}, {0x08, L"fld_dev_stat20_4"},
    {0x10, L"fld_dev_stat20_5"}, {0x20, L"fld_dev_stat20_6"}, {0x40, L"fld_dev_stat20_7"}, {0x80, L"fld_dev_stat20_8"},
};

constexpr CPossibleEnumValue kSpecificStatus12[] = {
    {0x01, L"fld_dev_stat21_1"}, {0x02, L"fld_dev_stat21_2"}, {0x04, L"fld_dev_stat21_3"}, {0x08, L"fld_dev_stat21_4"},
    {0x10, L"fld_dev_stat21_5"}, {0x20, L"fld_dev_stat21_6"}, {0x40, L"fld_dev_stat21_7"}, {0x80, L"fld_dev_stat21_8"},
};

constexpr CPossibleEnumValue kSpecificStatus13[] = {
    {0x01, L"fld_dev_stat22_1"}, {0x02, L"fld_dev_stat22_2"}, {0x04, L"fld_dev_stat22_3"}, {0x08, L"fld_dev_stat22_4"},
    {0x10, L"fld_dev_stat22_5"}, {0x20, L"fld_dev_stat22_6"}, {0x40, L"fld_dev_stat22_7"}, {0x80, L"fld_dev_stat22_8"},
};

constexpr CPossibleEnumValue kSpecificStatus14[] = {
    {0x01, L"fld_dev_stat23_1"}, {0x02, L"fld_dev_stat23_2"}, {0x04, L"fld_dev_stat23_3"}, {0x08, L"fld_dev_stat23_4"},
    {0x10, L"fld_dev_stat23_5"}, {0x20, L"fld_dev_stat23_6"}, {0x40, L"fld_dev_stat23_7"}, {0x80, L"fld_dev_stat23_8"},
};

constexpr CPossibleEnumValue kSpecificStatus15[] = {
    {0x01, L"fld_dev_stat24_1"}, {0x02, L"fld_dev_stat24_2"}, {0x04, L"fld_dev_stat24_3"}, {0x08, L"fld_dev_stat24_4"},
    {0x10, L"fld_dev_stat24_5"}, {0x20, L"fld_dev_stat24_6"}, {0x40, L"fld_dev_stat24_7"}, {0x80, L"fld_dev_stat24_8"},
};

constexpr CPossibleEnumValue kSpecificStatus16[] = {
    {0x01, L"fld_dev_stat25_1"}, {0x02, L"fld_dev_stat25_2"}, {0x04, L"fld_dev_stat25_3"}, {0x08, L"fld_dev_stat25_4"},
    {0x10, L"fld_dev_stat25_5"}, {0x20, L"fld_dev_stat25_6"}, {0x40, L"fld_dev_stat25_7"}, {0x80, L"fld_dev_stat25_8"},
};

// Only 0 has a label. Any other mode value finds no entry.
constexpr CPossibleEnumValue kOperatingMode[] = {{0, L"normal"}};

// Three tables spread 24 analog outputs over three bytes, with the lowest bit for the lowest
// output. The output number is 8 times (table number minus 1), plus the bit position counted from
// 0, plus 1. For mask 0x08 in the second table that is 8 + 3 + 1 = 12. Passing the bytes to the
// tables in the wrong order would name the wrong outputs.
constexpr CPossibleEnumValue kAnalogOutputSaturated1[] = {
    {0x01, L"ao1_out_rnge_lim"}, {0x02, L"ao2_out_rnge_lim"}, {0x04, L"ao3_out_rnge_lim"}, {0x08, L"ao4_out_rnge_lim"},
    {0x10, L"ao5_out_rnge_lim"}, {0x20, L"ao6_out_rnge_lim"}, {0x40, L"ao7_out_rnge_lim"}, {0x80, L"ao8_out_rnge_lim"},
};

constexpr CPossibleEnumValue kAnalogOutputSaturated2[] = {
    {0x01, L"ao9_out_rnge_lim"},  {0x02, L"ao10_out_rnge_lim"}, {0x04, L"ao11_out_rnge_lim"},
    {0x08, L"ao12_out_rnge_lim"}, {0x10, L"ao13_out_rnge_lim"}, {0x20, L"ao14_out_rnge_lim"},
    {0x40, L"ao15_out_rnge_lim"}, {0x80, L"ao16_out_rnge_lim"},
};

constexpr CPossibleEnumValue kAnalogOutputSaturated3[] = {
    {0x01, L"ao17_out_rnge_lim"}, {0x02, L"ao18_out_rnge_lim"}, {0x04, L"ao19_out_rnge_lim"},
    {0x08, L"ao20_out_rnge_lim"}, {0x10, L"ao21_out_rnge_lim"}, {0x20, L"ao22_out_rnge_lim"},
    {0x40, L"ao23_out_rnge_lim"}, {0x80, L"ao24_out_rnge_lim"},
};

// The same bit layout as the saturation tables, so one mask in tables of the same number refers to
// the same output: 0x20 in the third table is output 22 in both sets.
constexpr CPossibleEnumValue kAnalogOutputFixed1[] = {
    {0x01, L"ao1_in_fixed_mode"}, {0x02, L"ao2_in_fixed_mode"}, {0x04, L"ao3_in_fixed_mode"},
    {0x08, L"ao4_in_fixed_mode"}, {0x10, L"ao5_in_fixed_mode"}, {0x20, L"ao6_in_fixed_mode"},
    {0x40, L"ao7_in_fixed_mode"}, {0x80, L"ao8_in_fixed_mode"},
};

constexpr CPossibleEnumValue kAnalogOutputFixed2[] = {
    {0x01, L"ao9_in_fixed_mode"},  {0x02, L"ao10_in_fixed_mode"}, {0x04, L"ao11_in_fixed_mode"},
    {0x08, L"ao12_in_fixed_mode"}, {0x10, L"ao13_in_fixed_mode"}, {0x20, L"ao14_in_fixed_mode"},
    {0x40, L"ao15_in_fixed_mode"}, {0x80, L"ao16_in_fixed_mode"},
};

constexpr CPossibleEnumValue kAnalogOutputFixed3[] = {
    {0x01, L"ao17_in_fixed_mode"}, {0x02, L"ao18_in_fixed_mode"}, {0x04, L"ao19_in_fixed_mode"},
    {0x08, L"ao20_in_fixed_mode"}, {0x10, L"ao21_in_fixed_mode"}, {0x20, L"ao22_in_fixed_mode"},
    {0x40, L"ao23_in_fixed_mode"}, {0x80, L"ao24_in_fixed_mode"},
};

// These rows fill a third field with a help label, which the other tables leave out, so
// CPossibleEnumValue has to accept both two and three initialisers. The codes start at 1, so 0 has
// no entry and index 0 holds command 1.
constexpr CPossibleEnumValue kBurstCommandNumber[] = {
    {1, L"primary_variable", L"pv_help"},
    {2, L"percent_range_and_current", L"percent_rnge_help"},
    {3, L"all_process_variables_and_current", L"all_process_var_help"},
};

} // namespace tables
