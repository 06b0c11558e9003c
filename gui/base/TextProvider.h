#pragma once

#include "gui/base/TextResource.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct IDTMBaseServices;
struct IDTMExtendedServices;

// The texts that have a number. A language file replaces one under the key "UI_TEXT_" and its number.
enum class UiText {
    Connected = 0,
    Disconnected = 1,
    ValidModified = 3,
    InvalidModified = 4,
    AllDataLoaded = 5,
    Default = 6,
    Communicating = 7,
    DataSet = 8,
    DataSetLocked = 9,
    Device = 10,
    DeviceLocked = 11,
    Failure = 13,
    FunctionalCheck = 14,
    OffSpecification = 15,
    MaintenanceRequired = 16,
    Ok = 17,
    DiagnosisDeactivated = 18,
    UnknownValidationError = 19,
    ValueOutOfRange = 20,  // {min}, {max}
    LengthOutOfRange = 21, // {min}, {max}
    NotAWholeNumber = 22,
    NotAFloatNumber = 23,
    NotDivisible = 24, // {step}
};

// The texts of one control: the core's language texts, with built-in English for the numbered ones.
class CTextProvider : public ITextResource {
public:
    // Each keeps a reference and replaces the earlier source; null lets go of it.
    void SetBaseServices(IDTMBaseServices* services);
    void SetExtendedServices(IDTMExtendedServices* services);

    // A key in braces also finds the text that is stored without them.
    std::wstring GetText(std::wstring_view key) const override;
    std::wstring GetText(int number) const override;
    std::wstring GetTextOrKey(std::wstring_view key) const;

    static std::wstring GetDefaultText(int number);

private:
    std::optional<std::wstring> Lookup(std::wstring_view key) const;

    std::function<std::wstring(std::wstring_view key)> m_source;
};
