/*
 * Carries the dialogue between a running method and its views. A built-in that asks builds a page,
 * and Ask sends it as XML and blocks the method's thread until an answer, a cancel or the end of
 * the method. OnResponse arrives on another thread and passes the answer's text over under
 * m_mutex; the page then parses it and yields the result. BeginRun has to come first, because it
 * sets the title, the view key and the variables that the built-ins use.
 */
#include "core/methods/builtins/BuiltInLibrary.h"

#include "core/communication/services/HARTCommunicationService.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/methods/builtins/MessageExpansion.h"
#include "core/methods/builtins/MessagePages.h"
#include "core/methods/MethodExceptions.h"
#include "platform/system/Encoding.h"
#include "platform/system/Wait.h"

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// While it exists, answers are taken. One that comes later cannot pass for the answer to the next page.
class CBuiltInLibrary::Listening {
public:
    explicit Listening(CBuiltInLibrary& library) : m_library(library) { Switch(true); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    ~Listening() { Switch(false); }

    std::wstring Answer() const
    {
        // The copy is made under the lock, because a second answer may still replace the text
        // while the page listens.
        const std::scoped_lock lock(m_library.m_mutex);
        return m_library.m_answer;
    }

private:
    void Switch(bool listening)
    {
        const std::scoped_lock lock(m_library.m_mutex);
        m_library.m_listening = listening;
        // Text and event are cleared together with the flag, both on entry and on exit. An event
        // left set would end the next page's wait at once.
        m_library.m_answer.clear();
        m_library.m_answered.Reset();
    }

    CBuiltInLibrary& m_library;
};

void CBuiltInLibrary::BeginRun(const std::wstring& title, const std::wstring& controlKey)
{
    m_title = title;
    m_controlKey = controlKey;
    // Replaces what an earlier run left. Before this call and after EndRun, Variables() throws
    // std::bad_optional_access.
    m_variables.emplace();
}

// Only the text is handed over: a document belongs to the apartment that loaded it.
void CBuiltInLibrary::OnResponse(const std::wstring& answer)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_listening)
        return;
    // Parsed here just as a check, with the result dropped: bad XML throws in the sender's thread
    // before the answer is stored, and not in the method.
    CGlobals::GetXMLLoader().LoadFromString(answer);
    // Stored before the event is set. If two answers come before the method's thread reads one,
    // the later one counts.
    m_answer = answer;
    m_answered.Set();
}

void CBuiltInLibrary::Show(const CBuiltInUIBase& page) const
{
    m_environment.Notify(m_controlKey, UpdateCode::MethodPage, page.GetPageXml());
}

void CBuiltInLibrary::Ask(CBuiltInUIBase& page)
{
    // The position of m_answered in the list of handles below; the two must change together.
    constexpr std::size_t kAnswered = 0;

    const Listening listening(*this); // first, because the answer may come at once
    Show(page);
    // The other two events both end the method here. A cancel pressed during a delay is still
    // pending in m_cancelled and takes effect at this wait.
    if (sys::MessagePumpingWaitAny({m_answered.Get(), m_cancelled.Get(), m_environment.ending.Get()}) != kAnswered)
        throw cancel_exception();

    page.SetResponse(listening.Answer());
    if (page.GetClickedButton() == CBuiltInUIBase::Button::Cancel)
        throw cancel_exception();
}

void CBuiltInLibrary::SleepUntil(Clock::time_point time) const
{
    // Waits on the ending event and not on m_cancelled, so that a user's cancel doesn't cut the
    // delay short. Rounding up keeps the wait from ending before the given time.
    if (sys::MessagePumpingWait(m_environment.ending.Get(), std::chrono::ceil<sys::Timeout>(time - Clock::now())))
        throw cancel_exception();
}

std::wstring CBuiltInLibrary::Expand(std::wstring_view message, const Ids& ids)
{
    return ExpandMessage(message, ids, m_environment.parameters, Variables());
}

void CBuiltInLibrary::ShowInfo(std::wstring_view message)
{
    // Unlike the other messages, this one is shown as it comes, without expansion. Nobody listens,
    // so an answer to it is dropped.
    Show(CBuiltInInfo(m_title, message));
}

void CBuiltInLibrary::PutMessage(std::wstring_view message, const Ids& ids)
{
    CBuiltInPutMessage page(m_title, Expand(message, ids));
    Ask(page);
}

void CBuiltInLibrary::Acknowledge(std::wstring_view message, const Ids& ids)
{
    CBuiltInAcknowledge page(m_title, Expand(message, ids));
    Ask(page);
}

unsigned CBuiltInLibrary::SelectFromList(std::wstring_view prompt, const Ids& ids, std::wstring_view options)
{
    CBuiltInSelectFromList page(m_title, Expand(prompt, ids), options);
    Ask(page);
    return page.GetSelectedIndex();
}

CBuiltInLibrary::EntryCode CBuiltInLibrary::GetDevVarValue(std::wstring_view prompt, const Ids& ids,
                                                           CParameterBase& parameter)
{
    // The parameter lock is held while the page reads the value and again while the answer is
    // written, but not during Ask: the user may take any length of time, and others need the
    // parameters meanwhile.
    std::unique_lock lock(m_environment.parameters.GetLock());
    CBuiltInGetDevVarValue page(m_title, Expand(prompt, ids), parameter);
    lock.unlock();
    Ask(page);
    lock.lock();
    return page.Evaluate();
}

CBuiltInLibrary::EntryCode CBuiltInLibrary::GetLocalVarValue(std::wstring_view prompt, const Ids& ids,
                                                             std::wstring_view name)
{
    // The variable belongs to this run, so no parameter lock is taken for it as in GetDevVarValue.
    CBuiltInGetLocalVarValue page(m_title, Expand(prompt, ids), name, Variables().GetVariable(name));
    Ask(page);
    return page.Evaluate();
}

void CBuiltInLibrary::Delay(unsigned seconds, std::wstring_view message, const Ids& ids)
{
    CBuiltInDelay page(m_title, Expand(message, ids), seconds);
    Show(page);

    // Deadlines are counted from here and not from the end of the last update, so the time spent
    // on the page doesn't add up: if an update takes 200 ms, the next wait is 800 ms. A delay of 3
    // shows 3, 2 and 1 and returns after 3 s, without a page for 0. A delay of 0 shows its page
    // once and returns.
    Clock::time_point tick = Clock::now();
    for (unsigned left = seconds; left > 0;) {
        SleepUntil(tick += std::chrono::seconds(1));
        if (--left > 0) {
            Guard([&] { page.Update(Expand(message, ids), left); });
            Show(page);
        }
    }
}

void CBuiltInLibrary::DelayTime(unsigned seconds)
{
    Delay(seconds, {});
}

bool CBuiltInLibrary::GetDictionaryString(std::wstring_view key, std::wstring& text, std::size_t maxLength)
{
    const bool found = CGlobals::GetLanguageSupport().HasText(key);
    // Filled whether or not the key was found; the return value tells which.
    text = LanguageText(key).substr(0, maxLength);
    return found;
}

bool CBuiltInLibrary::GetDictionaryString(std::wstring_view key, std::span<char> buffer)
{
    // An empty buffer is skipped, since size() - 1 would wrap around. Otherwise copy returns the
    // number of characters written, which is where the terminator goes: "Valve" in 4 bytes becomes
    // "Val" and a zero.
    if (!buffer.empty())
        buffer[sys::ToAnsi(LanguageText(key)).copy(buffer.data(), buffer.size() - 1)] = '\0';
    return CGlobals::GetLanguageSupport().HasText(key);
}

void CHARTBuiltInLibrary::DisplayResponseStatus(CommandNumber command, std::uint8_t responseCode)
{
    // The base class keeps its environment private and by its general type, so the HART services
    // are reached through m_hartEnvironment.
    const CCommandAssembler& commands = m_hartEnvironment.communication.GetCommandAssembler();
    CBuiltInDisplayResponseStatus page(Title(), commands, command, responseCode);
    Ask(page);
}

void CHARTBuiltInLibrary::DisplayXmtrStatus(Param variable, std::uint32_t status)
{
    CBuiltInDisplayXmtrStatus page(Title(), m_hartEnvironment.parameters.GetDataSet(DataSet::Online), variable, status);
    Ask(page);
}
