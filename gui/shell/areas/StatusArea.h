#pragma once

#include "gui/base/Areas.h"
#include "gui/base/TextProvider.h"
#include "gui/shell/SharedIcons.h"
#include "platform/window/Window.h"

#include <optional>

// The status bar: connection, traffic, data set and device status in fixed panes, then a free text.
class CStatusArea final : public win::Window, public IStatusArea {
public:
    static constexpr int kHeight = 20;

    enum class Pane { Connection, Communication, Lock, DataSet, DeviceStatus = 6, Text = 8 };

    CStatusArea(win::Window& parent, const ITextResource& texts, const CSharedIcons& icons);

    void SetText(std::wstring_view text) override;
    void SetConnectionState(ConnectionState state) override;
    void SetDataSetState(DataSetState state) override;
    void SetLockState(LockState state) override;
    void SetDeviceStatus(DeviceStatus status) override;
    void SetCommunicating(bool communicating) override;

    // These take the attributes of a DTMInfo document.
    void ShowState(std::wstring_view state);
    void ShowDataSetState(std::wstring_view state);

    struct Look {
        IconId icon = IconId::None;
        std::optional<UiText> text;
    };

private:
    void ShowLook(Pane pane, const Look& look);

    const ITextResource& m_texts;
    const CSharedIcons& m_icons;
};
