/*
 * Writes registered offline parameters into the parameter document as ExportedVariables, and reads
 * writable variables from such a document back into the online data set. Both directions choose
 * the XML element and attribute of a value through the same table of forms, so what is written can
 * be found again on reading. Parameters are accessed under the lock of the parameter store. An
 * accepted import is passed to the audit service, and a refused one is reported to the frame while
 * the remaining variables are still handled.
 */
#include "core/devicemodel/services/ExportService.h"

#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/devicemodel/parameters/types/NumericParameter.h"
#include "core/devicemodel/services/AuditService.h"
#include "core/devicemodel/services/ServiceSupport.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/FdtEnumTexts.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLUtilities.h"

#include <algorithm>
#include <optional>

namespace {

// Where a value stands inside its fdt:Variant.
struct ValueForm {
    std::wstring_view element;
    std::wstring_view current; // for a value that comes with a list: the child that holds the current entry
    // The attribute that carries the value itself, on the element or, for a coded value, on its
    // current entry.
    std::wstring_view attribute;
    std::wstring_view importFailure;
};

// ReadValue recognizes numbers by the address of this constant, so a form must be passed on by
// reference and never copied.
constexpr ValueForm kNumber{L"fdt:NumberData", {}, L"number", L"Error setting numeric parameter"};
constexpr ValueForm kEnum{L"fdt:EnumeratorVariable", L"fdt:Variable", L"index", L"Error setting enum parameter"};
constexpr ValueForm kBits{L"fdt:BitEnumeratorVariable", L"fdt:BitVariable", L"index",
                          L"Error setting bit enum parameter"};
constexpr ValueForm kString{L"fdt:StringData", {}, L"string", L"Error setting string parameter"};
constexpr ValueForm kDate{L"fdt:TimeData", {}, L"time", L"Error setting date parameter"};

struct VariableType {
    FdtDataType dataType;
    const ValueForm& form;
};

// Without a result the type has no form in the document: WriteVariable leaves the parameter out
// and ImportValue refuses it. Integers of any width, signed or not, are all given as Int.
std::optional<VariableType> GetVariableType(ValueType type)
{
    switch (type) {
    case ValueType::Float:
        return VariableType{FdtDataType::Float, kNumber};
    case ValueType::Double:
        return VariableType{FdtDataType::Double, kNumber};
    case ValueType::Enum8:
        return VariableType{FdtDataType::Enumerator, kEnum};
    case ValueType::BitEnum8:
    case ValueType::BitEnum16:
    case ValueType::BitEnum32:
        return VariableType{FdtDataType::BitEnumerator, kBits};
    case ValueType::PackedAscii:
        return VariableType{FdtDataType::PackedAscii, kString};
    case ValueType::Ascii:
        return VariableType{FdtDataType::Ascii, kString};
    case ValueType::Date:
        return VariableType{FdtDataType::Date, kDate};
    default:
        return IsInteger(type) ? std::optional(VariableType{FdtDataType::Int, kNumber}) : std::nullopt;
    }
}

// Writes the current entry first and then the list of all possible ones, each with its number and
// label.
void WriteEntries(const xml::Node& value, const ValueForm& form, const CCodedParameter& parameter)
{
    AppendEnumeratorEntry(value.AppendElement(form.current), parameter.GetDisplayValue(),
                          parameter.GetCurrentValueText());
    const xml::Node entries = value.AppendElement(L"fdt:EnumeratorEntries");
    for (const CPossibleEnumValue& entry : parameter.GetPossibleValues())
        AppendEnumeratorEntry(entries, std::to_wstring(entry.value), entry.label);
}

void WriteVariable(const xml::Node& variables, const CPrimitiveParameter& parameter)
{
    const std::optional<VariableType> type = GetVariableType(parameter.GetValueType());
    // The exception for BitEnum16 applies to writing only; ImportValue does not make it.
    if (!type || parameter.GetValueType() == ValueType::BitEnum16)
        return;

    const xml::Node variable = variables.AppendElement(L"fdt:DtmVariable").SetAttribute(L"name", parameter.GetName());
    const xml::Node variant = variable.AppendElement(L"fdt:Value").AppendElement(L"fdt:Variant");
    variant.SetAttribute(L"dataType", CFdtEnumTexts::DataTypeToText(type->dataType))
        .SetAttribute(L"byteLength", std::to_wstring(parameter.GetRawSize()));

    const xml::Node value = variant.AppendElement(type->form.element);
    const auto* number = dynamic_cast<const CNumericParameter*>(&parameter);
    if (const auto* coded = dynamic_cast<const CCodedParameter*>(&parameter)) {
        WriteEntries(value, type->form, *coded);
    } else if (number && !number->ValidateCurrentValue()) {
        // A number that fails validation is replaced by 0, and the flag on the variable tells the
        // reader not to take that 0 for a value.
        value.SetAttribute(type->form.attribute, L"0");
        variable.SetAttribute(L"statusFlag", L"invalid");
    } else {
        value.SetAttribute(type->form.attribute, parameter.GetDisplayValue());
    }

    AppendUnitAndRanges(variable, parameter);
    const xml::Node status = variable.AppendElement(L"fdt:StatusInformation");
    // Variables go out as not writable. ImportVariable passes over them unless writeAccess has
    // been set in the document that comes back.
    AppendEnumeratorEntry(status.SetAttribute(L"readAccess", L"1").SetAttribute(L"writeAccess", L"0"), L"0", L"");
}

// An enum is read from the index attribute at
// fdt:EnumeratorVariable/fdt:Variable/fdt:EnumeratorEntry below the variant, which is the current
// entry and not one from the list. A string has no current child, so its attribute is read from
// fdt:StringData directly.
std::wstring ReadValue(const xml::Node& variable, const ValueForm& form)
{
    if (&form == &kNumber)
        return variable.Select(L".//fdt:NumberData").AttributeOr(form.attribute);
    std::wstring path = L".//fdt:Value/fdt:Variant/" + std::wstring(form.element);
    if (!form.current.empty())
        path += L'/' + std::wstring(form.current) + L"/fdt:EnumeratorEntry";
    return CXMLUtilities::GetAttributeValue(variable, path, form.attribute, true);
}

} // namespace

bool CExportServiceBase::RegisterExportedParameter(Param id)
{
    if (std::ranges::find(m_exported, id) != m_exported.end())
        return false;
    // The order of registration is the order of the variables in the document.
    m_exported.push_back(id);
    return true;
}

void CExportServiceBase::ExportParameters(const xml::Document& document) const
{
    // The old variables go before the check for an empty list, so a document does not keep
    // outdated ones when nothing is registered.
    Attempt(L"Error during export variables in parameter document.", [&] {
        if (const xml::Node previous = document.Select(L"//ExportedVariables"))
            previous.Remove();
        if (m_exported.empty())
            return;
        const xml::Node variables =
            document.Select(L"/FDT/DtmDevice").AppendElement(L"ExportedVariables").AppendElement(L"fdt:DtmVariables");
        variables.SetAttribute(L"name", L"DTM Variables");

        const std::scoped_lock lock(m_parameters.GetLock());
        const CVirtualMemory& offline = m_parameters.GetDataSet(DataSet::Offline);
        for (const Param id : m_exported) {
            // An id that is unknown to the offline set, or is not a primitive parameter, is passed
            // over without a message.
            if (const auto* parameter = dynamic_cast<const CPrimitiveParameter*>(offline.GetParameter(id)))
                WriteVariable(variables, *parameter);
        }
    });
}

void CExportServiceBase::ImportParameters(const xml::Document& document)
{
    Attempt(L"Error during reading exported variables from parameter document.", [&] {
        if (!document.Select(L"//ExportedVariables"))
            return;
        for (const xml::Node& variable : document.SelectAll(L"//fdt:DtmVariable")) {
            if (const EntryResult result = ImportVariable(variable); !result)
                m_frame.SignalError(result.refusal);
        }
    });
}

// Turns exceptions into refusals, so that one bad variable does not end the loop in
// ImportParameters.
EntryResult CExportServiceBase::ImportVariable(const xml::Node& variable)
{
    try {
        // A variable that is not writable counts as accepted: nothing is changed and the frame
        // gets no error.
        if (!CConversions::to_bool(variable.Select(L"./fdt:StatusInformation").AttributeOr(L"writeAccess")))
            return EntryResult::Accepted();
        const std::wstring name = CXMLUtilities::GetAttributeValue(variable, L".", L"name", true);
        const Param id = m_names.GetId(name);
        // The lookup also names the methods, and their ids are those of unrelated parameters.
        auto* parameter = dynamic_cast<CPrimitiveParameter*>(m_parameters.GetDataSet(DataSet::Online).GetParameter(id));
        if (!parameter || parameter->GetName() != name)
            return EntryResult::Refused(LanguageText(L"EXPORT_SERVICE_UNKNOWN_PARAM") + std::to_wstring(ToNumber(id)));
        return ImportValue(variable, *parameter);
    } catch (const CBaseException& error) {
        return EntryResult::Refused(LanguageText(L"EXPORT_SERVICE_ERROR_SETTING_PARAM") + error.GetDetails());
    } catch (...) {
        return EntryResult::Refused(LanguageText(L"EXPORT_SERVICE_ERROR_SETTING_PARAM_UNKNOWN_REASON"));
    }
}

EntryResult CExportServiceBase::ImportValue(const xml::Node& variable, CPrimitiveParameter& parameter)
{
    const std::optional<VariableType> type = GetVariableType(parameter.GetValueType());
    if (!type)
        return EntryResult::Refused({});
    // The document is read before the lock is taken, which keeps other threads waiting for the
    // parameters no longer than needed.
    const std::wstring text = ReadValue(variable, type->form);

    // The audit trail has the value as it is held, which a number may have rounded, in the form of the one before.
    std::unique_lock lock(m_parameters.GetLock());
    // Both texts and the change between them fall under one lock, so no other thread's change can
    // slip into the recorded pair.
    const std::wstring before = parameter.GetDisplayValue();
    EntryResult result = parameter.SetFromText(text);
    const std::wstring after = parameter.GetDisplayValue();
    // Released before logging and auditing, so neither runs with the parameters locked by this
    // function.
    lock.unlock();

    if (!result) {
        CDeviceModelLogger::LogError(type->form.importFailure, result.refusal);
    } else if (m_audit.BeginTransaction()) {
        m_audit.LogChange(parameter, before, after);
        m_audit.EndTransaction();
    }
    return result;
}
