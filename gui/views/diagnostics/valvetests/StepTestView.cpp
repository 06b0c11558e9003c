/*
 * Adds to a valve test the results that the positioner reports for each step. Once the positions
 * are uploaded, a second upload fills m_results, a flat array with five values per step, from
 * which the drop-down list, the list box and the chart markers are fed. A step's index is used for
 * m_plan and m_results alike, so both must belong to the same test. The multi step and the small
 * step test share all this and differ only in their constants and in how they make their plan.
 */
#include "gui/views/diagnostics/valvetests/StepTestView.h"

#include "common/Conversions.h"
#include "gui/views/diagnostics/valvetests/TestLayout.h"

#include <algorithm>

using namespace std::chrono_literals;

// Stands outside the unnamed namespace because the header declares it for the constructor of
// CStepTestView; inside, it would be a different type.
struct StepTestKind {
    ValveTestKind test;
    int variableId;
    int listId;
};

namespace {

using enum SettingKind;

constexpr TestSetting kMultiStepSettings[] = {
    {Param::MultiStepStartPoint, 519, L"Start Position:", Percent, L"50.0", 5},
    {Param::MultiStepAmplitude, 520, L"Step Size:", Percent, L"10.0", 5, L"1"},
    {Param::MultiStepLength, 212, L"Step Length:", Seconds, L"2.0", 5},
    {Param::MultiStepCycles, 215, L"Number of Cycles:", Count, L"4", 4},
    {Param::MultiStepPreTestTime, 213, L"Pre-Test Time:", Seconds, L"2.0", 5},
};

constexpr TestSetting kSmallStepSettings[] = {
    {Param::SmallStepStartPoint, 920, L"Start Position:", Percent, L"50.0", 5},
    {Param::SmallStepAmplitude, 921, L"Step Size:", Percent, L"5.0", 5, L"1"},
    {Param::SmallStepLength, 922, L"Step Length:", Seconds, L"3.0", 6},
    {Param::SmallStepCount, 925, L"Number of Steps:", Count, L"3", 4},
    {Param::SmallStepCycles, 924, L"Number of Cycles:", Count, L"2", 5},
    {Param::SmallStepPreTestTime, 923, L"Pre-Test Time:", Seconds, L"4.0", 6},
};

constexpr std::wstring_view kUploadText = L"Upload of Position in Progress ...";
constexpr std::wstring_view kUploadFailedText = L"Upload of Position Failed";

constexpr StepTestKind kMultiStepTest{
    .test = {.title = L"MULTI STEP TEST",
             .type = TestType::MultiStep,
             .settingsGroup = Group::MultiStepTest,
             .settings = kMultiStepSettings,
             .statusPeriod = 5s,
             .ids = {.defaults = 467, .apply = 466, .start = 516, .abort = 525, .status = 521, .progress = 326},
             .chart = {.id = 301,
                       .title = L"Multi Step Test",
                       .bounds = test_layout::kChart,
                       .file = {L"Text Files (*.mst)|*.mst|All Files (*.*)|*.*|", L"mst", L"Save Mulit Step Test as",
                                L"Open Multi Step Test"},
                       .clearId = 698,
                       .saveId = 696,
                       .loadId = 697},
             .uploadText = kUploadText,
             .uploadFailedText = kUploadFailedText},
    .variableId = 528,
    .listId = 243,
};

constexpr StepTestKind kSmallStepTest{
    .test = {.title = L"SMALL STEP TEST",
             .type = TestType::SmallStep,
             .settingsGroup = Group::SmallStepTest,
             .settings = kSmallStepSettings,
             .statusPeriod = 2s,
             .ids = {.defaults = 899, .apply = 900, .start = 901, .abort = 903, .status = 929, .progress = 926},
             .chart = {.id = 951,
                       .title = L"Small Step Test",
                       .bounds = test_layout::kChart,
                       .file = {L"Text Files (*.sst)|*.sst|All Files(*.*)|*.*|", L"sst", L"Save Small Step Test as",
                                L"Open Small Step Test"},
                       .clearId = 911,
                       .saveId = 909,
                       .loadId = 910},
             .uploadText = kUploadText,
             .uploadFailedText = kUploadFailedText},
    .variableId = 904,
    .listId = 905,
};

// The texts of one result variable: for the drop-down list, for the first row of the list box and
// for its marker on the chart. Only a time can be marked, as its value is added to the start of
// the step.
struct ResultVariable {
    std::wstring_view entry;
    std::wstring_view heading;
    std::wstring_view marker; // empty: it is no time
};

// In the order in which the positioner reports them for each step. The drop-down list has one entry before them.
constexpr ResultVariable kVariables[] = {
    {L"Dead Time", L"Dead Time [s]: ", L"Dead Time [s]"},
    {L"t63", L"t63 [s]: ", L"t63 [s]"},
    {L"t86", L"t86 [s]: ", L"t86 [s]"},
    {L"OverShoot", L"Overshoot [%]: ", {}},
    {L"Settling Time", L"Settling time [s]: ", L"Settling Time [s]"},
};
// Also the distance in m_results from one step to the next, and part of the expected upload size.
// An entry added to the table therefore changes how the positioner's data is read, not just what
// the list offers.
constexpr std::size_t kVariableCount = std::size(kVariables);

// The box is filled from both ends: the drop-down list and the caption from the top, the hint from
// the bottom. The list box gets what is left between them, less one gap above the hint, so a
// higher hint makes it shorter.
constexpr win::Rect kBox = layout::Inside(test_layout::kResults);
constexpr int kHintHeight = 54;
constexpr win::Rect kVariable = layout::Row(kBox, 0);
constexpr win::Rect kCaption{kBox.x, kVariable.Bottom() + layout::kGap, kBox.width, layout::kTextHeight};
constexpr win::Rect kHint{kBox.x, kBox.Bottom() - kHintHeight, kBox.width, kHintHeight};
constexpr win::Rect kList{kBox.x, kCaption.Bottom(), kBox.width, kHint.y - layout::kGap - kCaption.Bottom()};

} // namespace

// The base class is built first, so m_chart exists by the time the two marker channels are added
// to it. The drop-down list starts disabled, as there are no results to choose from yet.
CStepTestView::CStepTestView(const ViewContext& context, const StepTestKind& kind)
    : CValveTestView(context, kind.test), m_variable(Add<win::ComboBox>(kind.variableId, kVariable, kStartsDisabled)),
      m_list(Add<win::ListBox>(kind.listId, kList)),
      m_stepStart(m_chart.AddChannel(L"Step start", RGB(100, 240, 240), 1)),
      m_resultMarker(m_chart.AddChannel(L"Result variable", CTestChart::kResultColor, 1))
{
    AddGroup(L"Test Results", test_layout::kResults);
    AddLabel(L"Result Data:", kCaption);
    AddLabel(L"When the vector results are uploaded, you can click on the area above to visualize the results on the "
             L"graph.",
             kHint);

    m_variable.AddItem(L"Select Result Variable:");
    for (const ResultVariable& variable : kVariables)
        m_variable.AddItem(variable.entry);
    m_variable.Select(0);
    SetTip(m_variable, L"{TEST_COMBO_RESULT_HELP}");
    // Closing the drop-down list shows the results as well, so the curves and the list are also
    // renewed when the choice stays the same.
    m_variable.onSelect = m_variable.onCloseUp = [this] { ShowResults(); };
    m_list.onDoubleClick = [this] { MarkSelectedStep(); };
}

void CStepTestView::OnPositionsUploaded()
{
    // Five 16-bit values per step: a plan of 8 steps makes 8 * 5 * 2 = 80 bytes. The handler
    // captures the number by value, because it runs after this method has returned.
    const std::size_t bytes = m_plan.steps.size() * kVariableCount * sizeof(std::int16_t);
    const auto onResult = [this, bytes](const RequestResult& result) {
        if (!result && result.data.size() < bytes)
            return EndUpload(L"Upload of Vectors Failed");
        // The results must be stored before ShowResults, which reads them from the member.
        // EndUpload comes last, with an empty text for success.
        m_results = DecodeSamples(result.data);
        ShowResults();
        EndUpload({});
    };
    SendRepeating(*this, {Request::ReadArray(BulkArray::TestResults)}, onResult,
                  m_status.BeginUpload(L"Upload of Vectors in Progress...", bytes));
}

void CStepTestView::OnResultsGone()
{
    // Must come before OnShowState, which disables the drop-down list only if it finds no results.
    m_results.clear();
    OnChartCleared();
    OnShowState();
}

void CStepTestView::OnChartCleared()
{
    // Only the display is reset here; m_results stays, so a variable can be chosen again after the
    // chart alone was cleared.
    m_list.Clear();
    m_variable.Select(0);
}

void CStepTestView::OnShowState()
{
    m_variable.Enable(!m_results.empty());
}

std::size_t CStepTestView::JudgedSteps() const
{
    // The smaller of the planned steps and the steps with a full set of results. With 4 planned
    // steps and 17 values, 17 / 5 gives 3, and the two values left over are ignored. Without
    // results it is 0.
    return std::min(m_plan.steps.size(), m_results.size() / kVariableCount);
}

void CStepTestView::ShowResults()
{
    // The curves and step numbers are drawn even if no variable is chosen; only the list then
    // stays empty.
    ShowCurves();
    m_chart.ShowStepNumbers(m_plan);
    m_list.Clear();
    // Entry 0 is the prompt, so it becomes -1, and entry 2, t63, becomes index 1 of kVariables.
    const int variable = m_variable.Selection() - 1;
    if (variable < 0)
        return;
    m_list.AddItem(kVariables[variable].heading);
    for (std::size_t step = 0; step < JudgedSteps(); ++step) {
        // For t63, index 1, of the third step, index 2, this reads element 2 * 5 + 1 = 11. The row
        // shows the step as 3, counted from 1.
        const double value = m_results[step * kVariableCount + variable];
        m_list.AddItem(std::to_wstring(step + 1) + L"  -  " + CConversions::to_string(value, 2));
    }
}

// Marks the start of the step that was double-clicked, and the moment at which its result was
// reached. A click on the heading, or with no variable chosen, leaves the markers as they are.
void CStepTestView::MarkSelectedStep()
{
    const int variable = m_variable.Selection() - 1;
    const int step = m_list.Selection() - 1; // after the heading
    if (variable < 0 || step < 0)
        return;
    const std::wstring_view title = kVariables[variable].marker;
    // Overshoot is a percentage and has no place on the time axis. The markers of an earlier
    // choice are hidden, so that they aren't taken for it.
    if (title.empty())
        return HideMarkers();

    constexpr instruments::Range kWholeTravel{0, 100};
    // The rows were made from JudgedSteps, which keeps the index within both the plan and the
    // results. Should they no longer match, at() throws instead of reading past the end.
    const double start = m_plan.steps.at(step).start;
    m_chart.ShowMarker(m_stepStart, L"Step start", start, kWholeTravel);
    // Results count from the start of their step: a step that starts at 12.0 s with a t63 of 0.8 s
    // gets this marker at 12.8 s.
    m_chart.ShowMarker(m_resultMarker, title, start + m_results.at(step * kVariableCount + variable), kWholeTravel);
}

void CStepTestView::HideMarkers()
{
    // The channels are hidden, not removed, so their indices stay valid for the next marker.
    m_chart.HideChannel(m_stepStart);
    m_chart.HideChannel(m_resultMarker);
}

CMultiStepTestView::CMultiStepTestView(const ViewContext& context) : CStepTestView(context, kMultiStepTest) {}

TestPlan CMultiStepTestView::MakePlan() const
{
    return PlanMultiStepTest({.start = PercentOf(Param::MultiStepStartPoint),
                              .stepSize = PercentOf(Param::MultiStepAmplitude),
                              .stepLengthMs = IntegerOf(Param::MultiStepLength),
                              .preTestTimeMs = IntegerOf(Param::MultiStepPreTestTime),
                              .cycles = IntegerOf(Param::MultiStepCycles)});
}

CSmallStepTestView::CSmallStepTestView(const ViewContext& context) : CStepTestView(context, kSmallStepTest) {}

TestPlan CSmallStepTestView::MakePlan() const
{
    // Unlike the multi step test, this one has a number of steps besides the number of cycles.
    return PlanSmallStepTest({.start = PercentOf(Param::SmallStepStartPoint),
                              .stepSize = PercentOf(Param::SmallStepAmplitude),
                              .stepLengthMs = IntegerOf(Param::SmallStepLength),
                              .preTestTimeMs = IntegerOf(Param::SmallStepPreTestTime),
                              .cycles = IntegerOf(Param::SmallStepCycles),
                              .steps = IntegerOf(Param::SmallStepCount)});
}
