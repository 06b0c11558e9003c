/*
 * Helpers that write parts of an FDT variable from a parameter. The unit and the ranges are
 * independent of each other: a parameter without a unit text gets no fdt:Unit, and one that isn't
 * numeric gets no fdt:Ranges.
 */
#include "core/devicemodel/services/ServiceSupport.h"

#include "core/devicemodel/parameters/types/NumericParameter.h"

void AppendUnitAndRanges(const xml::Node& variable, const CParameterBase& parameter)
{
    if (const std::wstring unit = parameter.GetUnitText(); !unit.empty()) {
        // The unit is written as an enumeration whose current value is a single entry with index
        // 1, since only its text is known here.
        const xml::Node choice = variable.AppendElement(L"fdt:Unit").AppendElement(L"fdt:EnumeratorVariable");
        AppendEnumeratorEntry(choice.AppendElement(L"fdt:Variable"), L"1", unit);
    }

    const auto* number = dynamic_cast<const CNumericParameter*>(&parameter);
    if (!number)
        return;
    // Stays null until the first limited range turns up, so a number whose ranges are all
    // unlimited gets no empty fdt:Ranges element.
    xml::Node ranges;
    for (const CNumericRange& range : number->GetRanges()) {
        if (range == kUnlimitedRange)
            continue;
        if (!ranges)
            ranges = variable.AppendElement(L"fdt:Ranges");
        const xml::Node element = ranges.AppendElement(L"fdt:Range");
        element.AppendElement(L"fdt:LowerRange")
            .AppendElement(L"fdt:NumberData")
            .SetAttribute(L"number", number->GetMinText());
        element.AppendElement(L"fdt:UpperRange")
            .AppendElement(L"fdt:NumberData")
            .SetAttribute(L"number", number->GetMaxText());
    }
}

void AppendEnumeratorEntry(const xml::Node& parent, std::wstring_view index, std::wstring_view name)
{
    parent.AppendElement(L"fdt:EnumeratorEntry").SetAttribute(L"index", index).SetAttribute(L"name", name);
}
