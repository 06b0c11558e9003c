/*
 * Converts between enumerations and texts by position: the number of an enumerator is the index of
 * its text in the matching table. The public methods only choose a table and the fallbacks, while
 * ToText and FromText do the work for all the tables. Reordering a table or its enumeration alone
 * would therefore change the meaning of documents without any compiler error. The tables are
 * constant and no state is kept between calls.
 */
#include "core/infrastructure/FdtEnumTexts.h"

#include "core/infrastructure/Logger.h"

#include <algorithm>
#include <span>

namespace {

// Each table is in the order of its enumeration.
constexpr std::wstring_view kCommunicationErrors[] = {L"",
                                                      L"abort",
                                                      L"noConnection",
                                                      L"invalidCommunicationReference",
                                                      L"notSupportedFeature",
                                                      L"busy",
                                                      L"noParallelServices",
                                                      L"timeout",
                                                      L"noPendingRequest",
                                                      L"dtmSpecific",
                                                      L"unknownError",
                                                      L"sequenceTimeExpired"};
constexpr std::wstring_view kMessageTypes[] = {L"messageExclamation", L"messageInformation", L"messageQuestion",
                                               L"messageStop"};
constexpr std::wstring_view kMessageButtons[] = {L"buttonsAbortRetryIgnore", L"buttonsOk",    L"buttonsOkCancel",
                                                 L"buttonsRetryCancel",      L"buttonsYesNo", L"buttonsYesNoCancel"};
// Serves two enumerations. DefaultButton counts from this table's first text, while ResultButton
// has None in front and needs an offset of one when a text is read.
constexpr std::wstring_view kButtons[] = {L"buttonAbort",  L"buttonRetry", L"buttonIgnore", L"buttonOk",
                                          L"buttonCancel", L"buttonYes",   L"buttonNo"};
// The first text belongs to OperationPhase::None, which is written as a real word here and not as
// an empty text.
constexpr std::wstring_view kOperationPhases[] = {L"notSupported", L"engineering", L"commissioning", L"runtime",
                                                  L"service"};
constexpr std::wstring_view kUserLevels[] = {L"observer", L"operator", L"maintenance", L"planningEngineer"};
constexpr std::wstring_view kDataSetStates[] = {L"default", L"validModified", L"invalidModified", L"allDataLoaded"};
constexpr std::wstring_view kDeviceGraphicStates[] = {L"device", L"diagnosis", L"oem"};
constexpr std::wstring_view kDocumentClassifications[] = {L"help", L"technicalDocumentation", L"orderingInformation",
                                                          L"miscellaneous"};
// The empty first text keeps the place of ApplicationId::None, so that AdjustSetValue, number 1,
// meets its own text.
constexpr std::wstring_view kApplicationIds[] = {L"",
                                                 L"fdtAdjustSetValue",
                                                 L"fdtAssetManagement",
                                                 L"fdtAuditTrail",
                                                 L"fdtConfiguration",
                                                 L"fdtDiagnosis",
                                                 L"fdtForce",
                                                 L"fdtManagement",
                                                 L"fdtObserve",
                                                 L"fdtOfflineCompare",
                                                 L"fdtOfflineParameterize",
                                                 L"fdtOnlineCompare",
                                                 L"fdtOnlineParameterize",
                                                 L"fdtIdentify",
                                                 L"fdtCalibration",
                                                 L"fdtMainOperation",
                                                 L"fdtNetworkManagement"};
constexpr std::wstring_view kDataTypes[] = {
    L"",           L"byte",          L"float",      L"double", L"int",         L"unsigned",
    L"enumerator", L"bitEnumerator", L"index",      L"ascii",  L"packedAscii", L"password",
    L"bitString",  L"hexString",     L"date",       L"time",   L"dateAndTime", L"duration",
    L"binary",     L"structured",    L"dtmSpecific"};
// Holds names for reading only. The positions count from LogLevel::Error, whichever number that
// has.
constexpr std::wstring_view kLogLevels[] = {L"LOG_LEVEL_ERROR", L"LOG_LEVEL_WARNING", L"LOG_LEVEL_INFO",
                                            L"LOG_LEVEL_TRACE", L"LOG_LEVEL_LIBRARY_TRACE"};

using Table = std::span<const std::wstring_view>;

// Gives the text at the position of the value, or the fallback for a value beyond the table.
// Without a fallback from the caller the result is empty.
template <class Enum>
std::wstring ToText(Table table, Enum value, std::wstring_view fallback = {})
{
    // A negative value turns into a very large index here, so the single comparison below catches
    // it together with values that are too high.
    const auto index = static_cast<std::size_t>(value);
    return std::wstring(index < table.size() ? table[index] : fallback);
}

// `first` is the value of the table's first text.
template <class Enum>
Enum FromText(Table table, std::wstring_view text, Enum first = {}, Enum fallback = {})
{
    // The comparison is exact and respects case, so "Runtime" does not match "runtime".
    const auto found = std::ranges::find(table, text);
    // Adds the position to the number of the first enumerator. "buttonOk" is at position 3, and
    // with ResultButton::Abort, number 1, as the first it gives 4, which is ResultButton::Ok.
    return found != table.end() ? static_cast<Enum>(static_cast<int>(first) + (found - table.begin())) : fallback;
}

} // namespace

std::wstring CFdtEnumTexts::CommunicationErrorToText(CommunicationError value)
{
    return ToText(kCommunicationErrors, value);
}

// An unknown value becomes an information message, which is the second text of the table, so the
// fallback has to be named.
std::wstring CFdtEnumTexts::MessageTypeToText(MessageType value)
{
    return ToText(kMessageTypes, value, L"messageInformation");
}

// The fallback is a plain OK button, again not the first text of its table.
std::wstring CFdtEnumTexts::MessageButtonsToText(MessageButtons value)
{
    return ToText(kMessageButtons, value, L"buttonsOk");
}

// Takes the preset button, whose numbers match the table directly: DefaultButton::Ok is 3 and
// gives "buttonOk". A ResultButton must not be cast to this type, since its numbers are one
// higher.
std::wstring CFdtEnumTexts::ButtonToText(DefaultButton value)
{
    return ToText(kButtons, value);
}

std::wstring CFdtEnumTexts::OperationPhaseToText(OperationPhase value)
{
    return ToText(kOperationPhases, value, L"notSupported");
}

std::wstring CFdtEnumTexts::UserLevelToText(UserLevel value)
{
    return ToText(kUserLevels, value, L"observer");
}

std::wstring CFdtEnumTexts::DataSetStateToText(DataSetState value)
{
    return ToText(kDataSetStates, value, L"default");
}

std::wstring CFdtEnumTexts::DeviceGraphicStateToText(DeviceGraphicState value)
{
    return ToText(kDeviceGraphicStates, value);
}

std::wstring CFdtEnumTexts::DocumentClassificationToText(DocumentClassification value)
{
    return ToText(kDocumentClassifications, value);
}

std::wstring CFdtEnumTexts::ApplicationIdToText(ApplicationId value)
{
    return ToText(kApplicationIds, value);
}

std::wstring CFdtEnumTexts::DataTypeToText(FdtDataType value)
{
    return ToText(kDataTypes, value);
}

// Has no table: every value other than Fdt121 reads as 1.2.
std::wstring CFdtEnumTexts::FdtVersionToText(FdtVersion value)
{
    return value == FdtVersion::Fdt121 ? L"Fdt 1.2.1" : L"Fdt 1.2";
}

// An unknown or empty text gives None, the value that is written as "notSupported".
OperationPhase CFdtEnumTexts::TextToOperationPhase(std::wstring_view text)
{
    return FromText<OperationPhase>(kOperationPhases, text);
}

DataSetState CFdtEnumTexts::TextToDataSetState(std::wstring_view text)
{
    return FromText<DataSetState>(kDataSetStates, text);
}

// An unknown text gives Observer, the same level that UserLevelToText falls back to.
UserLevel CFdtEnumTexts::TextToUserLevel(std::wstring_view text)
{
    return FromText<UserLevel>(kUserLevels, text);
}

// None has no text in the table, so it is returned only when the text names no button.
ResultButton CFdtEnumTexts::TextToButton(std::wstring_view text)
{
    return FromText(kButtons, text, ResultButton::Abort, ResultButton::None);
}

// The first value and the fallback are both Error: "LOG_LEVEL_INFO" is two places after it, and an
// unknown name gives Error itself.
LogLevel CFdtEnumTexts::TextToLogLevel(std::wstring_view text)
{
    return FromText(kLogLevels, text, LogLevel::Error, LogLevel::Error);
}
