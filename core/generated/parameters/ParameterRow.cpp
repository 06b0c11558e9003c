/*
 * Turns a table of rows into parameters of one data set, strictly in row order. CreateParameters
 * visits the kind of each row with a Creator, whose overload for that kind makes the parameter
 * through a factory on the data set and applies the settings special to the kind. The loop then
 * adds the label, help and access, which rows of every kind have.
 */
#include "core/generated/parameters/ParameterRow.h"

#include "core/devicemodel/parameters/ParameterFactory.h"

namespace tables {
namespace {

// Creates the parameter of one row, whichever kind it is.
struct Creator {
    CParameterBase& operator()(const Number& number) const
    {
        CNumericParameter& parameter = Factory().CreateNumericParameter(row.id, row.name, number.type);
        // The range goes in before the default, because a default outside it leaves the value at
        // 0: with -200 to 1200, 500 is kept and 1500 is not.
        if (number.range)
            parameter.SetRange(number.range->min, number.range->max);
        if (number.initial) {
            parameter.SetDefaultValue(*number.initial);
            parameter.SetToDefault();
        }
        if (!number.format.empty())
            parameter.SetDisplayFormat(number.format);
        parameter.SetUnit(number.unit);
        // Rows are created one after the other, so of this table only the earlier rows can be
        // looked up here.
        if (number.unitParameter)
            parameter.SetUnitParameter(dataSet.GetPrimitiveParameter(*number.unitParameter));
        return parameter;
    }

    CParameterBase& operator()(const Enum& enumeration) const
    {
        CEnumParameter& parameter = Factory().CreateEnumParameter(row.id, row.name, ValueType::Enum8);
        parameter.SetPossibleValues(enumeration.entries);
        // Without entries there is no first entry to start at, so the value is left as it was
        // created.
        if (!enumeration.entries.empty())
            parameter.SetToDefault();
        return parameter;
    }

    CParameterBase& operator()(const Bits& bits) const
    {
        CBitEnumParameter& parameter = Factory().CreateBitEnumParameter(row.id, row.name, bits.type);
        parameter.SetPossibleValues(bits.masks);
        return parameter;
    }

    CParameterBase& operator()(const Text& text) const
    {
        return Factory().CreateStringParameter(row.id, row.name, text.type, text.length);
    }

    CParameterBase& operator()(CalendarDate) const { return Factory().CreateDateParameter(row.id, row.name); }

    CParameterFactory Factory() const { return CParameterFactory(dataSet); }

    const ParameterRow& row;
    CVirtualMemory& dataSet;
};

} // namespace

void CreateParameters(std::span<const ParameterRow> rows, CVirtualMemory& dataSet)
{
    for (const ParameterRow& row : rows) {
        CParameterBase& parameter = std::visit(Creator{row, dataSet}, row.kind);
        parameter.SetLabel(row.label);
        parameter.SetHelp(row.help);
        parameter.SetAccess(row.access);
    }
}

} // namespace tables
