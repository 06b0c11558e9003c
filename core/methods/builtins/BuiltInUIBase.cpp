/*
 * Builds the XML document of a method page and reads the user's answer from it. The constructor
 * loads an empty page and starts its layout; derived classes then add texts, controls, buttons and
 * default values, and number the controls from one shared counter. SetResponse puts the answer in
 * place of the document, so that later reads see what the user entered.
 */
#include "core/methods/builtins/BuiltInUIBase.h"

#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"

#include <algorithm>
#include <utility>

namespace {

// ControlData and Response exist from the start, because the code selects them and doesn't create
// them.
constexpr wchar_t kPageTemplate[] = L"<MethodPage>\t<UILayoutDescription>\t</UILayoutDescription>\t<ControlData>\t"
                                    L"</ControlData>\t<Response>\t</Response></MethodPage>";

constexpr unsigned kViewId = 1;
constexpr int kButtonGroup = 1;
constexpr int kMessageWidth = 400;
constexpr int kLineHeight = 20;
// Links the text in ControlData to the control in the layout that shows it.
constexpr std::wstring_view kTextTag = L"static_control";

using enum CBuiltInUIBase::Button;
constexpr std::pair<std::wstring_view, CBuiltInUIBase::Button> kButtonTags[] = {
    {L"cancel", Cancel}, {L"ok", Ok}, {L"yes", Yes}, {L"No", No}};

} // namespace

CBuiltInUIBase::CBuiltInUIBase(std::wstring_view title)
    : m_document(CGlobals::GetXMLLoader().LoadFromString(kPageTemplate)), m_layout(m_document)
{
    m_layout.AddGenericView(kViewId);
    m_layout.AddCaptionControl(NextControlId(), LanguageText(title));
}

void CBuiltInUIBase::SetResponse(const std::wstring& answer)
{
    m_document = CGlobals::GetXMLLoader().LoadFromString(answer);
}

CBuiltInUIBase::Button CBuiltInUIBase::GetClickedButton() const
{
    const std::wstring clicked = CXMLUtilities::GetNodeValue(m_document, L"//@clicked");
    for (const auto& [tag, button] : kButtonTags) {
        if (tag == clicked)
            return button;
    }
    // Ask ends the method for Cancel alone, so an answer with an unknown tag goes on to be
    // evaluated.
    return Button::Unknown;
}

void CBuiltInUIBase::AddPrompt(std::wstring_view text)
{
    m_layout.AddStaticTextControl(NextControlId(), kTextTag, text);
}

void CBuiltInUIBase::AddMessage(std::wstring_view text, int height)
{
    // The control is created empty; its text comes from ControlData under the same tag.
    AddPrompt({});
    m_layout.SetOverwriteSize(kMessageWidth, height);
    SetMessage(text);
}

void CBuiltInUIBase::SetMessage(std::wstring_view text)
{
    // Overwrites the same two attributes, so a second call replaces the text. ControlData has room
    // for one tag: pages that edit a value use it for that, and show their prompt with AddPrompt.
    ControlData().SetAttribute(L"tag", kTextTag).SetAttribute(L"label", text);
}

void CBuiltInUIBase::AddButtons(Buttons buttons)
{
    AddButton(L"ok", L"METHOD_LABEL_OK");
    if (buttons == Buttons::OkCancel)
        AddButton(L"cancel", L"METHOD_LABEL_CANCEL");
    m_document.Select(L"//Response").SetAttribute(L"clicked", L"ok");
}

void CBuiltInUIBase::AddButton(std::wstring_view tag, std::wstring_view labelKey)
{
    m_layout.AddButtonControl(NextControlId(), tag, LanguageText(labelKey));
    m_layout.SetGroupType(kButtonGroup);
}

void CBuiltInUIBase::AddDefaultValue(std::wstring_view tag, std::wstring_view value)
{
    // GetSelectedIndex and Evaluate look for this Value element in the answer.
    m_document.Select(L"//Response").AppendElement(L"Value").SetAttribute(L"tag", tag).SetAttribute(L"value", value);
}

int CBuiltInUIBase::HeightOf(std::wstring_view text)
{
    // Counts line breaks, not wrapped lines: "a\nb\nc" gives 3 * 20 = 60, and an empty text still
    // gets 20.
    return kLineHeight * (1 + static_cast<int>(std::ranges::count(text, L'\n')));
}
