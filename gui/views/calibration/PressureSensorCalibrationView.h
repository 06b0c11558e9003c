#pragma once

#include "gui/views/calibration/PointCalibrationView.h"

namespace instruments {
class AngularGauge;
}

// Calibrates a sensor of the optional pressure board at zero and at a reference pressure, beside its live reading.
class CPressureSensorCalibrationView final : public CPointCalibrationView {
public:
    explicit CPressureSensorCalibrationView(const ViewContext& context);

private:
    enum class Board { Unknown, Absent, Fitted };

    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnParameter(Param parameter) override;
    void OnUpdate(UpdateCode code, std::wstring_view text) override;
    bool IsAvailable() const override { return m_board == Board::Fitted; }
    Instructions GetInstructions() const override;
    void ShowOwnState() override;
    void ShowDefaultValue() override;
    void OnPointSelected() override { ShowDefaultValue(); }
    Requests CalibrationRequests() const override;
    std::wstring_view Verdict(bool upper, bool accepted, int responseCode) const override;

    void Poll();
    void FindBoard();
    void LearnSetup();
    void SetUpSensorPage();
    void ReadPressures();
    void ShowReading();
    void SelectSensor(std::size_t sensor);

    Board m_board = Board::Unknown;
    PressureUnit m_unit = PressureUnit::Bar; // of the labels, the gauge and the upper value
    unsigned m_deviceChanges = 0; // that the core has told of: a search under way may bring the last positioner's board
    std::size_t m_sensor = 0;
    bool m_hasReadings = false;
    win::Timer& m_poll;

    std::array<win::RadioButton*, 3> m_sensorOptions{};
    win::Label* m_caption = nullptr;
    instruments::AngularGauge* m_gauge = nullptr;
};
