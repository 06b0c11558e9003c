#pragma once

#include "gui/base/TextProvider.h"
#include "gui/shell/ControlAreas.h"
#include "gui/shell/CoreConnection.h"
#include "gui/shell/KeyboardHook.h"
#include "gui/shell/UIController.h"

#include <memory>

// The window of one control with all that lives in it. It is held by a shared_ptr, because a frame may close the
// control in the middle of a call from it: the Close button asks for just that.
class CControlWindow final : public win::Panel,
                             public IKeyboardAreas,
                             public std::enable_shared_from_this<CControlWindow> {
public:
    explicit CControlWindow(HWND parent);
    ~CControlWindow() override;

    // Starts the user interface on a core, in place of any earlier one.
    void CreateUI(const CoreConnection& connection);
    // The lock is about to be given back: from here on the views are read-only, and no event reaches the core.
    void Disconnect();

    CUIController& Controller() { return m_controller; }
    std::array<HWND, 3> GetKeyboardAreas() const override;

    win::Event onMouseActivate;

private:
    win::Answer OnMessage(const win::Message& message) override;
    void OnResize() override { m_areas.Layout(); }
    void ReadDTMInfo(const com::Ptr<IUnknown>& core);

    CTextProvider m_texts;
    ControlAreas m_areas{*this, m_texts};
    std::unique_ptr<CEditModel> m_editModel; // outlives the views, which the controller owns
    CUIController m_controller{m_areas, m_texts};
    CKeyboardHook m_keyboardHook;
};
