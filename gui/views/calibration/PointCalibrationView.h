#pragma once

#include "gui/views/common/DevicePage.h"

#include <array>

// One end of a calibration: the radio button that selects it, and its value, which stays on the screen until the page
// sends it.
struct CalibrationPoint {
    Param parameter; // whose range the value keeps to
    win::RadioButton* option;
    win::Picture* icon;
    win::Edit* value;
    win::Label* unit;

    bool IsSelected() const { return option->IsChecked(); }
};

// What the calibrations of the setpoint input, the pressure sensors and the transmitter share. The user picks the lower
// or the upper point, follows two lines of instructions and presses Calibrate; the page waits for the positioner's
// verdict on that very request, with closing forbidden, and shows it until OK.
class CPointCalibrationView : public CDevicePage {
protected:
    struct PointRow {
        std::wstring_view label;
        Param parameter;
        int optionId;
        int valueId;
        int iconId;
        int unitId;
    };

    struct ProcedureIds {
        int firstLine;
        int secondLine;
        int defaults;
        int calibrate;
        int progress;
        int cancel;
        int ok;
        int result;
    };

    using Instructions = std::array<std::wstring, 2>;

    CPointCalibrationView(const ViewContext& context, std::wstring_view title);

    // The constructor of a page lays it out with these, in the order of Tab. Options that follow one another are a
    // group, which the points may continue.
    win::RadioButton& AddOption(int id, std::wstring_view label, const win::Rect& bounds, bool first);
    void AddPoints(const win::Rect& area, const PointRow& lower, const PointRow& upper, int maxLength, bool first);
    // Instructions, buttons and result, below `above` and as wide. Answers the room that they take.
    win::Rect AddProcedure(const win::Rect& above, const ProcedureIds& ids, std::wstring_view defaultTip);
    void AddHint(const win::Rect& above, int id);

    // Whether the user may choose and enter: no calibration runs, and no verdict waits for OK.
    bool IsOpen() const { return m_phase == Phase::Ready && CanEdit() && IsAvailable(); }
    // The user has gone into a value field since the page was last reset.
    bool IsEditing() const { return m_editing; }
    void StopEditing(); // and shows the state anew
    std::optional<std::wstring> FindError(const CalibrationPoint& point) const;
    // The outcome of a request other than the calibration; a verdict takes precedence.
    void Report(const RequestResult& result);

    // Whether there is anything to calibrate.
    virtual bool IsAvailable() const { return true; }
    // Whether the user may pick another point now.
    virtual bool MayChoose() const { return IsOpen(); }
    // Whether the positioner is ready for the calibration of the selected point.
    virtual bool MayCalibrate() const { return true; }
    virtual Instructions GetInstructions() const = 0;
    virtual void ShowOwnState() {}
    virtual void ShowDefaultValue() = 0;
    virtual void OnPointSelected() = 0;
    virtual Requests CalibrationRequests() const = 0;
    // Whether the positioner has lost what the user has prepared for the calibration, though it has taken it.
    virtual bool HasLostPreparation() const { return false; }
    virtual std::wstring_view Verdict(bool upper, bool accepted, int responseCode) const = 0;
    virtual void OnAcknowledged() {}
    // While the calibration is under way, and for as long as the page holds the positioner at a point of its own.
    virtual bool HoldsPositioner() const;

    // An override calls this one last.
    void OnActivate() override;
    void OnAccessChanged() override { ShowState(); }
    void ShowState();

    static constexpr int kTooLarge = 3; // HART response codes
    static constexpr int kTooSmall = 4;

    CalibrationPoint m_lower{};
    CalibrationPoint m_upper{};

private:
    enum class Phase { Ready, Calibrating, Ended };

    bool ShowPoint(const CalibrationPoint& point);
    void Calibrate();
    void Enter(Phase phase, int progress, std::wstring_view text);

    Phase m_phase = Phase::Ready;
    bool m_editing = false;
    unsigned m_calibrations = 0;
    win::Timer& m_sweep;

    std::array<win::Label*, 2> m_lines{};
    win::Button* m_default = nullptr;
    win::Button* m_calibrate = nullptr;
    win::ProgressBar* m_progress = nullptr;
    win::Button* m_cancel = nullptr;
    win::Button* m_ok = nullptr;
    CStatusLine* m_result = nullptr;
    CStatusLine* m_reason = nullptr;
};
