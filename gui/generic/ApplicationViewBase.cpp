/*
 * Keeps the parameter controls of one page in a map ordered by control id and passes requests for
 * values, access and status on to them. Control data arrives as XML and is matched to the controls
 * by tag, while the refresh methods make the controls request their values themselves. The tooltip
 * is shared through the parent window, so the page switches it on and off with its own activation
 * and removes its own tips at the end.
 */
#include "gui/generic/ApplicationViewBase.h"

#include "platform/xml/Xml.h"

#include <algorithm>
#include <ranges>
#include <stdexcept>
#include <utility>

CApplicationViewBase::CApplicationViewBase(ViewId viewId, IUIController& controller, const ITextResource& texts)
    : Panel(controller.GetViewParentWindow(), static_cast<int>(viewId), controller.GetViewArea()), m_site{*this, viewId,
                                                                                                          controller,
                                                                                                          texts},
      m_tipOwner(Handle()), m_toolTip(win::ToolTip::SharedIn(controller.GetViewParentWindow()))
{}

CApplicationViewBase::~CApplicationViewBase()
{
    m_toolTip->RemoveAllOf(m_tipOwner);
}

bool CApplicationViewBase::RegisterViewControl(std::unique_ptr<CFdtControlBase> control)
{
    if (!control || m_controls.contains(control->GetControlId()))
        return false;
    // The manager gets a reference to the control while the page keeps the ownership. Moving the
    // pointer into the map doesn't move the control, and the manager, declared after the map, is
    // destroyed before the controls.
    if (m_layoutManager)
        m_layoutManager->AddItem(*control);
    const int controlId = control->GetControlId();
    m_controls.emplace(controlId, std::move(control));
    return true;
}

CFdtControlBase* CApplicationViewBase::FindControl(int controlId) const
{
    const auto found = m_controls.find(controlId);
    return found == m_controls.end() ? nullptr : found->second.get();
}

CFdtControlBase* CApplicationViewBase::FindControlByParameterId(std::wstring_view tag) const
{
    // When several controls carry the same tag, the one with the lowest control id is found.
    for (const auto& control : m_controls | std::views::values) {
        if (control->GetTag() == tag)
            return control.get();
    }
    return nullptr;
}

bool CApplicationViewBase::AreInputsValid() const
{
    // Stops at the first control that refuses its input, so the validators after it don't run. A
    // page without controls counts as valid.
    return std::ranges::all_of(m_controls | std::views::values, &CFdtControlBase::Validate);
}

void CApplicationViewBase::Activate()
{
    m_active = true;
    m_toolTip->Activate(true);
}

void CApplicationViewBase::Deactivate()
{
    // A page that isn't active returns here, so a repeated call can't clear the status text or
    // switch off the tooltip that another page is using by then.
    if (!std::exchange(m_active, false))
        return;
    m_toolTip->Activate(false);
    Controller().GetStatusArea().SetText(L"");
}

std::wstring CApplicationViewBase::GetListOfControls() const
{
    std::wstring list = L"<ListOfControls id=\"" + std::to_wstring(static_cast<unsigned>(GetViewId())) + L"\">";
    for (const auto& control : m_controls | std::views::values) {
        // One tag that names nothing, such as the empty one of a caption, would fail the request for all.
        if (!control->GetTag().empty())
            list += L"<Control tag=\"" + xml::Escape(control->GetTag()) + L"\"/>";
    }
    return list + L"</ListOfControls>";
}

void CApplicationViewBase::UpdateControls(std::wstring_view controlData)
{
    if (m_controls.empty())
        return;

    std::map<std::wstring, xml::Node> byTag;
    try {
        // If a tag occurs twice in the data, emplace keeps the first node. Controls that share a
        // tag all read that same node.
        for (const xml::Node& node : xml::Document::Parse(controlData).SelectAll(L"//ControlData[@tag]"))
            byTag.emplace(node.AttributeOr(L"tag"), node);
    } catch (const xml::ParseError&) {
        // No control has been touched yet, so malformed data leaves the page as it was.
        return;
    }
    for (const auto& control : m_controls | std::views::values) {
        const auto found = byTag.find(control->GetTag());
        if (found == byTag.end())
            continue;
        try {
            control->UpdateFromControlData(found->second);
        } catch (const std::exception&) {
            // What one control can't read must not leave the others with the values from before.
        }
    }
}

void CApplicationViewBase::RefreshControl(std::wstring_view tag)
{
    if (CFdtControlBase* control = FindControlByParameterId(tag))
        control->RequestValue();
}

bool CApplicationViewBase::RefreshControls(int controlId)
{
    for (const auto& [id, control] : m_controls) {
        if (controlId == kAllControls || controlId == id)
            control->RequestValue();
    }
    // True only for a single id that exists. With kAllControls each control requests its value,
    // yet the answer is false.
    return controlId != kAllControls && m_controls.contains(controlId);
}

void CApplicationViewBase::UpdateControlsAccess()
{
    for (const auto& control : m_controls | std::views::values)
        control->UpdateAccess();
}

void CApplicationViewBase::UpdateStatusLevel()
{
    // Starting from Normal lets the page's level fall again once no control reports a higher one.
    StatusLevel level = StatusLevel::Normal;
    for (const auto& control : m_controls | std::views::values)
        level = std::max(level, control->GetStatusLevel());
    // The exchange stores the new level and returns the old one, so the navigation area hears of
    // changes only.
    if (std::exchange(m_statusLevel, level) != level)
        Controller().GetNavigationArea().SetViewStatus(GetViewId(), level);
}

win::Answer CApplicationViewBase::OnMessage(const win::Message& message)
{
    if (message.id != WM_HELP)
        return Panel::OnMessage(message);
    Controller().ShowHelp();
    return TRUE;
}
