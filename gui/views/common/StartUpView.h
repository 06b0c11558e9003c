#pragma once

#include "gui/views/common/Page.h"

// The first page: it finds out which positioner is connected, notes what all pages need to know about it, and hands
// over to the dashboard.
class CStartUpView final : public CPage {
public:
    explicit CStartUpView(const ViewContext& context);

private:
    enum class State { Connecting, Established, Failed, Disconnected, WrongDevice };

    void OnActivate() override;
    void OnDeactivate() override;
    void OnParameter(Param parameter) override;
    void OnUpdate(UpdateCode code, std::wstring_view text) override;
    void OnDtmInfo(std::wstring_view document);

    void Start();
    void ReadStartUpData();
    void ReadOlderStartUpData();
    bool MayGoOn(const RequestResult& result);
    void HandOver();
    void Enter(State state);

    win::Label& m_wait;
    win::Label& m_message;
    win::Label& m_hint;
    win::Label& m_deviceLabel;
    win::Label& m_device;
    win::ProgressBar& m_progress;
    win::Button& m_retry;
    win::Timer& m_firstRead;
    win::Timer& m_animation;

    State m_state = State::Connecting;
    bool m_typeConfirmed = false;
    bool m_otherMaker = false; // as the device has said
    int m_unanswered = 0;      // notifications of traffic since the last answer
};
