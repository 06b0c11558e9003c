/*
 * Runs one method at a time on the calling thread, while other threads answer or cancel it.
 * ExecuteMethod claims m_running in Begin, executes without holding m_mutex, and releases it in
 * Finish. CancelMethod, SetResponse and Interrupt reach the method through m_running under
 * m_mutex, so it cannot finish while they use it.
 */
#include "core/methods/Operations.h"

#include "common/ToNumber.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/infrastructure/Guard.h"
#include "core/methods/MethodBase.h"
#include "platform/system/Wait.h"

COperations::COperations(CHARTMethodEnvironment& environment) : m_environment(environment)
{
    m_environment.store = &m_store;
}

COperations::~COperations()
{
    // The method has to end before m_store goes away and the environment loses its pointer to it.
    Guard([this] { EndRunningMethod(); });
    m_environment.store = nullptr;
}

MethodId COperations::IdOf(std::wstring_view name) const
{
    return ToNumber(m_environment.names.GetId(name));
}

CMethodBase* COperations::GetMethodByName(std::wstring_view name) const
{
    return GetMethod(IdOf(name));
}

bool COperations::ExecuteMethodByName(std::wstring_view name, const std::wstring& controlKey)
{
    return ExecuteMethod(IdOf(name), controlKey);
}

bool COperations::ExecuteMethod(MethodId id, const std::wstring& controlKey)
{
    if (CMethodBase* method = Begin(id)) {
        try {
            method->Execute({}, controlKey, nullptr);
        } catch (...) {
            // Without this, an exception would leave m_running set: later methods would be
            // refused, and EndRunningMethod would go on waiting.
            Finish();
            throw;
        }
        Finish();
    }
    return true;
}

CMethodBase* COperations::Begin(MethodId id)
{
    const std::scoped_lock lock(m_mutex);
    if (m_running) {
        CDeviceModelLogger::LogError(L"Corruption in Method Layer.",
                                     L"There is a method call while another method is running.");
        return nullptr;
    }
    m_running = m_store.GetMethod(id);
    return m_running;
}

void COperations::Finish()
{
    const std::scoped_lock lock(m_mutex);
    // Has to come before m_running is cleared. A cancel that no page has consumed would otherwise
    // end the first question of the method's next run.
    m_running->ForgetCancel();
    m_running = nullptr;
    m_environment.ending.Reset();
    m_finished.Set();
}

bool COperations::CancelMethod()
{
    const std::scoped_lock lock(m_mutex);
    if (!m_running) {
        CDeviceModelLogger::Log(CDeviceModelLogger::Level::Warning, L"Corruption in Method Layer",
                                L"There is a cancel but no method is running.");
        return false;
    }
    m_running->Cancel();
    return true;
}

bool COperations::SetResponse(const std::wstring& answer)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_running) {
        CDeviceModelLogger::LogError(L"There was a response for a method which is not running", answer);
        return false;
    }
    m_running->OnResponse(answer);
    return true;
}

bool COperations::IsMethodRunning() const
{
    const std::scoped_lock lock(m_mutex);
    return m_running != nullptr;
}

void COperations::EndRunningMethod()
{
    // A wake-up alone proves nothing: m_finished may have been set by an earlier run. So m_running
    // is checked again under the lock.
    while (Interrupt())
        sys::MessagePumpingWait(m_finished.Get());
}

// False when no method runs.
bool COperations::Interrupt()
{
    const std::scoped_lock lock(m_mutex);
    if (!m_running)
        return false;
    m_running->Cancel();
    // Set under the same lock under which Finish resets it, so the event cannot stay set once no
    // method runs.
    m_environment.ending.Set();
    return true;
}
