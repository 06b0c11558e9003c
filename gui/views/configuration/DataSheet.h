#pragma once

#include "gui/views/common/FormPage.h"

// The kinds of field that the data sheets of the actuator and the valve are made of. Default empties a sheet.
namespace data_sheet {

using Entries = FieldEntries;

inline constexpr std::wstring_view kNotDefined = L"not defined";

inline FormField Text(Param parameter, int id, int iconId, std::wstring_view label, std::wstring_view tip)
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .kind = FieldKind::Text,
            .tip = tip,
            .initial = kNotDefined,
            .maxLength = 12,
            .iconId = iconId};
}

// The positioner stores the position of the entry: never reorder a list.
inline FormField List(Param parameter, int id, std::wstring_view label, std::wstring_view tip, Entries entries)
{
    return ListField(parameter, id, label, tip, L"0", std::move(entries));
}

struct Unit {
    Param parameter;
    std::vector<FieldRange> ranges; // in tenths, for each of its codes
};

inline FormField Measure(Param parameter, int id, int iconId, std::wstring_view label, std::wstring_view tip,
                         const Unit& unit, int maxLength)
{
    return {.parameter = parameter,
            .id = id,
            .label = label,
            .kind = FieldKind::Tenths,
            .tip = tip,
            .initial = L"0",
            .maxLength = maxLength,
            .rangeUnit = unit.parameter,
            .ranges = unit.ranges,
            .converted = true,
            .iconId = iconId};
}

} // namespace data_sheet
