#pragma once

#include "gui/views/calibration/ActuatorSummary.h"
#include "gui/views/calibration/CalibrationSteps.h"
#include "gui/views/common/DevicePage.h"

#include <optional>
#include <string>
#include <vector>

// Runs the positioner's automatic calibration, whole or one step of it, and follows it by its status. The positioner
// goes on with a step when the page is left, and the page takes the run up again when it comes back. The end of the
// line, or a move of the DTM, stops the step, and the answers to the stops tell how it has ended.
class CAutomaticCalibrationView final : public CDevicePage {
public:
    explicit CAutomaticCalibrationView(const ViewContext& context);

private:
    enum class State {
        Idle,
        AskingOutOfService,
        SwitchingService,
        Starting, // until the positioner has taken the step's command
        Running,
        AskingAboutLeak,
        Stopping, // until the status says that nothing runs
        Ended,    // until OK
        AskingIntoService,
    };

    void OnActivate() override;
    void OnDeactivate() override;
    bool RunsOnWhenLeft() const override { return true; }
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void OnAccessChanged() override { ShowState(); }

    void AddServiceBox();
    void AddSelectionBox();
    void AddResultBox();

    void OnStart();
    void OnAbort();
    void OnOk();
    void SwitchService(bool inService);
    void NoteServiceMode();
    void ReadSettings();

    void StartStep(calibration::StepIndex step);
    void StopSteps(bool runningStepFirst = false);
    void SendStop(const Requests& stop);
    void SendStopsAgain(bool waitingOnes);
    void EndWithoutLine();
    bool IsFollowingRun() const;
    void PollStatus();
    void OnStatus(const calibration::Status& status);
    void OnStepFinished();
    void OnLeak(std::wstring_view text);
    void End(std::wstring_view message);
    void Fail(std::wstring_view message);
    void Reset();

    void Log(std::wstring_view message);
    bool IsLogged(std::wstring_view message) const;
    State FirstState() const { return Device().inService ? State::AskingOutOfService : State::Idle; }
    void Enter(State state, std::wstring_view prompt = {});
    void ShowState();

    State m_state = State::Idle;
    calibration::StepIndex m_step = calibration::kTravel;
    bool m_wholeSequence = false;
    int m_unansweredStops = 0;
    std::optional<std::wstring> m_stopFailure; // of the last stops
    std::vector<Requests> m_failedStops;       // of those
    bool m_lineEnded = false;                  // of the positioner that runs the step: no status tells of it
    int m_restartsBeforeStep = 0;              // of the positioner, as the step that runs was confirmed
    bool m_readFailed = false;                 // the last read of the settings, which was to bring the service mode

    win::Timer& m_poll;
    win::Timer& m_ticker;
    win::Timer& m_firstRead;

    CActuatorSummary m_actuator;
    win::Label* m_service = nullptr;
    win::Label* m_serviceQuestion = nullptr;
    win::Button* m_yes = nullptr;
    win::Button* m_no = nullptr;
    win::ComboBox* m_selection = nullptr;
    win::Button* m_start = nullptr;
    win::Label* m_reminder = nullptr;
    win::Button* m_settings = nullptr;
    win::ListBox* m_log = nullptr;
    win::ProgressBar* m_progress = nullptr;
    CStatusLine* m_prompt = nullptr;
    win::Button* m_abort = nullptr;
    win::Button* m_ok = nullptr;
};
