#include "core/fdt/documents/FunctionManager.h"

#include "core/fdt/documents/Templates.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Error.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

#include <exception>
#include <utility>

namespace {

constexpr wchar_t kFunctionCallTemplate[] =
    L"<?xml version='1.0'?>\t\t <FDT xmlns='x-schema:DTMFunctionCallSchema.xml' "
    L"xmlns:func='x-schema:DTMFunctionsSchema.xml' xmlns:appId='x-schema:FDTApplicationIdSchema.xml' "
    L"xmlns:ops='x-schema:FDTOperationPhaseSchema.xml' >\t\t "
    L"<FDTFunctionCall func:functionId='' ops:operationPhase='' />\t\t </FDT>";

std::wstring FunctionPath(long id)
{
    return L"//*[@functionId='" + std::to_wstring(id) + L"']";
}

// An id is a whole number. The platform's conversion, which also checks its range, would round a fraction to the next
// function's id.
long ToFunctionId(const std::wstring& text)
{
    const std::wstring_view digits = std::wstring_view(text).substr(text.starts_with(L'-') ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of(L"0123456789") != digits.npos)
        throw com::Error(DISP_E_TYPEMISMATCH);
    return com::Variant(text).ToLong();
}

// 0 when the call names no function. The attribute's prefix is the frame's choice.
long GetFunctionId(const std::wstring& functionCall)
{
    return Traced([&] {
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(functionCall, true);
        CXMLLoader::CheckNamespace(document, L"x-schema:DTMFunctionCallSchema.xml");
        for (const xml::Node& attribute : document.SelectAll(L"//@*")) {
            if (attribute.BaseName() == L"functionId")
                return ToFunctionId(attribute.Text());
        }
        return 0L;
    });
}

std::wstring MakeFunctionCallDocument(long id, OperationPhase phase, ApplicationId application)
{
    const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(kFunctionCallTemplate);
    const xml::Node call = document.Select(L"//FDTFunctionCall");
    call.SetAttribute(L"func:functionId", std::to_wstring(id));
    call.SetAttribute(L"ops:operationPhase", CFdtEnumTexts::OperationPhaseToText(phase));
    if (application != ApplicationId::None) {
        call.AppendElement(L"appId:ApplicationId")
            .SetAttribute(L"applicationId", CFdtEnumTexts::ApplicationIdToText(application));
    }
    return document.Xml();
}

} // namespace

void CFunctionManagerImpl::RegisterFunction(std::unique_ptr<IFunction> function)
{
    const long id = function->GetId();
    if (!m_functions.try_emplace(id, std::move(function)).second)
        throw CBaseException(ErrorCode::InvalidKey);
}

void CFunctionManagerImpl::LoadTemplate(const std::wstring& text)
{
    const std::scoped_lock lock(m_documentMutex);
    m_document = Traced([&] { return LoadTranslated(text); });
}

void CFunctionManagerImpl::LoadTemplateFromFile(const std::filesystem::path& file)
{
    const std::scoped_lock lock(m_documentMutex);
    m_document = Traced([&] { return LoadTranslatedFile(file); });
}

std::wstring CFunctionManagerImpl::GetXML(const std::wstring& operationPhase)
{
    const std::scoped_lock lock(m_documentMutex);
    if (!m_document)
        throw CBaseException(ErrorCode::NotInitialized);
    return Traced([&] {
        const OperationPhase phase = GetOperationPhase(operationPhase);
        UpdateFunctionStatus(phase);
        m_callback.Callback_UpdateFunctionStatus(m_document, phase);
        return m_document.Xml();
    });
}

OperationPhase CFunctionManagerImpl::GetOperationPhase(const std::wstring& operationPhase)
{
    return Traced([&] {
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(operationPhase);
        CXMLLoader::CheckNamespace(document, L"x-schema:FDTOperationPhaseSchema.xml");
        return CFdtEnumTexts::TextToOperationPhase(document.Select(L"//@operationPhase").Text());
    });
}

void CFunctionManagerImpl::UpdateFunctionStatus(OperationPhase phase)
{
    const std::scoped_lock lock(m_documentMutex);
    for (const auto& [id, function] : m_functions) {
        for (const xml::Node& element : m_document.SelectAll(FunctionPath(id))) {
            CXMLUtilities::SetNodeValue(element, L"Status/@enabled", function->IsEnabled(phase) ? L"1" : L"0");
            CXMLUtilities::SetNodeValue(element, L"Status/@visible", function->IsVisible(phase) ? L"1" : L"0");
            CXMLUtilities::SetNodeValue(element, L"Status/@checked", function->IsChecked(phase) ? L"1" : L"0");
        }
    }
}

void CFunctionManagerImpl::CheckFunctionAvailable(long id, bool printable) const
{
    const std::scoped_lock lock(m_documentMutex);
    const bool available = Guard(false, [&] {
        const xml::Node element = m_document.Select(FunctionPath(id));
        const auto isSet = [&](const wchar_t* path) { return element.Select(path).Text() == L"1"; };
        return printable ? isSet(L"@printable") || isSet(L"@printableStandardFunction") : isSet(L"Status/@enabled");
    });
    if (!available)
        throw CBaseException(ErrorCode::FunctionNotFound, std::to_wstring(id));
}

std::wstring CFunctionManagerImpl::CreateFunctionCall(long id, bool check, OperationPhase phase,
                                                      ApplicationId application) const
{
    if (check)
        CheckFunctionAvailable(id, false);
    return MakeFunctionCallDocument(id, phase, application);
}

std::wstring CFunctionManagerImpl::CreatePrintFunctionCall(long id, bool check, OperationPhase phase,
                                                           ApplicationId application) const
{
    if (check)
        CheckFunctionAvailable(id, true);
    return MakeFunctionCallDocument(id, phase, application);
}

std::wstring CFunctionManagerImpl::FindActiveXProgId(const std::wstring& functionCall) const
{
    const auto* control = dynamic_cast<IFunctionActiveXInfo*>(GetFunction(GetFunctionId(functionCall)));
    if (!control)
        throw CBaseException(ErrorCode::FunctionNotFound, functionCall);
    return control->GetProgId();
}

std::wstring CFunctionManagerImpl::FindActiveXClassId(const std::wstring& functionCall) const
{
    const std::wstring progId = FindActiveXProgId(functionCall);
    CLSID classId{};
    if (FAILED(CLSIDFromProgID(progId.c_str(), &classId)))
        throw CBaseException(ErrorCode::InvalidProgId, progId);
    const std::wstring braced = com::GuidText(classId);
    return braced.substr(1, braced.size() - 2);
}

void CFunctionManagerImpl::ExecuteFunction(const std::wstring& invokeId, const std::wstring& functionCall)
{
    const long id = GetFunctionId(functionCall);
    CheckFunctionAvailable(id, false);
    IFunction* const function = GetFunction(id);
    if (dynamic_cast<IFunctionActiveXInfo*>(function))
        throw CBaseException(ErrorCode::FunctionNotFound, std::to_wstring(id) + L" (is user interface!)");
    if (auto* command = dynamic_cast<IFunctionCommand*>(function))
        command->Execute(invokeId, m_notification);
    else
        Traced([&] { InvokeDeviceFunction(id, invokeId); });
}

IFunction* CFunctionManagerImpl::GetFunction(long id) const
{
    const auto found = m_functions.find(id);
    return found == m_functions.end() ? nullptr : found->second.get();
}

// The frame waits for the end of the function, so it hears of it after a failure too.
void CFunctionManagerImpl::InvokeDeviceFunction(long id, const std::wstring& invokeId)
{
    bool success = false;
    bool pending = false;
    std::exception_ptr failure;
    try {
        success = m_callback.Callback_InvokeFunction(id, invokeId, pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pending)
        m_notification.SignalFunctionFinished(invokeId, success);
    if (failure)
        std::rethrow_exception(failure);
}
