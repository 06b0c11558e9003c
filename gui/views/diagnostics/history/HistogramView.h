/*
 * Page for the valve-position histogram, with Upload and Save buttons whose state is worked out
 * again when access changes.
 */
#pragma once

#include "gui/views/common/DevicePage.h"
#include "platform/instruments/BarDisplay.h"

// How often the valve has stood in each sixteenth of its travel.
class CHistogramView final : public CDevicePage {
public:
    explicit CHistogramView(const ViewContext& context);

private:
    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnAccessChanged() override { EnableButtons(); }

    void EnableButtons();
    void Upload();
    void OnUploaded(const RequestResult& result);
    void Save();

    // References, so each control has to exist when the constructor's initializer list binds it.
    instruments::BarDisplay& m_bars;
    win::ProgressBar& m_progress;
    CStatusLine& m_status;
    win::Button& m_upload;
    win::Button& m_save;
};
