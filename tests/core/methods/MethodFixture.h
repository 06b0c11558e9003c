/*
 * Runs a method inside the actual DTM while the test plays the user. Define or Add puts a method
 * made of the test's steps into the store, and Start executes it on a second thread with an
 * apartment of its own. Meanwhile the test's thread takes pages from the recording view and
 * answers through dtm. Outcome joins the second thread before it takes the trace, which both
 * threads use and no lock guards.
 */
#pragma once

#include "common/ToNumber.h"
#include "core/controller/DTMCore.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/parameters/types/NumericParameter.h"
#include "core/methods/MethodBase.h"
#include "core/methods/MethodExceptions.h"
#include "core/methods/Operations.h"
#include "platform/com/Apartment.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/RecordingView.h"
#include "tests/support/Waiting.h"
#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/positioner/Positioner.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

// A method whose steps the test supplies. The product has none of its own.
class ScriptedMethod : public CHARTMethodBase {
public:
    using Steps = std::function<void(CHARTBuiltInLibrary&)>;

    ScriptedMethod(CHARTMethodEnvironment& environment, MethodId id, Steps steps)
        : CHARTMethodBase(environment, id, L"polling_address", L"tag"), m_steps(std::move(steps))
    {}

    using CHARTMethodBase::Abort;
    using CHARTMethodBase::AbortMethod;
    using CHARTMethodBase::IsCancelRequested;
    using CHARTMethodBase::NotifyProgress;

private:
    std::wstring Run(const std::wstring& argument, CMethodBase*) override
    {
        m_steps(Library());
        return L"done" + argument;
    }

    Steps m_steps;
};

// The real DTM with a simulated positioner. The test's thread is the frame's, and plays the user.
class MethodFixture : public testing::Test {
protected:
    static constexpr wchar_t kViewKey[] = L"Test.View";

    MethodFixture()
    {
        dtm.StartNew();
        dtm.Connect(channel.Get());
        Register(view, kViewKey);
    }

    // The body runs before the members are destroyed, so the method's thread is joined while
    // device, core and trace still exist. What the steps captured by reference from a test's body
    // is gone by then, so a test should wait for the Outcome itself.
    ~MethodFixture() override
    {
        dtm.Disconnect();
        thread.Join();
    }

    COperations& Operations() { return core->Implementation().GetMethodOperations(); }
    CHARTMethodEnvironment& Environment() { return Operations().GetEnvironment(); }

    CPrimitiveParameter& Parameter(Param id)
    {
        return Environment().parameters.GetDataSet(DataSet::Online).GetPrimitiveParameter(id);
    }

    void Register(const com::Ptr<RecordingView>& control, const wchar_t* key)
    {
        dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, key, key, control.Get(), VARIANT_FALSE);
    }

    // An id of 0 takes the next number, starting with 1; an id given by the caller doesn't move
    // the counter. The store takes ownership, and the reference stays good because only the
    // pointer moves, not the object.
    template <class Method = ScriptedMethod>
    Method& Add(ScriptedMethod::Steps steps, MethodId id = 0)
    {
        auto method = std::make_unique<Method>(Environment(), id ? id : ++m_lastId, std::move(steps));
        Method& added = *method;
        Environment().GetMethodStore().AddMethod(std::move(method));
        return added;
    }

    // A method that only leaves a mark in the trace, and tells the views nothing.
    ScriptedMethod& Marker(const std::string& mark, MethodId id = 0)
    {
        ScriptedMethod& method = Add([this, mark](auto&) { trace.push_back(mark); }, id);
        method.nested = true;
        return method;
    }

    // A method whose trace ends in "done" or in "aborted".
    ScriptedMethod& Define(ScriptedMethod::Steps steps)
    {
        // An exception out of the steps skips "done", and the abort method then writes "aborted"
        // instead. The marker is a method too and takes an id: the first Define uses 1 for the
        // method and 2 for its marker.
        ScriptedMethod& method = Add([this, steps](CHARTBuiltInLibrary& library) {
            steps(library);
            trace.push_back("done");
        });
        method.AddAbortMethod(Marker("aborted"));
        return method;
    }

    void Start(const CMethodBase& method, const std::wstring& controlKey = kViewKey)
    {
        // The id and the key are copied, since the caller's may be gone before the thread reads
        // them. Wait for one run's Outcome before starting the next.
        thread = sys::Thread([&operations = Operations(), id = method.GetId(), controlKey] {
            const com::Apartment apartment;
            EXPECT_TRUE(operations.ExecuteMethod(id, controlKey));
        });
    }

    // Waits for the end of the run, and takes its trace.
    std::vector<std::string> Outcome()
    {
        if (!thread.Join(std::chrono::seconds(60)))
            throw std::runtime_error("The method does not end");
        return std::exchange(trace, {});
    }

    std::vector<std::string> Execute(const CMethodBase& method)
    {
        Start(method);
        return Outcome();
    }

    // The next page or end of a method that the view is told of.
    RecordingView::Update NextUpdate()
    {
        // m_seen outlives the call, so an update is handed out once. Codes below MethodPage are
        // passed over.
        const auto arrived = [&] {
            while (m_seen < view->updates.size() && view->updates[m_seen].code < ToNumber(UpdateCode::MethodPage))
                ++m_seen;
            return m_seen < view->updates.size();
        };
        if (!WaitUntil(arrived))
            throw std::runtime_error("The view is told nothing");
        return view->updates[m_seen++];
    }

    // Passes over the ends of earlier runs.
    xml::Document NextPage()
    {
        // Ends even if no page comes, because NextUpdate throws then.
        for (;;) {
            if (const RecordingView::Update update = NextUpdate(); update.code == ToNumber(UpdateCode::MethodPage))
                return xml::Document::Parse(update.text);
        }
    }

    static std::wstring MessageOf(const xml::Document& page)
    {
        return page.Select(L"//ControlData").AttributeOr(L"label", L"no message");
    }

    void Respond(const std::wstring& answer) { EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::SetMethodResponse, answer)); }
    // The name goes into the XML unescaped, so it must not hold an apostrophe or markup.
    void Click(const std::wstring& button) { Respond(L"<Response clicked='" + button + L"'/>"); }
    void Cancel() { EXPECT_TRUE(dtm.Ask(&IDTMParameterAccess::CancelMethod, 0L)); }

    // Changes the value in the caller's document and sends the whole page back; its Response keeps
    // the button that the page had preset.
    void Enter(const xml::Document& page, const std::wstring& value)
    {
        page.Select(L"//Response/Value").SetAttribute(L"value", value);
        Respond(page.Xml());
    }

    CapturedLog log;
    std::vector<std::string> trace; // the method's thread's, until it has ended
    // The order matters: channel is built on device and dtm on core, and members are destroyed in
    // reverse.
    positioner::Positioner device;
    const com::Ptr<frame::HartChannel> channel = com::Make<frame::HartChannel>(device);
    const com::Ptr<RecordingView> view = com::Make<RecordingView>();
    com::Ptr<CDTMCore> core = com::Make<CDTMCore>();
    frame::Dtm dtm{core.Get(), L"DTM-1"};
    sys::Thread thread;

private:
    MethodId m_lastId = 0;
    std::size_t m_seen = 0;
};
