#include "core/methods/MethodBase.h"

#include "core/devicemodel/parameters/CommonServices.h"
#include "core/fdt/services/IDTMNotification.h"
#include "core/infrastructure/BaseException.h"
#include "core/methods/MethodExceptions.h"

#include <algorithm>
#include <optional>
#include <string>

CMethodBase::CMethodBase(CMethodEnvironment& environment, MethodId id, std::wstring label, std::wstring help)
    : m_environment(environment), m_id(id), m_label(std::move(label)), m_help(std::move(help))
{}

std::wstring CMethodBase::GetName() const
{
    return m_environment.names.GetName(Param{m_id});
}

std::wstring CMethodBase::Execute(const std::wstring& argument, const std::wstring& controlKey, CMethodBase* caller)
{
    // A method that is on an abort list of its own, directly or through another one, would otherwise start itself
    // again at each failure until the stack ran out.
    if (m_executing)
        throw CBaseException(L"Method with id " + std::to_wstring(m_id) + L" is already running");
    m_executing = true;
    const struct Ended {
        bool& executing;
        ~Ended() { executing = false; }
    } ended{m_executing};

    std::optional<std::wstring> result;
    Library().BeginRun(m_label, controlKey);
    try {
        result = Run(argument, caller);
    } catch (...) {
        // Cancelled, aborted and failed all end in the same way.
        result.reset();
    }
    Library().EndRun();
    m_cancelRequested = false;

    if (!result)
        Abort();
    if (!nested)
        m_environment.Notify(controlKey, UpdateCode::MethodFinished);
    return result.value_or(std::wstring());
}

void CMethodBase::Abort()
{
    try {
        const std::vector<CMethodBase*> methods = m_abortMethods; // one of them may change its caller's list
        for (CMethodBase* method : methods) {
            m_runningAbortMethod = method;
            method->Execute({}, {}, this);
        }
    } catch (...) {
        CDeviceModelLogger::LogError(L"Method abort handler failed.", CBaseException::FromCurrent().GetDescription());
    }
    m_runningAbortMethod = nullptr;
}

void CMethodBase::AbortMethod()
{
    throw method_abort_exception();
}

void CMethodBase::Cancel()
{
    m_cancelRequested = true;
    Library().Cancel();
}

void CMethodBase::ForgetCancel()
{
    m_cancelRequested = false;
    Library().ForgetCancel();
}

void CMethodBase::OnResponse(const std::wstring& answer)
{
    if (CMethodBase* abortMethod = m_runningAbortMethod)
        abortMethod->OnResponse(answer);
    else
        Library().OnResponse(answer);
}

void CMethodBase::RemoveAbortMethod(MethodId id)
{
    RemoveFirstAbortMethod([&](const CMethodBase* method) { return method->GetId() == id; });
}

void CMethodBase::RemoveAbortMethod(std::wstring_view name)
{
    RemoveFirstAbortMethod([&](const CMethodBase* method) { return method->GetName() == name; });
}

void CMethodBase::RemoveFirstAbortMethod(const std::function<bool(const CMethodBase*)>& matches)
{
    try {
        if (const auto found = std::ranges::find_if(m_abortMethods, matches); found != m_abortMethods.end())
            m_abortMethods.erase(found);
    } catch (...) {
        CDeviceModelLogger::LogError(L"RemoveAbortMethod failed.", CBaseException::FromCurrent().GetDescription());
    }
}

void CMethodBase::NotifyProgress(short percent, bool show, const std::wstring& message, bool toFrame) const
{
    if (toFrame)
        m_environment.frame.SignalProgress(message, percent, show);
}
