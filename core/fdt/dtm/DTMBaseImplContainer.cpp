// IContainerServices: what the DTM asks of the frame.

#include "core/fdt/dtm/DTMBaseImpl.h"

#include "common/StringUtilities.h"
#include "core/fdt/dtm/ProcessCounts.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "platform/com/Bstr.h"

#include <algorithm>

using com::Bstr;

// One of the frame's interfaces, or null. Throws when the DTM's state forbids the call that it is wanted for.
template <class Service>
com::Ptr<Service> CDTMBaseImpl::FrameService(OutgoingCall call) const
{
    // The check comes before the interface query, so a forbidden call ends in an exception while a
    // null result can only mean that the frame lacks the interface. Callers therefore test the
    // pointer and leave the refusal to their Guarded block.
    VerifyOutgoingCondition(call);
    return GetFrameInterface().As<Service>();
}

bool CDTMBaseImpl::OpenActiveXRequest(const std::wstring& functionCall)
{
    return Guarded([&] {
        const auto frame = FrameService<IFdtActiveX>(OutgoingCall::FdtActiveX);
        // Starts as a refusal, so a frame that succeeds without writing its answer counts as
        // having declined. The comparison is with VARIANT_TRUE, which is -1: an answer of 1 would
        // count as a refusal too.
        VARIANT_BOOL accepted = VARIANT_FALSE;
        return frame &&
               SUCCEEDED(frame->OpenActiveXControlRequest(Bstr(GetSystemTag()), Bstr(functionCall), &accepted)) &&
               accepted == VARIANT_TRUE;
    });
}

bool CDTMBaseImpl::CloseActiveXRequest(const std::wstring& invokeId, bool post)
{
    return Guarded([&] {
        if (post) {
            // The posted route checks the condition twice: here, so that a forbidden call fails at
            // once for the caller, and again in the posted call, because the state may have
            // changed by then.
            VerifyOutgoingCondition(OutgoingCall::FdtActiveX);
            CMessageDecoupler* const decoupler = Decoupler();
            // The lambda copies invokeId, since the caller's string may be gone when the posted
            // call runs. The result is that of Post alone; what the frame later answers does not
            // reach this caller. Without a decoupler nothing is sent and the answer is false.
            return decoupler && decoupler->Post([this, invokeId] { CloseActiveXRequest(invokeId, false); });
        }

        const auto frame = FrameService<IFdtActiveX>(OutgoingCall::FdtActiveX);
        if (!frame)
            return false;
        VARIANT_BOOL accepted = VARIANT_FALSE;
        const HRESULT result = frame->CloseActiveXControlRequest(Bstr(invokeId), &accepted);
        if (SUCCEEDED(result) && accepted == VARIANT_TRUE)
            return true;
        // Reached both by a failed call and by a refusal. The number tells them apart: E_FAIL is
        // logged as -2147467259, while a frame that returned S_OK but did not accept is logged as
        // 0.
        LogTagged(LogLevel::Warning, L"IFdtActiveX::CloseActiveXControlRequest failed!", std::to_wstring(result));
        return false;
    });
}

// Shared path of LockDataSet and UnlockDataSet, which differ only in the condition and in the
// IFdtContainer method, passed as a member pointer. True needs a frame, a successful HRESULT and
// VARIANT_TRUE together.
bool CDTMBaseImpl::AskContainer(OutgoingCall call, DataSetCall method)
{
    return Guarded([&] {
        VerifyOutgoingCondition(call);
        const com::Ptr<IFdtContainer> frame = GetFrameInterface();
        VARIANT_BOOL agreed = VARIANT_FALSE;
        return frame && SUCCEEDED((*frame.*method)(Bstr(GetSystemTag()), &agreed)) && agreed == VARIANT_TRUE;
    });
}

// Makes one request to the frame and counts nothing. CPersistenceManager does the counting and
// asks only when its count is 0, so a direct call here would bypass that count.
bool CDTMBaseImpl::LockDataSet()
{
    const bool locked = AskContainer(OutgoingCall::LockDataSet, &IFdtContainer::LockDataSet);
    if (locked)
        LogTagged(LogLevel::LibraryTrace, L"DataSet was successfully locked", GetSystemTag());
    else
        LogTagged(LogLevel::Warning, L"Cannot lock DTM dataset");
    return locked;
}

bool CDTMBaseImpl::UnlockDataSet()
{
    const bool unlocked = AskContainer(OutgoingCall::UnlockDataSet, &IFdtContainer::UnlockDataSet);
    if (unlocked)
        LogTagged(LogLevel::LibraryTrace, L"DataSet was successfully unlocked", GetSystemTag());
    else
        LogTagged(LogLevel::Warning, L"UnlockDataSet failed!");
    return unlocked;
}

// Each non-null result raises the process-wide borrow count and has to be paired with one
// ReleaseDTMForSystemTag for the same tag. A null result must not be released, or the count drops
// below its true value.
com::Ptr<IUnknown> CDTMBaseImpl::GetDTMForSystemTag(const std::wstring& systemTag)
{
    LogTagged(LogLevel::LibraryTrace);
    return Guarded([&] {
        const auto topology = FrameService<IFdtTopology>(OutgoingCall::FdtTopology);
        com::Ptr<IDtm> dtm;
        if (topology && FAILED(topology->GetDtmForSystemTag(Bstr(systemTag), dtm.Put())))
            LogTagged(LogLevel::Warning, L"SystemTag not found!");
        // The pointer decides, not the HRESULT: a call that succeeds but hands out no DTM is not a
        // borrowing.
        if (dtm)
            CProcessCounts::DtmBorrowed();
        return dtm;
    });
}

bool CDTMBaseImpl::ReleaseDTMForSystemTag(const std::wstring& systemTag)
{
    LogTagged(LogLevel::LibraryTrace);
    // Counted down before the frame is asked and whatever it answers, because the count pairs the
    // calls made here, not the frame's agreement.
    CProcessCounts::DtmReturned();
    const bool released = Guarded([&] {
        const auto topology = FrameService<IFdtTopology>(OutgoingCall::FdtTopology);
        VARIANT_BOOL agreed = VARIANT_FALSE;
        return topology && SUCCEEDED(topology->ReleaseDtmForSystemTag(Bstr(systemTag), &agreed)) &&
               agreed == VARIANT_TRUE;
    });
    if (!released)
        LogTagged(LogLevel::Warning, L"ReleaseDTMForSystemTag failed!");
    return released;
}

bool CDTMBaseImpl::IsProtocolRequired(const std::wstring& systemTag, const std::wstring& protocolId)
{
    // The child is borrowed only for the length of this method. When the look-up gives null
    // nothing was counted, so the early return skips the release.
    com::Ptr<IUnknown> dtm = GetDTMForSystemTag(systemTag);
    if (!dtm)
        return false;

    // A return in this lambda leaves only the lambda, so a child without IDtmParameter or with a
    // failing GetParameters still reaches the release below.
    const bool required = Guarded([&] {
        const auto child = dtm.As<IDtmParameter>();
        Bstr parameters;
        if (!child || FAILED(child->GetParameters(Bstr(L"FDT"), parameters.Put())))
            return false;

        const std::wstring protocols = CDeviceType(parameters.Text(), this).ExtractRequiredProtocols();
        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(protocols, true);
        LogTagged(LogLevel::LibraryTrace, L"Required protocols of the child DTM", protocols);
        return std::ranges::any_of(document.SelectAll(L"//fdt:BusCategory/@busCategory"), [&](const xml::Node& id) {
            return CStringUtilities::IsEqual(id.Text(), protocolId, true);
        });
    });
    // Our reference goes first, so that none is left here when the frame is told that the DTM is
    // given back. The child pointer of the lambda is already gone by now.
    dtm.Reset();
    ReleaseDTMForSystemTag(systemTag);
    return required;
}

std::vector<std::wstring> CDTMBaseImpl::GetLinkedDTMs(const std::wstring& systemTag, const std::wstring& channelPath)
{
    // The return type is spelled out because it cannot be deduced from the empty braces returned
    // below. An empty list stands for no children as well as for a missing interface or a failed
    // call; only the log tells which.
    return Guarded([&]() -> std::vector<std::wstring> {
        const auto topology = FrameService<IFdtTopology>(OutgoingCall::FdtTopology);
        if (!topology) {
            LogTagged(LogLevel::Warning, L"Container application does not suppoert IFdtTopology");
            return {};
        }
        Bstr answer;
        if (const HRESULT result = topology->GetChildNodes(Bstr(systemTag), Bstr(channelPath), answer.Put());
            FAILED(result)) {
            LogTagged(LogLevel::Warning, L"IFdtContainer::GetChildNodes failed!", std::to_wstring(result));
            return {};
        }

        const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(answer.Text(), true);
        std::vector<std::wstring> children;
        for (const xml::Node& tag : document.SelectAll(L"//DtmSystemTag/@systemTag"))
            children.push_back(tag.Text());
        return children;
    });
}

std::wstring CDTMBaseImpl::UserDialog(const std::wstring& message)
{
    return Guarded([&] {
        const auto frame = FrameService<IFdtDialog>(OutgoingCall::FdtDialog);
        Bstr answer;
        // Returns the frame's answer as it stands, so an empty string can be a real answer or a
        // failure. Only the failure is logged.
        if (frame && SUCCEEDED(frame->UserDialog(Bstr(GetSystemTag()), Bstr(message), answer.Put())))
            return answer.Text();
        LogTagged(LogLevel::Warning, L"UserDialog failed!");
        return std::wstring();
    });
}
