/*
 * Builds the row around a value's input and works out its status. CreateLabelAndIcon runs first,
 * since the rectangle it returns places the input and, through CreateUnit, the unit;
 * AttachCompanions takes existing windows instead. UpdateStatus reads the validator, the semantic
 * error and the modified state, so derived controls call it after changing these.
 */
#include "gui/generic/controls/FdtValueControl.h"

namespace {

constexpr int kLabelHeight = 32; // two lines
constexpr int kGap = 10;
constexpr win::Size kUnitSize{50, 24};

} // namespace

void CFdtValueControl::SetUnit(std::wstring_view unit)
{
    if (m_unit)
        m_unit->SetText(unit);
}

bool CFdtValueControl::IsModified() const
{
    // Typing the requested text again undoes the second condition, but not the flag from the
    // control data.
    return m_modified || (m_requestedValue && *m_requestedValue != GetShownValue());
}

void CFdtValueControl::UpdateStatus()
{
    const auto [level, reason] = AssessStatus();
    if (m_icon) {
        m_icon->SetIcon(m_site.controller.GetIcon(IconOf(level)));
        SetToolTip(*m_icon, reason);
    }
    SetStatusLevel(level);
}

std::pair<StatusLevel, std::wstring> CFdtValueControl::AssessStatus() const
{
    // The first match wins: a read-only value is not validated, and the validator's objection
    // hides a semantic error.
    if (!m_available)
        return {StatusLevel::NotAvailable, {}};
    if (m_readOnly)
        return {StatusLevel::ReadOnly, {}};
    if (const std::optional<std::wstring> error = FindError())
        return {StatusLevel::Invalid, *error};
    if (m_semanticError)
        return {StatusLevel::Invalid, *m_semanticError};
    return {IsModified() ? StatusLevel::Modified : StatusLevel::Normal, {}};
}

std::optional<std::wstring> CFdtValueControl::FindError() const
{
    return m_validator ? m_validator->FindError(GetValueText()) : std::nullopt;
}

win::Rect CFdtValueControl::CreateLabelAndIcon()
{
    m_label = &MakeWindow<win::Label>(L"", win::Rect{0, 0, m_labelWidth, kLabelHeight});
    m_icon = &MakeWindow<win::Picture>(win::Rect{m_labelWidth, 0, kIconSize, kIconSize});
    m_icon->SetIcon(m_site.controller.GetIcon(IconId::ValueNormal));
    return {m_labelWidth + kIconSize + kGap, 0, m_size.width, m_size.height};
}

void CFdtValueControl::CreateUnit(const win::Rect& input)
{
    // With the default label width and an input 150 wide, the input starts at 160 + 16 + 10 = 186
    // and the unit at 186 + 150 + 10 = 346.
    m_unit = &MakeWindow<win::Label>(L"", win::Rect{input.Right() + kGap, 0, kUnitSize.width, kUnitSize.height});
}

void CFdtValueControl::AttachCompanions(win::Window* label, win::Picture* icon, win::Window* unit)
{
    m_label = label;
    m_icon = icon;
    m_unit = unit;
    AddWindow(label);
    AddWindow(icon);
    AddWindow(unit);
}

void CFdtValueControl::ReadUnit(const xml::Node& controlData)
{
    if (const std::optional<std::wstring> unit = controlData.Attribute(L"unit"))
        SetUnit(*unit);
}
