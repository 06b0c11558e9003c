#include "gui/shell/ControlWindow.h"

#include "gui/shell/EditModel.h"
#include "gui/shell/ShellIds.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Xml.h"

#include <algorithm>
#include <map>

namespace {

// The controls of this process whose user interface runs, by the identity of their core.
std::multimap<IUnknown*, CUIController*>& RunningControls()
{
    static std::multimap<IUnknown*, CUIController*> controls;
    return controls;
}

} // namespace

CControlWindow::CControlWindow(HWND parent) : Panel(parent, shell_id::kControl, {}, false)
{
    ModifyStyle(0, WS_CLIPCHILDREN);
    m_areas.actions.onAction =
        m_areas.toolbar.onAction = [this](CActionEvent& event) { m_controller.HandleEvent(event); };
}

CControlWindow::~CControlWindow()
{
    Destroy();
    LeaveCore();
}

void CControlWindow::CreateUI(const CoreConnection& connection)
{
    const auto extended = connection.core.As<IDTMControlRegistration>().As<IDTMExtendedServices>();
    if (extended)
        m_texts.SetExtendedServices(extended.Get());
    else
        m_texts.SetBaseServices(connection.core.As<IDTMBaseServices>().Get());

    LeaveCore();
    m_controller.Shutdown();
    m_core = connection.core;
    if (const auto other = RunningControls().find(m_core.Get()); other != RunningControls().end())
        m_controller.JoinHolds(*other->second);
    RunningControls().emplace(m_core.Get(), &m_controller);
    m_editModel = std::make_unique<CEditModel>(m_controller, m_texts, connection);
    m_controller.SetEditEnabled(connection.editAllowed);
    m_controller.SetEditModel(m_editModel.get());
    m_areas.splitter.Enable();
    // Before the first view, which thus never takes an observer for a user who may edit.
    com::Guard([&] { ReadDTMInfo(connection.core); });
    m_editModel->Start();
}

void CControlWindow::ReadDTMInfo(const com::Ptr<IUnknown>& core)
{
    m_areas.identification.SetDeviceType(m_texts.GetTextOrKey(L"Zarn HART"));

    com::Bstr document;
    if (const auto extended = core.As<IDTMExtendedServices>())
        extended->GetDTMInfo(document.Put());
    else
        core.Query<IDTMBaseServices>()->GetDTMInfo(document.Put());

    const xml::Node info = document.Text().empty() ? xml::Node() : xml::Document::Parse(document.Text()).Root();
    m_areas.status.ShowState(info.AttributeOr(L"state"));
    m_areas.status.ShowDataSetState(info.AttributeOr(L"dataSetState"));
    m_controller.SetUserLevel(info.AttributeOr(L"userLevel"));
    m_controller.SetPrivateDialogEnabled(info.AttributeOr(L"isPrivateDialogEnabled") == L"1");
}

void CControlWindow::Disconnect()
{
    m_controller.Stop();
    m_areas.splitter.Enable(false);
    if (m_editModel)
        com::Guard([&] { m_editModel->Shutdown(); });
    m_controller.SetEditEnabled(false);
    LeaveCore();
}

// The writes that the pages of this control have left run on without it. Another control on the same core tells the
// user if one fails, as this one would have: otherwise nobody would, since the core leaves it to the open controls.
void CControlWindow::LeaveCore() noexcept
{
    if (!m_core)
        return;
    auto& controls = RunningControls();
    const auto [first, last] = controls.equal_range(m_core.Get());
    if (const auto own = std::find_if(first, last, [&](const auto& entry) { return entry.second == &m_controller; });
        own != last)
        controls.erase(own);
    m_controller.LeaveHolds();
    if (const auto heir = controls.find(m_core.Get()); heir != controls.end())
        m_controller.HandOverLeftWrites(*heir->second);
    m_core.Reset();
}

std::array<HWND, 3> CControlWindow::GetKeyboardAreas() const
{
    return {m_areas.navigation.Handle(), m_controller.GetActiveViewWindow(), m_areas.actions.Handle()};
}

win::Answer CControlWindow::OnMessage(const win::Message& message)
{
    if (message.id == WM_DESTROY) {
        m_controller.Stop();
        LeaveCore();
    } else if (message.id == WM_MOUSEACTIVATE) {
        Raise(onMouseActivate);
    }
    return Panel::OnMessage(message);
}
