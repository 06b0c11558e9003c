#pragma once

#include "gui/views/common/Page.h"

#include <optional>
#include <span>
#include <vector>

enum class SettingKind {
    Percent, // the positioner counts tenths
    Seconds, // the positioner counts milliseconds
    Count,
    Hours,
    List,
};

struct TestSetting {
    Param parameter;
    int id;
    std::wstring_view label;
    SettingKind kind;
    std::wstring_view initial; // what Default shows
    int maxLength = 6;
    std::wstring_view insteadOfZero = {}; // as the positioner counts: a step of nothing would test nothing

    std::span<const std::wstring_view> entries = {};
    int firstCode = 1; // the value of the first entry
    std::wstring_view tip = {};
};

// A drop-down list among the settings.
constexpr TestSetting ListSetting(Param parameter, int id, std::wstring_view label, std::wstring_view initial,
                                  std::span<const std::wstring_view> entries, std::wstring_view tip, int firstCode = 1)
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .kind = SettingKind::List,
            .initial = initial,
            .entries = entries,
            .firstCode = firstCode,
            .tip = tip};
}

// The box "Test Settings": a table of fields, laid out column by column.
class CTestSettings {
public:
    CTestSettings(CPage& page, std::span<const TestSetting> settings, win::Event onChange);

    // What the data set holds. A list that has no entry for the value shows none.
    void ShowValues();
    void ShowDefaults();
    void Enable(bool enabled);
    void Enable(Param parameter, bool enabled);

    bool AreValid() const;
    // Whether the data set holds another value of the setting than the field was last shown from it, as after an
    // Apply of another control on the DTM. False for a parameter that is no setting of the page.
    bool HasChangedSinceShown(Param parameter) const;
    // The core has announced a value, and the field that the user has not touched since shows it now, as after an Apply
    // of another control: the field is shown from that value, which Apply leaves as the device gives it though it has
    // more digits than are shown. Not so a value that a view has chosen and the device has not confirmed.
    void TakeAsShown(Param parameter);
    // The value of the selected entry; below that of the first when there is none.
    int Chosen(Param list) const;
    // Gives the data set what the fields hold, and leaves out those that are empty or untouched. Answers the core's
    // first objection, or why nothing may be written now, as while a list shows no entry: then nothing is given.
    std::optional<std::wstring> Store() const;

private:
    struct Field {
        const TestSetting& setting;
        win::Window& window;
        win::ComboBox* list = nullptr;
        CFdtTextControl* control = nullptr;
        std::optional<std::wstring> shownFrom = {}; // the core's value when the edit was last given it

        std::wstring Value() const;
        bool IsUntouched(const CPage& page, const std::wstring& value) const;
    };

    Field AddList(const TestSetting& setting, const win::Rect& row, const win::Event& onChange);
    Field AddEdit(const TestSetting& setting, const win::Rect& row, const win::Event& onChange);
    const Field& Find(Param parameter) const;

    CPage& m_page;
    std::vector<Field> m_fields;
};
