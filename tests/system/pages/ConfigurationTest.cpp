#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/ViewCommand.h"
#include "gui/shell/ShellIds.h"
#include "gui/views/common/HeaderIds.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Module.h"
#include "tests/support/UnlistedPage.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Picture.h"
#include "tools/frame/Pump.h"
#include "tools/frame/ui/Inspection.h"

#include <gmock/gmock.h>

#include <functional>

using namespace frame;
using namespace std::chrono_literals;
using namespace testing;
using positioner::Command;
using positioner::Group;
namespace fault = positioner::fault;

namespace {

struct FormPage {
    const char* name;
    int view;
    int menu;
    int menuButton;
    int read;
    int defaults;
    int apply;
    int status;
    int field; // one that can be edited
    positioner::Subject firstRead;
    positioner::Subject firstWrite;
};

constexpr FormPage kActuator{"Actuator", 2013, 2020, 615, 716, 717, 718, 756, 214, Group(7), Group(7)};
constexpr FormPage kValve{"Valve", 2014, 2020, 616, 466, 715, 465, 757, 524, Group(5), Group(5)};
constexpr FormPage kHart{"Hart", 2015, 2020, 618, 713, 649, 714, 759, 640, Command(13), Command(18)};
constexpr FormPage kPositioner{"Positioner", 2016, 2060, 617, 584, 583, 582, 760, 586, Command(185), Command(184)};
constexpr FormPage kUnits{"Units", 2062, 2060, 599, 752, 751, 500, 761, 494, Group(3), Group(3)};

constexpr int kOutOfService = 241;

struct Configuration : Test {
    std::optional<Bench> bench{std::in_place};
    FormPage form{};

    positioner::Positioner& Device() { return bench->device; }
    HWND Field(int id) { return (*bench)[id]; }
    std::wstring Text(int id) { return TextOf(Field(id)); }
    bool IsOn(int id) { return IsWindowEnabled(Field(id)); }

    std::wstring InCore(long parameter)
    {
        constexpr long kOnline = 2;
        long kind = 0;
        com::Bstr data;
        com::Check(bench->dtm.Object().Query<IDTMParameterAccess>()->GetParameterControlData(kOnline, parameter, &kind,
                                                                                             data.Put()));
        return xml::Document::Parse(data.Text()).Select(L"//ControlData").AttributeOr(L"value");
    }

    void Open(const FormPage& page)
    {
        form = page;
        bench->ShowPage(page.view);
        bench->Advance(2s, 2s);
        Device().TakeChanges();
    }

    void Push(int id)
    {
        Click(Field(id));
        bench->Settle();
    }

    // What it changes in the device.
    std::vector<std::string> Apply()
    {
        Push(form.apply);
        EXPECT_EQ(Text(form.status), L"");
        return Device().TakeChanges();
    }

    struct Entry {
        int id;
        std::wstring_view text;
        std::string variable;
        std::variant<double, std::string> stored;
    };

    void ExpectToChangeOnlyTheirVariables(const std::vector<Entry>& entries)
    {
        std::vector<std::string> variables;
        for (const Entry& entry : entries) {
            const HWND field = Field(entry.id);
            IsOfClass(field, WC_COMBOBOXW) ? Choose(field, entry.text) : Type(field, entry.text);
            variables.push_back(entry.variable);
        }
        EXPECT_THAT(Apply(), UnorderedElementsAreArray(variables));
        for (const Entry& entry : entries) {
            SCOPED_TRACE(entry.variable);
            EXPECT_EQ(Text(entry.id), entry.text);
            if (const auto* text = std::get_if<std::string>(&entry.stored))
                EXPECT_EQ(Device().Text(entry.variable), *text);
            else
                EXPECT_EQ(Device().Get(entry.variable), std::get<double>(entry.stored));
        }
    }

    // A second control on the same DTM
    void ShowInTheOther(View& other, const FormPage& page)
    {
        ASSERT_TRUE(bench->AdvanceUntil([&] { return IsWindowVisible(other.Tree()) && !other.TreePages().empty(); }));
        other.SelectPage(page.view);
        bench->Advance(2s, 2s);
    }

    void OpenUnlisted(int view)
    {
        SelectUnlistedPage(bench->Start().Tree(), view);
        bench->Advance(2s, 2s);
        ASSERT_EQ(bench->GetView().PageId(), view);
    }

    // The project, uploaded from the positioner, is given another tag that a download is to write.
    void OpenTheHartPageWithTheProjectsTag(const wchar_t* tag)
    {
        constexpr long kOffline = 1;
        Open(kHart);
        EXPECT_TRUE(bench->dtm.Ask(&IDtmOnlineParameter::UploadRequest, L"up", L"FDT"));
        bench->Settle();
        EXPECT_EQ(bench->dtm.Ask(&IDTMParameterAccess::SetParameterValue, kOffline, 144L, tag), L"");
        EXPECT_TRUE(bench->dtm.Ask(&IDTMParameterAccess::ExecuteCommand, kOffline, ToNumber(ViewCommand::Apply), L""));
        bench->Settle();
    }
    // Types a message on the HART page and presses Apply while another read is on the line, after which the frame moves
    // the DTM before that read is answered: the write waits behind it. `meanwhile` runs after the click.
    void ApplyAMessageThatWaitsAsTheFrameMovesTheDtm(const std::function<void()>& meanwhile = {})
    {
        Open(kHart);
        Type(Field(638), L"HELLO");
        Device().Inject(
            [&](const auto& serve) {
                Click(Field(kHart.apply));
                if (meanwhile)
                    meanwhile();
                bench->dtm.MoveTo(L"9");
                return serve();
            },
            Command(12), {.times = 1});
        const auto access = bench->dtm.Object().Query<IDTMParameterAccess>();
        VARIANT_BOOL taken = VARIANT_FALSE;
        com::Check(access->ExecuteCommand(2, ToNumber(ViewCommand::ReadParameter),
                                          com::Bstr(std::to_wstring(ToNumber(Param::Message))), &taken));
        bench->Settle();
    }
};

struct EveryForm : Configuration, WithParamInterface<FormPage> {};

INSTANTIATE_TEST_SUITE_P(Configuration, EveryForm, Values(kActuator, kValve, kHart, kPositioner, kUnits),
                         [](const auto& info) { return info.param.name; });

TEST_P(EveryForm, WritesOnlyWhatItHasReadAndSurvivesFailures)
{
    Device().Inject(fault::CommunicationStatus(), GetParam().firstRead);
    Open(GetParam());
    EXPECT_NE(Text(form.status), L"");
    EXPECT_FALSE(IsOn(form.apply) || IsOn(form.defaults) || IsOn(form.field));

    Device().ClearFaults();
    Click(Field(form.read));
    Push(form.read);
    EXPECT_THAT(Apply(), IsEmpty());
    for (const HWND window : Children(bench->GetView().Page()))
        EXPECT_THAT(TipOf(window), Not(StartsWith(L"##")));

    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), form.firstWrite, {.times = 1});
    Push(form.defaults);
    Push(form.apply);
    EXPECT_NE(Text(form.status), L"");
    EXPECT_THAT(Text(form.status), AnyOf(HasSubstr(L"refused"), HasSubstr(L"restricted"))) << "it has answered";
    EXPECT_THAT(Device().TakeChanges(), IsEmpty());
    EXPECT_TRUE(IsOn(form.field));
}

// The frame may hand the page a new line to another positioner of the kind: the page shows the values of the one that
// answers on it.
TEST_F(Configuration, ANewLineShowsTheValuesOfThePositionerThatAnswersOnIt)
{
    constexpr int kFailureMode = 4001;
    const struct {
        int view;
        const char* variable;
        double value;
        int field;
        const wchar_t *before, *after;
    } cases[] = {{kValve.view, "ValveBodySize", 3, 527, L"6.0 INCH", L"1.0 INCH"},
                 {kFailureMode, "LimpHomeStatus", 1, 785, L"Failure Mode Deactivated", L"Failure Mode Activated"},
                 {kValve.menu, "SerialNumber", 1234567, 666, L"2204518", L"1234567"}};
    for (const auto& [view, variable, value, field, before, after] : cases) {
        SCOPED_TRACE(view);
        bench.emplace();
        if (view == kFailureMode) {
            OpenUnlisted(view);
        } else {
            bench->ShowPage(view);
            bench->Advance(2s, 2s);
        }
        ASSERT_EQ(Text(field), before);
        bench->dtm.Disconnect();
        Device().Set("DeviceId", 0x054321);
        Device().Set(variable, value);
        bench->dtm.Connect(bench->channel.Get());
        bench->Advance(3s, 1s);
        EXPECT_EQ(Text(field), after);
    }
}

// Should the page fail to read the positioner that a new line leads to, it offers nothing of the last one's to edit or
// to write.
TEST_P(EveryForm, ANewLineThatCannotBeReadLeavesNothingOfTheLastPositionerToEdit)
{
    Open(GetParam());
    ASSERT_TRUE(IsOn(form.apply));
    bench->dtm.Disconnect();
    Device().Set("DeviceId", 0x054321);
    Device().Inject(fault::CommunicationStatus(), GetParam().firstRead);
    bench->dtm.Connect(bench->channel.Get());
    bench->Advance(3s, 1s);
    EXPECT_NE(Text(form.status), L"");
    EXPECT_EQ(Text(form.field), L"");
    EXPECT_FALSE(IsOn(form.apply) || IsOn(form.defaults) || IsOn(form.field));
}

// The frame may move the DTM while the page reads: what the old address answers is the last positioner's, and the page
// shows the values of the one at the new address.
TEST_F(Configuration, AMoveDuringTheReadShowsThePositionerAtTheNewAddress)
{
    {
        SCOPED_TRACE("a form");
        // The last positioner stays at the old address: the page's next read may have begun as the frame moves the
        // DTM, and goes out there once the device there has shown again that it is the line's.
        positioner::Positioner newcomer;
        newcomer.Set("DeviceId", 0x054321);
        newcomer.Set("ValveBodySize", 3);
        bench->channel->PlaceDevice(0);
        bench->channel->AddDevice(9, newcomer);
        Open(kValve);
        Device().Inject(fault::Delay(300ms), kValve.firstRead, {.times = 1});
        bench->channel->TakeTraffic();
        Click(Field(kValve.read));
        ASSERT_TRUE(WaitUntil([&] { return !bench->channel->Requests().empty(); }));
        bench->dtm.MoveTo(L"9");
        bench->Settle();
        EXPECT_EQ(Text(527), L"1.0 INCH");
        EXPECT_TRUE(IsOn(kValve.apply));
        bench->channel->RemoveDevice(9);
    }
    {
        SCOPED_TRACE("the failure mode");
        bench.emplace();
        Device().Inject([&](const auto& serve) { return bench->dtm.MoveTo(L"9"), serve(); }, Group(49), {.times = 1});
        OpenUnlisted(4001);
        Device().Set("DeviceId", 0x054321);
        Device().Set("LimpHomeStatus", 1);
        bench->Advance(3s, 1s);
        EXPECT_EQ(Text(785), L"Failure Mode Activated");
    }
}

TEST_F(Configuration, ASilentDeviceLeavesTheEntriesForAnotherTry)
{
    Open(kValve);
    Type(Field(524), L"PV-7");
    Device().Inject(fault::Silence(), Group(46));
    Push(form.apply);
    EXPECT_NE(Text(form.status), L"");

    Device().ClearFaults();
    EXPECT_THAT(Apply(), ElementsAre("ValveTag"));
}

// The positioner has carried the write out, but its answer can't be read: it must not be told as a plain refusal.
TEST_F(Configuration, AnAnswerThatConfirmsNoWriteIsToldAsSuch)
{
    Open(kValve);
    Type(Field(524), L"PV-7");
    Device().Inject(fault::GarbledAnswer(), Group(46), {.times = 1});
    Push(form.apply);
    EXPECT_EQ(Text(form.status), L"The device refused or did not confirm.");
    EXPECT_EQ(Device().Text("ValveTag"), "PV-7");
}

TEST_P(EveryForm, IsReachedFromItsMenuAndOnlyReadByAnObserver)
{
    const FormPage& page = GetParam();
    bench.emplace(BenchOptions{.userLevel = L"observer"});
    bench->ShowPage(page.menu);
    Push(page.menuButton);
    ASSERT_EQ(bench->GetView().PageId(), page.view);

    bench->Advance(2s, 2s);
    EXPECT_NE(Text(page.field), L"");
    EXPECT_FALSE(IsOn(page.field) || IsOn(page.defaults) || IsOn(page.apply));
    Push(header_id::kBack);
    EXPECT_EQ(bench->GetView().PageId(), page.menu);
}

// The frame may open the user interface before it tells the DTM who works with it.
TEST_F(Configuration, TheUserWhomTheFrameNamesAfterThePageHasOpenedMayEditIt)
{
    bench.emplace(BenchOptions{.configured = false});
    bench->OpenView();
    bench->Settle();
    bench->Configure(L"maintenance");
    Open(kHart);
    EXPECT_TRUE(IsOn(kHart.field) && IsOn(kHart.apply));

    Type(Field(kHart.field), L"PV-8");
    Push(kHart.apply);
    EXPECT_EQ(Device().Text("Tag"), "PV-8");
}

TEST_F(Configuration, MenusLeadToEachOther)
{
    bench->ShowPage(2006);
    EXPECT_FALSE(IsWindowVisible(Field(665)));
    const int steps[][2] = {{663, 2020}, {header_id::kBack, 2006}, {664, 2060}, {600, 2061}};
    for (const auto& [button, page] : steps) {
        Push(button);
        ASSERT_EQ(bench->GetView().PageId(), page);
    }
}

TEST_F(Configuration, ActuatorFieldsReachTheirBytes)
{
    Device().Set("SpringRangeUpper", 2437); // finer than it is shown
    Open(kActuator);
    EXPECT_EQ(SendMessageW(Field(467), CB_GETCOUNT, 0, 0), 98);
    EXPECT_EQ(Text(215) + L" " + Text(481) + L" " + Text(487), L"Linear 50.0 mm");
    ExpectToChangeOnlyTheirVariables({{465, L"Other", "ActuatorManufacturer", 8.}});
    ExpectToChangeOnlyTheirVariables({{467, L"Series B, size 1", "ActuatorDataSheetSize", 14.},
                                      {466, L"Ductile iron", "ActuatorMaterial", 3.},
                                      {463, L"None", "SpringType", 4.},
                                      {464, L"Closed", "AirTo", 2.},
                                      {214, L"A<&\"7", "ActuatorModelNumber", "A<&\"7"},
                                      {483, L"5000.0", "ActuatorArea", 50000.},
                                      {482, L"1.5", "DeadVolume", 15.},
                                      {484, L"0.3", "SpringRangeLower", 300.},
                                      {485, L"3.0", "SpringRangeUpper", 3000.}});
    ExpectToChangeOnlyTheirVariables({{472, L"psi", "SpringRangeUnit", 1.}});
    EXPECT_EQ(Text(485) + L" " + Text(486), L"43.5 psi");
}

TEST_F(Configuration, ATextFieldSendsOnlyWhatItsBytesCanHold)
{
    Open(kActuator);
    const std::string stored = "Gr\xF6\xDF"
                               "e 7";
    ExpectToChangeOnlyTheirVariables({{214, L"Gr\u00F6\u00DFe 7", "ActuatorModelNumber", stored}});
    Type(Field(214), L"\u0141\u00F3d\u017A"); // its first and last letters would reach the device as "A" and "z"
    Push(form.apply);
    EXPECT_THAT(Text(form.status), HasSubstr(L"Western European"));
    EXPECT_THAT(Device().TakeChanges(), IsEmpty());
    EXPECT_EQ(Device().Text("ActuatorModelNumber"), stored);

    // A pasted control character would reach the device, and the page could never show it again as it is held.
    for (const std::wstring_view pasted : {L"A\tB", L"A\u0001B", L"A\u007FB", L"A\u0085B"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(pasted)));
        Paste(Field(214), pasted);
        ASSERT_EQ(Text(214), pasted);
        Push(form.apply);
        EXPECT_THAT(Text(form.status), HasSubstr(L"Western European"));
        EXPECT_THAT(Device().TakeChanges(), IsEmpty());
        EXPECT_EQ(Device().Text("ActuatorModelNumber"), stored);
    }
}

TEST_F(Configuration, ANewUnitConvertsTheEntryUnlessItWasMeantForThatUnit)
{
    Open(kActuator);
    Type(Field(483), L"645.2");
    Choose(Field(471), L"sq in");
    EXPECT_EQ(Text(483), L"100.0");
    EXPECT_THAT(Apply(), UnorderedElementsAre("ActuatorArea", "AreaUnit"));
    EXPECT_EQ(Device().Get("ActuatorArea"), 1000);

    Type(Field(483), L"775.1");
    EXPECT_FALSE(IsOn(form.apply));
    Choose(Field(471), L"sq cm");
    EXPECT_EQ(Text(483), L"775.1");
    EXPECT_TRUE(IsOn(form.apply));

    Push(form.read);
    Push(form.defaults);
    Type(Field(483), L"64.5");
    Choose(Field(471), L"sq in");
    EXPECT_EQ(Text(483), L"10.0");
}

// 1200.0 sq in, above the range, as another tool may have left it: in square centimetres it fits no 16 bits, and the
// page showed 1188.3 and wrote that (2E6B) with the new unit.
TEST_F(Configuration, AUnitInWhichTheAreaWouldNotFitIsRefused)
{
    Device().Set("AreaUnit", 1);
    Device().Set("ActuatorArea", 12000);
    Open(kActuator);
    Choose(Field(471), L"sq cm");
    EXPECT_THAT(Text(form.status), HasSubstr(L"too large for the device in this unit"));
    EXPECT_EQ(Text(471) + L" " + Text(483), L"sq in 1200.0");
    EXPECT_EQ(InCore(9006), L"12000.0");

    Type(Field(483), L"700.0");
    Choose(Field(471), L"sq cm");
    EXPECT_EQ(Text(483), L"4516.1");
    bench->channel->TakeTraffic();
    EXPECT_THAT(Apply(), UnorderedElementsAre("ActuatorArea", "AreaUnit"));
    EXPECT_THAT(bench->channel->Traffic(), Contains(StartsWith("250 03000701010101B06900")));
    EXPECT_EQ(Device().Get("ActuatorArea"), 45161);
}

TEST_F(Configuration, EnterRoundsTenthsAndRefusesWhatIsNoNumber)
{
    constexpr int kIcon = 812;
    Open(kActuator);
    Enter(Field(483), L"12.35");
    EXPECT_EQ(Text(483), L"12.4");
    EXPECT_EQ(InCore(9006), L"124.0");
    EXPECT_EQ(Text(kIcon), L"");

    Enter(Field(483), L"abc");
    EXPECT_EQ(InCore(9006), L"124.0");
    EXPECT_NE(Text(kIcon), L"");
    EXPECT_EQ(TipOf(Field(kIcon)), Text(kIcon));
    EXPECT_FALSE(IsOn(form.apply));
}

TEST_F(Configuration, TabRunsThroughThePageToTheButtons)
{
    Open(kUnits);
    SetFocus(Field(494));
    std::vector<int> visited;
    while (visited.size() < 20 && IsChild(bench->GetView().Page(), GetFocus())) {
        visited.push_back(GetDlgCtrlID(GetFocus()));
        Press(VK_TAB);
    }
    EXPECT_THAT(visited, ElementsAre(494, 496, 493, 495, 499, form.read, form.defaults, form.apply));
    EXPECT_EQ(GetDlgCtrlID(GetParent(GetFocus())), shell_id::kActionArea);
}

TEST_F(Configuration, ValveFieldsReachTheirBytes)
{
    Open(kValve);
    ExpectToChangeOnlyTheirVariables({{524, L"PV-7", "ValveTag", "PV-7"}});
    ExpectToChangeOnlyTheirVariables({{525, L"123456789012", "ValveSerialNumber", "123456789012"},
                                      {519, L"Other", "ValveManufacturer", 6.},
                                      {526, L"Model 12", "ValveModel", 12.},
                                      {527, L"Other", "ValveBodySize", 38.},
                                      {520, L"Other", "ValveBodyMaterial", 24.},
                                      {528, L"Other", "EndConnections", 9.},
                                      {529, L"Unknown", "FlowDirection", 3.},
                                      {530, L"Other", "PressureClass", 16.},
                                      {531, L"Other", "LeakClass", 13.},
                                      {532, L"Other", "TrimSize", 28.},
                                      {521, L"Soft seated", "TrimType", 8.},
                                      {522, L"Other", "TrimMaterial", 11.},
                                      {534, L"Graphite, live loaded", "PackingStyle", 10.},
                                      {536, L"25.4", "StemDiameter", 254.}});
    Choose(Field(537), L"inch");
    EXPECT_THAT(Apply(), UnorderedElementsAre("StemDiameter", "StemDiameterUnit"));
    EXPECT_EQ(Device().Get("StemDiameter"), 10);
}

TEST_F(Configuration, TheValvePageKeepsWhatItCannotShow)
{
    Device().Set("TransferFunction", 240);
    Device().Set("ValveModel", 20);
    Open(kValve);
    EXPECT_EQ(Text(526), L"");
    EXPECT_THAT(Apply(), IsEmpty());

    Push(form.defaults);
    EXPECT_THAT(Apply(), AllOf(Contains("ValveModel"), Not(Contains("TransferFunction")), Not(Contains("Booster"))));
    EXPECT_EQ(Device().Text("ValveTag"), "not defined");
}

// A data sheet's groups carry values that the page only shows, or doesn't show at all: the stroke that a calibration
// measures, or the characteristic, which must not change while the valve is in service. Another master may have
// changed them since the page read them, and Apply must not write the old ones back.
TEST_F(Configuration, ADataSheetWritesBackNothingThatItOnlyShowsAsItWasRead)
{
    const struct {
        FormPage page;
        int field;
        std::wstring_view text;
        const char* variable;
        const char* shown;
        double changed;
    } cases[] = {
        {kActuator, 214, L"LA-7", "ActuatorModelNumber", "StrokeLength", 600},
        {kActuator, 214, L"LA-8", "ActuatorModelNumber", "ActuatorType", 0},
        {kValve, 524, L"PV-7", "ValveTag", "TransferFunction", 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shown);
        Open(test.page);
        Device().Set(test.shown, test.changed);
        Type(Field(test.field), test.text);
        EXPECT_THAT(Apply(), ElementsAre(test.variable));
        EXPECT_EQ(Device().Get(test.shown), test.changed);
    }
}

TEST_F(Configuration, PositionerFieldsReachTheirBytes)
{
    Device().Set("ServiceMode", kOutOfService);
    Open(kPositioner);
    EXPECT_FALSE(IsWindowVisible(Field(948)));
    ExpectToChangeOnlyTheirVariables({{222, L"2.5", "CutOffLow", 2.5}});
    ExpectToChangeOnlyTheirVariables({{587, L"Cut off", "TravelControlHigh", 1.},
                                      {539, L"97.5", "CutOffHigh", 97.5},
                                      {586, L"Limited", "TravelControlLow", 2.},
                                      {540, L"10.0", "LimitLow", 10.}});
    ExpectToChangeOnlyTheirVariables({{587, L"Limited", "TravelControlHigh", 2.},
                                      {541, L"10.5", "LimitHigh", 10.5},
                                      {673, L"Custom curve", "TransferFunction", 240.}});
    EXPECT_FALSE(IsOn(222) || IsOn(539));

    Type(Field(540), L"10.1");
    EXPECT_THAT(Text(810), HasSubstr(L"at least 0.5 below"));
    EXPECT_FALSE(IsOn(form.apply));
    Type(Field(541), L"10.6");
    EXPECT_TRUE(IsOn(form.apply));
}

TEST_F(Configuration, AZeroFromThePositionerShowsWithoutASign)
{
    Device().Set("LimitLow", -0.0);
    Device().Set("LimitHigh", -0.04);
    Open(kPositioner);
    EXPECT_EQ(Text(540), L"0.0");
    EXPECT_EQ(Text(541), L"0.0");
}

TEST_F(Configuration, ACommandThatFailsAfterThePageIsLeftIsStillTold)
{
    Open(kPositioner);
    Device().Inject(fault::Delay(300ms, fault::ResponseCode(positioner::kAccessRestricted)), form.firstWrite,
                    {.times = 1});
    Click(Field(form.apply));
    bench->GetView().SelectPage(kUnits.view); // while the first command is on its way
    bench->Advance(2s, 1s);
    EXPECT_THAT(bench->channel->Traffic(), Contains(StartsWith("188 01"))); // what was still to be written went

    EXPECT_THAT(bench->GetView().StatusText(), HasSubstr(L"was not confirmed by the device"));
}

TEST_F(Configuration, TheCharacteristicStaysWhileTheValveIsInService)
{
    Device().Set("TransferFunction", 1);
    Device().Set("CutOffLow", 4);
    Open(kPositioner);
    EXPECT_TRUE(IsWindowVisible(Field(948)));
    EXPECT_FALSE(IsOn(673));

    Push(form.defaults);
    EXPECT_THAT(Apply(), UnorderedElementsAre("CutOffLow", "TravelControlHigh"));
    EXPECT_EQ(Text(673), L"Equal %");
}

// The service mode that the page knew is the last positioner's: the one that answers after a move may be in service.
TEST_F(Configuration, TheCharacteristicStaysOnAPositionerThatComesToAnswerInService)
{
    Device().Set("ServiceMode", kOutOfService);
    Device().Set("TransferFunction", 1);
    Device().Set("CutOffLow", 4);
    Open(kPositioner);
    ASSERT_TRUE(IsOn(673));
    Device().Set("DeviceId", 0x054321);
    Device().Set("ServiceMode", 240);
    bench->dtm.MoveTo(L"9");
    bench->Advance(2s, 1s);
    EXPECT_FALSE(IsOn(673));
    EXPECT_TRUE(IsWindowVisible(Field(948)));

    Push(form.defaults);
    EXPECT_THAT(Apply(), AllOf(Contains("CutOffLow"), Not(Contains("TransferFunction"))));
}

TEST_F(Configuration, UnitFieldsReachTheirBytes)
{
    Device().Set("DeviationUnit", 3);
    Open(kUnits);
    EXPECT_EQ(Text(789), L"ma");
    ExpectToChangeOnlyTheirVariables({{494, L"mA", "SetpointUnit", 0.}});
    ExpectToChangeOnlyTheirVariables({{495, L"degrees", "PositionUnit", 5.},
                                      {493, L"°F", "TemperatureUnit", 1.},
                                      {499, L"Français", "LanguageUnit", 3.}});
}

TEST_F(Configuration, ARefusedUnitLeavesTheCoreButNotThePage)
{
    Open(kUnits);
    Choose(Field(496), L"psi");
    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Group(3), {.times = 1});
    Push(form.apply);
    EXPECT_EQ(InCore(30091), L"0");
    Apply();
    EXPECT_EQ(Device().Get("PressureUnit"), 1);
    EXPECT_EQ(Text(790), L"psi");
}

// The units page may be left before the positioner has answered its write: the pages shown next take the unit that
// the positioner has, and the core scales by it. So does the page that is shown at once, while the write is on its way.
TEST_F(Configuration, AUnitWrittenAfterTheUnitsPageIsLeftIsWhatThePagesShowNext)
{
    constexpr int kPressureCalibration = 2010;
    constexpr int kGauge = 309;
    constexpr int kUpperValue = 442;
    constexpr int kUpperUnit = 220;
    const struct {
        positioner::Fault answer;
        double kept;
        const wchar_t *gauge, *unit, *upper;
    } cases[] = {{fault::Delay(300ms), 1, L"79.8 psi (0 to 150)", L"psi", L"101.5"},
                 {fault::Delay(300ms, fault::ResponseCode(positioner::kAccessRestricted)), 0, L"5.50 bar (0 to 10)",
                  L"bar", L"7.0"}};
    for (const int leftFor : {kUnits.menu, kPressureCalibration}) {
        for (const auto& [answer, kept, gauge, unit, upper] : cases) {
            SCOPED_TRACE(leftFor == kUnits.menu ? "the menu" : "the pressure sensor calibration");
            SCOPED_TRACE(gauge);
            bench.emplace();
            Open(kUnits);
            Choose(Field(496), L"psi");
            Device().Inject(answer, form.firstWrite, {.times = 1});
            Click(Field(form.apply));
            bench->GetView().SelectPage(leftFor); // while the write is on its way
            bench->Advance(2s, 1s);
            ASSERT_EQ(Device().Get("PressureUnit"), kept);
            EXPECT_EQ(InCore(30091), std::to_wstring(static_cast<int>(kept)));

            if (leftFor != kPressureCalibration)
                bench->ShowPage(kPressureCalibration);
            bench->Advance(3s, 1s);
            EXPECT_EQ(Text(kGauge), gauge);
            EXPECT_EQ(Text(kUpperUnit), unit);
            EXPECT_EQ(Text(kUpperValue), upper);
        }
    }
}

TEST_F(Configuration, HartTextsReachTheirBytesAloneOrTogether)
{
    Open(kHart);
    EXPECT_EQ(Text(648), L"4711");
    EXPECT_EQ(Text(640), L"FV-101");
    ExpectToChangeOnlyTheirVariables({{639, L"STEAM <2>", "Descriptor", "STEAM <2>"}});
    ExpectToChangeOnlyTheirVariables({{640, L"PV-7", "Tag", "PV-7"}, {638, L"CHECKED", "Message", "CHECKED"}});

    Type(Field(640), L"tv{é}-123456789");
    EXPECT_EQ(Text(640), L"TV-12345");

    Push(form.defaults);
    EXPECT_THAT(Apply(), UnorderedElementsAre("Tag", "Descriptor", "Message"));
    EXPECT_EQ(Device().Text("Descriptor"), "DEVICE_MODIFIED");
}

// The DTM takes its own tag from the core, and the frame shows and saves it.
TEST_F(Configuration, ARefusedTagLeavesTheCoreAndTheDtmButNotThePage)
{
    Open(kHart);
    Type(Field(640), L"PV-7");
    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Command(18), {.times = 1});
    Push(form.apply);
    EXPECT_NE(Text(form.status), L"");
    bench->Settle();
    EXPECT_EQ(Text(640), L"PV-7");
    EXPECT_THAT(InCore(144), StartsWith(L"FV-101"));
    const std::wstring info = bench->dtm.Ask(&IDTMBaseServices::GetDTMInfo);
    EXPECT_THAT(xml::Document::Parse(info).Root().AttributeOr(L"tag"), StartsWith(L"FV-101"));

    EXPECT_THAT(Apply(), UnorderedElementsAre("Tag"));
}

// On a new line the page reads again, also after a read that failed there: the refusal of the write is still the one
// told, as on the first line. The answer to a group carries no reason of the device's.
TEST_F(Configuration, ARefusedWriteIsToldAlikeOnEveryLine)
{
    const struct {
        const FormPage& page;
        int field;
        const wchar_t *entry, *told;
    } cases[] = {{kHart, 640, L"PV-7", L"The device is write protected"},
                 {kUnits, 496, L"psi", L"The device refused or gave no valid answer."}};
    for (const auto& [page, field, entry, told] : cases) {
        for (const bool newLine : {false, true}) {
            SCOPED_TRACE(page.name);
            SCOPED_TRACE(newLine ? "new line" : "first line");
            bench.emplace();
            Open(page);
            if (newLine) {
                bench->dtm.Disconnect();
                Device().Set("DeviceId", 0x054321);
                Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), page.firstRead, {.times = 1});
                bench->dtm.Connect(bench->channel.Get());
                bench->Settle();
                Push(form.read);
            }
            IsOfClass(Field(field), WC_COMBOBOXW) ? Choose(Field(field), entry) : Type(Field(field), entry);
            Device().Set("WriteProtect", 1);
            Push(form.apply);
            bench->Settle();
            EXPECT_EQ(Text(form.status), told);
        }
    }
}

// A download writes the project's tag into the positioner, behind the back of the page that shows the old one.
TEST_F(Configuration, ADownloadedTagIsWhatTheDtmAndTheHartPageShowAndKeep)
{
    OpenTheHartPageWithTheProjectsTag(L"PV-7");
    EXPECT_TRUE(bench->dtm.Ask(&IDtmOnlineParameter::DownloadRequest, L"down", L"FDT"));
    bench->Settle();
    EXPECT_THAT(Device().TakeChanges(), ElementsAre("Tag"));

    EXPECT_THAT(InCore(144), StartsWith(L"PV-7"));
    const std::wstring info = bench->dtm.Ask(&IDTMBaseServices::GetDTMInfo);
    EXPECT_THAT(xml::Document::Parse(info).Root().AttributeOr(L"tag"), StartsWith(L"PV-7"));
    EXPECT_EQ(Text(640), L"PV-7");

    Type(Field(638), L"CHECKED");
    EXPECT_THAT(Apply(), ElementsAre("Message"));
    EXPECT_EQ(Device().Text("Tag"), "PV-7");
}

// A download whose answer is lost may still have written the project's tag: the page and the DTM take the tag that the
// positioner holds, not the one that it had before.
TEST_F(Configuration, AfterADownloadThatFailedThePageShowsWhatThePositionerHolds)
{
    OpenTheHartPageWithTheProjectsTag(L"PV-7");
    Device().Inject(fault::ShortAnswer(), Command(18), {.times = 1});
    EXPECT_TRUE(bench->dtm.Ask(&IDtmOnlineParameter::DownloadRequest, L"down", L"FDT"));
    bench->Settle();
    ASSERT_THAT(Device().TakeChanges(), ElementsAre("Tag"));

    EXPECT_EQ(Text(640), L"PV-7");
    const std::wstring info = bench->dtm.Ask(&IDTMBaseServices::GetDTMInfo);
    EXPECT_THAT(xml::Document::Parse(info).Root().AttributeOr(L"tag"), StartsWith(L"PV-7"));
}

// Until the texts are back, another Apply would take the entries in the core for untouched, and write what the read
// brings instead.
TEST_F(Configuration, AFailedApplyOffersApplyAgainOnlyOnceItsTextsAreReadBack)
{
    Open(kHart);
    for (const positioner::Fault& answer : {fault::Delay(500ms), fault::Delay(500ms, fault::CommunicationStatus())}) {
        Type(Field(638), L"CHECKED");
        Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Command(17), {.times = 1});
        Device().Inject(answer, Command(12));
        bench->channel->TakeTraffic();
        Click(Field(form.apply));
        ASSERT_TRUE(WaitUntil([&] { return Matches(Contains("12"))(bench->channel->Traffic()); }));
        EXPECT_NE(Text(form.status), L"");
        EXPECT_FALSE(IsOn(form.apply));

        bench->Settle();
        Device().ClearFaults();
        EXPECT_EQ(Text(638), L"CHECKED");
        EXPECT_THAT(Apply(), ElementsAre("Message"));
        EXPECT_EQ(Text(638), L"CHECKED");
        Type(Field(638), L"BOILER 2 FEED WATER CONTROL");
        EXPECT_THAT(Apply(), ElementsAre("Message"));
    }
}

TEST_F(Configuration, TheHartPageCountsRepeatedRequestsAgainstTheQuality)
{
    Open(kHart);
    EXPECT_EQ(Text(891), L"XX");
    bench->Advance(1s, 1s);
    EXPECT_EQ(Text(891), L"0");
    const int quality = std::stoi(Text(893));

    Device().Inject(fault::Silence(), Command(13), {.times = 1});
    Push(form.read);
    bench->Advance(3s, 3s);
    EXPECT_EQ(Text(891), L"1");
    EXPECT_LT(std::stoi(Text(893)), quality);
}

TEST_F(Configuration, InformationNamesTheDeviceOnceItAnswers)
{
    bench->ShowPage(2020);
    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Group(43), {.times = 1});
    bench->Advance(1s, 1s);
    EXPECT_NE(Text(760), L"");

    Device().Set("ReleaseDay", 7);
    Device().Set("ReleaseMonth", 11);
    Push(753);
    EXPECT_THAT((std::vector{Text(666), Text(667), Text(668), Text(671), Text(760)}),
                ElementsAre(L"2204518", L"2", L"1.4.2", L"2022-11-07", L""));
}

// The facts of the last positioner are not those of the one that a new line leads to, which may not answer.
TEST_F(Configuration, InformationNamesNoDeviceOnANewLineThatCannotBeRead)
{
    bench->ShowPage(2020);
    bench->Advance(2s, 2s);
    ASSERT_EQ(Text(666), L"2204518");
    bench->dtm.Disconnect();
    Device().Set("DeviceId", 0x054321);
    Device().Inject(fault::CommunicationStatus(), Group(43));
    bench->dtm.Connect(bench->channel.Get());
    bench->Advance(3s, 1s);
    EXPECT_NE(Text(760), L"");
    EXPECT_THAT((std::vector{Text(666), Text(667), Text(668), Text(671)}), Each(L""));
}

TEST_F(Configuration, TheFailureModeShowsOnlyWhatTheDeviceConfirms)
{
    constexpr int kAction = 783;
    constexpr int kState = 785;
    constexpr int kProblem = 786;
    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Group(49), {.times = 1});
    OpenUnlisted(4001);
    EXPECT_FALSE(IsOn(kAction));
    EXPECT_NE(Text(kProblem), L"");
    bench->Advance(2s, 2s);
    EXPECT_EQ(Text(kProblem), L"");

    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Group(49), {.times = 1});
    Push(kAction);
    EXPECT_EQ(Text(kState), L"Failure Mode Deactivated");
    EXPECT_NE(Text(kProblem), L"");

    Click(Field(kAction));
    EXPECT_EQ(Text(kState), L"Failure Mode activated ... Waiting for Confirmation");
    EXPECT_FALSE(IsOn(kAction));
    bench->Settle();
    EXPECT_EQ(Text(kState) + Text(kProblem), L"Failure Mode Activated");
    EXPECT_EQ(Text(kAction), L"Deactivate");
    EXPECT_TRUE(IsWindowVisible(Field(header_id::kLimpHome)));
    EXPECT_EQ(Device().Get("LimpHomeStatus"), 1);

    Push(kAction);
    EXPECT_EQ(Device().Get("LimpHomeStatus"), 0);
    EXPECT_FALSE(IsWindowVisible(Field(header_id::kLimpHome)));
}

// Another control's dashboard may read the failure mode meanwhile, which another master has switched: the page offers
// the switch that its button does, and the header says the same.
TEST_F(Configuration, TheFailureModeFollowsWhatAnotherControlReads)
{
    constexpr int kDashboard = 3003;
    OpenUnlisted(4001);
    ASSERT_EQ(Text(783), L"Activate");
    Device().Set("LimpHomeStatus", 1);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, {.view = kDashboard});
    bench->Advance(2s, 1s);
    ASSERT_TRUE(IsWindowVisible(Field(header_id::kLimpHome)));
    EXPECT_EQ(Text(785) + L", " + Text(783), L"Failure Mode Activated, Deactivate");

    Push(783);
    EXPECT_EQ(Device().Get("LimpHomeStatus"), 0);
    EXPECT_EQ(Text(785) + L", " + Text(783), L"Failure Mode Deactivated, Activate");

    SelectUnlistedPage(other.Tree(), 4001);
    bench->Advance(2s, 2s);
    Click(FindById(other.Page(), 783));
    bench->Settle();
    ASSERT_EQ(Device().Get("LimpHomeStatus"), 1);
    EXPECT_EQ(Text(785) + L", " + Text(783), L"Failure Mode Activated, Deactivate");
    EXPECT_TRUE(IsWindowVisible(Field(header_id::kLimpHome)));
}

TEST_F(Configuration, AnObserverCannotSwitchTheFailureMode)
{
    bench.emplace(BenchOptions{.userLevel = L"observer"});
    OpenUnlisted(4001);
    EXPECT_EQ(Text(785), L"Failure Mode Deactivated");
    EXPECT_FALSE(IsOn(783));
}

TEST_F(Configuration, ThePagesThatTheTourCannotReachLookRight)
{
    const auto folder = sys::ModulePath().parent_path().parent_path().parent_path() / L"tour";
    for (const int view : {4000, 4001}) {
        OpenUnlisted(view);
        SavePicture(bench->GetView().Window(), folder / (std::to_wstring(view) + L".png"));
        EXPECT_THAT(FindDefects(bench->GetView().Window()), IsEmpty());
    }
}

} // namespace

// The frame may open a second control on the DTM. What is written from one is the device's value in the other too:
// neither shows it the old one, nor does its Apply write the old one back. What is typed and not yet written in one is
// no value of the device's, and a write from the other neither shows nor sends it.
TEST_F(Configuration, AValueWrittenFromAnotherControlIsShownAndNotWrittenBack)
{
    constexpr int kTag = 524;
    constexpr int kSerialNumber = 525;
    constexpr int kStemDiameter = 536;
    Open(kValve);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kValve);
    const auto inOther = [&](int id) { return FindById(other.Page(), id); };
    const std::wstring stem = Text(kStemDiameter);

    Type(inOther(kTag), L"PV-7");
    Click(inOther(kValve.apply));
    bench->Settle();
    ASSERT_THAT(Device().TakeChanges(), ElementsAre("ValveTag"));
    EXPECT_EQ(Text(kTag), L"PV-7");

    Enter(inOther(kStemDiameter), L"25.4");
    bench->Settle();
    EXPECT_EQ(Text(kStemDiameter), stem);
    Type(Field(kSerialNumber), L"4711");
    EXPECT_THAT(Apply(), ElementsAre("ValveSerialNumber"));
    EXPECT_EQ(Device().Text("ValveTag"), "PV-7");
    EXPECT_EQ(TextOf(inOther(kSerialNumber)), L"4711");
    EXPECT_EQ(TextOf(inOther(kStemDiameter)), L"25.4");

    Click(inOther(kValve.apply));
    bench->Settle();
    EXPECT_THAT(Device().TakeChanges(), ElementsAre("StemDiameter"));
    EXPECT_EQ(Text(kStemDiameter), L"25.4");
}

// The other control may choose a value while this page's read is under way, and the answer leaves that value as
// chosen: the page doesn't show it as the positioner's, and its Apply writes back nothing that the positioner doesn't
// hold, though another master has changed the value meanwhile.
TEST_F(Configuration, AValueChosenInTheOtherControlDuringTheReadIsNotShownAsThePositioners)
{
    constexpr int kStemDiameter = 536;
    Open(kValve);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kValve);
    const std::wstring stem = Text(kStemDiameter);
    ASSERT_NE(stem, L"25.4");

    for (const bool changedElsewhere : {false, true}) {
        SCOPED_TRACE(changedElsewhere ? "changed by another master" : "unchanged");
        if (changedElsewhere)
            Device().Set("StemDiameter", 300);
        Device().Inject(
            [&](const auto& serve) { return Enter(FindById(other.Page(), kStemDiameter), L"25.4"), serve(); },
            kValve.firstRead, {.times = 1});
        Push(kValve.read);
        EXPECT_EQ(Text(kStemDiameter), changedElsewhere ? L"30.0" : stem);
        EXPECT_THAT(Apply(), IsEmpty());
        EXPECT_EQ(Device().Get("StemDiameter"), changedElsewhere ? 300 : 160);
    }
}

// The page reads once more after a choice in the other control during its read. Should it not hear how that read ends,
// the next read is a first one again: a choice during it is read past too, and Apply writes back nothing that the
// positioner doesn't hold.
TEST_F(Configuration, AReadPastAChoiceThatEndsUnheardLeavesTheNextReadToReadPastOneToo)
{
    constexpr int kStemDiameter = 536;
    Open(kValve);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kValve);
    const auto choose = [&](const wchar_t* value) {
        return [&, value](const auto& serve) { return Enter(FindById(other.Page(), kStemDiameter), value), serve(); };
    };
    const struct {
        const char* how;
        positioner::Fault spoil; // of the read past the choice
        bool leaves;
        int stem; // as another master sets it afterwards
        std::wstring_view shown;
    } cases[] = {
        {"refused", fault::ResponseCode(positioner::kAccessRestricted), false, 300, L"30.0"},
        {"left", [&](const auto& serve) { return bench->GetView().SelectPage(kValve.menu), serve(); }, true, 310,
         L"31.0"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        Device().Inject(choose(L"25.4"), kValve.firstRead, {.times = 1});
        Device().Inject(each.spoil, kValve.firstRead, {.times = 1});
        Push(kValve.read);

        Device().Set("StemDiameter", each.stem);
        Device().Inject(choose(L"25.5"), kValve.firstRead, {.times = 1});
        if (each.leaves)
            Open(kValve);
        else
            Push(kValve.read);
        EXPECT_EQ(Text(kStemDiameter), each.shown);
        EXPECT_THAT(Apply(), IsEmpty());
        EXPECT_EQ(Device().Get("StemDiameter"), each.stem);
    }
}

// The other control may choose a value again during the read past its first choice, after another master has changed
// the positioner's: the page reads past that choice too, shows what the positioner holds, and its Apply writes nothing
// back. So also when the last choice is the value that it chose first.
TEST_F(Configuration, EachChoiceInTheOtherControlDuringTheReadsIsReadPast)
{
    constexpr int kStemDiameter = 536;
    Open(kValve);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kValve);
    const auto choose = [&](std::vector<const wchar_t*> values) {
        return [&, values](const auto& serve) {
            for (const wchar_t* value : values)
                Enter(FindById(other.Page(), kStemDiameter), value);
            return serve();
        };
    };
    const struct {
        const char* how;
        std::vector<const wchar_t*> second; // during the read past the first choice
        int stem;
        std::wstring_view shown;
    } cases[] = {
        {"another value", {L"25.5"}, 300, L"30.0"},
        {"the first one again", {L"25.5", L"25.4"}, 310, L"31.0"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        Device().Set("StemDiameter", each.stem);
        Device().Inject(choose({L"25.4"}), kValve.firstRead, {.times = 1});
        Device().Inject(choose(each.second), kValve.firstRead, {.times = 1});
        Push(kValve.read);
        EXPECT_EQ(Text(kStemDiameter), each.shown);
        EXPECT_THAT(Apply(), IsEmpty());
        EXPECT_EQ(Device().Get("StemDiameter"), each.stem);
    }
}

// A positioner may hold a language that the list has no entry for: the list shows none. A choice that the other control
// has left in the core, its write refused, is no more shown here than any other, nor does this page's Apply write it,
// also after a read of its own that failed.
TEST_F(Configuration, AListThatShowsNoEntryWritesNoChoiceOfTheOtherControl)
{
    constexpr int kLanguage = 499;
    Open(kUnits);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kUnits);

    for (const bool readFails : {false, true}) {
        SCOPED_TRACE(readFails ? "after a failed read" : "without a read");
        Device().Set("LanguageUnit", 5);
        Push(kUnits.read);
        ASSERT_EQ(Text(kLanguage), L"");
        Choose(FindById(other.Page(), kLanguage), L"Deutsch");
        Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), kUnits.firstWrite, {.times = 2});
        Click(FindById(other.Page(), kUnits.apply));
        bench->Settle();
        ASSERT_EQ(InCore(ToNumber(Param::LanguageUnit)), L"2") << "the other control's read back fails too";
        if (readFails) {
            Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), kUnits.firstRead, {.times = 1});
            Push(kUnits.read);
            ASSERT_NE(Text(kUnits.status), L"");
        }
        EXPECT_EQ(Text(kLanguage), L"");
        ASSERT_TRUE(IsOn(kUnits.apply));
        EXPECT_THAT(Apply(), IsEmpty());
        EXPECT_EQ(Device().Get("LanguageUnit"), 5);
    }
}

// A page that has yet to show the positioner's value in a field, as when it first opens, reads past a choice of the
// other control during its read. Should the read past fail, the field shows nothing, and Apply waits for the user to
// give a value or for a read, rather than write the other control's choice or an empty text.
TEST_F(Configuration, AFieldThatHasShownNoValueOfThePositionerWaitsForAnEntry)
{
    const struct {
        FormPage page;
        int field;
        const wchar_t* chosen;
        positioner::Subject read;         // whose first exchange the other control chooses in
        positioner::Subject refusedWrite; // the other control's write
        positioner::Subject refusedReads; // its read back, and this page's read past the choice
    } cases[] = {
        {kUnits, 499, L"Deutsch", Group(3), Group(3), Group(3)},
        {kHart, 640, L"PV-7", Command(13), Command(18), Command(13)},
    };
    for (const auto& [page, field, chosen, read, refusedWrite, refusedReads] : cases) {
        SCOPED_TRACE(page.name);
        bench.emplace();
        Open(kValve);
        View other(bench->dtm, GetParent(bench->GetView().Window()));
        ShowInTheOther(other, page);
        const std::string tag = Device().Text("Tag");
        const double language = Device().Get("LanguageUnit");
        Device().Inject(
            [&](const auto& serve) {
                const HWND inOther = FindById(other.Page(), field);
                IsOfClass(inOther, WC_COMBOBOXW) ? Choose(inOther, chosen) : Type(inOther, chosen);
                Click(FindById(other.Page(), page.apply));
                return serve();
            },
            read, {.times = 1});
        Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), refusedWrite, {.times = 1});
        Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), refusedReads, {.times = 2});
        Open(page);
        ASSERT_NE(Text(page.status), L"");
        EXPECT_EQ(Text(field), L"");
        EXPECT_FALSE(IsOn(page.apply));

        Push(page.read);
        EXPECT_NE(Text(field), L"");
        EXPECT_THAT(Apply(), IsEmpty());
        EXPECT_EQ(Device().Text("Tag"), tag);
        EXPECT_EQ(Device().Get("LanguageUnit"), language);
    }
}

// The frame may move the DTM while Apply writes the first of the page's commands. The page empties its fields as it
// hears of the move, and writes none of the rest of its entries to what may be another positioner.
TEST_F(Configuration, AMoveDuringApplyWritesNoMoreOfIt)
{
    Open(kHart);
    const std::string message = Device().Text("Message");
    Type(Field(640), L"PV-7");
    Type(Field(638), L"HELLO");
    Device().Inject([&](const auto& serve) { return bench->dtm.MoveTo(L"9"), serve(); }, Command(18), {.times = 1});
    Push(kHart.apply);
    EXPECT_THAT(Device().TakeWrites(), ElementsAre(Command(18)));
    EXPECT_EQ(Device().Text("Message"), message);
    EXPECT_THAT(Text(kHart.status), HasSubstr(L"not written"));
    EXPECT_EQ(Text(638), L"");
}

// A write that still waits behind another exchange as the frame moves the DTM was meant for the positioner at the old
// address: it goes out to none, and the page says why.
TEST_F(Configuration, AnApplyThatWaitsAsTheFrameMovesTheDtmTellsWhyNothingWasWritten)
{
    const std::string message = Device().Text("Message");
    ApplyAMessageThatWaitsAsTheFrameMovesTheDtm();

    EXPECT_THAT(Device().TakeWrites(), IsEmpty());
    EXPECT_EQ(Device().Text("Message"), message);
    EXPECT_THAT(Text(kHart.status), StartsWith(L"Another positioner may answer now"));
}

// So does the status bar for a page that was left while its write waited.
TEST_F(Configuration, AWriteLeftWaitingAsTheFrameMovesTheDtmIsToldAsUnsent)
{
    const std::string message = Device().Text("Message");
    ApplyAMessageThatWaitsAsTheFrameMovesTheDtm([&] { bench->GetView().SelectPage(kUnits.view); });

    EXPECT_THAT(Device().TakeWrites(), IsEmpty());
    EXPECT_EQ(Device().Text("Message"), message);
    EXPECT_THAT(bench->GetView().StatusText(), HasSubstr(L"another positioner may answer now"));
}

// A write that the old address took as the frame moved the DTM may have been carried out there, though no answer came:
// the page doesn't say that nothing was sent.
TEST_F(Configuration, AnApplyUnderWayAsTheFrameMovesTheDtmIsNotToldAsUnsent)
{
    Open(kHart);
    Type(Field(640), L"PV-7");
    Device().Inject([&](const auto& serve) { return bench->dtm.MoveTo(L"9"), fault::LostAnswer()(serve); }, Command(18),
                    {.times = 1});
    Push(kHart.apply);
    bench->Settle();
    EXPECT_THAT(Device().TakeWrites(), ElementsAre(Command(18)));
    EXPECT_THAT(Text(kHart.status), Not(HasSubstr(L"nothing was sent")));
}

// Nor does a page that is left after the move, before it has heard the answer, send the rest of its entries: whether
// or not it has heard of the move itself yet, they would go out at the new address.
TEST_F(Configuration, APageLeftAfterAMoveDuringApplyWritesNoMoreOfIt)
{
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "left once it has emptied its fields" : "left at once");
        bench.emplace();
        Open(kHart);
        const std::string message = Device().Text("Message");
        Type(Field(640), L"PV-7");
        Type(Field(638), L"HELLO");
        Device().Inject(
            [&](const auto& serve) {
                bench->dtm.MoveTo(L"9");
                if (heard) {
                    EXPECT_TRUE(WaitUntil([&] { return Text(638).empty(); }));
                }
                bench->GetView().SelectPage(kUnits.view);
                return serve();
            },
            Command(18), {.times = 1});
        Push(kHart.apply);
        ASSERT_EQ(bench->GetView().PageId(), kUnits.view);
        EXPECT_THAT(Device().TakeWrites(), ElementsAre(Command(18)));
        EXPECT_EQ(Device().Text("Message"), message);
    }
}

// A move that comes with the last of the commands leaves no entry unwritten: the page tells of no failure, and shows
// what the positioner that answers now holds.
TEST_F(Configuration, AMoveDuringTheLastCommandOfApplyLeavesNothingUnwritten)
{
    Open(kHart);
    Type(Field(640), L"PV-7");
    Type(Field(638), L"HELLO");
    Device().Inject([&](const auto& serve) { return bench->dtm.MoveTo(L"9"), serve(); }, Command(17), {.times = 1});
    Push(kHart.apply);
    EXPECT_THAT(Device().TakeWrites(), ElementsAre(Command(18), Command(17)));
    EXPECT_EQ(Device().Text("Message"), "HELLO");
    EXPECT_EQ(Text(kHart.status), L"");
    EXPECT_EQ(Text(638), L"HELLO");
    EXPECT_TRUE(IsOn(kHart.apply));
}

// A read of two groups may fail at the second, after the first has brought what another master has changed: the page
// shows that as the positioner's, beside the fields that the user has typed in, and its Apply writes back nothing
// that the positioner no longer holds.
TEST_F(Configuration, AReadThatFailsHalfWayShowsWhatItHasRead)
{
    constexpr int kSerialNumber = 525;
    constexpr int kStemDiameter = 536;
    Open(kValve);
    ASSERT_NE(Text(kStemDiameter), L"30.0");
    Device().Set("StemDiameter", 300);
    Type(Field(kSerialNumber), L"4711");
    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Group(46), {.times = 1});
    Push(kValve.read);
    ASSERT_NE(Text(kValve.status), L"");

    EXPECT_EQ(Text(kStemDiameter), L"30.0");
    EXPECT_EQ(Text(kSerialNumber), L"4711");
    ASSERT_TRUE(IsOn(kValve.apply));
    EXPECT_THAT(Apply(), ElementsAre("ValveSerialNumber"));
    EXPECT_EQ(Device().Get("StemDiameter"), 300);
}

// The units page reads its units back after a refused Apply, which brings what another master has changed: the page
// shows that as the positioner's beside the entry that it keeps, and the next Apply writes only what the entry changes.
TEST_F(Configuration, AFailedApplyShowsWhatItsReadBackHasBrought)
{
    constexpr int kPressure = 496;
    constexpr int kTemperature = 493;
    Open(kUnits);
    Device().Set("TemperatureUnit", 1);
    Choose(Field(kPressure), L"psi");
    Device().Inject(fault::ResponseCode(positioner::kAccessRestricted), Group(3), {.times = 1});
    Push(form.apply);
    ASSERT_NE(Text(form.status), L"");

    EXPECT_EQ(Text(kTemperature), L"°F");
    EXPECT_EQ(Text(kPressure), L"psi");
    EXPECT_THAT(Apply(), UnorderedElementsAre("PressureUnit", "HysteresisUnit")) << "friction follows the pressure";
    EXPECT_EQ(Device().Get("TemperatureUnit"), 1);
}

// Another control on the DTM may learn that the valve has been put in service while this page is open, its
// characteristic chosen and not yet applied: the page says why it can no longer change it, and shows what the
// positioner keeps instead of a choice that its Apply would not write.
TEST_F(Configuration, APositionerPageFollowsTheServiceModeThatAnotherControlReads)
{
    constexpr int kCharacteristic = 673;
    constexpr int kInServiceNote = 948;
    Device().Set("ServiceMode", kOutOfService);
    Device().Set("TransferFunction", 1);
    Open(kPositioner);
    ASSERT_TRUE(IsOn(kCharacteristic));
    Choose(Field(kCharacteristic), L"Custom curve");

    Device().Set("ServiceMode", 240);
    Device().Set("StatusBits", 0x02);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kValve);

    EXPECT_TRUE(IsWindowVisible(Field(kInServiceNote)));
    EXPECT_FALSE(IsOn(kCharacteristic));
    EXPECT_EQ(Text(kCharacteristic), L"Equal %");
    Type(Field(222), L"2.5");
    EXPECT_THAT(Apply(), ElementsAre("CutOffLow"));
    EXPECT_EQ(Device().Get("TransferFunction"), 1);
}

// The failure mode that another control on the DTM switches and reads is the positioner's: every page's header says so,
// not only that of a page which reads the mode itself.
TEST_F(Configuration, EveryHeaderShowsTheFailureModeThatAnotherControlReads)
{
    Open(kUnits);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, kValve);
    SelectUnlistedPage(other.Tree(), 4001);
    bench->Advance(2s, 2s);
    for (const bool on : {true, false}) {
        Click(FindById(other.Page(), 783));
        bench->Settle();
        ASSERT_EQ(Device().Get("LimpHomeStatus"), on ? 1 : 0);
        bench->Advance(1s, 1s);
        EXPECT_EQ(IsWindowVisible(Field(header_id::kLimpHome)), on);
    }
}

// So is the setpoint mode that another control's dashboard reads, on a positioner that gives it alone.
TEST_F(Configuration, EveryHeaderShowsTheSetpointModeThatAnotherControlReads)
{
    bench.emplace(BenchOptions{.profile = positioner::Profile::Older});
    Open(kUnits);
    ASSERT_EQ(Text(header_id::kControlMode), L"AUTO");
    Device().Set("SetpointMode", 2);
    View other(bench->dtm, GetParent(bench->GetView().Window()));
    ShowInTheOther(other, {.view = 2003});
    bench->Advance(3s, 1s);
    EXPECT_EQ(Text(header_id::kControlMode), L"DTM");
}
