#pragma once

#include "gui/base/StatusLevel.h"
#include "gui/base/TextResource.h"
#include "gui/base/UIController.h"
#include "gui/generic/LayoutManager.h"
#include "platform/window/Controls.h"
#include "platform/xml/Xml.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The surroundings of a control, which all outlive it.
struct ControlSite {
    IApplicationView& view;
    ViewId viewId;
    IUIController& controller;
    const ITextResource& texts;
};

// A parameter control: some windows of a view that show one thing. It either creates them or is attached to windows
// that its page laid out, and it reaches the device only through the events that it raises.
class CFdtControlBase : public ILayoutItem {
public:
    CFdtControlBase(const CFdtControlBase&) = delete;
    CFdtControlBase& operator=(const CFdtControlBase&) = delete;

    // The name of its element in a layout description.
    virtual std::wstring_view GetControlType() const = 0;
    int GetControlId() const { return m_controlId; }
    // Selects its control data: for a parameter, the id in decimal.
    const std::wstring& GetTag() const { return m_tag; }
    void SetTag(std::wstring tag) { m_tag = std::move(tag); }

    // The size of the main window, for Create.
    void SetControlWidth(int width) { m_size.width = width; }
    void SetControlHeight(int height) { m_size.height = height; }

    // At the origin of the view. Neither touches attached windows.
    void Create();
    void Destroy();

    virtual void SetLabel(std::wstring_view text);
    void Show(bool shown);

    // Asks the edit model for the value and shows the answer.
    virtual void RequestValue() {}
    virtual void UpdateFromControlData(const xml::Node& /*controlData*/) {}
    // Locks or unlocks the control as the user's rights demand.
    virtual void UpdateAccess() {}
    // Whether the layout or the core lets the user change it; control data says so anew.
    void SetEnabled(bool enabled)
    {
        m_enabled = enabled;
        UpdateAccess();
    }
    virtual bool Validate() const { return true; }
    StatusLevel GetStatusLevel() const { return m_statusLevel; }

    // What the core has against the current value.
    const std::optional<std::wstring>& GetSemanticError() const { return m_semanticError; }

    win::Rect GetBoundingRect() const override;
    void MoveTo(win::Point position) override;

protected:
    CFdtControlBase(int controlId, const ControlSite& site, win::Size size)
        : m_site(site), m_size(size), m_controlId(controlId)
    {}

    virtual void CreateWindows() = 0;

    template <typename Window, typename... Arguments>
    Window& MakeWindow(Arguments&&... arguments)
    {
        auto window =
            std::make_unique<Window>(m_site.view.GetWindow(), win::kNoId, std::forward<Arguments>(arguments)...);
        Window& made = *window;
        m_ownedWindows.push_back(std::move(window));
        AddWindow(&made);
        return made;
    }
    void AddWindow(win::Window* window); // ignores null

    // A handler for a window that may outlive this control.
    win::Event WhileAlive(win::Event handler) const;

    EventSource Source() const { return {m_site.viewId, m_controlId, m_tag}; }
    // True when it was handled. An error in the answer becomes the semantic error.
    bool Raise(CUIEventBase& event);

    bool CanEdit() const { return m_enabled && m_site.controller.CanEdit(); }
    void SetStatusLevel(StatusLevel level);
    void SetToolTip(const win::Window& window, std::wstring_view text) const; // an empty text removes it
    void ReadToolTip(const xml::Node& controlData, const win::Window& window) const;
    // True when the attribute is missing; throws when it is no flag.
    static bool ReadFlag(const xml::Node& controlData, std::wstring_view attribute);

    const ControlSite m_site;
    win::Size m_size;
    win::Window* m_label = nullptr;
    std::optional<std::wstring> m_semanticError;
    bool m_enabled = true; // by the layout or the core

private:
    int m_controlId;
    std::wstring m_tag;
    StatusLevel m_statusLevel = StatusLevel::Normal;
    std::vector<win::Window*> m_windows;
    std::vector<std::unique_ptr<win::Window>> m_ownedWindows;
    std::shared_ptr<void> m_alive = std::make_shared<bool>(); // last, so that it expires before the windows go
};
