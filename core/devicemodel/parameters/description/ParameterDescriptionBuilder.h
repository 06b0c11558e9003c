#pragma once

#include "common/Param.h"
#include "platform/xml/Xml.h"

#include <cstdint>

class CParameterBase;
class CVirtualMemory;

// Lets the user interface pick its descriptor for a parameter without reading the description.
enum class ControlKind : std::int32_t {
    Number,
    Text,
    Enumeration,
    BitEnumeration,
    Other,
    Collection,
    DateOrTime,
    Array
};

// Describes a parameter as a ControlData element, which is all that a control knows of it.
// The caller holds the parameter lock.
class CParameterDescriptionBuilder {
public:
    CParameterDescriptionBuilder() = delete;

    // Fills an empty ControlData element. It stays empty when the parameter is unknown or has no value.
    static void Describe(const xml::Node& controlData, const CVirtualMemory& dataSet, Param id, bool editable = true);

    // Throws for a parameter that has no value.
    static void AddParameterAttributes(const xml::Node& controlData, const CParameterBase& parameter);

    static ControlKind GetControlKind(const CParameterBase* parameter);
};
