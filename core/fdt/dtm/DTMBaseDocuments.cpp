// The entry points that give the frame a document, or take one from it.

#include "core/fdt/dtm/DTMBase.h"

#include "core/fdt/documents/DTMInformationDocument.h"
#include "core/fdt/dtm/ChannelDictionary.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"

#include <set>

CXMLLoader& CDTMBase::GetValidator() const
{
    return CGlobals::GetXMLLoader();
}

// A document goes out as it is when the frame's schemas accept it, and otherwise filtered for the frame's version of
// FDT. Throws when they refuse that too; the caller still hands it over.
void CDTMBase::FitToFrame(std::wstring& document, Filter filter, Where where) const
{
    CXMLLoader& loader = GetValidator();
    try {
        loader.Validate({}, document);
    } catch (const CBaseException&) {
        document = (GetFdtVersionExtender().GetXMLTagFilter().*filter)(document);
        loader.Validate(FormatLocation(where), document);
    }
}

HRESULT CDTMBase::_GetFunctions(BSTR operationPhase, BSTR* functions)
{
    com::Bstr answer;
    const HRESULT result = EntryPoint(FdtFunction::GetFunctions, functions ? answer.Put() : nullptr, [&](auto& text) {
        text = GetFunctionManager().GetXML(com::Text(operationPhase));
        FitToFrame(text, &CXMLTagFilterBase::FilterFunctionsDocument);
    });
    // Unlike the other calls, this one answers null for no document.
    if (functions)
        *functions = SysStringLen(answer) != 0 ? answer.Detach() : nullptr;
    return result;
}

HRESULT CDTMBase::_GetInformation(BSTR* information)
{
    const HRESULT result = EntryPoint(FdtFunction::DtmInformation, information, [&](std::wstring& text) {
        text = GetInformationDocument();
        FitToFrame(text, &CXMLTagFilterBase::FilterInformationDocument);
    });
    if (SUCCEEDED(result))
        LogTagged(LogLevel::LibraryTrace, L"Returned information XML", *information);
    return result;
}

const std::wstring& CDTMBase::GetInformationDocument()
{
    if (m_information.empty())
        m_information = Callback_GetInformationXML();
    if (m_information.empty()) {
        CDTMInformationDocumentImpl document(*this);
        Callback_GetInformation(document);
        m_information = document.GetXML();
    }
    return m_information;
}

HRESULT CDTMBase::_GetParameters(BSTR /*path*/, BSTR* parameters)
{
    const HRESULT result = EntryPoint(FdtFunction::DtmParameter, parameters, [&](std::wstring& text) {
        text = m_parameterDocument.GetParameters({.status = *this,
                                                  .callback = *this,
                                                  .deviceType = GetDeviceType(),
                                                  .hasUnsavedChanges = GetPersistenceManager().IsModified(),
                                                  .channels = ListChannels(*GetChannelDictionary())});
        FitToFrame(text, &CXMLTagFilterBase::FilterParameterDocument);
    });
    if (SUCCEEDED(result))
        LogTagged(LogLevel::LibraryTrace, L"Returned parameter document", *parameters);
    return result;
}

HRESULT CDTMBase::_SetParameters(BSTR /*path*/, BSTR parameters, VARIANT_BOOL* accepted)
{
    return EntryPoint(kAnyState, accepted, [&] {
        const std::wstring text = com::Text(parameters);
        LogTagged(LogLevel::LibraryTrace, text);
        // The frame is told when the user may not change the data, as it is when the data set is locked.
        if (GetUserInfo().GetUserLevel() == UserLevel::Observer) {
            constexpr wchar_t kObserver[] = L"SetParameters not accepted. (User level = observer)";
            LogTagged(LogLevel::Warning, kObserver);
            SignalError(kObserver);
            return false;
        }
        TellingTheFrame([&] { VerifyCondition(FdtFunction::DtmParameter); });
        return TakeParameters(text);
    });
}

// The frame hears of every refusal of a parameter document. The refusals that name a reason of their own tell it so.
void CDTMBase::TellingTheFrame(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        SignalError(L"SetParameters not accepted: " + CBaseException::FromCurrent().GetDescription());
        throw;
    }
}

bool CDTMBase::TakeParameters(const std::wstring& text)
{
    CDTMParameterDocumentImpl incoming;
    TellingTheFrame([&] { incoming.LoadFromXML(text); });

    const CDataSetLock lock(GetPersistenceManager());
    if (!lock) {
        SignalError(L"Locking data set failed. SetParameters not accepted.");
        return false;
    }

    TellingTheFrame([&] {
        const xml::Document validated = CGlobals::GetXMLLoader().LoadFromString(text, true);
        CXMLLoader::CheckNamespace(validated, L"x-schema:DTMParameterSchema.xml");
    });
    // What is checked is what is taken, whatever prefixes the frame wrote.
    VerifyExportedVariables(incoming.GetDocument());

    bool changed = false;
    try {
        changed = Callback_SetParameters(incoming);
    } catch (const CBaseException& refusal) {
        SignalError(L"New parameter document is not accepted by user: \r\n" + refusal.GetDescription());
        throw;
    }
    if (changed) {
        SetDataSetState(DataSetState::ValidModified);
        GetPersistenceManager().SignalSaveRequest();
    }
    return true;
}

// The frame may only write what GetParameters has exported. The import takes every variable of a document that has
// exported variables anywhere, so each of them is checked, wherever it stands.
void CDTMBase::VerifyExportedVariables(const xml::Document& incoming)
{
    if (!incoming.Select(L"//ExportedVariables"))
        return;
    std::set<std::wstring> exported;
    for (const xml::Node& variable : m_parameterDocument.GetDocument().SelectAll(L"//fdt:DtmVariable"))
        exported.insert(variable.AttributeOr(L"name"));

    for (const xml::Node& variable : incoming.SelectAll(L"//fdt:DtmVariable")) {
        if (!exported.contains(variable.AttributeOr(L"name"))) {
            SignalError(L"Error: Unknown exported variable detected in parameters document. Reject!");
            throw CBaseException(ErrorCode::UnknownParameter,
                                 L"Unknown exported parameter detected in Parameter Document.");
        }
    }
}

HRESULT CDTMBase::_GetActiveXGuid(BSTR functionCall, BSTR* classId)
{
    return EntryPoint(FdtFunction::DtmActiveXInformation, classId, [&](std::wstring& text) {
        text = GetFunctionManager().FindActiveXClassId(com::Text(functionCall));
    });
}

HRESULT CDTMBase::_GetActiveXProgId(BSTR functionCall, BSTR* progId)
{
    return EntryPoint(FdtFunction::DtmActiveXInformation, progId, [&](std::wstring& text) {
        text = GetFunctionManager().FindActiveXProgId(com::Text(functionCall));
    });
}
