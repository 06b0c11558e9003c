#pragma once

#include "gui/generic/controls/FdtControlBase.h"

// Shows a process value as a vertical bar, with its number and unit below.
class CFdtBarControl : public CFdtControlBase {
public:
    // Its window text is the line below the bar.
    class Bar : public win::Canvas {
    public:
        using Canvas::Canvas;

        void SetLevel(double level); // the lit share, from 0 to 1
        double GetLevel() const { return m_level; }

    private:
        void OnPaint(HDC dc, const RECT& area) override;

        double m_level = 0.0;
    };

    CFdtBarControl(int controlId, const ControlSite& site) : CFdtControlBase(controlId, site, {150, 150}) {}

    void AttachWindow(Bar& bar); // in place of Create
    Bar& GetBar() const { return *m_bar; }

    std::wstring_view GetControlType() const override { return L"FdtBarControl"; }
    void SetLabel(std::wstring_view text) override;
    void UpdateFromControlData(const xml::Node& controlData) override;

private:
    void CreateWindows() override;
    void ApplyControlData(const xml::Node& controlData);
    void ReadValue(const std::wstring& text);
    void UpdateBar();

    Bar* m_bar = nullptr;
    std::wstring m_caption;
    std::wstring m_unit;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_value = 0.0;
};
