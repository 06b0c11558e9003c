#pragma once

#include "gui/views/common/DevicePage.h"
#include "gui/views/diagnostics/history/Trend.h"
#include "platform/instruments/Plot.h"

// The positioner's trends of one variable over hours, days, months and years, side by side.
class CTrendsView final : public CDevicePage {
public:
    explicit CTrendsView(const ViewContext& context);

private:
    enum class State {
        Idle,
        Uploading,
        Aborting, // at the end of the period under way
        Uploaded,
    };

    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnAccessChanged() override { Enter(m_state); }

    void Enter(State state);
    const TrendVariable* Variable() const; // null while none is chosen
    void OnVariableSelected();
    void StartUpload();
    void UploadPeriod(std::size_t period);
    void OnPeriodUploaded(std::size_t period, const RequestResult& result);
    void Save();
    void Load();
    bool LoadFrom(const std::filesystem::path& file);

    void ClearCharts();
    void DrawPeriod(std::size_t period);
    void SetAxis(TrendAxis axis);

    State m_state = State::Idle;
    Trend m_trend = ZeroTrend();
    bool m_holdsUpload = false; // some of m_trend came from the positioner, also in an upload that ended early
    TrendAxis m_axis = kTrendVariables[0].axis;
    win::ComboBox& m_variables;
    win::Button& m_upload;
    win::Button& m_abort;
    win::Button& m_save;
    win::Button& m_load;
    win::ProgressBar& m_progress;
    CStatusLine& m_status;
    win::Label& m_title;
    std::vector<instruments::Plot*> m_charts; // by period
};
