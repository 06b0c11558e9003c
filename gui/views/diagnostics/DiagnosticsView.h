#pragma once

#include "gui/views/common/MenuPage.h"

// The way to the diagnostic pages. It also shows whether the positioner is in service, and switches that.
class CDiagnosticsView final : public CMenuPage {
public:
    explicit CDiagnosticsView(const ViewContext& context);

private:
    enum class State {
        Idle,
        Confirming,
        Waiting, // for a read under way, whose answer would overwrite the mode to be written
        Writing,
    };

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnUpdate(UpdateCode code, std::wstring_view text) override;
    void OnAccessChanged() override;

    void Enter(State state);
    void ReadMode();
    void OnServiceButton();
    void SwitchMode();
    void TakeMode();

    State m_state = State::Idle;
    int m_offeredMode = 0; // of Param::ServiceMode
    win::Edit& m_service;
    win::Button& m_switch;
    win::Button& m_yes;
    win::Button& m_no;
    CStatusLine& m_status;
    win::Timer& m_poll;
    bool m_showsReadFailure = false;
};
