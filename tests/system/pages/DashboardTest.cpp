#include "gui/views/common/HeaderIds.h"
#include "gui/views/dashboard/DashboardIds.h"
#include "platform/system/Module.h"
#include "tests/support/UnlistedPage.h"
#include "tests/support/Waiting.h"
#include "tools/frame/Bench.h"
#include "tools/frame/Picture.h"
#include "tools/frame/ui/Inspection.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace {

using namespace dashboard_id;
using namespace frame;
using namespace positioner;
using namespace std::chrono_literals;
using namespace testing;

constexpr int kFullPlain = 2003;
constexpr int kFullOptimized = 3003;
constexpr int kBasicPlain = 5000;
constexpr int kBasicOptimized = 3004;
constexpr int kConfigurationPage = 2006;
constexpr int kDtm = 2;

class DashboardTest : public Test {
protected:
    // Leaves the page as it is just after its activation.
    void Open(int page, std::initializer_list<std::pair<const char*, double>> settings = {},
              std::wstring_view userLevel = L"planningEngineer")
    {
        m_page = page;
        bench.emplace(BenchOptions{IsPlain() ? Profile::Older : Profile::Current, userLevel});
        Set(settings);
        bench->Start();
        if (!IsFull())
            Select();
        ASSERT_EQ(bench->GetView().PageId(), page);
        TakeRequests();
    }

    void OpenAndFill(int page, std::initializer_list<std::pair<const char*, double>> settings = {},
                     std::wstring_view userLevel = L"planningEngineer")
    {
        Open(page, settings, userLevel);
        Fill();
    }

    void Fill()
    {
        bench->Advance(m_page == kFullPlain ? 10s : 2s, 1s);
        TakeRequests();
    }

    void Select()
    {
        SelectUnlistedPage(bench->GetView().Tree(), m_page);
        bench->Settle();
    }

    // Another dashboard of the same control
    void SelectOther(int page)
    {
        m_page = page;
        Select();
    }

    void ComeBack()
    {
        SelectUnlistedPage(bench->GetView().Tree(), kConfigurationPage);
        Select();
        TakeRequests();
    }

    void Set(std::initializer_list<std::pair<const char*, double>> settings)
    {
        for (const auto& [name, value] : settings)
            bench->device.Set(name, value);
    }

    // Without the alarm polls; the read of a group as "group 59".
    std::vector<std::string> TakeRequests()
    {
        std::vector<std::string> requests;
        for (const HartRequest& request : bench->channel->Requests()) {
            if (request.command == kBulkCommand)
                requests.push_back("group " + std::to_string(request.data.at(2)));
            else if (request.command != kAlarmCommand && request.command != 0)
                requests.push_back(request.Text());
        }
        bench->channel->TakeTraffic();
        return requests;
    }

    std::vector<std::string> Sent()
    {
        bench->Settle();
        return TakeRequests();
    }

    std::vector<std::string> SentWithin(std::chrono::seconds time)
    {
        bench->Advance(time, 1s);
        return TakeRequests();
    }

    // The bar's scale begins 8 pixels below its top.
    void DragSetpointTo(int y) { Drag(At(kSetpointBar), {50, 200}, {50, y}); }

    // Starts a read of the data and returns while the positioner is still thinking about it. The answer comes in real
    // time: the steps that are to find the read under way must be done by then also on a machine that runs many tests.
    void BeginSlowRead(Fault outcome)
    {
        bench->device.Inject(fault::Delay(1500ms, std::move(outcome)), DataGroup(), {.times = 1});
        win::AdvanceTimers(bench->GetView().Window(), 2s);
    }

    bool IsPlain() const { return m_page == kFullPlain || m_page == kBasicPlain; }
    bool IsFull() const { return m_page == kFullPlain || m_page == kFullOptimized; }
    Subject DataGroup() const { return Group(IsPlain() ? 1 : 59); }
    std::string DataRead() const { return "group " + std::to_string(DataGroup().id); }
    HWND At(int id) { return (*bench)[id]; }
    std::wstring Text(int id) { return TextOf(At(id)); }
    bool IsChecked(int id) { return SendMessageW(At(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    std::optional<Positioner> other; // another positioner of the kind, which the line may lead to
    std::optional<Bench> bench;

private:
    int m_page = 0;
};

class EveryDashboardTest : public DashboardTest, public WithParamInterface<int> {};
class FullDashboardTest : public EveryDashboardTest {};

INSTANTIATE_TEST_SUITE_P(View, EveryDashboardTest, Values(kFullPlain, kFullOptimized, kBasicPlain, kBasicOptimized));
INSTANTIATE_TEST_SUITE_P(View, FullDashboardTest, Values(kFullPlain, kFullOptimized));

TEST_P(EveryDashboardTest, AsksForItsGroupsAndShowsThem)
{
    const std::map<int, std::vector<std::string>> firstTenSeconds = {
        {kFullPlain,
         {"group 1", "group 3", "group 4", "185 00", "185 01", "group 40", "group 47", "group 49", "13", "group 1",
          "group 1", "group 1", "group 1", "group 2", "group 50"}},
        {kBasicPlain,
         {"group 1", "group 3", "group 4", "group 49", "group 47", "185 01", "185 00", "group 40", "group 2", "group 1",
          "group 1", "group 1", "group 1", "group 2"}},
        {kFullOptimized, {"group 59", "13", "group 59", "group 59", "group 59", "group 59"}},
        {kBasicOptimized, {"group 59", "group 59", "group 59", "group 59", "group 59"}},
    };
    Open(GetParam());
    EXPECT_EQ(Text(kServiceStatus), L"IN SERVICE");
    EXPECT_EQ(Text(kPosition), L"- stale");
    EXPECT_THAT(SentWithin(10s), UnorderedElementsAreArray(firstTenSeconds.at(GetParam())));

    EXPECT_EQ(Text(kSetpointBar), L"50.0 % (-10 to 110)");
    EXPECT_EQ(Text(kPosition), L"49.8 %");
    EXPECT_EQ(Text(kDeviation), L"0.2 %");
    EXPECT_EQ(Text(kTemperature), L"23.5 °C");
    EXPECT_THAT(Text(IsFull() ? kSupplyGauge : kSupplyPressure), StartsWith(L"5.50 bar"));
    EXPECT_THAT(Text(IsFull() ? kCMinusGauge : kCMinusPressure), StartsWith(L"2.90 bar"));
    EXPECT_TRUE(IsChecked(kAutomaticMode));
    EXPECT_THAT(FindDefects(bench->GetView().Page()), IsEmpty());
    if (!IsFull()) // the tour doesn't come by
        SavePicture(bench->GetView().Window(), sys::ModulePath().parent_path().parent_path().parent_path() / L"tour" /
                                                   (std::to_wstring(GetParam()) + L".png"));
}

TEST_P(EveryDashboardTest, ADragMovesTheValveOnlyInDtmMode)
{
    OpenAndFill(GetParam());
    DragSetpointTo(8);
    EXPECT_THAT(Sent(), IsEmpty());

    Click(At(kDtmMode));
    EXPECT_THAT(Sent(), ElementsAre("140 02"));
    EXPECT_EQ(Text(header_id::kControlMode), L"DTM");
    DragSetpointTo(8);
    EXPECT_THAT(Sent(), ElementsAre("142 42DC0000"));
    bench->Advance(4s, 1s);
    EXPECT_EQ(Text(kPositionBar), L"100.0 % (-10 to 110)");

    TakeRequests();
    DragSetpointTo(2000);
    EXPECT_THAT(Sent(), ElementsAre("142 C1200000")) << "far below the bar is its end, -10 %";
}

// The positioner, or another master at its display, may choose other units while the page is away. The values shown
// before were read in the old ones, and the page learns of the new ones with its first reads, before or without a
// value.
TEST_P(EveryDashboardTest, AValueReadInAUnitThatThePositionerHasLeftIsNotShownInTheNewOne)
{
    OpenAndFill(GetParam());
    SelectUnlistedPage(bench->GetView().Tree(), kConfigurationPage);
    bench->Settle();
    Set({{"PositionUnit", 2}, {"PressureUnit", 1}});
    bench->device.Inject(fault::ResponseCode(kAccessRestricted), DataGroup(), {.times = 1});
    Select();
    bench->Advance(2s, 1s);
    EXPECT_EQ(Text(kPosition), L"- stale") << "not 49.8 mm";
    EXPECT_EQ(Text(kDeviation), L"- stale");
    EXPECT_THAT(Text(IsFull() ? kSupplyGauge : kSupplyPressure), Not(StartsWith(L"5.5"))) << "bar are no psi";

    bench->Advance(2s, 1s);
    EXPECT_THAT(Text(kPosition), AllOf(EndsWith(L" mm"), Not(StartsWith(L"49.8"))));
}

// Each time the page is shown it asks the core for all alarms, once, also after a new line that began meanwhile.
TEST_P(EveryDashboardTest, AsksForAllAlarmsOnceWhenShownAfterANewLine)
{
    OpenAndFill(GetParam());
    SelectUnlistedPage(bench->GetView().Tree(), kConfigurationPage);
    bench->dtm.Disconnect();
    bench->dtm.Connect(bench->channel.Get());
    bench->Settle();
    bench->channel->TakeTraffic();
    Select();
    constexpr std::uint8_t kAllAlarms = 0xFE;
    EXPECT_EQ(std::ranges::count_if(bench->channel->Requests(),
                                    [](const HartRequest& request) {
                                        return request.command == kAlarmCommand && request.data.size() > 1 &&
                                               request.data[1] == kAllAlarms;
                                    }),
              1);
}

// Beside a setpoint of 12 mA in the middle of its bar, a position of 12 mA must not fill an eighth of its own.
TEST_P(EveryDashboardTest, APositionInMilliamperesHasTheScaleOfTheSetpoint)
{
    OpenAndFill(GetParam(), {{"SetpointUnit", 0}, {"PositionUnit", 0}, {"PositionPercent", 50}, {"LagSeconds", 1e9}});
    EXPECT_EQ(Text(kSetpointBar), L"12.0 mA (2 to 22)");
    EXPECT_EQ(Text(kPositionBar), L"12.0 mA (2 to 22)");
}

TEST_F(DashboardTest, AnObserverCanOnlyWatch)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}}, L"observer");
    DragSetpointTo(8);
    Enter(At(kSetpointEntry), L"20");
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(Text(kSetpointEntry), L"50.0");
    for (const int id : {kDtmMode, kLocalMode, kAutomaticMode, kServiceButton})
        EXPECT_FALSE(IsWindowEnabled(At(id))) << id;
}

TEST_P(FullDashboardTest, EachTravelUnitScalesValueRangeAndSetpoint)
{
    const struct {
        int unit;
        std::wstring bar;
        std::wstring_view typed;
        double percent;
        double percentAtTop;
    } cases[] = {
        {0, L"12.0 mA (2 to 22)", L"25", 112.5, 112.5},
        {2, L"78.5 mm (-20 to 170)", L"39.25", 25, 108.28},
        {3, GetParam() == kFullPlain ? L"3.1 inch (-1 to 7)" : L"3.09 inch (-1 to 7)", L"1,5", 24.27, 113.25},
        {4, GetParam() == kFullPlain ? L"7.9 cm (-2 to 18)" : L"7.85 cm (-2 to 18)", L"-9", -12.74, 114.65},
        {5, L"45.0 deg (-10 to 100)", L"9", 10, 111.98},
    };
    Open(GetParam(), {{"SetpointMode", kDtm}, {"StrokeLength", 1570}, {"PositionPercent", 50}, {"LagSeconds", 1e9}});
    bench->Advance(2s, 1s);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.unit);
        Set({{"SetpointUnit", test.unit}, {"PositionUnit", std::max(test.unit, 1)}, {"Setpoint", 50}});
        ComeBack();
        bench->Advance(2s, 1s);
        EXPECT_EQ(Text(kSetpointBar), test.bar);
        if (test.unit != 0) {
            EXPECT_EQ(Text(kPositionBar), test.bar);
        }

        TakeRequests();
        Enter(At(kSetpointEntry), test.typed);
        EXPECT_THAT(Sent(), ElementsAre(StartsWith("142")));
        EXPECT_NEAR(bench->device.Get("Setpoint"), test.percent, 0.01);
        DragSetpointTo(-50);
        bench->Settle();
        EXPECT_NEAR(bench->device.Get("Setpoint"), test.percentAtTop, 0.01);
    }
}

TEST_P(FullDashboardTest, PressuresAndTemperatureFollowTheirUnitsAndTheActuator)
{
    OpenAndFill(GetParam(), {{"PressureUnit", 1}, {"TemperatureUnit", 1}});
    EXPECT_EQ(Text(kSupplyGauge), L"79.8 psi (0 to 150)");
    EXPECT_THAT(Text(kBalanceGauge), AnyOf(L"4.4 psi (-150 to 150)", L"4.3 psi (-150 to 150)"));
    EXPECT_EQ(Text(kThermometer), L"74.3 °F (-30 to 150)");

    Set({{"PressureUnit", 2}, {"TemperatureUnit", 2}, {"Celsius", 26.85}, {"ActuatorFunction", 1}});
    ComeBack();
    EXPECT_THAT(Text(kThermometer), EndsWith(L"stale"));
    Fill();
    EXPECT_EQ(Text(kCPlusGauge), L"160 kPa (0 to 1000)");
    EXPECT_THAT(Text(kCMinusGauge), StartsWith(L"NA"));
    EXPECT_THAT(Text(kBalanceGauge), StartsWith(L"NA"));
    EXPECT_EQ(Text(kThermometer), L"300.0 K (0 to 400)");
    EXPECT_THAT(Text(kTag), StartsWith(L"FV-101"));
}

// The optimized feed carries whole numbers, which can be neither.
TEST_F(DashboardTest, AReadingThatIsNoNumberOrTooLargeShowsNone)
{
    for (const int page : {kFullPlain, kBasicPlain}) {
        const bool full = page == kFullPlain;
        OpenAndFill(page, {{"Celsius", std::nan("")}, {"CMinusKpa", 3.4e38}});
        EXPECT_EQ(Text(kTemperature), L"- stale");
        EXPECT_EQ(Text(full ? kCMinusGauge : kCMinusPressure), full ? L"--- (0 to 10)" : L"---"); // and no needle
        EXPECT_THAT(Text(full ? kSupplyGauge : kSupplyPressure), StartsWith(L"5.50 bar"));
    }
}

TEST_P(EveryDashboardTest, WithoutAPressureBoardNoPressureIsShown)
{
    OpenAndFill(GetParam(), {{"PressureBoardAvailable", 0}});
    if (IsFull()) {
        EXPECT_TRUE(Shows(bench->GetView().Page(), L"PRESSURE SENSORS NOT AVAILABLE"));
        EXPECT_FALSE(IsWindowVisible(At(kSupplyGauge)));
    } else {
        EXPECT_EQ(Text(kSupplyPressure), L"NA");
    }
}

TEST_F(DashboardTest, AStrokeKeepsItsFractionAndWithoutOneNoLengthIsWritten)
{
    OpenAndFill(kFullOptimized,
                {{"SetpointMode", kDtm}, {"SetpointUnit", 3}, {"StrokeLength", 381}, {"StrokeLengthUnit", 1}});
    for (int activation = 0; activation < 2; ++activation) {
        Enter(At(kSetpointEntry), L"0.75");
        EXPECT_THAT(Sent(), ElementsAre("142 42480000")) << "half of 1.5 inch";
        ComeBack();
        EXPECT_THAT(SentWithin(2s), IsSupersetOf({"group 60", "group 59"}));
    }

    Set({{"StrokeLength", 0}});
    ComeBack();
    Fill();
    Enter(At(kSetpointEntry), L"0.5");
    DragSetpointTo(8);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_THAT(Text(kStatusLine), HasSubstr(L"stroke length"));
}

TEST_F(DashboardTest, OnlyEnterOrTabSendsWhatWasTyped)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}, {"SetpointUnit", 0}});
    Type(At(kSetpointEntry), L"8");
    EXPECT_THAT(SentWithin(2s), ElementsAre("group 59"));
    EXPECT_EQ(Text(kSetpointEntry), L"8") << "a poll doesn't replace it";
    Press(VK_TAB);
    EXPECT_THAT(Sent(), ElementsAre("142 41C80000")) << "8 mA are 25 %";

    Type(At(kSetpointEntry), L"1");
    SetFocus(bench->GetView().Tree());
    Type(At(kSetpointEntry), L"1");
    Press(VK_ESCAPE);
    for (const std::wstring_view text : {L"", L"12 mA", L"nan", L"1e1"})
        Enter(At(kSetpointEntry), text);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(Text(kSetpointEntry), L"8.0");
    EXPECT_THAT(Text(kStatusLine), HasSubstr(L"must be a number"));
}

// With Alt, Ctrl or a Windows key, Tab takes the user to another window, document or desktop: that confirms nothing.
TEST_F(DashboardTest, LeavingTheControlWithTabSendsNothingTyped)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}, {"SetpointUnit", 0}});
    const HWND frame = GetAncestor(bench->GetView().Window(), GA_ROOT);
    for (const BYTE modifier : {VK_MENU, VK_CONTROL, VK_LWIN, VK_RWIN}) {
        Type(At(kSetpointEntry), L"8");
        BYTE keys[256]{};
        keys[modifier] = keys[VK_TAB] = 0x80;
        SetKeyboardState(keys);
        SetFocus(frame);
        SetKeyboardState(std::array<BYTE, 256>{}.data());
        EXPECT_THAT(Sent(), IsEmpty()) << "with key " << int{modifier};
    }
}

TEST_F(DashboardTest, TabbingThroughThePageChangesNoMode)
{
    OpenAndFill(kFullOptimized);
    SetFocus(At(kSetpointEntry));
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), At(kAutomaticMode));
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(DashboardTest, TabGoesThroughTheHeaderFromLeftToRight)
{
    OpenAndFill(kFullOptimized);
    SetFocus(At(kAlarms));
    for (const int next : {int{kDiagnostics}, int{kCalibration}, int{kConfiguration}, int{header_id::kSound}}) {
        Press(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), next);
    }
}

// Each mode is written as it is chosen: an arrow key that passes over one on the way to another must not choose it.
TEST_F(DashboardTest, ArrowKeysMoveThroughTheModesAndSpaceChoosesOne)
{
    OpenAndFill(kFullOptimized);
    SetFocus(At(kAutomaticMode));
    const struct {
        UINT key;
        int focus;
    } steps[] = {
        {VK_DOWN, kDtmMode}, {VK_DOWN, kLocalMode}, {VK_UP, kDtmMode}, {VK_LEFT, kAutomaticMode}, {VK_RIGHT, kDtmMode}};
    for (const auto& [key, focus] : steps) {
        Press(key);
        EXPECT_EQ(GetFocus(), At(focus)) << "after key " << key;
        EXPECT_THAT(Sent(), IsEmpty()) << "after key " << key;
    }
    EXPECT_TRUE(IsChecked(kAutomaticMode));

    Press(VK_SPACE);
    EXPECT_THAT(Sent(), ElementsAre("140 02"));
    EXPECT_EQ(Text(header_id::kControlMode), L"DTM");
}

TEST_P(FullDashboardTest, GoingOutOfServiceMustBeConfirmed)
{
    OpenAndFill(GetParam());
    Click(At(kServiceButton));
    bench->Advance(2s);
    EXPECT_EQ(Text(kServiceStatus), L"Put the device Out of Service ?");
    Click(At(kNo));
    EXPECT_EQ(Text(kServiceStatus), L"IN SERVICE");
    EXPECT_THAT(Sent(), ElementsAre(DataRead()));

    Click(At(kServiceButton));
    Click(At(kYes));
    EXPECT_THAT(Sent(), ElementsAre("150 F1"));
    EXPECT_EQ(Text(kServiceStatus), L"OUT OF SERVICE");
    EXPECT_EQ(Text(header_id::kService), L"OOS");
    Click(At(kServiceButton));
    EXPECT_THAT(Sent(), ElementsAre("150 F0"));
    EXPECT_EQ(Text(kServiceButton), L"Out of Service");
}

TEST_P(FullDashboardTest, AWriteThatFailsIsReportedAndPollingGoesOn)
{
    OpenAndFill(GetParam(), {{"SetpointMode", kDtm}});
    bench->device.Inject(fault::ResponseCode(kWriteProtected), Command(140));
    bench->device.Inject(fault::ResponseCode(kWriteProtected), Command(150));
    bench->device.Inject(fault::CommunicationStatus(), Command(142));

    DragSetpointTo(8);
    bench->Settle();
    EXPECT_EQ(Text(kSetpointEntry), L"50.0");
    EXPECT_THAT(Text(kStatusLine), HasSubstr(L"not confirmed"));

    Click(At(kAutomaticMode));
    Click(At(kServiceButton));
    Click(At(kYes));
    bench->Settle();
    EXPECT_TRUE(IsChecked(kDtmMode) && !IsChecked(kAutomaticMode) && IsWindowEnabled(At(kDtmMode)));
    EXPECT_EQ(Text(kServiceStatus), L"IN SERVICE");
    EXPECT_TRUE(IsWindowEnabled(At(kServiceButton)));
    EXPECT_THAT(SentWithin(2s), Contains(DataRead()));
}

TEST_P(FullDashboardTest, AModeWaitsForTheReadUnderWayEvenIfThatFails)
{
    OpenAndFill(GetParam());
    BeginSlowRead(fault::ResponseCode(kAccessRestricted));
    Click(At(kLocalMode));
    EXPECT_FALSE(IsWindowEnabled(At(kLocalMode)));
    EXPECT_THAT(Sent(), ElementsAre(DataRead(), "140 01"));
    EXPECT_EQ(Text(kPosition), L"49.8 % stale");
    EXPECT_TRUE(IsChecked(kLocalMode) && IsWindowEnabled(At(kLocalMode)));

    bench->Advance(2s, 1s);
    EXPECT_EQ(Text(kPosition), L"49.8 %");
    EXPECT_EQ(Text(kStatusLine), L"");
}

TEST_F(DashboardTest, LeavingThePageLosesNoWrite)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}});
    BeginSlowRead(fault::Delay(0ms));
    DragSetpointTo(8);
    Click(At(kServiceButton));
    Click(At(kYes));
    Click(At(kConfiguration));
    EXPECT_THAT(Sent(), IsSupersetOf({"142 42DC0000", "150 F1"}));
    EXPECT_EQ(bench->GetView().PageId(), kConfigurationPage);
    EXPECT_THAT(SentWithin(4s), Not(Contains(DataRead())));
}

// Every page shows, and acts on, how a mode write ends that was under way as the dashboard was left: whether it had
// still to wait for the read under way or was with the positioner already.
TEST_F(DashboardTest, AModeWrittenAsThePageIsLeftEndsInTheStateThatTheNextPageShows)
{
    const struct {
        const char* what;
        bool behindARead;
        std::optional<Fault> answer; // of the write
        std::vector<int> clicks;
        std::string sent;
        int indicator;
        std::wstring shown;
    } cases[] = {
        {"out of service, behind a read", true, {}, {kServiceButton, kYes}, "150 F1", header_id::kService, L"OOS"},
        {"out of service, at the device",
         false,
         fault::Delay(500ms),
         {kServiceButton, kYes},
         "150 F1",
         header_id::kService,
         L"OOS"},
        {"refused, behind a read",
         true,
         fault::ResponseCode(kAccessRestricted),
         {kServiceButton, kYes},
         "150 F1",
         header_id::kService,
         L"SRV"},
        {"local override, behind a read", true, {}, {kLocalMode}, "140 01", header_id::kControlMode, L"LO"},
        {"automatic, at the device",
         false,
         fault::Delay(500ms),
         {kAutomaticMode},
         "140 00",
         header_id::kControlMode,
         L"AUTO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAndFill(kFullOptimized, {{"SetpointMode", c.clicks[0] == kAutomaticMode ? kDtm : 0}});
        if (c.behindARead)
            BeginSlowRead(fault::Delay(0ms));
        if (c.answer)
            bench->device.Inject(*c.answer, Command(c.sent.starts_with("150") ? 150 : 140), {.times = 1});
        for (const int id : c.clicks)
            Click(At(id));
        Click(At(kConfiguration));
        EXPECT_THAT(Sent(), Contains(c.sent));
        ASSERT_EQ(bench->GetView().PageId(), kConfigurationPage);
        EXPECT_EQ(Text(c.indicator), c.shown);
        const bool refused = c.shown == L"SRV";
        EXPECT_EQ(bench->GetView().StatusText().find(L"was not confirmed by the device") != std::wstring::npos,
                  refused);
    }
}

TEST_F(DashboardTest, AWriteThatFailsAfterThePageIsLeftIsStillTold)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}});
    BeginSlowRead(fault::Delay(0ms));
    DragSetpointTo(8);
    Click(At(kServiceButton));
    Click(At(kYes));
    bench->device.Inject(fault::ResponseCode(kAccessRestricted), Command(142));
    bench->device.Inject(fault::ResponseCode(kAccessRestricted), Command(150));
    Click(At(kConfiguration));
    EXPECT_THAT(Sent(), IsSupersetOf({"142 42DC0000", "150 F1"}));
    // The mode was still to be sent as the page was left, and the setpoint on its way: the shell follows both, and so
    // the frame has nothing to tell.
    EXPECT_THAT(bench->GetView().StatusText(), HasSubstr(L"was not confirmed by the device"));
    EXPECT_THAT(bench->dtm.Frame().CallsTo(L"OnErrorMessage"), IsEmpty());
}

// A control that is closed leaves the writes that are under way to run. Another control on the same DTM hears of their
// end, and so tells of a failure when nobody else can.
TEST_F(DashboardTest, AWriteThatFailsAfterItsControlHasClosedIsToldByAnotherOne)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}});
    frame::View other(bench->dtm, GetParent(bench->GetView().Window()));
    BeginSlowRead(fault::Delay(0ms));
    DragSetpointTo(8);
    bench->device.Inject(fault::ResponseCode(kAccessRestricted), Command(142));
    ASSERT_TRUE(bench->CloseView());
    EXPECT_THAT(Sent(), Contains("142 42DC0000"));
    EXPECT_THAT(other.StatusText(), HasSubstr(L"was not confirmed by the device"));
}

TEST_F(DashboardTest, AnOverdueReadGreysItsValuesAndIsNotRepeated)
{
    OpenAndFill(kFullOptimized);
    BeginSlowRead(fault::Delay(0ms));
    win::AdvanceTimers(bench->GetView().Window(), 2s);
    EXPECT_EQ(Text(kPosition), L"49.8 % stale");
    EXPECT_THAT(Sent(), ElementsAre(DataRead()));
    EXPECT_EQ(Text(kPosition), L"49.8 %");
}

// The frame may hand the page a new line, or move the DTM, to another positioner of the kind: a setpoint typed in
// millimetres is one of the stroke of the positioner that answers.
TEST_P(FullDashboardTest, ScalesTheSetpointByTheStrokeOfThePositionerThatAnswersOnANewLineOrAfterAMove)
{
    OpenAndFill(GetParam(), {{"SetpointMode", kDtm}, {"SetpointUnit", 2}, {"PositionUnit", 2}, {"StrokeLength", 1570}});
    const struct {
        const char* change;
        double stroke;
        double percent;
    } cases[] = {{"a new line", 3140, 12.5}, {"a move", 785, 50}};
    for (const auto& [change, stroke, percent] : cases) {
        SCOPED_TRACE(change);
        Set({{"DeviceId", 0x054321}, {"StrokeLength", stroke}});
        if (change == cases[0].change) {
            bench->dtm.Disconnect();
            bench->dtm.Connect(bench->channel.Get());
        } else {
            bench->dtm.MoveTo(L"9");
        }
        Fill();
        Enter(At(kSetpointEntry), L"39.25");
        Sent();
        EXPECT_NEAR(bench->device.Get("Setpoint"), percent, 0.01);
    }
}

// At first an optimized dashboard shows what the start-up page read. That was the last positioner's once the frame has
// moved the DTM, even before the dashboard has read anything itself: the one that answers may have other units, another
// stroke, its own modes, a pressure board and a C- chamber.
TEST_F(DashboardTest, AnOptimizedDashboardShowsNothingOfTheLastPositionerAfterAMoveBeforeItsFirstRead)
{
    for (const int page : {kFullOptimized, kBasicOptimized}) {
        SCOPED_TRACE(page);
        const bool full = page == kFullOptimized;
        Open(page, {{"SetpointMode", kDtm}, {"PressureBoardAvailable", 0}, {"ActuatorFunction", 1}});
        Set({{"DeviceId", 0x054321}, {"SetpointUnit", 2}, {"PositionUnit", 2}, {"StrokeLength", 3140}});
        Set({{"PressureBoardAvailable", 1}, {"ActuatorFunction", 0}});
        bench->dtm.MoveTo(L"9");
        bench->Settle();
        EXPECT_FALSE(IsWindowEnabled(At(kServiceButton))) << "the service mode is the last positioner's";
        if (full)
            EXPECT_TRUE(Shows(bench->GetView().Page(), L"LOADING PRESSURE SENSOR INFORMATION"));
        else
            EXPECT_NE(Text(kCMinusPressure), L"NA");

        Fill();
        EXPECT_THAT(Text(kPosition), EndsWith(L" mm"));
        EXPECT_THAT(Text(full ? kCMinusGauge : kCMinusPressure), StartsWith(L"2.90 bar"));
        if (full) {
            Enter(At(kSetpointEntry), L"39.25");
            Sent();
            EXPECT_NEAR(bench->device.Get("Setpoint"), 12.5, 0.01) << "an eighth of 314 mm";
        }
    }
}

// A dashboard that is first shown after a move has nothing of its own to rely on: what the start-up page read is the
// last positioner's, whose units, stroke and modes the one that answers may not share.
TEST_F(DashboardTest, ADashboardFirstShownAfterAMoveReadsTheSetUpOfThePositionerThatAnswers)
{
    OpenAndFill(kFullOptimized, {{"SetpointMode", kDtm}});
    Set({{"DeviceId", 0x054321}, {"PositionUnit", 2}, {"StrokeLength", 3140}});
    bench->dtm.MoveTo(L"9");
    bench->Settle();
    SelectOther(kBasicOptimized);
    EXPECT_FALSE(IsWindowEnabled(At(kServiceButton))) << "the service mode is the last positioner's";
    EXPECT_THAT(SentWithin(2s), Contains("group 60"));
    EXPECT_THAT(Text(kPosition), EndsWith(L" mm"));
    EXPECT_TRUE(IsWindowEnabled(At(kServiceButton)));
}

// A mode that waits for the read under way was chosen for the last positioner, and is not sent to the one that answers
// after a move; but the user who chose it is told that it was not carried out.
TEST_F(DashboardTest, TellsOfAModeThatAMoveKeptFromBeingSent)
{
    const struct {
        std::vector<int> clicks;
        std::string write;
    } cases[] = {{{kLocalMode}, "140 01"}, {{kServiceButton, kYes}, "150 F1"}};
    for (const auto& [clicks, write] : cases) {
        SCOPED_TRACE(write);
        OpenAndFill(kFullOptimized);
        BeginSlowRead(fault::Delay(0ms));
        for (const int id : clicks)
            Click(At(id));
        Set({{"DeviceId", 0x054321}});
        bench->dtm.MoveTo(L"9");
        EXPECT_THAT(Sent(), Not(Contains(write)));
        EXPECT_EQ(Text(kStatusLine), L"The change was not confirmed.");
        EXPECT_FALSE(IsChecked(kLocalMode));
        EXPECT_EQ(Text(kServiceStatus), L"---") << "neither the request nor the last positioner's mode";
    }
}

// Only 240 and 241 tell whether the positioner is in service. A plain dashboard that reads another mode on a new line
// knows none: it shows neither the last positioner's nor a way to change it.
TEST_F(DashboardTest, AServiceModeThatIsNeitherShowsNoneOnANewLine)
{
    for (const int page : {kFullPlain, kBasicPlain}) {
        SCOPED_TRACE(page);
        OpenAndFill(page);
        ASSERT_EQ(Text(kServiceStatus), L"IN SERVICE");
        Set({{"ServiceMode", 7}});
        bench->dtm.Disconnect();
        bench->dtm.Connect(bench->channel.Get());
        Fill();
        EXPECT_EQ(Text(kServiceStatus), L"---");
        EXPECT_FALSE(IsWindowEnabled(At(kServiceButton)));
        EXPECT_TRUE(IsWindowEnabled(At(kDtmMode))) << "the setpoint mode is known";

        Set({{"ServiceMode", 241}});
        Fill();
        EXPECT_EQ(Text(kServiceStatus), L"OUT OF SERVICE");
        EXPECT_TRUE(IsWindowEnabled(At(kServiceButton)));
    }
}

// Bits 4 and 5 of the status byte give the setpoint mode. Their fourth value names none: the page keeps the one that it
// showed, as it does for such a value of the mode itself.
TEST_F(DashboardTest, ASetpointModeThatTheStatusDoesNotNameLeavesTheLastOne)
{
    for (const int page : {kFullPlain, kFullOptimized, kBasicPlain, kBasicOptimized}) {
        SCOPED_TRACE(page);
        OpenAndFill(page, {{"SetpointMode", kDtm}});
        ASSERT_TRUE(IsChecked(kDtmMode));
        Set({{"SetpointMode", 3}});
        Fill();
        EXPECT_TRUE(IsChecked(kDtmMode));
        EXPECT_EQ(Text(header_id::kControlMode), L"DTM");
    }
}

TEST_F(DashboardTest, NoSetpointIsTakenUntilItsUnitHasBeenRead)
{
    Open(kFullPlain, {{"SetpointMode", kDtm}, {"SetpointUnit", 0}});
    bench->device.Inject(fault::ResponseCode(kAccessRestricted), Group(3), {.times = 1});
    SentWithin(2s);
    EXPECT_THAT(Text(kSetpointBar), EndsWith(L"stale"));
    DragSetpointTo(8);
    EXPECT_THAT(SentWithin(2s), ElementsAre("group 3", "group 1"));
    EXPECT_EQ(Text(kSetpointBar), L"12.0 mA (2 to 22)");
}

// Until the page has read the stroke and the units, it could not convert what is typed: the entry takes nothing, and
// says so by being disabled, as the mode buttons are, rather than letting the keys fall into a box that ignores them.
TEST_F(DashboardTest, TheSetpointEntryIsDisabledUntilTheSetUpIsRead)
{
    for (const int page : {kFullPlain, kFullOptimized}) {
        SCOPED_TRACE(page);
        Open(page, {{"SetpointMode", kDtm}, {"SetpointUnit", 1}});
        if (page == kFullOptimized) { // which takes at first what the start-up page has read
            bench->dtm.MoveTo(L"9");
            bench->Settle();
        }
        EXPECT_FALSE(IsWindowEnabled(At(kSetpointEntry)));

        Fill();
        ASSERT_TRUE(IsWindowEnabled(At(kSetpointEntry)));
        Enter(At(kSetpointEntry), L"39.25");
        Sent();
        EXPECT_NEAR(bench->device.Get("Setpoint"), 39.25, 0.01);
    }
}

TEST_F(DashboardTest, AfterALostConnectionItPollsOnlyWhenEnteredAgain)
{
    OpenAndFill(kFullOptimized);
    bench->device.Inject(fault::Silence(), DataGroup());
    bench->Advance(2s, 1s);
    EXPECT_EQ(Text(kServiceStatus), L"Connection Lost");
    EXPECT_EQ(Text(kPosition), L"49.8 % stale");
    EXPECT_EQ(SendMessageW(At(kQuality), PBM_GETPOS, 0, 0), 0) << "a lost line is of no quality";
    bench->device.ClearFaults();
    TakeRequests();
    EXPECT_THAT(SentWithin(10s), Not(Contains(DataRead())));

    ComeBack();
    Fill();
    EXPECT_EQ(Text(kServiceStatus), L"IN SERVICE");
    EXPECT_EQ(Text(kPosition), L"49.8 %");
    EXPECT_GT(SendMessageW(At(kQuality), PBM_GETPOS, 0, 0), 0);
}

TEST_P(FullDashboardTest, HealthFillsThreeZonesAndNamesItsAlarm)
{
    OpenAndFill(GetParam(),
                {{"ValveHealth", 4250}, {"ActuatorHealth", 10000}, {"ControlHealth", 0}, {"ControlHealthAlarm", 0}});
    const auto zones = [&](int normal, int warning, int alarm) { return Text(normal) + Text(warning) + Text(alarm); };
    EXPECT_EQ(zones(314, 315, 316), L"100 %50 %0 %");
    EXPECT_EQ(zones(317, 320, 321), L"0 %100 %100 %");
    EXPECT_EQ(zones(323, 326, 327), L"100 %0 %0 %");

    const auto information = [&](int button) {
        Click(At(button));
        bench->Settle();
        return bench->dtm.Frame().CallsTo(L"UserDialog").back().at(1);
    };
    bench->dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_FALSE);
    bench->Settle();
    EXPECT_THAT(information(464), HasSubstr(L"do not permit"));
    bench->dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
    bench->Settle();
    EXPECT_THAT(information(464), HasSubstr(L"Alarm causing Warning: "));
    EXPECT_THAT(information(465), HasSubstr(L"Active Alarm: "));
    EXPECT_THAT(information(467), HasSubstr(L"No Alarms "));
}

TEST_F(DashboardTest, TheHeaderNamesTheWorstOfMoreAlarmsThanOnePollLists)
{
    OpenAndFill(kFullOptimized);
    for (std::uint8_t code = 10; code < 17; ++code)
        bench->device.RaiseAlarm(code, code == 16 ? 3 : 0);
    EXPECT_TRUE(bench->AdvanceUntil([&] { return Text(header_id::kLamp) == L"on #FF0A0A"; }, 20s, 1s));
    EXPECT_EQ(Text(header_id::kCount), L"7");
}

// The frame hands the DTM a new line to another positioner, which holds more alarms than one poll lists. While only
// some of them are known, the header names none of the last positioner's.
TEST_P(EveryDashboardTest, NamesNoAlarmOfTheLastPositionerWhileThePollsListOnlySome)
{
    OpenAndFill(GetParam());
    bench->device.RaiseAlarm(37, 1);
    ASSERT_TRUE(bench->AdvanceUntil([&] { return Text(header_id::kAlarmName) == L"Sticky valve"; }, 20s, 1s));

    other.emplace(IsPlain() ? Profile::Older : Profile::Current);
    other->Set("DeviceId", bench->device.Get("DeviceId") + 1);
    for (std::uint8_t code = 10; code <= 16; ++code) // the newest first: 16 to 12 in the first answer
        other->RaiseAlarm(code, code == 10 ? 3 : 0);
    other->Inject(fault::CommunicationStatus(), Command(kAlarmCommand), {.after = 1});
    bench->dtm.Disconnect();
    bench->channel->AddDevice(0, *other);
    bench->dtm.Connect(bench->channel.Get());
    Fill();
    EXPECT_EQ(Text(header_id::kCount), L"7");
    EXPECT_NE(Text(header_id::kAlarmName), L"Sticky valve");

    other->ClearFaults();
    EXPECT_TRUE(bench->AdvanceUntil(
        [&] { return Text(header_id::kAlarmName) == L"Excessive number of piezo valve pulses"; }, 20s, 1s));
}

TEST_F(DashboardTest, RepeatedExchangesLowerTheQualityAndSlowOnlyTheFullDashboardDown)
{
    OpenAndFill(kFullOptimized);
    for (int failure = 1; failure <= 4; ++failure) {
        bench->channel->options.exchange = HartChannel::Handling::CommunicationError;
        win::AdvanceTimers(bench->GetView().Page(), 2s); // and not the alarm poll, which has a count of its own
        bench->Settle();
        bench->channel->options.exchange = HartChannel::Handling::Serve;
        ComeBack();
        bench->Advance(2s, 2s);
    }
    EXPECT_EQ(SendMessageW(At(kQuality), PBM_GETPOS, 0, 0), 60);
    EXPECT_THAT(TipOf(At(kQuality)), AllOf(StartsWith(L"Communication Quality:   60 \n"), EndsWith(L" true \n")));
    TakeRequests();
    EXPECT_THAT(SentWithin(8s), SizeIs(1));

    SelectUnlistedPage(bench->GetView().Tree(), kBasicOptimized);
    EXPECT_THAT(SentWithin(8s), SizeIs(4));
}

} // namespace
