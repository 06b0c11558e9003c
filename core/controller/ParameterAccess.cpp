/*
 * Carries the calls of the views to the device model and to the worker's queue. Reads of layouts
 * and data, and the setting of a single value, work on the model directly, while commands are
 * parsed into a ViewRequest and submitted. The calls pass through EntryPoint, which turns a
 * failure of the work into E_FAIL. A refusal is no failure: it returns S_OK and is told in the out
 * parameter.
 */
#include "common/Conversions.h"
#include "common/ToNumber.h"
#include "core/controller/DevicePart.h"
#include "core/controller/DTMCoreImpl.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Bstr.h"

namespace {

// The data set that the view of a function works on.
std::optional<DataSet> CategoryOfFunction(const std::wstring& functionCall)
{
    constexpr long kOfflineParameterize = 2;
    constexpr long kOnlineParameterize = 3;
    constexpr long kDiagnosis = 21;

    // The query below uses the prefix func, which has to be bound to the schema's namespace first.
    // A functionId of 3 gives the online data set, 2 the offline one.
    CNamespaceManager namespaces;
    namespaces.AddNamespace(L"func", L"x-schema:DTMFunctionsSchema.xml");
    const xml::Document call = CGlobals::GetXMLLoader().LoadFromString(functionCall, false, namespaces);
    switch (CConversions::to_long(CXMLUtilities::GetNodeValue(call, L"//@func:functionId"))) {
    case kOfflineParameterize:
        return DataSet::Offline;
    case kOnlineParameterize:
    case kDiagnosis:
        return DataSet::Online;
    default:
        return std::nullopt;
    }
}

// A tracked command wraps another as "ticket;command;text". Only the first two semicolons
// separate: "T7;12;a;b" gives the ticket T7, the command 12 and the text "a;b".
ViewRequest ReadViewRequest(long category, ViewCommand command, const std::wstring& text)
{
    ViewRequest request{category, command, text};
    if (command == ViewCommand::Tracked || command == ViewCommand::TrackedForTheLastDevice) {
        const std::size_t first = text.find(L';');
        const std::size_t second = text.find(L';', first + 1);
        // One check covers both semicolons: without the first, first + 1 wraps round to 0 and the
        // second search finds nothing either.
        if (second == text.npos)
            throw std::invalid_argument("A tracked command needs a ticket, a command and a text");
        request = {category, ViewCommand{CConversions::to_long(text.substr(first + 1, second - first - 1))},
                   text.substr(second + 1), text.substr(0, first)};
        // Inside, it would stand for a read that others bring, and be told done with nothing done.
        if (request.command == ViewCommand::Tracked || request.command == ViewCommand::TrackedForTheLastDevice)
            throw std::invalid_argument("A tracked command can't track another one");
    }
    // Comes after the unwrapping, so that a bulk request inside a tracked command gets its frame
    // too.
    if (request.command == ViewCommand::BulkRequest)
        request.bulk = IRSFrameRequest::FromXml(request.text);
    return request;
}

} // namespace

// The result is nulled before the work starts and set only once the work has returned, so a
// failure leaves null. Detach hands the string to the caller, who has to free it.
HRESULT CDTMCoreImpl::Answer(BSTR* result, const std::function<std::wstring()>& work, Where where)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    const auto answer = [&] { *result = com::Bstr(work()).Detach(); };
    return EntryPoint(kAnyState, answer, where) ? S_OK : E_FAIL;
}

// S_OK with VARIANT_FALSE means that the work ran and answered no; E_FAIL means that it did not
// complete.
HRESULT CDTMCoreImpl::Answer(VARIANT_BOOL* result, const std::function<bool()>& work, Where where)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    const auto answer = [&] { *result = com::ToVariantBool(work()); };
    return EntryPoint(kAnyState, answer, where) ? S_OK : E_FAIL;
}

HRESULT CDTMCoreImpl::GetLayoutDescription(long category, BSTR* layout)
{
    return Answer(layout, [&] { return Device().model.GetUIService().GetLayoutDescription(DataSet{category}); });
}

HRESULT CDTMCoreImpl::GetViewData(long category, long viewId, BSTR* viewData)
{
    return Answer(viewData, [&] { return Device().model.GetUIService().GetViewData(DataSet{category}, viewId); });
}

HRESULT CDTMCoreImpl::GetControlData(long category, BSTR controls, BSTR* viewData)
{
    return Answer(viewData, [&] {
        return Device().model.GetUIService().GetViewDataForControls(DataSet{category}, com::Text(controls));
    });
}

HRESULT CDTMCoreImpl::GetParameterControlData(long category, long parameterId, long* controlKind, BSTR* controlData)
{
    // Answer checks only controlData, so this pointer needs its own check; the other out parameter
    // is still nulled, as it is on any failure.
    if (!controlKind) {
        if (controlData)
            *controlData = nullptr;
        return E_POINTER;
    }
    return Answer(controlData, [&] {
        auto description =
            Device().model.GetUIService().GetCustomParameterDescription(DataSet{category}, Param{parameterId});
        *controlKind = ToNumber(description.kind);
        // A member of a local object is not moved implicitly on return, so without the move the
        // string would be copied.
        return std::move(description.controlData);
    });
}

// An empty refusal means that the value was taken; otherwise it holds the text of the refusal, and
// the call still returns S_OK.
HRESULT CDTMCoreImpl::SetParameterValue(long category, long parameterId, BSTR value, BSTR* refusal)
{
    return Answer(refusal, [&] {
        CHARTDeviceModel& model = Device().model;
        CParameters& parameters = model.GetParameters();
        // The value and its mark are one step: an answer that came between them would pass for the view's choice, and
        // what the old address brings after a move would not be forgotten as the last positioner's.
        const std::scoped_lock lock(parameters.GetLock());
        const bool online = DataSet{category} == DataSet::Online;
        // Has to come before the new value goes in, while the data set still holds the earlier
        // one.
        if (online)
            parameters.GetDataSet(DataSet::Online).KeepGivenBeforeChoice(Param{parameterId});
        std::wstring refused =
            model.GetUIService().SetEngineeringValue(DataSet{category}, Param{parameterId}, com::Text(value));
        // A refused value was not chosen, so it is not marked; offline values have no reads from
        // the device to be guarded against.
        if (refused.empty() && online) {
            parameters.GetDataSet(DataSet::Online).MarkChosen(Param{parameterId});
            // A read under way was asked before, and leaves the value as chosen: a read asked now is not spared by it.
            model.GetCommunication().GetOptimizer().InvalidateCommand(Param{parameterId});
        }
        return refused;
    });
}

HRESULT CDTMCoreImpl::ExecuteCommand(long category, long command, BSTR text, VARIANT_BOOL* accepted)
{
    return Answer(accepted, [&] {
        // During the shutdown commands are refused, except while the last stops are being heard.
        if (m_shuttingDown && !m_hearingLastStops)
            return false;
        ViewRequest request = ReadViewRequest(category, ViewCommand{command}, com::Text(text));
        // Tests the caller's command, because request.command already holds the one that was
        // wrapped inside.
        if (ViewCommand{command} == ViewCommand::TrackedForTheLastDevice)
            request.forTheLastDevice = m_access.MarkLastDevice();
        // With the limit at 20, a request is taken while 19 wait and refused while 20 do. Requests
        // that a full queue does not hold back skip this test.
        if (request.IsHeldBackByAFullQueue() && m_queue.GetCount() >= m_queueLimit)
            return false;
        // Can still answer false, when the queue no longer takes requests.
        return Submit(std::move(request));
    });
}

// For any other function the caller's value stays.
HRESULT CDTMCoreImpl::GetFunctionCategory(BSTR functionCall, long* category)
{
    if (!category)
        return E_POINTER;
    // The category is written only for a function that is recognised, and S_OK is returned either
    // way, so the caller should set a default beforehand.
    const auto answer = [&] {
        if (const std::optional<DataSet> found = CategoryOfFunction(com::Text(functionCall)))
            *category = ToNumber(*found);
    };
    return EntryPoint(kAnyState, answer) ? S_OK : E_FAIL;
}

COperations& CDTMCoreImpl::GetMethodOperations() const
{
    return Device().model.GetMethodOperations();
}

// This and the next are done also when no method runs.
HRESULT CDTMCoreImpl::CancelMethod(VARIANT_BOOL* done)
{
    // Goes straight to the operations instead of through Submit, so it does not wait behind the
    // requests in the queue. Before the device part exists, GetMethodOperations throws and the
    // caller gets E_FAIL.
    return Answer(done, [&] {
        GetMethodOperations().CancelMethod();
        return true;
    });
}

HRESULT CDTMCoreImpl::SetMethodResponse(BSTR response, VARIANT_BOOL* done)
{
    return Answer(done, [&] {
        GetMethodOperations().SetResponse(com::Text(response));
        return true;
    });
}
