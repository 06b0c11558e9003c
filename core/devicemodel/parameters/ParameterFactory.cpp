/*
 * Creates parameters in the target memory, choosing the class from a value type that is known only
 * at run time. A type from another family ends in an exception. The numeric creators build on one
 * another, adding a range, then a factor, then a default.
 */
#include "core/devicemodel/parameters/ParameterFactory.h"

#include <stdexcept>

namespace {

// Never returns, so the functions that end with it need no return value there.
[[noreturn]] void RefuseType()
{
    throw std::invalid_argument("The value type belongs to another family of parameters");
}

// Creates the member of the family that has the given type.
template <class Family, ValueType kFirst, ValueType... kOthers>
Family& CreateOneOf(CVirtualMemory& target, Param id, std::wstring_view name, ValueType type)
{
    // Tries the candidates one after another, since a template argument must be fixed at compile
    // time. For CEnumParameter, Enum24 fails against Enum8 and Enum16 and matches in the third
    // call.
    if (type == kFirst)
        return target.Create<TypedParameter<Family, kFirst>>(name, id);
    // The test has to be constexpr: with no candidate left, the recursive call would lack its
    // kFirst and not compile.
    if constexpr (sizeof...(kOthers) > 0)
        return CreateOneOf<Family, kOthers...>(target, id, name, type);
    else
        RefuseType();
}

} // namespace

CNumericParameter& CParameterFactory::CreateNumericParameter(Param id, std::wstring_view name, ValueType type)
{
    using enum ValueType;
    if (type == Float)
        return m_target.Create<CFloatParameter>(name, id);
    if (type == Double)
        return m_target.Create<CDoubleParameter>(name, id);
    // Float and Double have classes of their own; whatever is left must be one of these integers,
    // so Enum8, for example, is refused.
    return CreateOneOf<CIntegerParameter, UInt8, UInt16, UInt24, UInt32, Int8, Int16, Int24, Int32>(m_target, id, name,
                                                                                                    type);
}

CNumericParameter& CParameterFactory::CreateNumericParameterWithRange(Param id, std::wstring_view name, ValueType type,
                                                                      double min, double max)
{
    // An unfit type has thrown by now, before a parameter was created.
    CNumericParameter& parameter = CreateNumericParameter(id, name, type);
    parameter.AddRange(min, max);
    return parameter;
}

CNumericParameter& CParameterFactory::CreateNumericParameterWithFactor(Param id, std::wstring_view name, ValueType type,
                                                                       double min, double max, double factor)
{
    CNumericParameter& parameter = CreateNumericParameterWithRange(id, name, type, min, max);
    parameter.SetScalingFactor(factor);
    return parameter;
}

CNumericParameter& CParameterFactory::CreateNumericParameterWithDefault(Param id, std::wstring_view name,
                                                                        ValueType type, double min, double max,
                                                                        double factor, double defaultValue)
{
    CNumericParameter& parameter = CreateNumericParameterWithFactor(id, name, type, min, max, factor);
    parameter.SetDefaultValue(defaultValue);
    // Comes after SetDefaultValue, so that the parameter starts out with the default given here.
    parameter.SetToDefault();
    return parameter;
}

CEnumParameter& CParameterFactory::CreateEnumParameter(Param id, std::wstring_view name, ValueType type)
{
    using enum ValueType;
    return CreateOneOf<CEnumParameter, Enum8, Enum16, Enum24, Enum32>(m_target, id, name, type);
}

CBitEnumParameter& CParameterFactory::CreateBitEnumParameter(Param id, std::wstring_view name, ValueType type)
{
    using enum ValueType;
    return CreateOneOf<CBitEnumParameter, BitEnum8, BitEnum16, BitEnum24, BitEnum32>(m_target, id, name, type);
}

CStringParameter& CParameterFactory::CreateStringParameter(Param id, std::wstring_view name, ValueType type,
                                                           std::size_t length)
{
    // Create takes the name before the id, the reverse of the order in this class; further
    // arguments such as the length follow.
    if (type == ValueType::PackedAscii)
        return m_target.Create<CStringPackedAsciiParameter>(name, id, length);
    if (type == ValueType::Ascii)
        return m_target.Create<CStringAsciiParameter>(name, id, length);
    RefuseType();
}

CDateParameter& CParameterFactory::CreateDateParameter(Param id, std::wstring_view name)
{
    CDateParameter& parameter = m_target.Create<CDateParameter>(name, id);
    // A new date gets its default at once, while the plain numeric, enumeration and string
    // creators leave the value as constructed.
    parameter.SetToDefault();
    return parameter;
}

CStandardCollectionParameter& CParameterFactory::CreateCollectionParameter(Param id, std::wstring_view name)
{
    return m_target.Create<CStandardCollectionParameter>(name, id);
}

CHARTIndexArray& CParameterFactory::CreateIndexArray(Param id, std::wstring_view name)
{
    return m_target.Create<CHARTIndexArray>(name, id);
}
