#pragma once

#include "core/devicemodel/parameters/description/LayoutDescriptionWriter.h"
#include "platform/xml/Xml.h"

#include <string>
#include <string_view>

// A built-in that shows a page. The page is a MethodPage document: a layout, the data of its controls, and a default
// Response. The user interface answers with the same document, its Response filled in.
//
// A derived class writes its whole page in its constructor. Only the method's thread uses it.
class CBuiltInUIBase {
public:
    enum class Button { Cancel, Ok, Yes, No, Unknown };

    std::wstring GetPageXml() const { return m_document.Xml(); }

    // The answer takes the place of the page.
    void SetResponse(const std::wstring& answer);
    Button GetClickedButton() const;

protected:
    enum class Buttons { Ok, OkCancel };

    // Starts the page with its caption; the title is a language key.
    explicit CBuiltInUIBase(std::wstring_view title);
    ~CBuiltInUIBase() = default;

    CLayoutDescriptionWriter& Layout() { return m_layout; }
    unsigned NextControlId() { return ++m_controlCount; }
    xml::Node ControlData() const { return m_document.Select(L"//ControlData"); }
    const xml::Document& Document() const { return m_document; }

    // A text that is part of the layout.
    void AddPrompt(std::wstring_view text);
    // A text that comes with the control data, and so can change while the layout stays.
    void AddMessage(std::wstring_view text, int height);
    void SetMessage(std::wstring_view text);
    // Also makes OK the default answer.
    void AddButtons(Buttons buttons);
    void AddDefaultValue(std::wstring_view tag, std::wstring_view value);

    static int HeightOf(std::wstring_view text);

private:
    void AddButton(std::wstring_view tag, std::wstring_view labelKey);

    xml::Document m_document;
    CLayoutDescriptionWriter m_layout;
    unsigned m_controlCount = 0;
};
