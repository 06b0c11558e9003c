#pragma once

#include "gui/views/common/DevicePage.h"
#include "gui/views/diagnostics/valvetests/TestActions.h"
#include "gui/views/diagnostics/valvetests/TestChart.h"
#include "gui/views/diagnostics/valvetests/TestProtocol.h"
#include "gui/views/diagnostics/valvetests/TestSettings.h"
#include "gui/views/diagnostics/valvetests/TestStatusBox.h"
#include "platform/instruments/Switch.h"

// Moves the valve a little and back, also in service, to prove that it isn't stuck: once on request, or again and again
// by the positioner's own clock. Leaving the page, or the end of the line, aborts a manual test, and lets the automatic
// one go on.
class CPartialStrokeTestView final : public CDevicePage {
public:
    explicit CPartialStrokeTestView(const ViewContext& context);

private:
    enum class State {
        Unread,
        Writing,   // the settings
        Switching, // the automatic test on or off, with the settings: the write may start a run or stop one
        Uploading,

        Editing,
        Ready,
        Starting,
        Running,
        Aborting,
        Ended, // and not yet uploaded

        Automatic,
        AutomaticRun,  // the one that switching the test on has started, which the page follows to its end
        AutomaticBusy, // there is no new result yet
    };

    void OnActivate() override;
    void OnDeactivate() override;
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void OnAccessChanged() override { ShowState(); }
    bool RunsOnWhenLeft() const override { return m_state == State::AutomaticRun || MayRunAfterSwitch(); }
    // A switch on that the positioner may have taken, for no answer told
    bool MayRunAfterSwitch() const { return m_state == State::Unread && m_unconfirmedSwitch == true; }
    void OnLeftRunEnded();

    void AbortIfUnderWay();
    bool HoldsPositioner() const;
    void BeginAgain();
    void Enter(State state);
    void ShowState();
    void ShowDefaults();
    void OnSettingsChanged(); // by the user

    void ReadSettings();
    void WriteSettings(State writing, win::Event onWritten);
    StrokeSettings StrokeOfTheSettings() const;
    void TakeSettings();
    double ReferencePosition() const;
    void Apply();

    void Start();
    void Abort();
    void EndTest(TestLamp lamp, State next);
    void AwaitEnd();
    void ReadStatus();

    void UploadLast();
    void Upload();
    void ShowPositions(ByteSpan upload);
    void ShowT63(ByteSpan upload);
    void EndUpload(std::wstring_view error);

    void StartStopAutomaticTest(bool mayTell);
    void OnSwitched(); // the positioner has the automatic test on or off as the switch asked
    void ListSchedule(int decimals);

    CTestSettings m_settings;
    CTestStatusBox m_status;
    CTestActions m_actions;
    win::Button& m_default;
    win::Button& m_apply;
    win::Button& m_start;
    win::Button& m_abort;
    win::Button& m_upload;
    win::Label& m_warning;
    instruments::Switch& m_switch;
    win::Button& m_startStop;
    CTestChart m_chart;
    std::size_t m_t63;
    win::ListBox& m_list;
    win::Button& m_uploadLast;

    win::Timer& m_readSettings = AddTimer([this] { ReadSettings(); });
    win::Timer& m_readStatus = AddTimer([this] { ReadStatus(); });
    win::Timer& m_listSchedule = AddTimer([this] { ListSchedule(0); });
    win::Timer& m_allowUpload = AddTimer([this] { Enter(State::Automatic); });
    // Not among the page's own timers, which stop as it is left.
    win::Timer m_leftRunEnds{*this, [this] { OnLeftRunEnded(); }};

    State m_state = State::Unread;
    // For the test that was started last: as the page was left, or its line ended, or the DTM was moved.
    bool m_abortPosted = false;
    bool m_lineEnded = false; // and no new line has begun
    // A new line has begun, or the DTM was moved, while the abort that the end of the line sent was awaited.
    bool m_beginsAgainAfterAbort = false;
    int m_restartsBeforeTest = 0; // of the positioner, as the manual test that runs was confirmed
    // As the positioner has last reported them
    StrokeSettings m_stroke;
    int m_intervalHours = 0;
    bool m_automatic = false;
    // On or off, as a switch whose write or read failed has asked: the settings that the page reads next tell whether
    // the positioner took it.
    std::optional<bool> m_unconfirmedSwitch;
};
