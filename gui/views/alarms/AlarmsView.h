/*
 * The list's rows stand in the order of m_active, so a row number from m_list serves as an index
 * into it, and ShowList has to follow whenever m_active changes. Open passes the chosen alarm to
 * the information page through the shared m_selected, and OnActivate takes the ignored mark back
 * from there. While m_upload runs, ShowState locks the links and Open does nothing.
 */
#pragma once

#include "gui/views/alarms/AlarmDetails.h"
#include "gui/views/common/DevicePage.h"
#include "gui/views/common/LogUpload.h"
#include "platform/instruments/Grid.h"

#include <vector>

// The active alarms, the positioner's alarm log, and the ways to the alarm configuration.
class CAlarmsView final : public CDevicePage {
public:
    explicit CAlarmsView(const ViewContext& context);

private:
    void OnActivate() override;
    void OnDeviceMayHaveChanged() override;
    void OnDeactivate() override { m_upload.Reset(); }
    void OnAccessChanged() override { ShowState(); }
    void OnAlarms(const CAlarmsDescription& alarms) override;
    bool TakesAlarms(const CAlarmsDescription& alarms) const override;

    void ShowList();
    void ShowDescription(int row);
    void Open(int row);
    void PollAll();
    void UploadLog();
    void ShowState();

    std::vector<AlarmListEntry> m_active; // by ascending code, as the list shows them
    SelectedAlarm& m_selected;
    instruments::Grid& m_list;
    CLinesBox& m_description;
    win::Button& m_outputConfiguration;
    win::Button& m_diagnosticConfiguration;
    win::Button& m_enablingConfiguration;
    win::Button& m_pollAll;
    win::Button& m_uploadLog;
    instruments::Grid& m_history;
    CStatusLine& m_status;
    // Stands after m_status because members are initialized in this order, and the constructor
    // hands that reference to the upload.
    CLogUpload m_upload;
};
