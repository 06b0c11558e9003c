/*
 * Describes a menu page purely as data that its constructor passes to the base class, which does
 * the rest.
 */
#pragma once

#include "gui/views/common/MenuPage.h"

// The menu that leads to the four calibrations.
class CCalibrationView final : public CMenuPage {
public:
    // Each entry ties a label to the view it opens, so the two must change together. The header
    // names no view to go back to, while CalibrationHeader sends the pages below back to this one.
    explicit CCalibrationView(const ViewContext& context)
        : CMenuPage(
              context, {.title = L"CALIBRATION"},
              {.title = L"Calibration options",
               .entries = {{598, L"Automatic Calibration", ViewId::AutomaticCalibration, L"{REDIRECT_AUTOCALIB}"},
                           {466, L"Pressure Sensor Calibration", ViewId::PressureSensorCalibration,
                            L"{REDIRECT_PRESSURECALIB}"},
                           {465, L"Setpoint Calibration", ViewId::SetpointCalibration, L"{REDIRECT_SETPOINTCALIB}"},
                           {467, L"Transmitter Calibration", ViewId::TransmitterCalibration,
                            L"{REDIRECT_TRANSMITTERCALIB}"}},
               .columns = 4,
               .note = L"Automatic calibration for Auto Calibration, Travel Calibration, Leakage Test, and Auto Tune"})
    {}
};
