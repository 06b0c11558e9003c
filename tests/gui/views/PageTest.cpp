/*
 * Drives a sample form page in a real control against the bench's positioner, and checks how
 * requests end, what reaches the line and what the form lets its user do. The fixture brings up
 * the control, adds the page to its controller and activates it. Tests then send requests or
 * operate windows that they find by id. Queued work goes on while a test settles the bench or
 * waits, so a test that holds back that call can act while requests are pending. Injected faults
 * choose the answers, and the traffic and the device's changes show the effect.
 */
#include "gui/base/TextProvider.h"
#include "gui/shell/ControlWindow.h"
#include "gui/shell/GenericView.h"
#include "gui/views/common/DeviceFacts.h"
#include "gui/views/common/FormPage.h"
#include "gui/views/common/HeaderIds.h"
#include "gui/views/diagnostics/valvetests/TestProtocol.h"
#include "tests/support/AxWindow.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Pump.h"
#include "tools/frame/ui/Inspection.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing;
namespace fault = positioner::fault;

namespace {

// The form gives these ids to its windows, and the tests find the windows by them, so each must be
// unique on the page.
enum : int { kRead = 101, kDefault, kApply, kStatus, kType, kStroke, kStrokeIcon, kUnit, kClosingTime, kGainA, kGainB };

// Faults name the group by this number, while requests name the same one as Group::ActuatorSetup.
constexpr positioner::Subject kSetupGroup = positioner::Group(4);

// Two groups are read and written, so a test can let one fail or wait while the other works. The
// stroke counts in tenths and its range follows the unit: 5.0 to 157.0 for mm, 0.2 to 6.2 for
// inch. The gain has no window of its own, only one for each option, and its options stand for the
// codes 1500 and 1501.
Form SampleForm()
{
    return {
        .header = {.title = L"SAMPLE", .back = ViewId::Custom},
        .ids = {kRead, kDefault, kApply, kStatus},
        .read = {Request::ReadGroup(Group::ActuatorSetup), Request::ReadGroup(Group::Tuning)},
        .write = {Request::WriteGroup(Group::ActuatorSetup), Request::WriteGroup(Group::Tuning)},
        .sections = {
            {L"Actuator",
             {{Param::ActuatorType, kType, L"Type:", FieldKind::List, {}, L"1", false, {}, 0, {L"Rotary", L"Linear"}},
              {.parameter = Param::StrokeLength,
               .id = kStroke,
               .label = L"Stroke:",
               .kind = FieldKind::Tenths,
               .initial = L"250",
               .rangeUnit = Param::StrokeLengthUnit,
               .ranges = {{50, 1570}, {2, 62}},
               .iconId = kStrokeIcon},
              {.parameter = Param::StrokeLengthUnit,
               .id = kUnit,
               .kind = FieldKind::List,
               .entries = {L"mm", L"inch"}}},
             2},
            {L"Tuning",
             {{.parameter = Param::ClosingTime,
               .id = kClosingTime,
               .label = L"Closing:",
               .unit = L"s",
               .note = L"A note"},
              {.parameter = Param::MinPulse1Up,
               .id = win::kNoId,
               .label = L"Gain:",
               .kind = FieldKind::Options,
               .entries = {L"A", L"B"},
               .codes = {1500, 1501},
               .optionIds = {kGainA, kGainB}}}}}};
}

// The descriptions of the real core, counting the readings that a page asks for.
struct CountedDescriptions : IDirectParameterAccess {
    explicit CountedDescriptions(IDTMParameterAccess& core) : factory(core) {}
    CParameterDescriptor* GetParameterDescription(DataSet dataSet, Param parameter) override
    {
        // Counted before the call is passed on, so a reading that yields nothing counts too.
        ++readings;
        return factory.GetParameterDescription(dataSet, parameter);
    }

    CParameterDescriptionFactory factory;
    int readings = 0;
};

// A page of the test's own, in a control on a real DTM.
class PageTest : public Test {
protected:
    static constexpr ViewId kPage{77};

    PageTest()
    {
        // The control needs its DTM before its controller can take a page.
        frame::Ask(m_control, &IDtmActiveXControl::Init, L"id", frame::FunctionCallDocument(3),
                   bench.dtm.Object().Get());
        // Held timers run only when a test advances them, so no periodic work adds traffic of its
        // own.
        win::HoldTimers(m_container.Control());
        m_texts.SetBaseServices(m_services.Get());
        auto form = std::make_unique<CFormPage>(
            ViewContext{kPage, Controller(), m_texts, *m_services, *m_core, descriptions, device, m_units, m_shared},
            SampleForm());
        // The controller takes over the page in the next line. This pointer only borrows it and
        // dangles once the view is removed.
        page = form.get();
        Controller().AddView(kPage, std::move(form));
        Controller().ActivateView(kPage);
        // Activation may start work of its own, which has to end before a test begins.
        bench.Settle();
    }
    // The control lets go of the DTM while the bench and all that was handed to the page still
    // exist.
    ~PageTest() override { frame::Ask(m_control, &IDtmActiveXControl::PrepareToRelease); }

    CUIController& Controller()
    {
        return dynamic_cast<CControlWindow&>(*win::Window::From(m_container.Control())).Controller();
    }
    HWND Item(int id) const { return frame::FindById(page->Handle(), id); }
    std::wstring Text(int id) const { return frame::TextOf(Item(id)); }
    void Click(int id)
    {
        frame::Click(Item(id));
        bench.Settle();
    }

    // Sends the requests as one batch and returns their single result. No result may arrive inside
    // Send, not even for requests that need no exchange, and exactly one must have arrived after
    // settling. The handler refers to a local vector, so the batch has to be over before this
    // returns.
    RequestResult Run(Requests requests, ProgressHandler onProgress = {})
    {
        std::vector<RequestResult> results;
        page->Send(
            std::move(requests), [&](const RequestResult& result) { results.push_back(result); }, onProgress);
        EXPECT_THAT(results, IsEmpty());
        bench.Settle();
        EXPECT_EQ(results.size(), 1u);
        // Without a result this throws and ends the test, instead of reading past the end.
        return results.at(0);
    }

    // Members are destroyed in reverse order, so the order of declaration matters: the bench goes
    // last, and the container and the control go before the descriptions, the device state and the
    // records that the page was given.
    frame::Bench bench;
    CFormPage* page = nullptr;

private:
    const com::Ptr<IDTMBaseServices> m_services = bench.dtm.Object().Query<IDTMBaseServices>();
    const com::Ptr<IDTMParameterAccess> m_core = m_services.Query<IDTMParameterAccess>();
    CTextProvider m_texts;

protected:
    CountedDescriptions descriptions{*m_core};
    CSharedDeviceState device;

private:
    CUnits m_units;
    SharedRecords m_shared;
    const com::Ptr<IDtmActiveXControl> m_control = com::Make<CGenericView>();
    AxWindow m_container{m_control.Get()};
};

TEST_F(PageTest, EveryKindOfRequestTellsHowItEnded)
{
    struct Case {
        Request request;
        positioner::Subject subject;
        RequestOutcome refusal;
    };
    // Each case names the subject that its request appears as on the line. The same response code
    // counts as a refusal for some of them and as a failure for others.
    const Case cases[] = {
        {Request::Read(Param::ServiceMode), positioner::Command(151), RequestOutcome::Failed}, // a code that reads lack
        {Request::Write(Param::ServiceMode), positioner::Command(150), RequestOutcome::Refused},
        {Request::Run(CommandNumber::ReadTravelControl, 1), positioner::Command(185), RequestOutcome::Failed},
        {Request::ReadGroup(Group::ActuatorSetup), kSetupGroup, RequestOutcome::Refused},
        {Request::WriteGroup(Group::ActuatorSetup), kSetupGroup, RequestOutcome::Refused},
        {Request::ReadArray(BulkArray::Histogram), positioner::Array(212), RequestOutcome::Failed},
        {Request::WriteArray(BulkArray::AlarmEnableMask, Bytes(11, 0xFF)), positioner::Array(225),
         RequestOutcome::Failed},
    };
    for (const auto& [request, subject, refusal] : cases) {
        SCOPED_TRACE(ToNumber(request.kind));
        // The undisturbed run comes first, to show that the later outcomes are due to the faults.
        EXPECT_EQ(Run({request}).outcome, RequestOutcome::Success);

        bench.device.Inject(fault::ResponseCode(positioner::kInvalidSelection), subject);
        const RequestResult refused = Run({request});
        EXPECT_EQ(refused.outcome, refusal);
        EXPECT_THAT(refused.message, AllOf(Not(IsEmpty()), Not(StartsWith(L"##"))));
        // A fault injected without a number of times stays, and would otherwise spoil the next
        // run.
        bench.device.ClearFaults();

        bench.device.Inject(fault::CommunicationStatus(), subject);
        EXPECT_EQ(Run({request}).outcome, RequestOutcome::Failed);
        bench.device.ClearFaults();
    }

    // Without a connection the request must still end with one result, as Run demands, and that
    // result is a failure.
    bench.dtm.Disconnect();
    EXPECT_FALSE(Run({Request::ReadGroup(Group::Units)}));
}

// A valve test's abort that the positioner answers busy as the frame moves the DTM is repeated after the move, before
// the page has heard of the new address. The repeat was meant for the positioner that ran the test: at the new address
// it reaches only that one, and never a test that another positioner runs there for another master.
TEST_F(PageTest, ARepeatedAbortReachesOnlyItsOwnPositionerAfterAMove)
{
    constexpr int kRunning = 3; // the positioner's test status
    constexpr positioner::Subject kTestControl = positioner::Group(13);
    positioner::Positioner other;
    // A different device id is what tells the two positioners apart once they can answer at the
    // same address.
    other.Set("DeviceId", bench.device.Get("DeviceId") + 1);
    const struct {
        const char* name;
        std::uint8_t placedAt; // the page's positioner after the move
        bool aborted;          // by the repeat at the new address
    } cases[] = {{"another positioner at the new address", 0, false}, {"the positioner moved there", 9, true}};
    for (const auto& [name, placedAt, aborted] : cases) {
        SCOPED_TRACE(name);
        other.Set("TestStatus", kRunning);
        // In the first case the other positioner answers at address 9 and the page's own one stays
        // at 0. In the second, the page's own one moves to 9 and the other is not on the line.
        if (placedAt != 9) {
            bench.channel->AddDevice(9, [&](std::uint8_t command, std::span<const std::uint8_t> request) {
                return other.Exchange(command, request);
            });
        }
        ASSERT_TRUE(Run({Request::ReadGroup(Group::TestControl)}));
        // Drops the traffic so far, so that an abort found later is one of this round.
        bench.channel->TakeTraffic();
        constexpr std::uint8_t kBusy = 32;
        // The delay leaves time to move the DTM while the busy answer is outstanding. The fault
        // strikes once, so the repeat is answered normally.
        bench.device.Inject(fault::Delay(500ms, fault::ResponseCode(kBusy)), kTestControl, {.times = 1});

        std::vector<RequestResult> results;
        SendAbort(*page, TestType::Ramp, [&](const RequestResult& result) { results.push_back(result); });
        // Matches a write to the test control group in the traffic of one address. 0D is 13 in
        // hexadecimal, the number of that group.
        const auto abortAt = [&](const std::string& address) {
            return Contains(MatchesRegex(address + " 250 03..0D0202.*"));
        };
        // The first abort must be on the line before the move. Otherwise it could go straight to
        // the new address, and the repeat would not be tested.
        ASSERT_TRUE(frame::WaitUntil([&] { return Value(bench.channel->TrafficByAddress(), abortAt("0")); }));
        bench.channel->PlaceDevice(placedAt);
        bench.dtm.MoveTo(L"9");
        device.lineEnded = true; // the page has heard of the end of the line at the old address, not yet of the new one
        ASSERT_TRUE(frame::WaitUntil([&] { return !results.empty(); }));
        // The result may come before the line is quiet, so wait for the rest before judging the
        // traffic.
        bench.Settle();

        const std::vector<std::string> traffic = bench.channel->TrafficByAddress();
        if (aborted) {
            EXPECT_TRUE(results.front());
            EXPECT_THAT(traffic, abortAt("9"));
        } else {
            EXPECT_FALSE(results.front());
            // A read after the move may reach the positioner that answers there; no write does.
            EXPECT_THAT(traffic, Each(Not(MatchesRegex("9 250 03.*"))));
            EXPECT_EQ(other.Get("TestStatus"), kRunning);
        }
        // The next case starts again from address 0, with the line state that the page had before.
        device.lineEnded = false;
        bench.channel->RemoveDevice(9);
        bench.channel->PlaceDevice(0);
        bench.dtm.MoveTo(L"0");
        bench.Settle();
    }
}

// The service mode, and whether it is the device's, come from one reading of the value that tells it.
TEST_F(PageTest, NotesTheServiceModeFromOneReading)
{
    for (const Param parameter : {Param::StatusBits, Param::ServiceMode}) {
        // Starts from the opposite of the expected answer, so that a call that left the flag alone
        // would be noticed.
        device.inServiceKnown = true;
        descriptions.readings = 0;
        NoteDeviceFact(*page, parameter);
        EXPECT_EQ(descriptions.readings, 1);
        EXPECT_FALSE(device.inServiceKnown) << "before the device has given it";
    }
    EXPECT_TRUE(Run({Request::Read(Param::ServiceMode)}));
    NoteDeviceFact(*page, Param::ServiceMode);
    EXPECT_TRUE(device.inServiceKnown);
}

TEST_F(PageTest, ARefusedValueStopsTheWriteThatFollows)
{
    // The fixture has already caused traffic, which would hide whether this batch sends any.
    bench.channel->TakeTraffic();
    const RequestResult result = Run({Request::Set(Param::ClosingTime, 601), Request::WriteGroup(Group::Tuning)});
    EXPECT_EQ(result.outcome, RequestOutcome::Refused);
    // The step is the index of the request that ended the batch, here the first. The write after
    // it never reaches the line.
    EXPECT_EQ(result.step, 0u);
    EXPECT_THAT(bench.channel->Traffic(), IsEmpty());
}

TEST_F(PageTest, AnArrayArrivesWhole)
{
    Bytes mask(50);
    // The bytes run from 1 to 50, all different, so a piece that is lost, repeated or out of place
    // changes the result.
    std::ranges::generate(mask, [next = std::uint8_t{}]() mutable { return ++next; });
    bench.device.SetArrayData(211, mask);

    std::vector<std::size_t> progress;
    const auto note = [&](std::size_t done, std::size_t) { progress.push_back(done); };
    EXPECT_EQ(Run({Request::ReadArray(BulkArray::TestPositions)}, note).data, mask);
    // The array comes in pieces of at most 23 bytes: 23, 23 and the remaining 4.
    EXPECT_THAT(progress, ElementsAre(23, 46, 50));
}

TEST_F(PageTest, RequestsGetOnlyTheirOwnAnswersAndAFlushEndsThem)
{
    std::vector<bool> results;
    const auto note = [&](const RequestResult& result) { results.push_back(static_cast<bool>(result)); };

    // The worker needs this thread for an exchange, so nothing ends before Settle.
    bench.device.Inject(fault::ResponseCode(positioner::kInvalidSelection), kSetupGroup, {.times = 1});
    page->Post(Request::ReadGroup(Group::ActuatorSetup));
    page->Send(Request::ReadGroup(Group::ActuatorSetup), note);
    page->Send(Request::Read(Param::ServiceMode), note);
    page->Send(Request::Read(Param::ServiceMode), note); // covered by the one before
    bench.Settle();
    // The third handler is called too, although its request was covered: each handler gets a
    // result.
    EXPECT_THAT(results, ElementsAre(true, true, true));

    page->Post(Request::ReadGroup(Group::Units));
    page->Send(Request::ReadGroup(Group::Tuning), note);
    page->SetItem(L"FlushQueue");
    bench.Settle();
    // The flush ends the waiting read with a failure, so its handler is not left without an
    // answer.
    EXPECT_THAT(results, ElementsAre(true, true, true, false));
}

TEST_F(PageTest, LeavingEndsRequestsTimersAndLocks)
{
    // Leaving drops the request together with its handler, which must not be called even to report
    // a failure.
    page->Send(Request::ReadGroup(Group::Units), [](const RequestResult&) { ADD_FAILURE(); });
    page->LockNavigation(true);
    page->ForbidClosing(true);
    page->Deactivate();
    bench.Settle();
    // Clears what was still under way when the page was left, so only traffic from a surviving
    // timer would show below.
    bench.channel->TakeTraffic();
    win::AdvanceTimers(page->Handle(), 5s);
    bench.Settle();

    EXPECT_THAT(bench.channel->Traffic(), IsEmpty());
    EXPECT_FALSE(Controller().IsNavigationLocked());
    EXPECT_TRUE(Controller().IsCloseAllowed());
}

// A request that ends at once leaves its handler for later, which must not outlive the page.
TEST_F(PageTest, WorkLeftForLaterGoesWithThePage)
{
    page->Send(Request::Set(Param::ClosingTime, 60), [](const RequestResult&) { ADD_FAILURE(); });
    // RemoveView destroys the page, so the borrowed pointer is given up first.
    page = nullptr;
    Controller().RemoveView(kPage);
    bench.Settle();
    EXPECT_EQ(Controller().FindView(kPage), nullptr);
}

TEST_F(PageTest, TheHeaderOutlivesOddAlarmDescriptions)
{
    const auto tell = [&](const std::wstring& text) { page->OnNotification(UpdateCode::AlarmDescription, text); };
    // The count shown comes from alarmsInDevice, not from the number of Alarm elements, of which
    // there is one.
    tell(L"<AlarmDescription alarmsInDevice='3'><Alarm code='61' status='2' data='3'/></AlarmDescription>");
    EXPECT_EQ(Text(header_id::kCount), L"3");
    EXPECT_EQ(Text(header_id::kAlarmName), L"Broken stem");

    // A text that breaks off inside its first tag must leave the header with a lit lamp.
    tell(L"<AlarmDescription");
    EXPECT_EQ(Text(header_id::kLamp), L"on #FF0A0A");

    tell(L"<AlarmDescription alarmsInDevice='1'><Alarm code='87' status='2' data='0'/></AlarmDescription>");
    EXPECT_EQ(Text(header_id::kAlarmName), L"UNDEFINED ALARM");
    EXPECT_EQ(Text(header_id::kLamp), L"on #FF8000");
}

TEST_F(PageTest, AFormWritesOnlyWhatWasChanged)
{
    // Neither value can be told exactly from the form: the closing time is shown shortened, and
    // 2100 selects no gain. If the form wrote back what it shows, both would change on the device.
    bench.device.Set("ClosingTime", 1.234); // more digits than are shown
    bench.device.Set("MinPulse1Up", 2100);  // no option
    Click(kRead);
    EXPECT_EQ(Text(kStroke), L"50.0");
    EXPECT_THAT(frame::FindDefects(page->Handle()), IsEmpty());

    frame::Enter(Item(kStroke), L"12.35");
    Click(kApply);
    EXPECT_THAT(bench.device.TakeChanges(), ElementsAre("StrokeLength"));
    // 12.35 is 123.5 tenths and becomes 124, so after the write the field shows the rounded value,
    // not the entry.
    EXPECT_EQ(Text(kStroke), L"12.4");

    Click(kGainB);
    // Defaults only fill in the form. The stroke goes to its initial 250, while the gain has no
    // initial value in the form and keeps the choice just made.
    Click(kDefault);
    EXPECT_THAT(bench.device.TakeChanges(), IsEmpty());
    Click(kApply);
    EXPECT_EQ(bench.device.Get("StrokeLength"), 250);
    EXPECT_EQ(bench.device.Get("MinPulse1Up"), 1501);
}

TEST_F(PageTest, AFormAppliesOnlyValidEntriesOfAUserWhoMayEdit)
{
    Click(kRead);
    // The stroke stays at 50.0, which is 500 tenths and beyond the 62 that inch allows, so
    // changing the unit alone makes the form invalid.
    frame::Choose(Item(kUnit), L"inch");
    EXPECT_FALSE(IsWindowEnabled(Item(kApply)));
    EXPECT_THAT(page->GetToolTip(Item(kStrokeIcon)), HasSubstr(L"6.2"));
    frame::Type(Item(kStroke), L"abc");
    EXPECT_FALSE(IsWindowEnabled(Item(kApply)));
    frame::Type(Item(kStroke), L"2");
    EXPECT_TRUE(IsWindowEnabled(Item(kApply)));

    Controller().SetUserLevel(L"observer");
    // An observer may change nothing, but reading alters no value on the device and stays
    // possible.
    for (const int id : {kStroke, kUnit, kGainA, kDefault, kApply})
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    EXPECT_TRUE(IsWindowEnabled(Item(kRead)));
}

TEST_F(PageTest, AFormNeedsAllItsValuesAndStaysUsableAfterAFailure)
{
    // The read of the form breaks off in one of its groups, so not all values are known and
    // nothing may be applied.
    bench.device.Inject(fault::CommunicationStatus(), positioner::Group(40));
    Click(kRead);
    EXPECT_FALSE(IsWindowEnabled(Item(kApply)));
    EXPECT_EQ(Text(kStatus), L"The device refused or gave no valid answer.");

    bench.device.ClearFaults();
    // This click does not settle the bench, so the next one comes while the first read is still
    // pending.
    frame::Click(Item(kRead));
    Click(kRead);
    EXPECT_EQ(Text(kStatus), L"");

    bench.device.Inject(fault::ResponseCode(positioner::kInvalidSelection), kSetupGroup, {.times = 1});
    frame::Type(Item(kStroke), L"60");
    Click(kApply);
    EXPECT_EQ(Text(kStatus), L"The device refused or did not confirm.");
    // The refused entry is still in the field, so a second click writes it without typing it
    // again: 60 is 600 tenths.
    Click(kApply);
    EXPECT_EQ(bench.device.Get("StrokeLength"), 600);
}

TEST_F(PageTest, AFormThatIsLeftDuringApplyStillWritesAll)
{
    Click(kRead);
    frame::Type(Item(kStroke), L"60");
    frame::Type(Item(kClosingTime), L"7");
    // The delay holds the first of the two writes, so the view changes while the second is still
    // waiting. Unlike requests that are dropped on leaving, an Apply must be carried through, or
    // the device would keep half of the entries.
    bench.device.Inject(fault::Delay(300ms), kSetupGroup, {.times = 1});
    // Clicked without settling, so that the writes are still pending when the other view is
    // activated.
    frame::Click(Item(kApply));
    Controller().ActivateView(ViewId::Advertisement);
    bench.Settle();

    EXPECT_THAT(bench.device.TakeChanges(), UnorderedElementsAre("StrokeLength", "ClosingTime"));
}

} // namespace
