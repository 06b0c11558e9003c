/*
 * Names the HART response codes and groups them into lists for different kinds of command. Each
 * code joins a number, a type that gives its severity or cause, and a text key. A number alone
 * does not identify a constant: 14 is a warning in two of them and an error in a third, so the
 * chosen list settles the meaning. Each list starts with kDone and holds a number at most once,
 * which keeps a lookup by number unambiguous.
 */
#pragma once

#include "core/communication/commands/HARTCommand.h"

#include <initializer_list>

// What the response codes mean. The same number means different things to different commands.
namespace tables {

constexpr CHARTResponseCode kDone{0, ResponseCodeType::Success, L"no_command_specific_errors"};
constexpr CHARTResponseCode kInvalidSelection{2, ResponseCodeType::DataEntryError, L"invalid_selection"};
// Shares number and text with kInvalidSelection and differs only in type, so swapping the two
// changes how the answer is classed, not what it says.
constexpr CHARTResponseCode kInvalidVariable{2, ResponseCodeType::MiscError, L"invalid_selection"};
constexpr CHARTResponseCode kTooLarge{3, ResponseCodeType::DataEntryError, L"passed_parameter_too_large"};
constexpr CHARTResponseCode kTooSmall{4, ResponseCodeType::DataEntryError, L"passed_parameter_too_small"};
constexpr CHARTResponseCode kTooFewBytes{5, ResponseCodeType::MiscError, L"too_few_data_bytes_recieved"};
constexpr CHARTResponseCode kDeviceError{6, ResponseCodeType::MiscError, L"xmtr_specific_command_error"};
constexpr CHARTResponseCode kWriteProtected{7, ResponseCodeType::ModeError, L"in_write_protect_mode"};
constexpr CHARTResponseCode kUpdateFailure{8, ResponseCodeType::MiscWarning, L"update_failure"};
// Same number and type as kUpdateFailure; only the text tells them apart, so one list should hold
// just one of them.
constexpr CHARTResponseCode kUpdateInProgress{8, ResponseCodeType::MiscWarning, L"update_in_progress"};
constexpr CHARTResponseCode kLowerTooHigh{9, ResponseCodeType::DataEntryError, L"lower_range_value_too_high"};
constexpr CHARTResponseCode kProcessTooHigh{9, ResponseCodeType::ProcessError, L"applied_process_too_high"};
constexpr CHARTResponseCode kLowerTooLow{10, ResponseCodeType::DataEntryError, L"lower_range_value_too_low"};
constexpr CHARTResponseCode kProcessTooLow{10, ResponseCodeType::ProcessError, L"applied_process_too_low"};
constexpr CHARTResponseCode kNoSuchVariable{11, ResponseCodeType::DataEntryError, L"invalid_transmitter_variable"};
constexpr CHARTResponseCode kUpperTooHigh{11, ResponseCodeType::DataEntryError, L"upper_range_value_too_high"};
constexpr CHARTResponseCode kInvalidUnits{12, ResponseCodeType::DataEntryError, L"invalid_units"};
constexpr CHARTResponseCode kUpperTooLow{12, ResponseCodeType::DataEntryError, L"upper_range_value_too_low"};
constexpr CHARTResponseCode kRangeOutOfLimits{13, ResponseCodeType::DataEntryError, L"URV_and_LRV_out_of_limits"};
constexpr CHARTResponseCode kUpperPushedOver{14, ResponseCodeType::DataEntryWarning, L"new_LRV_pushed_URV_over_USL"};
constexpr CHARTResponseCode kSpanWarning{14, ResponseCodeType::DataEntryWarning, L"span_too_small"};
// The error form of kSpanWarning, with equal number and text.
constexpr CHARTResponseCode kSpanTooSmall{14, ResponseCodeType::DataEntryError, L"span_too_small"};
constexpr CHARTResponseCode kRestricted{16, ResponseCodeType::ModeError, L"access_restricted"};

using ResponseCodes = std::initializer_list<CHARTResponseCode>;

// Takes the range reading of the shared numbers: 9 is kLowerTooHigh rather than kProcessTooHigh,
// and 12 is kUpperTooLow rather than kInvalidUnits.
constexpr ResponseCodes kWriteCodes = {kDone,        kInvalidSelection, kTooLarge,     kTooSmall,    kTooFewBytes,
                                       kDeviceError, kWriteProtected,   kLowerTooHigh, kLowerTooLow, kUpperTooHigh,
                                       kUpperTooLow, kRangeOutOfLimits, kSpanTooSmall, kRestricted};
constexpr ResponseCodes kReadCodes = {kDone};
constexpr ResponseCodes kUniversalReadCodes = {kDone, kDeviceError, kRestricted};
constexpr ResponseCodes kSelectionCodes = {kDone,        kInvalidSelection, kTooFewBytes,
                                           kDeviceError, kWriteProtected,   kRestricted};
constexpr ResponseCodes kUniversalWriteCodes = {kDone, kTooFewBytes, kDeviceError, kWriteProtected, kRestricted};
// The only list with number 8, read here as kUpdateFailure.
constexpr ResponseCodes kVariableCodes = {kDone, kDeviceError, kUpdateFailure, kRestricted};
constexpr ResponseCodes kSelectedReadCodes = {kDone, kTooFewBytes};

} // namespace tables
