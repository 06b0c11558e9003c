#pragma once

#include "gui/base/StatusLevel.h"
#include "gui/base/UIEvents.h"
#include "gui/base/ViewId.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

// The areas around the active view, as views and the edit model see them.

// An entry of the navigation tree. It belongs to the tree.
struct NavigationItem {
    ViewId viewId = ViewId::Root;
    std::wstring tag;
};

class INavigationArea {
public:
    // Selecting an entry activates its view. False when no entry has that view.
    virtual bool SelectView(ViewId viewId) = 0;
    virtual void SelectRoot() = 0;
    virtual NavigationItem* GetSelectedEntry() = 0;
    virtual NavigationItem* FindEntryByTag(std::wstring_view tag) = 0;

    // Without a parent at the top level, without a predecessor at the end.
    virtual NavigationItem& AddItem(ViewId viewId, std::wstring_view label, const NavigationItem* parent = nullptr,
                                    const NavigationItem* after = nullptr) = 0;
    virtual bool DeleteItem(const NavigationItem& item) = 0; // refuses an entry with children
    virtual void DeleteChildren(const NavigationItem& item) = 0;
    virtual void DeleteAll() = 0;

    virtual void ExpandAll() = 0;
    virtual void CollapseAll() = 0;
    virtual void EnableStateIcons(bool enabled) = 0;
    virtual void SetViewStatus(ViewId viewId, StatusLevel level) = 0;

    // A disabled tree takes no input from the user; SelectView still works.
    virtual void EnableTree(bool enabled) = 0;
    virtual void FocusTree() = 0;

protected:
    ~INavigationArea() = default;
};

enum class ConnectionState { Online, Disconnected, GoingOnline, GoingOffline, Aborted };
enum class DataSetState { Default, ValidModified, InvalidModified, AllDataLoaded };
enum class LockState { None, DataSet, DataSetLocked, Device, DeviceLocked };
enum class DeviceStatus { None, Failure, FunctionalCheck, OffSpecification, MaintenanceRequired, Ok };

class IStatusArea {
public:
    virtual void SetText(std::wstring_view text) = 0;
    virtual void SetConnectionState(ConnectionState state) = 0;
    virtual void SetDataSetState(DataSetState state) = 0;
    virtual void SetLockState(LockState state) = 0;
    virtual void SetDeviceStatus(DeviceStatus status) = 0;
    virtual void SetCommunicating(bool communicating) = 0;

protected:
    ~IStatusArea() = default;
};

// A picture that can't be loaded is left out.
class IIdentificationArea {
public:
    virtual void SetDeviceType(std::wstring_view text) = 0;
    virtual void SetCategory(std::wstring_view text) = 0;
    virtual void SetManufacturer(std::wstring_view text) = 0;
    virtual void SetDeviceImageResource(int bitmapId) = 0;
    virtual void SetDeviceImageFile(const std::filesystem::path& file) = 0;
    virtual void SetLogoImageResource(int bitmapId) = 0;
    virtual void SetLogoImageFile(const std::filesystem::path& file) = 0;

protected:
    ~IIdentificationArea() = default;
};

enum class ButtonAlignment { Right, Left };

class IActionArea {
public:
    // False when the action has a button already.
    virtual bool AddButton(ActionId action, std::wstring_view text,
                           ButtonAlignment alignment = ButtonAlignment::Right) = 0;
    virtual bool RemoveButton(ActionId action) = 0;
    virtual void EnableButton(ActionId action, bool enabled) = 0;
    virtual void EnableAllButtons(bool enabled) = 0;

    // The area shows either a logo or a caption, whichever was set last.
    virtual bool SetLogo(const std::filesystem::path& file) = 0;
    virtual void SetCaption(std::wstring_view text, const LOGFONTW& font, COLORREF color) = 0;

protected:
    ~IActionArea() = default;
};

// A button whose picture is missing is left out.
class IToolbarArea {
public:
    virtual void AddIconButton(ActionId action, HICON icon, ButtonState kind, std::wstring_view toolTip) = 0;
    virtual void AddResourceBitmapButton(ActionId action, int bitmapId, ButtonState kind,
                                         std::wstring_view toolTip) = 0;
    virtual void AddFileBitmapButton(ActionId action, const std::filesystem::path& file, ButtonState kind,
                                     std::wstring_view toolTip) = 0;
    virtual void AddSeparator() = 0;

protected:
    ~IToolbarArea() = default;
};
