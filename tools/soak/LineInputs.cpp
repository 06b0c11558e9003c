// What comes back from the channel and from the positioner.

#include "common/BulkData.h"
#include "common/DataSet.h"
#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "tools/frame/Bench.h"
#include "tools/soak/Damage.h"
#include "tools/soak/Description.h"
#include "tools/soak/Trials.h"
#include "tools/soak/ViewStandIn.h"

#include <algorithm>
#include <set>

namespace soak {
namespace {

// Feeds harmed replies and harmed channel documents to a DTM that is online, and checks that it
// can still read sound values afterwards. Both trials set up a Session on an undamaged line, hook
// a Trap into the path of the inputs and then send random requests until the Trap has harmed one
// of them. Outside Spring the Trap lets everything pass, so the check after every hundredth step
// runs on sound inputs. The set of parameters that each group announced at the start is what later
// shows whether a failed read has changed a value.
constexpr wchar_t kInvokeId[] = L"soak";
constexpr int kGroups = 63;
constexpr int kAlarmCodes = 88;
constexpr int kUniversalParameters = 212;
constexpr int kInputsPerCheck = 100;
constexpr BulkArray kArrays[] = {BulkArray::PositionHours, BulkArray::CyclesYears,     BulkArray::TestResults,
                                 BulkArray::Histogram,     BulkArray::AlarmEnableMask, BulkArray::AlarmHistory};

// A DTM that is online, and asked for things as a view would ask.
class Session {
public:
    // The order matters: the listener is registered first, because the members of a group are
    // learned from what it hears during a read. RequireWorking runs while m_members is still
    // empty, so its reads compare nothing yet. A group whose read fails here gets no members, and
    // later failures of that group are then not compared either.
    explicit Session(Run& run) : m_run(run)
    {
        bench.channel->options.record = false;
        IDtmActiveXControl* control = m_listener.Get();
        bench.dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Soak", kInvokeId, control, VARIANT_FALSE);
        RequireWorking();
        for (int group = 0; group < kGroups; ++group) {
            if (Bulk(BulkFrame::ReadGroup, group))
                m_members[group] = m_listener->changed;
        }
        run.Require(m_members[ToNumber(Group::TestControl)].contains(ToNumber(Param::TestStatus)),
                    "a read doesn't announce the parameters of its group");
    }

    // The body runs before any member is destroyed, so the DTM is told to drop the listener while
    // bench and listener both still exist.
    ~Session() { bench.dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, kInvokeId, VARIANT_FALSE); }

    // True when the DTM reports success.
    bool Request(ViewCommand command, const std::wstring& text = {})
    {
        const std::wstring request = ViewRequestText(command, text);
        m_run.Doing("view command " + Printable(request));
        // Emptied before each request, so that the list doesn't grow over a long run and holds
        // only what came since.
        bench.dtm.Frame().calls.clear();
        return RunTracked(bench, m_run, *m_listener, request);
    }

    bool Bulk(BulkFrame frame, int dataId, const std::wstring& data = {})
    {
        return Request(ViewCommand::BulkRequest, BulkRequestText(frame, dataId, data));
    }

    // A read that fails must leave the values of the group as they were. Others may change: a reconnect reads some.
    bool ReadGroup(int group)
    {
        const std::vector<std::wstring> before = ValuesOf(m_members[group]);
        const bool succeeded = Bulk(BulkFrame::ReadGroup, group);
        // After a success the values may differ, so the old ones are compared with themselves and
        // no mismatch is found. After a failure both vectors come from the same ordered set, which
        // makes them equally long and comparable position by position.
        const std::vector<std::wstring> after = succeeded ? before : ValuesOf(m_members[group]);
        if (const auto [was, is] = std::ranges::mismatch(before, after); was != before.end())
            m_run.Fail("a failed read changed " + Printable(*was) + "\ninto " + Printable(*is));
        return succeeded;
    }

    // With nothing damaged, a value must come through again, at the latest after the request that finds out.
    void RequireWorking()
    {
        const int status = m_run.Step() % 2 + 1;
        bench.device.Set("TestStatus", status);
        const int group = ToNumber(Group::TestControl);
        // The second read is made only if the first fails. Both go through ReadGroup, so even the
        // one failure that is allowed must leave the values alone.
        m_run.Require(ReadGroup(group) || ReadGroup(group), "the line is sound, but nothing can be read");
        const std::wstring value = ValuesOf({ToNumber(Param::TestStatus)}).front();
        // The quotes belong to the comparison: for status 1 the text must end in a 1 with a quote
        // on either side, so a value of 11 doesn't pass.
        m_run.Require(value.ends_with(L'"' + std::to_wstring(status) + L'"'),
                      "the line is sound, but the value is wrong");
    }

    frame::Bench bench;

private:
    std::vector<std::wstring> ValuesOf(const std::set<long>& parameters) const
    {
        std::vector<std::wstring> values;
        long kind = 0;
        for (const long parameter : parameters) {
            values.push_back(ValueIn(bench.dtm.Ask(&IDTMParameterAccess::GetParameterControlData,
                                                   ToNumber(DataSet::Online), parameter, &kind)));
        }
        return values;
    }

    Run& m_run;
    const com::Ptr<ViewStandIn> m_listener = com::Make<ViewStandIn>();
    // The parameters that the listener heard of when the group was read on the sound line, by
    // number of the group.
    std::map<int, std::set<long>> m_members;
};

bool PollAlarms(Run& run, Session& session)
{
    // The same code is used for the device and for the acknowledgement, so an acknowledgement may
    // name an alarm that was cleared just before.
    const auto code = static_cast<std::uint8_t>(run.Below(kAlarmCodes));
    run.OneIn(8) ? session.bench.device.RaiseAlarm(code) : session.bench.device.ClearAlarm(code);
    return run.OneIn(4) ? session.Request(ViewCommand::AcknowledgeAlarm, std::to_wstring(code))
                        : session.Request(ViewCommand::PollAllAlarms);
}

bool RequestAnything(Run& run, Session& session)
{
    const int group = static_cast<int>(run.Below(kGroups));
    const std::wstring parameter = std::to_wstring(run.Below(kUniversalParameters));
    // Of a hundred requests, about 40 read a group, 30 deal with alarms, 8 write a group, 5 upload
    // an array, 2 download one, 11 read a parameter and 4 write one. Group and parameter are drawn
    // beforehand even if the request uses neither.
    const std::size_t percent = run.Below(100);
    if (percent < 40)
        return session.ReadGroup(group);
    if (percent < 70)
        return PollAlarms(run, session);
    if (percent < 78)
        return session.Bulk(BulkFrame::WriteGroup, group);
    if (percent < 83)
        return session.Bulk(BulkFrame::UploadArray, ToNumber(run.Pick(kArrays)));
    if (percent < 85)
        return session.Bulk(BulkFrame::DownloadArray, ToNumber(BulkArray::AlarmEnableMask), std::wstring(24, L'F'));
    return session.Request(percent < 96 ? ViewCommand::ReadParameter : ViewCommand::WriteParameter, parameter);
}

// Lets so many inputs pass and then harms one.
class Trap {
public:
    // Repeats the request until the harm is done, and counts its outcome.
    void Spring(Run& run, const std::function<bool()>& request)
    {
        // Three times out of four the very next input is harmed, otherwise up to three pass first.
        // The request is repeated until then, so it must sooner or later cause an input, for
        // nothing else ends the loop. What is counted is the outcome of the last request, the one
        // in which the harm was done.
        m_passing = run.OneIn(4) ? static_cast<int>(run.Below(4)) : 0;
        bool succeeded = false;
        while (m_passing >= 0)
            succeeded = request();
        run.Count(succeeded ? "requests succeeded" : "requests failed");
    }

    // With m_passing at 2, two calls return false and the third returns true and leaves -1. The
    // first condition then stops the countdown, so nothing more is harmed until Spring sets a new
    // number.
    bool Strikes() { return m_passing >= 0 && m_passing-- == 0; }

private:
    int m_passing = -1;
};

} // namespace

void DamageAnswers(Run& run)
{
    Trap trap;
    Session session(run);
    // Hooked in after the Session is complete, so its first reads come through unharmed. The trap
    // is declared before the session and therefore outlives the device that calls this.
    session.bench.device.Inject([&](const auto& serve) {
        // The device carries out the command first, so only its answer is harmed and not what it
        // does.
        positioner::Reply reply = serve();
        if (trap.Strikes())
            Damage(run, reply);
        return reply;
    });
    while (run.Next()) {
        trap.Spring(run, [&] { return RequestAnything(run, session); });
        if (run.Step() % kInputsPerCheck == 0)
            session.RequireWorking();
    }
}

void DamageChannelDocuments(Run& run)
{
    Trap trap;
    Session session(run);
    frame::Bench& bench = session.bench;
    bench.channel->tamper = [&](std::wstring& document) {
        if (!trap.Strikes())
            return;
        Damage(run, document);
        // Replaces the note of the view command with the harmed text, which is what a failure
        // needs to be understood.
        run.Doing(Printable(document));
    };
    while (run.Next()) {
        bench.channel->options.fdt121 = run.OneIn(2);
        trap.Spring(run, [&] {
            // A DTM that was given a wrong reference can't know better until the frame connects it anew.
            if (run.OneIn(8)) {
                // Done while the trap is set, so a document that passes during the connecting can
                // be the one that is harmed.
                bench.dtm.Disconnect();
                bench.dtm.Connect(bench.channel.Get());
            }
            return RequestAnything(run, session);
        });
        if (run.Step() % kInputsPerCheck == 0) {
            // The trap is at rest by now, so the DTM gets a sound reference before it is judged.
            bench.dtm.Disconnect();
            bench.dtm.Connect(bench.channel.Get());
            session.RequireWorking();
        }
    }
}

} // namespace soak
