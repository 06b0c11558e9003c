/*
 * Looks up texts by key or number in a source that is one of two service interfaces, wrapped in a
 * function so that the rest needn't know which. The public getters go through Lookup, which turns
 * the source's marker for a missing text into an empty optional. Each getter then chooses its own
 * fallback: the marked key, the built-in English text or the plain key.
 */
#include "gui/base/TextProvider.h"

#include "common/NamedValue.h"
#include "platform/com/Bstr.h"
#include "platform/com/Ptr.h"
#include "platform/idl/Dtm.h"

namespace {

const std::wstring kMissingPrefix = L"##";
const std::wstring kNumberedKey = L"UI_TEXT_";

constexpr NamedValue<UiText> kBuiltInTexts[] = {
    {UiText::Connected, L"Connected"},
    {UiText::Disconnected, L"Disconnected"},
    {UiText::ValidModified, L"ValidModified"},
    {UiText::InvalidModified, L"InvalidModified"},
    {UiText::AllDataLoaded, L"AllDataLoaded"},
    {UiText::Default, L"Default"},
    {UiText::Communicating, L"Communication with device is in progress"},
    {UiText::DataSet, L"Data set"},
    {UiText::DataSetLocked, L"Data set locked"},
    {UiText::Device, L"Device"},
    {UiText::DeviceLocked, L"Device locked"},
    {UiText::Failure, L"Failure"},
    {UiText::FunctionalCheck, L"Functional check"},
    {UiText::OffSpecification, L"Off specification"},
    {UiText::MaintenanceRequired, L"Maintenance required"},
    {UiText::Ok, L"OK"},
    {UiText::DiagnosisDeactivated, L"Diagnosis deactivated"},
    {UiText::UnknownValidationError, L"Unknown validation error"},
    {UiText::ValueOutOfRange, L"Numeric value must be between {min} and {max}"},
    {UiText::LengthOutOfRange, L"String length must be between {min} and {max}"},
    {UiText::NotAWholeNumber, L"Input is not a valid whole number"},
    {UiText::NotAFloatNumber, L"Input is not a valid float number"},
    {UiText::NotDivisible, L"Input value must be divisible by {step}"},
};

// One template serves both interfaces, as it needs nothing of them but GetText. The returned
// function owns the reference, so replacing or clearing m_source also releases the services.
template <typename Services>
std::function<std::wstring(std::wstring_view)> SourceOf(Services* services)
{
    if (!services)
        return {};
    return [core = com::Ptr<Services>(services)](std::wstring_view key) {
        com::Bstr text;
        core->GetText(com::Bstr(key), text.Put());
        return text.Text();
    };
}

} // namespace

void CTextProvider::SetBaseServices(IDTMBaseServices* services)
{
    m_source = SourceOf(services);
}

void CTextProvider::SetExtendedServices(IDTMExtendedServices* services)
{
    m_source = SourceOf(services);
}

std::wstring CTextProvider::GetText(std::wstring_view key) const
{
    std::optional<std::wstring> text = Lookup(key);
    // Both tests can pass only with two or more characters, so the subtraction can't wrap.
    // "{Name}" is tried as it stands and then as "Name"; if both fail, the result keeps the
    // braces: "##{Name}".
    if (!text && key.starts_with(L'{') && key.ends_with(L'}'))
        text = Lookup(key.substr(1, key.size() - 2));
    return text.value_or(kMissingPrefix + std::wstring(key));
}

std::wstring CTextProvider::GetText(int number) const
{
    // Number 17 is looked up as "UI_TEXT_17" and falls back to "OK"; number 2 has no built-in text
    // either and gives "##UI_TEXT_2".
    return Lookup(kNumberedKey + std::to_wstring(static_cast<unsigned>(number))).value_or(GetDefaultText(number));
}

std::wstring CTextProvider::GetTextOrKey(std::wstring_view key) const
{
    const std::wstring text = GetText(key);
    // GetText reports a miss only by the prefix, so a found text that itself starts with "##"
    // gives the key as well.
    return text.starts_with(kMissingPrefix) ? std::wstring(key) : text;
}

std::wstring CTextProvider::GetDefaultText(int number)
{
    if (const auto text = FindName(kBuiltInTexts, static_cast<UiText>(number)))
        return std::wstring(*text);
    return kMissingPrefix + kNumberedKey + std::to_wstring(number);
}

std::optional<std::wstring> CTextProvider::Lookup(std::wstring_view key) const
{
    // Calling an empty std::function would throw, so without a source every key counts as missing.
    if (!m_source)
        return {};
    std::wstring text = m_source(key);
    // The whole string is compared, not just the prefix. An empty text counts as found and keeps
    // the fallbacks from being used.
    if (text == kMissingPrefix + std::wstring(key))
        return {};
    return text;
}
