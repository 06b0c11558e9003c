#pragma once

#include "gui/views/common/DevicePage.h"
#include "platform/instruments/Plot.h"
#include "platform/instruments/SpinEdit.h"

#include <chrono>
#include <optional>
#include <vector>

// Records the positioner's live values at regular intervals and draws them as up to eight curves.
class CDataLoggerView final : public CDevicePage {
public:
    explicit CDataLoggerView(const ViewContext& context);

private:
    enum class State {
        Opened,
        Recording,
        Stopped,
        Interrupted, // the page was left while it recorded
    };

    void AddCurveControls();
    void AddSettings();
    void AddActions();
    void AddChart();

    void OnActivate() override;
    void OnAccessChanged() override;
    void OnParameter(Param parameter) override;
    void OnUpdate(UpdateCode code, std::wstring_view text) override;
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    bool StopRecording(std::wstring_view reason); // false when it was not recording

    void Enter(State state);
    bool IsMeasured(std::size_t curve) const;
    void ShowCurves();
    void ShowAxisTitles(const CUnits& units);

    void Start();
    void Stop();
    void Reset();
    void TakeSample();
    void AddSample(std::chrono::seconds time);

    State m_state = State::Opened;
    bool m_stoppedByTheLineEnd = false; // and it still says so
    // Those of the curves that were recorded here; none while the chart shows no curves, or loaded ones.
    std::optional<CUnits> m_recordedUnits;
    bool m_doubleActing = Device().doubleActing;
    std::chrono::seconds m_period{};
    std::chrono::seconds m_length{};
    std::chrono::seconds m_nextSample{};

    std::vector<win::CheckBox*> m_boxes; // by curve
    win::Button* m_unselectAll = nullptr;
    win::ComboBox* m_interval = nullptr;
    instruments::SpinEdit* m_duration = nullptr;
    win::ComboBox* m_durationUnit = nullptr;
    win::Button* m_start = nullptr;
    win::Button* m_stop = nullptr;
    win::Button* m_reset = nullptr;
    win::Button* m_save = nullptr;
    win::Button* m_load = nullptr;
    CStatusLine* m_status = nullptr;
    instruments::Plot* m_chart = nullptr;
    win::Timer& m_sampler = AddTimer([this] { TakeSample(); });
};
