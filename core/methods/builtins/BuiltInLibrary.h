#pragma once

#include "common/Param.h"
#include "core/methods/builtins/EntryPages.h"
#include "core/methods/builtins/HARTBuiltIns.h"
#include "core/methods/MethodEnvironment.h"
#include "core/methods/MethodVariableVM.h"
#include "platform/system/Event.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The built-in functions that the body of one method calls, on the method's thread.
//
// Those that ask the user send a page to the views and wait without limit for the answer; they throw cancel_exception
// when it is a cancel. A message that comes with `ids` may refer to values: see ExpandMessage.
class CBuiltInLibrary {
public:
    using Ids = std::vector<Param>;
    using EntryCode = CBuiltInGetParameterValue::Result;

    explicit CBuiltInLibrary(CMethodEnvironment& environment) : m_environment(environment) {}

    // Empty at the start of each run.
    CMethodVariableVM& Variables() { return m_variables.value(); }

    void ShowInfo(std::wstring_view message); // doesn't wait
    void PutMessage(std::wstring_view message, const Ids& ids = {});
    void Acknowledge(std::wstring_view message, const Ids& ids = {});
    // The index of one of the options, as in "Open;Close".
    unsigned SelectFromList(std::wstring_view prompt, const Ids& ids, std::wstring_view options);
    // Changes the data set only: the method sends the value itself.
    EntryCode GetDevVarValue(std::wstring_view prompt, const Ids& ids, CParameterBase& parameter);
    EntryCode GetLocalVarValue(std::wstring_view prompt, const Ids& ids, std::wstring_view name);

    // The device may need the time, so the user's cancel doesn't shorten these: it ends the next page that waits.
    // The page is sent again each second, with the seconds left and the values of that moment.
    void Delay(unsigned seconds, std::wstring_view message, const Ids& ids = {});
    void DelayTime(unsigned seconds); // without a message

    // Whether the key has a text. It is cut to fit; in the buffer it is ANSI, and terminated.
    static bool GetDictionaryString(std::wstring_view key, std::wstring& text, std::size_t maxLength);
    static bool GetDictionaryString(std::wstring_view key, std::span<char> buffer);

protected:
    const std::wstring& Title() const { return m_title; }
    // Shows the page, and returns when it holds an answer that is no cancel.
    void Ask(CBuiltInUIBase& page);

private:
    friend class CMethodBase;
    class Listening;

    void BeginRun(const std::wstring& title, const std::wstring& controlKey);
    void EndRun() { m_variables.reset(); }

    // From any thread. An answer for which no page waits is dropped; one that is no XML throws, and the page waits on.
    void OnResponse(const std::wstring& answer);
    void Cancel() { m_cancelled.Set(); }
    void ForgetCancel() { m_cancelled.Reset(); }

    std::wstring Expand(std::wstring_view message, const Ids& ids);
    void Show(const CBuiltInUIBase& page) const;
    void SleepUntil(std::chrono::steady_clock::time_point time) const;

    CMethodEnvironment& m_environment;
    std::wstring m_title;
    std::wstring m_controlKey;
    std::optional<CMethodVariableVM> m_variables;
    sys::Event m_cancelled;

    std::mutex m_mutex; // guards all that follows
    bool m_listening = false;
    std::wstring m_answer;
    sys::Event m_answered;
};

// Adds the exchanges with the device, and the pages that explain its status.
class CHARTBuiltInLibrary final : public CBuiltInLibrary, public CHARTBuiltIns {
public:
    explicit CHARTBuiltInLibrary(CHARTMethodEnvironment& environment)
        : CBuiltInLibrary(environment), CHARTBuiltIns(environment.communication, environment.identification),
          m_hartEnvironment(environment)
    {}

    void DisplayResponseStatus(CommandNumber command, std::uint8_t responseCode);
    void DisplayXmtrStatus(Param variable, std::uint32_t status);

private:
    CHARTMethodEnvironment& m_hartEnvironment;
};
