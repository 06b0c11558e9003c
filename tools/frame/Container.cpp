/*
 * Plays the frame's side towards a DTM: each call is written down as a name with its arguments as
 * text, then answered from a set of prepared values. Record stores the call and runs the observer,
 * and the Answer overloads turn a prepared value into what COM expects. Because recording comes
 * first, an observer can still change the answer to the very call it is told of. Nothing here acts
 * on a request: no data set is locked, no control opened and no child created. The Dtm class reads
 * the same records to learn that the DTM has confirmed a release.
 */
#include "tools/frame/Container.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/xml/Xml.h"

#include <algorithm>

namespace frame {
namespace {

std::wstring ToText(BSTR text)
{
    return com::Text(text);
}

// Takes short and bool arguments too, which promote to int: 40 becomes "40" and true becomes "1".
std::wstring ToText(int number)
{
    return std::to_wstring(number);
}

HRESULT Answer(bool answer, VARIANT_BOOL* result)
{
    *result = com::ToVariantBool(answer);
    return S_OK;
}

// Detach gives the string up to the caller, who has to free it, as COM asks for output strings.
HRESULT Answer(const std::wstring& answer, BSTR* result)
{
    return com::Guard([&] { *result = com::Bstr(answer).Detach(); });
}

} // namespace

// Methods that only report return this result to the DTM. Those with an answer of their own drop
// it and answer in any case.
template <class... Arguments>
HRESULT Container::Record(const wchar_t* name, Arguments... arguments)
{
    return com::Guard([&] {
        // A local copy, not a reference into the list: the observer may cause further calls, and a
        // growing vector moves its elements.
        const Call call{name, {ToText(arguments)...}};
        calls.push_back(call);
        // The observer is copied before it runs, so it may replace or clear onCall from within.
        if (const auto observer = onCall)
            observer(call);
    });
}

// Gives copies in the order of the calls. A call without arguments adds an empty list, so Count
// still includes it.
std::vector<std::vector<std::wstring>> Container::CallsTo(std::wstring_view name) const
{
    std::vector<std::vector<std::wstring>> found;
    for (const Call& call : calls) {
        if (call.name == name)
            found.push_back(call.arguments);
    }
    return found;
}

IUnknown* Container::FindInterface(REFIID iid)
{
    // The list is read at each query, so a change affects later queries but not the pointers that
    // a DTM already holds.
    return std::ranges::count(answers.missingInterfaces, iid) != 0 ? nullptr : Object::FindInterface(iid);
}

HRESULT Container::SaveRequest(BSTR systemTag, VARIANT_BOOL* result)
{
    // An observer that sets saveRequest to false at this point makes this same call answer
    // VARIANT_FALSE.
    Record(L"SaveRequest", systemTag);
    return Answer(answers.saveRequest, result);
}

// No lock is kept, so a second lock, or an unlock without one, gets its prepared answer just the
// same.
HRESULT Container::LockDataSet(BSTR systemTag, VARIANT_BOOL* result)
{
    Record(L"LockDataSet", systemTag);
    return Answer(answers.lockDataSet, result);
}

HRESULT Container::UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result)
{
    Record(L"UnlockDataSet", systemTag);
    return Answer(answers.unlockDataSet, result);
}

HRESULT Container::GetXmlSchemaPath(BSTR* result)
{
    Record(L"GetXmlSchemaPath");
    return Answer(answers.schemaPath, result);
}

HRESULT Container::OnParameterChanged(BSTR systemTag, BSTR parameter)
{
    return Record(L"OnParameterChanged", systemTag, parameter);
}

HRESULT Container::OnErrorMessage(BSTR systemTag, BSTR errorMessage)
{
    return Record(L"OnErrorMessage", systemTag, errorMessage);
}

HRESULT Container::OnProgress(BSTR systemTag, BSTR title, short percent, VARIANT_BOOL show)
{
    // VARIANT_TRUE is -1 and would be recorded as "-1". The comparison makes it a bool first, so
    // 40 percent with the progress shown ends in "40", "1".
    return Record(L"OnProgress", systemTag, title, percent, show != VARIANT_FALSE);
}

HRESULT Container::OnUploadFinished(BSTR invokeId, VARIANT_BOOL success)
{
    return Record(L"OnUploadFinished", invokeId, success != VARIANT_FALSE);
}

HRESULT Container::OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success)
{
    return Record(L"OnDownloadFinished", invokeId, success != VARIANT_FALSE);
}

HRESULT Container::OnApplicationClosed(BSTR invokeId)
{
    return Record(L"OnApplicationClosed", invokeId);
}

HRESULT Container::OnFunctionChanged(BSTR systemTag)
{
    return Record(L"OnFunctionChanged", systemTag);
}

HRESULT Container::OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath)
{
    return Record(L"OnChannelFunctionChanged", systemTag, channelPath);
}

HRESULT Container::OnPrint(BSTR systemTag, BSTR functionCall)
{
    return Record(L"OnPrint", systemTag, functionCall);
}

HRESULT Container::OnNavigation(BSTR systemTag)
{
    return Record(L"OnNavigation", systemTag);
}

HRESULT Container::OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL onlineState)
{
    return Record(L"OnOnlineStateChanged", systemTag, onlineState != VARIANT_FALSE);
}

// Dtm::Release counts the records of this name. One that is already there spares the DTM a second
// request, so clearing the calls before the release changes what it does.
HRESULT Container::OnPreparedToRelease(BSTR systemTag)
{
    return Record(L"OnPreparedToRelease", systemTag);
}

// Dtm::Disconnect waits until one more record of this name appears than before its request.
HRESULT Container::OnPreparedToReleaseCommunication(BSTR systemTag)
{
    return Record(L"OnPreparedToReleaseCommunication", systemTag);
}

HRESULT Container::OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success)
{
    return Record(L"OnInvokedFunctionFinished", invokeId, success != VARIANT_FALSE);
}

HRESULT Container::OnScanResponse(BSTR invokeId, BSTR response)
{
    return Record(L"OnScanResponse", invokeId, response);
}

HRESULT Container::OnStateChanged(BSTR systemTag, BSTR xmldoc)
{
    return Record(L"OnStateChanged", systemTag, xmldoc);
}

HRESULT Container::OnScanHardwareResponse(BSTR invokeId, BSTR response)
{
    return Record(L"OnScanHardwareResponse", invokeId, response);
}

// The start and the end of a transaction share one prepared answer. To accept one and refuse the
// other, an observer has to change it in between.
HRESULT Container::OnStartTransaction(BSTR systemTag, VARIANT_BOOL* result)
{
    Record(L"OnStartTransaction", systemTag);
    return Answer(answers.auditTransaction, result);
}

HRESULT Container::OnAuditTrailEvent(BSTR systemTag, BSTR logEntry)
{
    return Record(L"OnAuditTrailEvent", systemTag, logEntry);
}

HRESULT Container::OnEndTransaction(BSTR systemTag, VARIANT_BOOL* result)
{
    Record(L"OnEndTransaction", systemTag);
    return Answer(answers.auditTransaction, result);
}

HRESULT Container::OnItemListResponse(BSTR invokeId, BSTR response)
{
    return Record(L"OnItemListResponse", invokeId, response);
}

HRESULT Container::OnDeviceItemListChanged(BSTR systemTag)
{
    return Record(L"OnDeviceItemListChanged", systemTag);
}

HRESULT Container::OnReadResponse(BSTR invokeId, BSTR response)
{
    return Record(L"OnReadResponse", invokeId, response);
}

HRESULT Container::OnWriteResponse(BSTR invokeId, BSTR response)
{
    return Record(L"OnWriteResponse", invokeId, response);
}

HRESULT Container::OnInstanceItemListChanged(BSTR systemTag)
{
    return Record(L"OnInstanceItemListChanged", systemTag);
}

// Nothing is opened here. A true answer only tells the DTM that its request was accepted, and
// closing shares that answer.
HRESULT Container::OpenActiveXControlRequest(BSTR systemTag, BSTR functionCall, VARIANT_BOOL* result)
{
    Record(L"OpenActiveXControlRequest", systemTag, functionCall);
    return Answer(answers.activeXRequest, result);
}

HRESULT Container::CloseActiveXControlRequest(BSTR invokeId, VARIANT_BOOL* result)
{
    Record(L"CloseActiveXControlRequest", invokeId);
    return Answer(answers.activeXRequest, result);
}

// The reply is the DTM's own message with two attributes set. With "buttonOk" prepared,
// resultMessage is "buttonOk" and resultStatus "ok"; with no button they are "nobutton" and
// "systemResponse".
HRESULT Container::UserDialog(BSTR systemTag, BSTR userMessage, BSTR* result)
{
    Record(L"UserDialog", systemTag, userMessage);
    // Parsing comes after the recording, so a message that isn't valid XML still shows up among
    // the calls.
    return com::Guard([&] {
        const auto document = xml::Document::Parse(com::Text(userMessage));
        const bool answered = !answers.dialogButton.empty();
        document.Select(L"//FDTUserMessage")
            .SetAttribute(L"resultMessage", answered ? answers.dialogButton : L"nobutton")
            .SetAttribute(L"resultStatus", answered ? L"ok" : L"systemResponse");
        return Answer(document.Xml(), result);
    });
}

// The answer is the same whichever system tag asks.
HRESULT Container::GetParentNodes(BSTR systemTag, BSTR* result)
{
    Record(L"GetParentNodes", systemTag);
    return Answer(answers.parentNodes, result);
}

HRESULT Container::GetChildNodes(BSTR systemTag, BSTR channelPath, BSTR* result)
{
    Record(L"GetChildNodes", systemTag, channelPath);
    return Answer(answers.childNodes, result);
}

HRESULT Container::CreateChild(BSTR deviceType, BSTR channelPath, BSTR* result)
{
    Record(L"CreateChild", deviceType, channelPath);
    return Answer(std::wstring(), result);
}

// Always refused, as is MoveChild: the topology consists of prepared answers that no request
// changes.
HRESULT Container::DeleteChild(BSTR systemTag, BSTR channelPath, VARIANT_BOOL* result)
{
    Record(L"DeleteChild", systemTag, channelPath);
    return Answer(false, result);
}

HRESULT Container::GetDtmForSystemTag(BSTR systemTag, IDtm** result)
{
    Record(L"GetDtmForSystemTag", systemTag);
    // An unknown tag gives a null pointer with S_OK. For a known one the Ptr is copied and the
    // copy detached, so the caller owns a reference of its own and the map keeps its one.
    const auto found = answers.dtmsBySystemTag.find(com::Text(systemTag));
    *result = found == answers.dtmsBySystemTag.end() ? nullptr : com::Ptr(found->second).Detach();
    return S_OK;
}

HRESULT Container::GetDtmInfoList(BSTR* result)
{
    Record(L"GetDtmInfoList");
    return Answer(std::wstring(), result);
}

HRESULT Container::MoveChild(BSTR systemTag, BSTR destinationChannelPath, VARIANT_BOOL* result)
{
    Record(L"MoveChild", systemTag, destinationChannelPath);
    return Answer(false, result);
}

// Always agrees and leaves the map alone, so the same tag can be asked for again afterwards.
HRESULT Container::ReleaseDtmForSystemTag(BSTR systemTag, VARIANT_BOOL* result)
{
    Record(L"ReleaseDtmForSystemTag", systemTag);
    return Answer(true, result);
}

HRESULT Container::GetProjectRelatedPath(BSTR systemTag, BSTR* result)
{
    Record(L"GetProjectRelatedPath", systemTag);
    return Answer(answers.bulkDataPath, result);
}

// Project and instance share one folder, whatever the system tag.
HRESULT Container::GetInstanceRelatedPath(BSTR systemTag, BSTR* result)
{
    Record(L"GetInstanceRelatedPath", systemTag);
    return Answer(answers.bulkDataPath, result);
}

} // namespace frame
