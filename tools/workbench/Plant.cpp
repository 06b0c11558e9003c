/*
 * Ties a simulated positioner, its channel and a DTM with its view into one running setup. The
 * channel passes requests to the current device, and the DTM's frame calls go to the listener.
 * Teardown takes the view first, then the connection or the DTM, so a refusing view throws while
 * both are still intact.
 */
#include "tools/workbench/Plant.h"

#include <stdexcept>

namespace workbench {

Plant::Plant(HWND viewParent, Listener listener) : m_viewParent(viewParent), m_listener(std::move(listener))
{
    InstallDevice(m_profile);
    // The lambda reads m_device at each exchange, so InstallDevice can swap the positioner without
    // remaking the channel.
    m_channel = com::Make<frame::HartChannel>(
        [this](std::uint8_t command, auto request) { return m_device->Exchange(command, request); });
    m_channel->options.record = false;
}

void Plant::InstallDevice(positioner::Profile profile)
{
    m_profile = profile;
    m_device = std::make_unique<positioner::Positioner>(profile);
    m_device->RunClock();
}

void Plant::Start(const std::optional<frame::ProjectData>& project)
{
    if (project)
        frame::Dtm(L"Trial").StartFrom(*project); // a bad project must not cost the one that is open
    Stop();

    frame::Container& container = m_dtm.emplace().Frame();
    // Set before the DTM starts, so calls made during its start reach the listener too.
    container.onCall = [this, &container](const frame::Call& call) { m_listener(container, call); };
    project ? m_dtm->StartFrom(*project, m_userLevel) : m_dtm->StartNew(m_userLevel);
    m_dtm->Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
    Connect();
}

void Plant::Stop()
{
    CloseView();
    m_dtm.reset();
}

void Plant::Connect()
{
    Dtm().Connect(m_channel.Get());
    OpenView();
}

void Plant::Disconnect()
{
    CloseView();
    Dtm().Disconnect();
}

void Plant::OpenView()
{
    if (!m_view)
        m_view.emplace(Dtm(), m_viewParent);
}

void Plant::CloseView()
{
    if (m_view && !m_view->PrepareToRelease())
        throw std::runtime_error("The DTM's view can't be closed now: let its test or calibration end first.");
    m_view.reset();
}

void Plant::ResizeView()
{
    RECT area{};
    if (m_view && GetClientRect(m_viewParent, &area))
        m_view->SetBounds(area);
}

void Plant::SetUserLevel(std::wstring userLevel)
{
    CloseView();
    m_userLevel = std::move(userLevel);
    // Save is evaluated before Start destroys the old DTM, which carries the project over to the
    // new level.
    Start(Dtm().Save());
}

void Plant::SetProfile(positioner::Profile profile)
{
    Disconnect();
    InstallDevice(profile);
    Connect();
}

} // namespace workbench
