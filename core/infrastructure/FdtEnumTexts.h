/*
 * Declares the enumerations found in FDT documents and the static conversions between them and
 * their texts. The enumerators carry no explicit numbers, and the conversions use these numbers as
 * positions in text tables. An enumerator that is added, moved or removed therefore needs the same
 * change in its table.
 */
#pragma once

#include <string>
#include <string_view>

// The enumerations of the FDT documents.

enum class CommunicationError {
    // Number 0 stands for no error and is written as an empty text.
    None,
    Abort,
    NoConnection,
    InvalidCommunicationReference,
    NotSupportedFeature,
    Busy,
    NoParallelServices,
    Timeout,
    NoPendingRequest,
    DtmSpecific,
    UnknownError,
    SequenceTimeExpired
};

enum class MessageType { Exclamation, Information, Question, Stop };

enum class MessageButtons { AbortRetryIgnore, Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };

// The button that a user message presets, and the one that answered it. Their numbers differ by one.
enum class DefaultButton { Abort, Retry, Ignore, Ok, Cancel, Yes, No };
// None takes number 0 for the case that no button was recognised, which moves Abort from 0 to 1
// and every later button along with it.
enum class ResultButton { None, Abort, Retry, Ignore, Ok, Cancel, Yes, No };

// None is written as "notSupported", unlike the None of the other enumerations with a text table,
// which gives an empty text.
enum class OperationPhase { None, Engineering, Commissioning, Runtime, Service };

enum class UserLevel { Observer, Operator, Maintenance, PlanningEngineer };

enum class DataSetState { Default, ValidModified, InvalidModified, AllDataLoaded };

enum class DeviceGraphicState { Device, Diagnosis, Oem };

enum class DocumentClassification { Help, TechnicalDocumentation, OrderingInformation, Miscellaneous };

enum class ApplicationId {
    None,
    AdjustSetValue,
    AssetManagement,
    AuditTrail,
    Configuration,
    Diagnosis,
    Force,
    Management,
    Observe,
    OfflineCompare,
    OfflineParameterize,
    OnlineCompare,
    OnlineParameterize,
    Identify,
    Calibration,
    MainOperation,
    NetworkManagement
};

enum class FdtDataType {
    // Written as an empty text. It holds position 0, so that Byte is 1 and DtmSpecific, the last,
    // is 20.
    None,
    Byte,
    Float,
    Double,
    Int,
    Unsigned,
    Enumerator,
    BitEnumerator,
    Index,
    Ascii,
    PackedAscii,
    Password,
    BitString,
    HexString,
    Date,
    Time,
    DateAndTime,
    Duration,
    Binary,
    Structured,
    DtmSpecific
};

enum class FdtVersion { Fdt12, Fdt121 };

// Declared without its values, which is enough to return it by value, so users of this header do
// not need the logger. The definition must keep int as the underlying type.
enum class LogLevel;

// Converts enumerations to the attribute texts of the FDT schemas and back. Nothing fails: a value outside its
// enumeration gives the schema's default or the empty text, and an unknown text gives the first value.
class CFdtEnumTexts {
public:
    // There are only static methods and no state, so no object can be made.
    CFdtEnumTexts() = delete;

    static std::wstring CommunicationErrorToText(CommunicationError value);
    static std::wstring MessageTypeToText(MessageType value);
    static std::wstring MessageButtonsToText(MessageButtons value);
    static std::wstring ButtonToText(DefaultButton value);
    static std::wstring OperationPhaseToText(OperationPhase value);
    static std::wstring UserLevelToText(UserLevel value);
    static std::wstring DataSetStateToText(DataSetState value);
    static std::wstring DeviceGraphicStateToText(DeviceGraphicState value);
    static std::wstring DocumentClassificationToText(DocumentClassification value);
    static std::wstring ApplicationIdToText(ApplicationId value);
    static std::wstring DataTypeToText(FdtDataType value);
    static std::wstring FdtVersionToText(FdtVersion value);
    // The two conversions from bool have no table and no way back from text.
    static std::wstring CommunicationTypeToText(bool required) { return required ? L"required" : L"supported"; }
    static std::wstring LevelOfSupportToText(bool partial) { return partial ? L"partial" : L"full"; }

    static OperationPhase TextToOperationPhase(std::wstring_view text);
    static DataSetState TextToDataSetState(std::wstring_view text);
    static UserLevel TextToUserLevel(std::wstring_view text);
    static ResultButton TextToButton(std::wstring_view text);
    static LogLevel TextToLogLevel(std::wstring_view text);
};
