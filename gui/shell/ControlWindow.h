#pragma once

#include "gui/base/TextProvider.h"
#include "gui/shell/ControlAreas.h"
#include "gui/shell/CoreConnection.h"
#include "gui/shell/KeyboardHook.h"
#include "gui/shell/UIController.h"
#include "platform/com/ModuleLock.h"

#include <memory>

// The window of one control with all that lives in it. A frame may close the control in the middle of a call from
// it: the Close button asks for just that, and it may happen while a page has a dialog open. So the pages only stop
// with the window, and go with this object, which is held by a shared_ptr until all such calls have returned.
class CControlWindow final : public win::Panel, public IKeyboardAreas {
public:
    explicit CControlWindow(HWND parent);
    ~CControlWindow() override;

    // Starts the user interface on a core, in place of any earlier one.
    void CreateUI(const CoreConnection& connection);
    // The lock is about to be given back: the active view is left, and from here on nothing reaches the core.
    void Disconnect();

    CUIController& Controller() { return m_controller; }
    std::array<HWND, 3> GetKeyboardAreas() const override;

    win::Event onMouseActivate;

private:
    win::Answer OnMessage(const win::Message& message) override;
    void OnResize() override { m_areas.Layout(); }
    void ReadDTMInfo(const com::Ptr<IUnknown>& core);
    void LeaveCore() noexcept;

    com::ModuleLock m_moduleLock; // it may outlive the control
    CTextProvider m_texts;
    ControlAreas m_areas{*this, m_texts};
    std::unique_ptr<CEditModel> m_editModel; // outlives the views, which the controller owns
    CUIController m_controller{m_areas, m_texts};
    CKeyboardHook m_keyboardHook;
    com::Ptr<IUnknown> m_core; // while the user interface runs on it
};
