#pragma once

#include "gui/views/common/DevicePage.h"

// Switches the limp-home mode, in which the positioner controls less precisely but copes with, say, an air leak.
class CFailureModeView final : public CDevicePage {
public:
    explicit CFailureModeView(const ViewContext& context);

private:
    enum class State { Unknown, Known, Switching };

    void OnActivate() override;
    void OnAccessChanged() override { ShowState(m_state); }
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;

    void Read();
    void Switch();
    void ShowState(State state);

    win::Label* m_status = nullptr;
    win::Button* m_action = nullptr;
    CStatusLine* m_problem = nullptr;
    win::Timer& m_nextRead = AddTimer([this] { Read(); });
    State m_state = State::Unknown;
    unsigned m_deviceChanges = 0; // that the core has told of: a read under way may bring the last positioner's mode
    std::wstring m_switchError;   // of the latest request; it outlasts the reads that follow
};
