#pragma once

#include "gui/views/common/DevicePage.h"
#include "gui/views/diagnostics/valvetests/TestActions.h"
#include "gui/views/diagnostics/valvetests/TestChart.h"
#include "gui/views/diagnostics/valvetests/TestProtocol.h"
#include "gui/views/diagnostics/valvetests/TestSettings.h"
#include "gui/views/diagnostics/valvetests/TestStatusBox.h"

#include <chrono>

struct ValveTestKind {
    struct Ids {
        int defaults;
        int apply;
        int start;
        int abort;
        int status;
        int progress;
    };

    std::wstring_view title;
    TestType type;
    Group settingsGroup;
    std::span<const TestSetting> settings;
    std::chrono::milliseconds statusPeriod;
    Ids ids;
    ChartOptions chart;
    std::wstring_view uploadText;
    std::wstring_view uploadFailedText;
    bool restartsAfterFailure = true; // without a new Apply
};

// A test that runs out of service: Apply writes the settings, Start runs it, and when the positioner reports its end
// the recorded positions are uploaded and drawn. Leaving the page, or the end of the line, aborts a running test.
class CValveTestView : public CDevicePage {
protected:
    CValveTestView(const ViewContext& context, const ValveTestKind& kind);

    // From the settings in the data set.
    virtual TestPlan MakePlan() const = 0;
    // The positions are on the chart. An override uploads more, and then calls EndUpload.
    virtual void OnPositionsUploaded() { EndUpload({}); }
    // There is a new plan, or a file has been loaded.
    virtual void OnResultsGone() {}
    virtual void OnChartCleared() {}
    virtual void OnChartLoaded() {}
    virtual void OnShowState() {}

    // Without an error, the upload has succeeded.
    void EndUpload(std::wstring_view error);
    // The plan and the positions of the last test, without markers.
    void ShowCurves();
    bool IsEditable() const;
    double PercentOf(Param parameter) const { return NumberOf(parameter) / 10; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void OnAccessChanged() override { ShowState(); }

    CTestSettings m_settings;
    CTestStatusBox m_status;

private:
    enum class State { Unread, Editing, Applying, Ready, Starting, Running, Aborting, Uploading };

    void AbortIfUnderWay();
    void BeginAgain();
    void Enter(State state);
    void ShowState();
    void ReadSettings();
    void ShowDefaults();
    void OnSettingsChanged(); // by the user
    void Apply();
    void TakePlan();
    void Start();
    void Abort();
    void ReadStatus();
    void OnStatus(TestStatus status);
    void EndTest(TestLamp lamp, State next);
    void UploadPositions();
    void OnLoaded();

    const ValveTestKind& m_kind;
    CTestActions m_actions;
    win::Button& m_default;
    win::Button& m_apply;
    win::Button& m_start;
    win::Button& m_abort;
    win::Timer& m_readSettings = AddTimer([this] { ReadSettings(); });
    win::Timer& m_readStatus = AddTimer([this] { ReadStatus(); });
    State m_state = State::Unread;
    // For the test that was started last: as the page was left, or its line ended, or the DTM was moved.
    bool m_abortPosted = false;
    bool m_lineEnded = false; // and no new line has begun
    // A new line has begun, or the DTM was moved, while the abort that the end of the line sent was awaited.
    bool m_beginsAgainAfterAbort = false;
    int m_restartsBeforeTest = 0; // of the positioner, as the test that runs was confirmed
    std::vector<instruments::PlotPoint> m_positions;

protected:
    CTestChart m_chart; // after the buttons, for the tab order
    TestPlan m_plan;
};
