#pragma once

#include "core/devicemodel/parameters/types/ContainerParameter.h"
#include "core/devicemodel/parameters/types/DateTimeParameter.h"
#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/devicemodel/parameters/types/NumericParameter.h"
#include "core/devicemodel/parameters/types/StringParameter.h"
#include "core/devicemodel/parameters/VirtualMemory.h"

// Creates the parameters of one data set, which owns them. The order of creation is the order of the stored bytes.
// A value type of another family throws std::invalid_argument and adds nothing.
class CParameterFactory {
public:
    explicit CParameterFactory(CVirtualMemory& target) : m_target(target) {}

    CNumericParameter& CreateNumericParameter(Param id, std::wstring_view name, ValueType type);
    CNumericParameter& CreateNumericParameterWithRange(Param id, std::wstring_view name, ValueType type, double min,
                                                       double max);
    CNumericParameter& CreateNumericParameterWithFactor(Param id, std::wstring_view name, ValueType type, double min,
                                                        double max, double factor);
    // Also enters the default, unless the range refuses it.
    CNumericParameter& CreateNumericParameterWithDefault(Param id, std::wstring_view name, ValueType type, double min,
                                                         double max, double factor, double defaultValue);

    // Both hold 0 until the caller has given them their entries and called SetToDefault.
    CEnumParameter& CreateEnumParameter(Param id, std::wstring_view name, ValueType type);
    CBitEnumParameter& CreateBitEnumParameter(Param id, std::wstring_view name, ValueType type);

    CStringParameter& CreateStringParameter(Param id, std::wstring_view name, ValueType type, std::size_t length);
    // Starts as 2000-01-01.
    CDateParameter& CreateDateParameter(Param id, std::wstring_view name);
    CStandardCollectionParameter& CreateCollectionParameter(Param id, std::wstring_view name);
    CHARTIndexArray& CreateIndexArray(Param id, std::wstring_view name);

private:
    CVirtualMemory& m_target;
};
