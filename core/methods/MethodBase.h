#pragma once

#include "core/methods/builtins/BuiltInLibrary.h"
#include "core/methods/MethodEnvironment.h"
#include "core/methods/MethodStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A device method: a sequence of steps that talks to the user and to the device. This is all that surrounds the steps,
// which a derived class supplies as Run, calling the built-ins of its Library.
class CMethodBase {
public:
    // Label and help are language keys. The label is also the title of the pages.
    CMethodBase(CMethodEnvironment& environment, MethodId id, std::wstring label, std::wstring help = {});
    virtual ~CMethodBase() = default;

    MethodId GetId() const { return m_id; }
    std::wstring GetName() const;
    const std::wstring& GetLabel() const { return m_label; }
    const std::wstring& GetHelp() const { return m_help; }
    void SetLabel(std::wstring label) { m_label = std::move(label); }
    void SetHelp(std::wstring help) { m_help = std::move(help); }

    // One run on the calling thread, with fresh local variables; then the views hear of its end. Answers the result of
    // the body or, after running the abort methods, the empty text when the body threw. Throws CBaseException when
    // the method is running already, as one of its own abort methods.
    virtual std::wstring Execute(const std::wstring& argument, const std::wstring& controlKey, CMethodBase* caller);

    // From any thread. A cancel ends the page that waits, or else the next one. It does not reach the abort methods,
    // whose job is to leave the device safe; an answer does.
    void Cancel();
    void OnResponse(const std::wstring& answer);
    // So that a cancel which no page has taken doesn't end the next run.
    void ForgetCancel();

    // The list is kept from run to run. Removing takes off the first match.
    void AddAbortMethod(CMethodBase& method) { m_abortMethods.push_back(&method); }
    void RemoveAbortMethod(MethodId id);
    void RemoveAbortMethod(std::wstring_view name);
    void ClearAbortMethods() { m_abortMethods.clear(); }
    CMethodBase* GetRunningAbortMethod() const { return m_runningAbortMethod; }

    bool nested = false;       // part of another method: the views are not told when it ends
    std::uint8_t userFlag = 0; // for the methods' own use

protected:
    // A loop that shows no page and has no delay must ask IsCancelRequested: the DTM's release waits for it.
    virtual std::wstring Run(const std::wstring& argument, CMethodBase* caller) = 0;
    virtual CBuiltInLibrary& Library() = 0;

    CMethodEnvironment& Environment() const { return m_environment; }
    bool IsCancelRequested() const { return m_cancelRequested; }
    void NotifyProgress(short percent, bool show, const std::wstring& message, bool toFrame = true) const;

    // Ends the body.
    [[noreturn]] static void AbortMethod();
    // Runs the abort methods in their order, and returns.
    void Abort();

private:
    void RemoveFirstAbortMethod(const std::function<bool(const CMethodBase*)>& matches);

    CMethodEnvironment& m_environment;
    const MethodId m_id;
    std::wstring m_label;
    std::wstring m_help;
    std::vector<CMethodBase*> m_abortMethods;
    std::atomic<CMethodBase*> m_runningAbortMethod = nullptr;
    std::atomic<bool> m_cancelRequested = false;
    bool m_executing = false; // only the method's thread asks
};

// The base of the methods of a HART device.
class CHARTMethodBase : public CMethodBase {
public:
    CHARTMethodBase(CHARTMethodEnvironment& environment, MethodId id, std::wstring label, std::wstring help = {})
        : CMethodBase(environment, id, std::move(label), std::move(help)), m_library(environment)
    {}

protected:
    CHARTBuiltInLibrary& Library() final { return m_library; }

private:
    CHARTBuiltInLibrary m_library;
};
