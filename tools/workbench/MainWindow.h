#pragma once

#include "platform/window/Window.h"
#include "tools/workbench/Plant.h"

#include <functional>
#include <string>
#include <vector>

namespace workbench {

// The frame's window: a menu, the DTM's view, and a line for the DTM's progress and errors.
class MainWindow : public win::Window {
public:
    MainWindow();

protected:
    win::Answer OnMessage(const win::Message& message) override;
    void OnResize() override;

private:
    struct MenuEntry {
        std::wstring text; // none: a separator
        std::function<void()> action = {};
        std::function<bool()> isChecked = {};
        std::function<bool()> isEnabled = {};
    };

    void AddMenu(const wchar_t* title, std::vector<MenuEntry> entries);
    std::vector<MenuEntry> ProjectMenu();
    std::vector<MenuEntry> DeviceMenu();
    std::vector<MenuEntry> UserMenu();
    std::vector<MenuEntry> SimulatorMenu();
    void UpdateMenus();

    // Runs a command with the window disabled, since the frame pumps messages while it waits for the DTM.
    void Run(const std::function<void()>& command);
    void OpenProject();
    void SaveProject();
    void Transfer(HRESULT (STDMETHODCALLTYPE IDtmOnlineParameter::*request)(BSTR, BSTR, VARIANT_BOOL*));

    void OnFrameCall(frame::Container& container, const frame::Call& call);
    std::wstring AskUser(const std::wstring& userMessage);

    std::vector<MenuEntry> m_entries; // by command id, from kFirstCommand
    std::wstring m_fault;
    win::Window m_viewArea;
    win::Window m_statusLine;
    Plant m_plant;
};

} // namespace workbench
