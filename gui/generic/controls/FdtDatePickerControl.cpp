#include "gui/generic/controls/FdtDatePickerControl.h"

#include <windows.h>

#include <chrono>
#include <cwchar>

namespace {

// Today, by universal time.
std::chrono::year_month_day Today()
{
    using namespace std::chrono;
    // Windows' clock: the runtime's system_clock counts in a 32-bit time_t and falls back to 1901 in January 2038.
    SYSTEMTIME today{};
    GetSystemTime(&today);
    return year(today.wYear) / month(today.wMonth) / day(today.wDay);
}

// Today for a text that is no date.
std::chrono::year_month_day ParseDate(const std::wstring& text)
{
    using namespace std::chrono;
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    if (std::swscanf(text.c_str(), L"%4d-%2u-%2u", &y, &m, &d) == 3)
        return year(y) / month(m) / day(d);
    return Today();
}

} // namespace

void CFdtDatePickerControl::CreateWindows()
{
    const win::Rect input = CreateLabelAndIcon();
    SetUpPicker(MakeWindow<win::DatePicker>(input));
}

void CFdtDatePickerControl::AttachWindows(const Windows& windows)
{
    AttachCompanions(windows.label, windows.icon, nullptr);
    AddWindow(&windows.picker);
    SetUpPicker(windows.picker);
}

void CFdtDatePickerControl::SetUpPicker(win::DatePicker& picker)
{
    m_picker = &picker;
    picker.onCloseUp = WhileAlive([this] { OnCloseUp(); });
}

std::wstring CFdtDatePickerControl::GetValueText() const
{
    const std::chrono::year_month_day date = m_picker->Date();
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

void CFdtDatePickerControl::UpdateFromControlData(const xml::Node& controlData)
{
    const CBlockEvents block(m_updating);
    ReadValidator(controlData);
    ReadAvailable(controlData);
    if (const std::optional<std::wstring> value = controlData.Attribute(L"value")) {
        // A day that no calendar has, as February 30, or one before the picker's range is no date either: the picker
        // would keep the one before.
        const std::chrono::year_month_day date = ParseDate(*value);
        if (!m_picker->SetDate(date) || m_picker->Date() != date)
            m_picker->SetDate(Today());
    }
    m_semanticError = controlData.Attribute(L"semanticError");
    m_enabled = controlData.Attribute(L"enabled") != L"0";
    UpdateAccess();
    ReadModified(controlData);
    UpdateStatus();
}

void CFdtDatePickerControl::UpdateAccess()
{
    m_picker->Enable(CanEdit());
}

void CFdtDatePickerControl::OnCloseUp()
{
    if (m_updating)
        return;
    if (Validate()) {
        CGenericSetEvent event(Source(), GetValueText());
        Raise(event);
    }
    UpdateStatus();
}
