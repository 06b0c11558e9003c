#pragma once

#include "core/methods/MethodEnvironment.h"
#include "core/methods/MethodStore.h"
#include "platform/system/Event.h"

#include <mutex>
#include <string>
#include <string_view>

// The device model's entry to its methods: runs one at a time, and hands it the user's answers and cancels.
// The operations that take a name throw std::runtime_error for one that the name lookup doesn't know.
class COperations {
public:
    explicit COperations(CHARTMethodEnvironment& environment);
    ~COperations();

    CHARTMethodEnvironment& GetEnvironment() const { return m_environment; }
    CMethodBase* GetMethod(MethodId id) const { return m_store.GetMethod(id); }
    CMethodBase* GetMethodByName(std::wstring_view name) const;

    // Returns when the method has ended; its pages go to the view with that key or, without a key, to all.
    // Answers true also when the method is unknown or another one runs, which is only logged.
    //
    // The calling thread is in a COM apartment, and is not the frame's, on which the answers arrive. Exchanges use the
    // active data set, so a method must not overlap a transfer: on the worker thread it cannot.
    bool ExecuteMethod(MethodId id, const std::wstring& controlKey = {});
    bool ExecuteMethodByName(std::wstring_view name, const std::wstring& controlKey = {});

    // For any other thread. The first two answer false, and log, when no method runs.
    bool CancelMethod();
    bool SetResponse(const std::wstring& answer); // throws when a page waits and this is no XML
    bool IsMethodRunning() const;

    // Cancels the running method and waits, pumping messages, until it has ended. Its abort methods can still talk to
    // the device, but each ends at its first delay or question.
    void EndRunningMethod();

private:
    MethodId IdOf(std::wstring_view name) const;
    CMethodBase* Begin(MethodId id);
    void Finish();
    bool Interrupt();

    CHARTMethodEnvironment& m_environment;
    CMethodStore m_store;

    mutable std::mutex m_mutex;
    CMethodBase* m_running = nullptr;
    sys::Event m_finished;
};
