// What the DTM says of the positioner, held against what the positioner holds, while the line misbehaves.

#include "common/BulkData.h"
#include "common/DataSet.h"
#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/UpdateCode.h"
#include "common/ViewCommand.h"
#include "platform/com/Variant.h"
#include "platform/idl/Dtm.h"
#include "platform/xml/Xml.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/soak/Trials.h"
#include "tools/soak/ViewStandIn.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace soak {
namespace {

using namespace std::chrono_literals;
namespace fault = positioner::fault;

constexpr wchar_t kInvokeId[] = L"holdings";
constexpr int kByCommand = 0; // read by command 13, written by command 18, uploaded and downloaded
// How long the DTM waits for an answer before the first exchange that fails; each failure lengthens it by seconds.
constexpr std::chrono::milliseconds kWait{100};

// The positioner's names are those of the DTM.
struct Tracked {
    Param id;
    std::string_view variable;
    int group;
    bool isText = false;
};

constexpr Tracked kTracked[] = {
    {Param::RampStartPoint, "RampStartPoint", ToNumber(Group::RampTest)},
    {Param::RampAmplitude, "RampAmplitude", ToNumber(Group::RampTest)},
    {Param::RampDuration, "RampDuration", ToNumber(Group::RampTest)},
    {Param::RampBreakPoint1, "RampBreakPoint1", ToNumber(Group::RampTest)},
    {Param::RampBreakPoint2, "RampBreakPoint2", ToNumber(Group::RampTest)},
    {Param::RampEndPosition, "RampEndPosition", ToNumber(Group::RampTest)},
    {Param::RampType, "RampType", ToNumber(Group::RampTest)},
    {Param::RampPreTestTime, "RampPreTestTime", ToNumber(Group::RampTest)},
    {Param::RampPauseTime, "RampPauseTime", ToNumber(Group::RampTest)},
    {Param::MultiStepStartPoint, "MultiStepStartPoint", ToNumber(Group::MultiStepTest)},
    {Param::MultiStepAmplitude, "MultiStepAmplitude", ToNumber(Group::MultiStepTest)},
    {Param::MultiStepLength, "MultiStepLength", ToNumber(Group::MultiStepTest)},
    {Param::MultiStepPreTestTime, "MultiStepPreTestTime", ToNumber(Group::MultiStepTest)},
    {Param::MultiStepCycles, "MultiStepCycles", ToNumber(Group::MultiStepTest)},
    {Param::SmallStepStartPoint, "SmallStepStartPoint", ToNumber(Group::SmallStepTest)},
    {Param::SmallStepAmplitude, "SmallStepAmplitude", ToNumber(Group::SmallStepTest)},
    {Param::SmallStepLength, "SmallStepLength", ToNumber(Group::SmallStepTest)},
    {Param::SmallStepPreTestTime, "SmallStepPreTestTime", ToNumber(Group::SmallStepTest)},
    {Param::SmallStepCount, "SmallStepCount", ToNumber(Group::SmallStepTest)},
    {Param::SmallStepCycles, "SmallStepCycles", ToNumber(Group::SmallStepTest)},
    {Param::Tag, "Tag", kByCommand, true},
    {Param::Descriptor, "Descriptor", kByCommand, true},
};
constexpr int kGroups[] = {kByCommand, ToNumber(Group::RampTest), ToNumber(Group::MultiStepTest),
                           ToNumber(Group::SmallStepTest)};

// What the user does in a step, and in how many steps of a hundred.
enum class Action { Read, Write, Upload, Download, LeaveTyped, DropLine, NewLine };
constexpr std::pair<Action, std::size_t> kShares[] = {
    {Action::Read, 30},      {Action::Write, 35},   {Action::Upload, 7},  {Action::Download, 8},
    {Action::LeaveTyped, 5}, {Action::DropLine, 7}, {Action::NewLine, 8},
};
constexpr std::size_t kAllShares = 100;

Action ActionAt(std::size_t share)
{
    for (const auto& [action, size] : kShares) {
        if (share < size)
            return action;
        share -= size;
    }
    return Action::NewLine;
}

bool IsReadOrWrite(Action action)
{
    return action == Action::Read || action == Action::Write;
}

// A value as both sides can compare it: a number in its shortest form, a text without the blanks that fill it up.
std::wstring Plain(std::wstring text, bool isText)
{
    if (isText)
        return text.erase(text.find_last_not_of(L' ') + 1);
    wchar_t* end = nullptr;
    const double number = std::wcstod(text.c_str(), &end);
    if (text.empty() || *end != L'\0')
        return L"?" + text;
    return std::to_wstring(std::lround(number));
}

enum class Line { Sound, Refusing, Silent, Losing, Late, Short, Garbling, Noisy, kCount };
constexpr const char* kLineNames[] = {"sound", "refusing", "silent", "losing", "late", "short", "garbling", "noisy"};

// What a positioner held at one moment, by variable.
using Holding = std::map<std::string_view, std::wstring>;

// One positioner, and what may reach it.
struct Plant {
    positioner::Positioner& device;
    com::Ptr<frame::HartChannel> channel;
    // Whatever it has held, which the DTM may have read
    std::map<std::string_view, std::set<std::wstring>> held;

    Holding Now()
    {
        Holding now;
        for (const Tracked& tracked : kTracked) {
            const std::string text = tracked.isText ? device.Text(tracked.variable) : "";
            now[tracked.variable] = tracked.isText ? Plain(std::wstring(text.begin(), text.end()), true)
                                                   : Plain(std::to_wstring(device.Get(tracked.variable)), false);
        }
        return now;
    }

    void Remember(const Holding& holding)
    {
        for (const auto& [variable, value] : holding)
            held[variable].insert(value);
    }
};

// One DTM, online to one of two positioners of the same kind, and its user, who reads and writes.
class Station {
public:
    explicit Station(Run& run) : m_run(run)
    {
        m_other.device.Set("DeviceId", 0x054321);
        for (const Tracked& tracked : kTracked) {
            if (tracked.isText)
                m_other.device.SetText(tracked.variable, "OTHER" + std::string(1, char('A' + tracked.group)));
            else
                m_other.device.Set(tracked.variable, m_other.device.Get(tracked.variable) + 1);
        }
        for (Plant* plant : {&m_first, &m_other}) {
            plant->device.Inject([this](const auto& serve) { return Transmit(serve); });
            plant->Remember(plant->Now());
        }

        IDtmActiveXControl* control = m_listener.Get();
        m_bench.dtm.Ask(&IDTMBaseServices::RegisterActiveXControl, L"Holdings", kInvokeId, control, VARIANT_FALSE);
        // The DTM waits for an answer half the polling period.
        m_bench.dtm.Ask(&IDTMBaseServices::SetItem, L"AlarmPollingPeriod",
                        com::Variant(std::to_wstring(2 * kWait.count())).Get());
        for (const Tracked& tracked : kTracked) {
            const xml::Document description = Describe(tracked.id);
            m_names[description.Select(L"//@name").Text()] = &tracked;
            m_ranges[tracked.id] = {std::wcstod(description.Root().AttributeOr(L"min").c_str(), nullptr),
                                    std::wcstod(description.Root().AttributeOr(L"max").c_str(), nullptr)};
        }
        m_run.Require(m_names.size() == std::size(kTracked), "two parameters have one name");
    }

    ~Station() { m_bench.dtm.Ask(&IDTMBaseServices::UnregisterActiveXControl, kInvokeId, VARIANT_FALSE); }

    void Act()
    {
        const Action action = ActionAt(m_run.Below(kAllShares));
        const int group = m_run.Pick(kGroups);
        m_line = m_run.OneIn(3) ? Line::Sound : static_cast<Line>(m_run.Below(ToNumber(Line::kCount)));
        // Without the header of a group's frame, nothing in an answer shows that its bits were inverted.
        if (m_line == Line::Garbling && (group == kByCommand || !IsReadOrWrite(action)))
            m_line = Line::Short;
        m_run.Count(std::string("lines ") + kLineNames[ToNumber(m_line)]);
        m_carriedOutUnconfirmed = false;
        m_bench.dtm.Frame().calls.clear();
        for (Plant* plant : {&m_first, &m_other})
            plant->channel->TakeTraffic();
        Plant& plant = OnLine();
        const Holding before = plant.Now();
        m_knownAtStart.clear();
        for (const Tracked& tracked : kTracked) {
            if (IsShownAsTheDevices(Describe(tracked.id), tracked) && !m_typedAndUnconfirmed.contains(tracked.variable))
                m_knownAtStart.insert(tracked.variable);
        }
        const Done done = Perform(action, group);
        m_bench.Settle();
        Follow(action, group, done);

        m_line = Line::Sound;
        const Holding after = plant.Now();
        Check(plant, before, after, done.typed, done.writes ? done.outcome : std::nullopt, done.audited);
        plant.Remember(after);
    }

private:
    Plant& OnLine() { return m_onOther ? m_other : m_first; }

    // What a step has done.
    struct Done {
        std::optional<bool> outcome; // of a read, a write or a transfer
        std::map<std::string_view, std::wstring> typed = {};
        bool writes = false;
        bool audited = true; // what was typed is an online edit, which the audit trail records
    };

    Done Perform(Action action, int group)
    {
        Done done;
        switch (action) {
        case Action::Read:
            done.outcome = Read(group);
            break;
        case Action::Write:
            done.typed = Type(group);
            done.writes = true;
            done.outcome = Write(group);
            break;
        case Action::Upload:
            Doing("upload");
            done.outcome = m_bench.dtm.Ask(&IDtmOnlineParameter::UploadRequest, L"up", L"FDT");
            m_bench.Settle();
            break;
        case Action::Download:
            done.typed = TypeOffline();
            done.audited = false;
            done.writes = true;
            Doing("download");
            done.outcome = m_bench.dtm.Ask(&IDtmOnlineParameter::DownloadRequest, L"down", L"FDT");
            m_bench.Settle();
            done.outcome = *done.outcome && Downloaded();
            break;
        case Action::LeaveTyped:
            Doing("a typed value left");
            for (const auto& [variable, value] : Type(group))
                m_chosen[variable] = value;
            break;
        case Action::DropLine:
            Doing("line drop");
            OnLine().channel->AbortConnection();
            m_run.Count("line drops");
            break;
        case Action::NewLine:
            Doing("new line");
            m_bench.Settle();
            m_bench.dtm.Disconnect();
            m_onOther = m_run.OneIn(2) ? !m_onOther : m_onOther;
            m_chosen.clear();
            m_bench.dtm.Connect(OnLine().channel.Get());
            m_run.Count("new lines");
            break;
        }
        return done;
    }

    // The online data set keeps what was typed until the device's answer replaces it.
    void Follow(Action action, int group, const Done& done)
    {
        if (done.outcome)
            m_run.Count(std::string(done.writes ? "writes " : "reads ") + (*done.outcome ? "succeeded" : "failed"));
        const bool isOnGroup = IsReadOrWrite(action) || action == Action::LeaveTyped;
        if (isOnGroup && done.outcome == true)
            std::erase_if(m_typedAndUnconfirmed, [&](std::string_view variable) { return GroupOf(variable) == group; });
        if (done.audited)
            std::ranges::for_each(done.typed, [&](const auto& entry) { m_typedAndUnconfirmed.insert(entry.first); });
        if (done.audited && done.outcome == true)
            std::ranges::for_each(done.typed, [&](const auto& entry) { m_typedAndUnconfirmed.erase(entry.first); });
        if (action == Action::LeaveTyped)
            std::ranges::for_each(m_chosen, [&](const auto& entry) { m_typedAndUnconfirmed.insert(entry.first); });
        if (done.audited) {
            for (const auto& [variable, value] : done.typed)
                m_chosen[variable] = value;
        }
    }

    static int GroupOf(std::string_view variable)
    {
        return std::ranges::find(kTracked, variable, &Tracked::variable)->group;
    }

    void Doing(const std::string& activity)
    {
        m_run.Doing(std::string(m_onOther ? "other" : "first") + " positioner, line " + kLineNames[ToNumber(m_line)] +
                    ": " + activity);
    }

    positioner::Reply Transmit(const std::function<positioner::Reply()>& serve)
    {
        if (m_line == Line::Sound || m_run.OneIn(2))
            return serve();
        positioner::Reply reply;
        switch (m_line) {
        case Line::Refusing:
            return fault::ResponseCode(static_cast<std::uint8_t>(1 + m_run.Below(positioner::kNotImplemented)))(serve);
        case Line::Silent:
            return fault::Silence()(serve);
        case Line::Noisy:
            return fault::CommunicationStatus()(serve);
        case Line::Losing:
            reply = fault::LostAnswer()(serve);
            break;
        case Line::Late:
            reply = fault::Delay(LateBy())(serve);
            break;
        case Line::Short:
            reply = fault::ShortAnswer(1 + m_run.Below(3))(serve);
            break;
        default:
            reply = fault::GarbledAnswer()(serve);
            break;
        }
        m_carriedOutUnconfirmed = true;
        return reply;
    }

    // Well inside the DTM's wait, or well beyond it: an answer that came near its end would be in time or late by
    // the load of the machine, not by the seed.
    std::chrono::milliseconds LateBy()
    {
        const auto upTo = [&](std::chrono::milliseconds limit) {
            return std::chrono::milliseconds(m_run.Below(static_cast<std::size_t>(limit.count())));
        };
        return m_run.OneIn(2) ? upTo(kWait / 4) : 2 * kWait + upTo(2 * kWait);
    }

    xml::Document Describe(Param id, DataSet set = DataSet::Online)
    {
        long kind = 0;
        return xml::Document::Parse(
            m_bench.dtm.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(set), ToNumber(id), &kind));
    }

    // True when the DTM reports success.
    bool Request(ViewCommand command, const std::wstring& text)
    {
        return RunTracked(m_bench, m_run, *m_listener, ViewRequestText(command, text));
    }

    bool Bulk(BulkFrame frame, int group) { return Request(ViewCommand::BulkRequest, BulkRequestText(frame, group)); }

    bool Read(int group)
    {
        Doing("read of group " + std::to_string(group));
        if (group != kByCommand)
            return Bulk(BulkFrame::ReadGroup, group);
        return Request(ViewCommand::ReadParameter, std::to_wstring(ToNumber(Param::Tag)));
    }

    bool Write(int group)
    {
        Doing("write of group " + std::to_string(group));
        if (group != kByCommand)
            return Bulk(BulkFrame::WriteGroup, group);
        return Request(ViewCommand::WriteParameter, std::to_wstring(ToNumber(Param::Tag)));
    }

    std::wstring AnyValue(const Tracked& tracked)
    {
        constexpr std::wstring_view kLetters = L"ABCDEFGHJKLMNPRSTUVWXYZ0123456789-";
        if (tracked.isText) {
            std::wstring text(1 + m_run.Below(tracked.id == Param::Tag ? 8 : 16), L' ');
            std::ranges::generate(text, [&] { return m_run.Pick(kLetters); });
            return text;
        }
        const auto [min, max] = m_ranges.at(tracked.id);
        return std::to_wstring(std::lround(min) + static_cast<long>(m_run.Below(std::lround(max - min) + 1)));
    }

    // Types new values into some parameters of the group, as a page would.
    std::map<std::string_view, std::wstring> Type(int group, DataSet set = DataSet::Online)
    {
        std::map<std::string_view, std::wstring> typed;
        for (const Tracked& tracked : kTracked) {
            // A view writes by its parameter what it has chosen.
            const bool isWritten = set == DataSet::Online && tracked.id == Param::Tag;
            if (tracked.group != group || !(isWritten || m_run.OneIn(3)))
                continue;
            const std::wstring value = AnyValue(tracked);
            Doing("typing " + std::string(tracked.variable) + " " + Printable(value));
            const std::wstring refusal =
                m_bench.dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(set), ToNumber(tracked.id), value);
            m_run.Require(refusal.empty(), "a value in range is refused: " + Printable(refusal));
            typed[tracked.variable] = Plain(value, tracked.isText);
        }
        return typed;
    }

    // Edits the project, as the frame's user would before a download.
    std::map<std::string_view, std::wstring> TypeOffline()
    {
        std::map<std::string_view, std::wstring> typed = Type(kByCommand, DataSet::Offline);
        m_bench.dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(DataSet::Offline), ToNumber(ViewCommand::Apply),
                        L"");
        m_bench.Settle();
        // What was applied before goes too. A text that the project has never had is shown as question marks, and
        // goes as blank bytes, which the positioner reads as "@".
        for (const Tracked& tracked : kTracked) {
            if (tracked.group != kByCommand || typed.contains(tracked.variable))
                continue;
            std::wstring value = Value(tracked, DataSet::Offline);
            if (tracked.isText && value.find_first_not_of(L'?') == value.npos)
                value.assign(value.size(), L'@');
            typed[tracked.variable] = value;
        }
        return typed;
    }

    bool Downloaded()
    {
        const auto finished = m_bench.dtm.Frame().CallsTo(L"OnDownloadFinished");
        return !finished.empty() && finished.back().at(1) == L"1";
    }

    std::wstring Value(const Tracked& tracked, DataSet set = DataSet::Online)
    {
        return Plain(Describe(tracked.id, set).Select(L"//@value").Text(), tracked.isText);
    }

    // A text that was never read is all question marks.
    static bool IsShownAsTheDevices(const xml::Document& description, const Tracked& tracked)
    {
        const xml::Node root = description.Root();
        const std::wstring shown = Plain(description.Select(L"//@value").Text(), tracked.isText);
        return root.AttributeOr(L"available") != L"0" && root.AttributeOr(L"modified") != L"1" &&
               (!tracked.isText || shown.find_first_not_of(L'?') != shown.npos);
    }

    // Fails the run with what went over both lines in the step.
    void Expect(bool condition, const std::string& reason)
    {
        if (condition)
            return;
        std::string traffic;
        for (Plant* plant : {&m_first, &m_other}) {
            traffic += plant == &m_first ? "\nfirst line:" : "\nother line:";
            for (const std::string& request : plant->channel->Traffic())
                traffic += " | " + request;
        }
        m_run.Fail(reason + traffic);
    }

    void Check(Plant& plant, const Holding& before, const Holding& after,
               const std::map<std::string_view, std::wstring>& typed, std::optional<bool> written, bool audited)
    {
        const Holding onLine = OnLine().Now();
        for (const Tracked& tracked : kTracked) {
            const std::string name(tracked.variable);
            const std::wstring& was = before.at(tracked.variable);
            const std::wstring& is = after.at(tracked.variable);
            if (was != is) {
                const bool mayReach = plant.held[tracked.variable].contains(is) ||
                                      (typed.contains(tracked.variable) && typed.at(tracked.variable) == is) ||
                                      (m_chosen.contains(tracked.variable) && m_chosen.at(tracked.variable) == is);
                Expect(mayReach, name + " became " + Printable(is) + ", which was neither typed nor read");
                Expect(written.has_value(), name + " changed without a write");
                Expect(*written || m_carriedOutUnconfirmed,
                       name + " changed to " + Printable(is) + " by a write that failed");
            }
            if (written == true && typed.contains(tracked.variable)) {
                Expect(is == typed.at(tracked.variable), name + " holds " + Printable(is) + " after " +
                                                             Printable(typed.at(tracked.variable)) + " was written");
            }

            // What the DTM shows as the device's is the device's.
            const xml::Document description = Describe(tracked.id);
            const std::wstring shown = Plain(description.Select(L"//@value").Text(), tracked.isText);
            if (IsShownAsTheDevices(description, tracked) && !m_typedAndUnconfirmed.contains(tracked.variable))
                Expect(shown == onLine.at(tracked.variable),
                       name + " is shown as " + Printable(shown) + ", the device holds " +
                           Printable(onLine.at(tracked.variable)) + ": " + Printable(description.Xml()));
        }
        if (audited)
            CheckTrail(before, after, written == true);
    }

    // Each change in the audit trail is one that the device carried out, from the value before; and each change that
    // a confirmed write carried out is in it.
    void CheckTrail(const Holding& before, const Holding& after, bool confirmed)
    {
        std::set<std::string_view> recorded;
        for (const auto& arguments : m_bench.dtm.Frame().CallsTo(L"OnAuditTrailEvent")) {
            const xml::Document event = xml::Document::Parse(arguments.back());
            const std::wstring name = event.Select(L"//AuditTrailVariableEvent/@fdt:name").Text();
            if (name.empty())
                continue;
            const auto found = m_names.find(name);
            Expect(found != m_names.end(), "the audit trail records " + Printable(name));
            const Tracked& tracked = *found->second;
            const std::wstring from =
                Plain(event.Select(L"//ChangedFrom/AuditTrailVariable/@fdt:display").Text(), tracked.isText);
            const std::wstring to =
                Plain(event.Select(L"//ChangedTo/AuditTrailVariable/@fdt:display").Text(), tracked.isText);
            const std::string text = std::string(tracked.variable) + ": " + Printable(from) + " -> " + Printable(to);
            // A change from what the DTM didn't know of this device can't be from the device's value.
            const bool fromUnknown = !m_knownAtStart.contains(tracked.variable);
            Expect((fromUnknown || from == before.at(tracked.variable)) && to == after.at(tracked.variable),
                   "the audit trail records " + text + ", the device went from " +
                       Printable(before.at(tracked.variable)) + " to " + Printable(after.at(tracked.variable)));
            recorded.insert(tracked.variable);
        }
        for (const Tracked& tracked : kTracked) {
            const bool changed = before.at(tracked.variable) != after.at(tracked.variable);
            if (confirmed && changed)
                Expect(recorded.contains(tracked.variable),
                       "the audit trail misses a change of " + std::string(tracked.variable));
        }
    }

    Run& m_run;
    // The line's faults make the DTM wait up to its longest wait for each answer, and a write may read its group
    // first, with every exchange tried three times.
    frame::Bench m_bench{{.patience = std::chrono::minutes(5)}};
    positioner::Positioner m_otherDevice;
    Plant m_first{m_bench.device, m_bench.channel};
    Plant m_other{m_otherDevice, com::Make<frame::HartChannel>(m_otherDevice)};
    bool m_onOther = false;
    Line m_line = Line::Sound;
    bool m_carriedOutUnconfirmed = false;
    std::map<std::string_view, std::wstring> m_chosen; // typed last on this line
    std::set<std::string_view> m_knownAtStart;         // shown as the device's when the step began
    std::set<std::string_view> m_typedAndUnconfirmed;
    std::map<std::wstring, const Tracked*> m_names;
    std::map<Param, std::pair<double, double>> m_ranges;
    const com::Ptr<ViewStandIn> m_listener = com::Make<ViewStandIn>();
};

} // namespace

void KeepTheDeviceTrue(Run& run)
{
    Station station(run);
    while (run.Next())
        station.Act();
}

} // namespace soak
