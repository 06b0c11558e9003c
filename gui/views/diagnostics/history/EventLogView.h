#pragma once

#include "gui/views/common/DevicePage.h"
#include "gui/views/common/LogUpload.h"
#include "platform/instruments/Grid.h"

// The table of the last hundred events that the positioner has logged.
class CEventLogView final : public CDevicePage {
public:
    explicit CEventLogView(const ViewContext& context);

private:
    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnAccessChanged() override { EnableButtons(); }

    void EnableButtons();
    void RefreshLog();
    void FillEventTable(ByteSpan log);

    instruments::Grid& m_table;
    win::Button& m_refresh;
    CLogUpload m_upload;
};
