/*
 * Describes the ramp test in constant tables and leaves running it to CValveTestView, which the
 * constructor hands them to. MakePlan turns the ramp parameters into the test's plan through
 * PlanRampTest, and OnShowState adds the one rule of its own: which break point fields can be
 * edited depends on the ramp type.
 */
#include "gui/views/diagnostics/valvetests/RampTestView.h"

#include "gui/views/diagnostics/valvetests/TestLayout.h"

using namespace std::chrono_literals;

namespace {

using enum SettingKind;

constexpr std::wstring_view kRampTypes[] = {L"one way", L"round trip"};

constexpr TestSetting kSettings[] = {
    {Param::RampStartPoint, 542, L"Start Position:", Percent, L"50.0"},
    {Param::RampEndPosition, 543, L"End Position:", Percent, L"50.0"},
    {Param::RampBreakPoint1, 540, L"Break Point 1:", Percent, L"70.0"},
    {Param::RampBreakPoint2, 541, L"Break Point 2:", Percent, L"30.0"},
    ListSetting(Param::RampType, 466, L"Ramp Type:", L"round trip", kRampTypes, L"{RAMP_TYPE_HELP}"),
    {Param::RampPreTestTime, 555, L"Pre-Test Time:", Seconds, L"5.0"},
    {Param::RampPauseTime, 554, L"Pause Time:", Seconds, L"2.0"},
    {Param::RampDuration, 545, L"Duration:", Seconds, L"20.0"},
};

constexpr ValveTestKind kRampTest{
    .title = L"RAMP TEST VIEW",
    .type = TestType::Ramp,
    .settingsGroup = Group::RampTest,
    .settings = kSettings,
    .statusPeriod = 2s,
    .ids = {.defaults = 533, .apply = 534, .start = 535, .abort = 549, .status = 539, .progress = 536},
    .chart = {.id = 949,
              .title = L"Ramp Test",
              .bounds = test_layout::kWideChart,
              .file = {L"Text Files (*.rat)|*.rat|All Files (*.*)|*.*|", L"rat", L"Save Ramp Test as",
                       L"Open Ramp Test"},
              .clearId = 695,
              .saveId = 693,
              .loadId = 694},
    .uploadText = L"Upload In Progress ...",
    .uploadFailedText = L"Upload Failed",
    .restartsAfterFailure = false,
};

} // namespace

CRampTestView::CRampTestView(const ViewContext& context) : CValveTestView(context, kRampTest) {}

TestPlan CRampTestView::MakePlan() const
{
    // Positions go in as percentages. The three times go in as whole milliseconds, unscaled,
    // although their settings are shown in seconds. The second break point is passed for a one-way
    // ramp too, so PlanRampTest has to tell by the type whether it counts.
    return PlanRampTest({.type = RampType{IntegerOf(Param::RampType)},
                         .start = PercentOf(Param::RampStartPoint),
                         .breakPoint1 = PercentOf(Param::RampBreakPoint1),
                         .breakPoint2 = PercentOf(Param::RampBreakPoint2),
                         .end = PercentOf(Param::RampEndPosition),
                         .durationMs = IntegerOf(Param::RampDuration),
                         .preTestTimeMs = IntegerOf(Param::RampPreTestTime),
                         .pauseMs = IntegerOf(Param::RampPauseTime)});
}

void CRampTestView::OnShowState()
{
    // Goes by the type chosen in the field. It only disables the second break point and never
    // enables it, so the field must already have been enabled when a round trip is chosen again.
    if (RampType{m_settings.Chosen(Param::RampType)} != RampType::RoundTrip)
        m_settings.Enable(Param::RampBreakPoint2, false);
}
