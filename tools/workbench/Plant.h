#pragma once

#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/frame/View.h"
#include "tools/positioner/Positioner.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace workbench {

// What the workbench runs: a simulated positioner in real time, its channel, one DTM and at most one view of it.
// Whatever would close a view that refuses to close throws std::runtime_error and changes nothing.
class Plant {
public:
    using Listener = std::function<void(frame::Container&, const frame::Call&)>;

    Plant(HWND viewParent, Listener listener);

    // Starts the DTM anew, from a project or without one, connects it and opens its view.
    void Start(const std::optional<frame::ProjectData>& project);
    void Stop();
    frame::Dtm& Dtm() { return m_dtm.value(); }

    void Connect();
    void Disconnect();
    bool IsConnected() const { return m_dtm && m_dtm->IsConnected(); }

    void OpenView();
    void CloseView();
    void ResizeView();
    bool HasView() const { return m_view.has_value(); }

    void SetUserLevel(std::wstring userLevel);
    const std::wstring& UserLevel() const { return m_userLevel; }

    // Puts a new positioner on the line.
    void SetProfile(positioner::Profile profile);
    positioner::Profile Profile() const { return m_profile; }
    positioner::Positioner& Device() { return *m_device; }

private:
    void InstallDevice(positioner::Profile profile);

    HWND m_viewParent;
    Listener m_listener;
    std::wstring m_userLevel = L"planningEngineer";
    positioner::Profile m_profile = positioner::Profile::Current;

    std::unique_ptr<positioner::Positioner> m_device;
    com::Ptr<frame::HartChannel> m_channel;
    std::optional<frame::Dtm> m_dtm;
    std::optional<frame::View> m_view;
};

} // namespace workbench
