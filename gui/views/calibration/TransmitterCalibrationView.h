#pragma once

#include "gui/views/calibration/CurrentCalibrationView.h"

// Holds the position transmitter's output at one of its ends, trims it and has the positioner keep the trim. Whenever
// no end is selected, and when the page is left, the output follows the valve again.
class CTransmitterCalibrationView final : public CCurrentCalibrationView {
public:
    explicit CTransmitterCalibrationView(const ViewContext& context);

private:
    enum class Action { None, Down, Up, Calibrate };

    void OnActivate() override;
    void OnDeactivate() override { ResetToOnline(); }
    void OnCommunicationEnding() override;
    void OnDeviceMayHaveChanged() override;
    bool MayChoose() const override;
    bool MayCalibrate() const override { return m_isHeld; }
    void ShowOwnState() override;
    void OnPointSelected() override;
    Requests CalibrationRequests() const override { return StateRequests(Action::Calibrate); }
    // A restart lets the output go and forgets its trim.
    bool HasLostPreparation() const override { return Device().restarts != m_restartsBeforeTuning; }
    std::wstring_view Verdict(bool upper, bool accepted, int responseCode) const override;
    void OnAcknowledged() override { ResetToOnline(); }
    bool HoldsPositioner() const override;

    void ResetToOnline();
    void SendSelection();
    void SendState(Action action, ResultHandler then = {});
    Requests StateRequests(Action action) const;

    win::RadioButton* m_online = nullptr;
    win::Button* m_up = nullptr;
    win::Button* m_down = nullptr;
    int m_unanswered = 0;
    unsigned m_selections = 0;
    bool m_isHeld = false;          // at the selected end point, as the positioner has confirmed
    bool m_hasWritten = false;      // during this visit
    int m_restartsBeforeTuning = 0; // of the positioner, as it confirmed the last end point or trim
};
