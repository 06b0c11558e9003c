/*
 * Supplies the built-in English text of an error code from a constant table. CBaseException uses
 * it in two places: for what(), whatever the current language is, and as the description when the
 * language support has no text for the code. The lookup needs no set-up, allocates nothing and
 * changes no state, so it can be used at any time and from several threads at once.
 */
#include "core/infrastructure/ErrorCode.h"

#include <algorithm>

namespace {

// One row of the table. Code and text stand side by side, so the order of the rows has no meaning
// and need not follow the numbers of the codes. A new code needs a row of its own here, since the
// compiler does not notice one that is left out.
struct DefaultText {
    ErrorCode code;
    // Refers to a string literal, which lives as long as the program, so rows and results can be
    // copied freely without owning the text.
    std::wstring_view text;
};

// Logs are searched for these texts, so their spelling stays as it is.
constexpr DefaultText kDefaultTexts[] = {
    {ErrorCode::NotSpecified, L"Not specified"},
    {ErrorCode::InvalidIndex, L"Invalid index"},
    {ErrorCode::InvalidConversion, L"Invalid conversion"},
    {ErrorCode::OutOfMemory, L"Out of memory"},
    {ErrorCode::UnknownError, L"Unknwon error"},
    {ErrorCode::InternalError, L"Internal implementation error"},
    {ErrorCode::InvalidStateTransition, L"Invalid state transition"},
    {ErrorCode::MissingResource, L"Missing Resource"},
    {ErrorCode::LanguageNotSupported, L"Language is not supported"},
    {ErrorCode::MissingRegistryEntry, L"Missing Registry Entry"},
    {ErrorCode::StreamError, L"Stream error"},
    {ErrorCode::InvalidKey, L"Invalid Key"},
    {ErrorCode::ItemNotFound, L"Item was not found in the collection"},
    {ErrorCode::RejectedByStateMachine, L"Operation rejected by the state machine"},
    {ErrorCode::InvalidXml, L"Invalid XML format"},
    {ErrorCode::SchemaPathNotAvailable, L"FDT schema path is not available"},
    {ErrorCode::NotInitialized, L"Class is not initialized"},
    {ErrorCode::DataSetLocked, L"DataSet is locked"},
    {ErrorCode::FunctionNotFound, L"Function not found"},
    {ErrorCode::NotSupported, L"Not supported"},
    {ErrorCode::FunctionWithoutActiveX, L"Function does not support an ActiveX control"},
    {ErrorCode::FunctionWithoutDocumentation, L"Function does not support documentation"},
    {ErrorCode::CannotCreateComObject, L"Failed to create a COM object"},
    {ErrorCode::InvalidProgId, L"The ActiveX ProgId is not valid"},
    {ErrorCode::NoProtocols, L"No protocols available"},
    {ErrorCode::OpenViews, L"DTM has open view(s)"},
    {ErrorCode::Busy, L"DTM is busy"},
    {ErrorCode::DtmNotInTopology, L"DTM is not found in the topology"},
    {ErrorCode::InterfaceNotSupported, L"Requested interface is not supported"},
    {ErrorCode::ParametersNotAccepted, L"The parameter document was not accepted"},
    {ErrorCode::InvalidCommunicationPointer, L"Invalid Communication Pointer"},
    {ErrorCode::CannotCreateObject, L"Cannot create object"},
    {ErrorCode::CannotCreateThread, L"Failed to create thread"},
    {ErrorCode::MissingXmlAttribute, L"Missing attribute in XML"},
    {ErrorCode::InvalidCommunicationReference, L"Invalid communication reference"},
    {ErrorCode::InvokeIdModified, L"InvokeId was modified"},
    {ErrorCode::CannotRegisterInterface, L"Interface cannot be registered to the global interface table"},
    {ErrorCode::ComException, L"Catched COM wrapper exception"},
    {ErrorCode::StandardException, L"Catched standard C++ exception"},
    {ErrorCode::InvalidArgument, L"Invalid function argument"},
    {ErrorCode::XmlElementNotFound, L"Expected Xml element not found"},
    {ErrorCode::TypeMismatch, L"Type mismatch"},
    {ErrorCode::UnknownType, L"Unknown type"},
    {ErrorCode::InvalidCommunicationData, L"Invalid communication data"},
    {ErrorCode::InformationNotAvailable, L"Requested information is not available"},
    {ErrorCode::ProtocolNotSupported, L"Protocol is not supported"},
    {ErrorCode::InvalidXPath, L"Invalid XPath"},
    {ErrorCode::InvalidTagCharacter, L"Tag contains an invalid character"},
    {ErrorCode::UnknownParameter, L"Unknown Parameter"},
    {ErrorCode::CannotLockDataSet, L"DataSet cannot be locked"},
    {ErrorCode::CannotUnlockDataSet, L"DataSet cannot be unlocked"},
    {ErrorCode::FdtCommunicationError, L"FDT communication error"},
    {ErrorCode::Dpv1Error, L"DPV1 error code"},
    {ErrorCode::Timeout, L"Timeout"},
    {ErrorCode::ConnectionAborted, L"Connection aborted"},
    {ErrorCode::RequestDenied, L"Request denied"},
    {ErrorCode::NoResponse, L"No response available"},
    {ErrorCode::ChannelParametersNotAccepted, L"Channel parameters not accepted"},
    {ErrorCode::NoJobForRequest, L"No job found for request"},
    {ErrorCode::UnsupportedFdtVersion, L"Unsupported FDT version"},
    {ErrorCode::MissingFile, L"Missing File"},
    {ErrorCode::SchemaVersionError, L"Schema version error"},
    {ErrorCode::ProtocolSchemaNotFound, L"Protocol specific schema not found"},
    {ErrorCode::DeviceTypeNotSupported, L"Device type not supported"},
    {ErrorCode::ChannelScanFailed, L"Channel scan operation failed"},
    {ErrorCode::ChannelProtected, L"Channel is protected and cannot be modified"},
    {ErrorCode::NoConnection, L"No connection is established"},
    {ErrorCode::UnexpectedResponse, L"Unexpected response received"},
    {ErrorCode::InsufficientMarshaling, L"Insufficient COM marshaling"},
};

} // namespace

// Returns a view of a literal, which stays valid after the call and must not be freed. A code
// without a row is not an error: callers are often in the middle of reporting a failure, and they
// get a fixed placeholder to print.
std::wstring_view GetDefaultErrorText(ErrorCode code)
{
    // Searches from the top and compares only the code member of each row. For InvalidIndex it
    // stops at the second row and yields "Invalid index". If a code had two rows, the first would
    // win. The search is linear, which is enough for a table of this size on an error path.
    const auto* row = std::ranges::find(kDefaultTexts, code, &DefaultText::code);
    // The search returns the end of the table when nothing matches, and that position must not be
    // read, so it is tested before the text is taken.
    return row != std::end(kDefaultTexts) ? row->text : L"_not_found_";
}
