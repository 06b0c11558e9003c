#pragma once

#include "gui/generic/controls/FdtControlBase.h"

#include <filesystem>

// The controls that have no value.

class CFdtStaticTextControl : public CFdtControlBase {
public:
    CFdtStaticTextControl(int controlId, const ControlSite& site) : CFdtControlBase(controlId, site, {400, 20}) {}

    std::wstring_view GetControlType() const override { return L"FdtStaticTextControl"; }
    void UpdateFromControlData(const xml::Node& controlData) override;

private:
    void CreateWindows() override;
};

// A bold heading, followed by an etched line.
class CFdtCaptionControl : public CFdtControlBase {
public:
    CFdtCaptionControl(int controlId, const ControlSite& site) : CFdtControlBase(controlId, site, {400, 20}) {}

    std::wstring_view GetControlType() const override { return L"FdtCaptionControl"; }
    void UpdateAccess() override;

private:
    void CreateWindows() override;
};

// A line of text on a horizontal colour gradient.
class CGradientStatic : public win::Canvas {
public:
    using Canvas::Canvas;

    void SetColors(COLORREF start, COLORREF end);

private:
    void OnPaint(HDC dc, const RECT& area) override;

    COLORREF m_start = GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF m_end = GetSysColor(COLOR_BTNFACE);
};

// A line of text on a green gradient.
class CFdtStaticControl : public CFdtControlBase {
public:
    CFdtStaticControl(int controlId, const ControlSite& site) : CFdtControlBase(controlId, site, {400, 20}) {}

    void AttachWindow(CGradientStatic& window); // in place of Create
    std::wstring_view GetControlType() const override { return L"FdtStaticControl"; }

private:
    void CreateWindows() override;
};

// Raises a command event.
class CFdtButtonControl : public CFdtControlBase {
public:
    CFdtButtonControl(int controlId, const ControlSite& site) : CFdtControlBase(controlId, site, {150, 28}) {}

    std::wstring_view GetControlType() const override { return L"FdtButtonControl"; }
    void RequestValue() override { UpdateAccess(); }
    void UpdateFromControlData(const xml::Node& controlData) override;
    void UpdateAccess() override;

private:
    void CreateWindows() override;
};

// A bitmap that may raise an action when it is clicked. Without a bitmap it creates no window.
class CFdtImageControl : public CFdtControlBase {
public:
    struct Image {
        std::filesystem::path file; // else the resource
        int resourceId = 0;
        win::Size size; // the bitmap's own unless both are given
        ActionId action = ActionId::None;
    };

    CFdtImageControl(int controlId, const ControlSite& site, Image image)
        : CFdtControlBase(controlId, site, {}), m_image(std::move(image))
    {}

    std::wstring_view GetControlType() const override { return L"FdtImageControl"; }
    void UpdateAccess() override;
    bool HasImage() const { return m_picture != nullptr; }

private:
    void CreateWindows() override;

    Image m_image;
    win::Picture* m_picture = nullptr;
};
