#pragma once

#include "gui/views/diagnostics/valvetests/ValveTestView.h"

struct StepTestKind;

// A test of steps. The positioner judges each by five result variables, which are listed and marked on the chart.
class CStepTestView : public CValveTestView {
protected:
    CStepTestView(const ViewContext& context, const StepTestKind& kind);

private:
    void OnPositionsUploaded() override;
    void OnResultsGone() override;
    void OnChartCleared() override;
    void OnChartLoaded() override { HideMarkers(); }
    void OnShowState() override;

    void ShowResults();
    void MarkSelectedStep();
    void HideMarkers();
    std::size_t JudgedSteps() const;

    win::ComboBox& m_variable;
    win::ListBox& m_list;
    std::size_t m_stepStart;
    std::size_t m_resultMarker;
    std::vector<double> m_results; // step by step
};

// Steps to both sides of the start position, ever larger.
class CMultiStepTestView final : public CStepTestView {
public:
    explicit CMultiStepTestView(const ViewContext& context);

private:
    TestPlan MakePlan() const override;
};

// Staircases of equal small steps, away from the start position and back.
class CSmallStepTestView final : public CStepTestView {
public:
    explicit CSmallStepTestView(const ViewContext& context);

private:
    TestPlan MakePlan() const override;
};
