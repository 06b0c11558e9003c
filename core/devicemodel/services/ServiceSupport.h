#pragma once

#include "core/devicemodel/parameters/CommonServices.h"
#include "core/infrastructure/BaseException.h"
#include "platform/xml/Xml.h"

#include <string_view>

class CParameterBase;

// Runs the body. What it throws is logged under the given text, and the answer is false.
template <class Body>
bool Attempt(std::wstring_view failure, Body&& body)
{
    try {
        body();
        return true;
    } catch (...) {
        CDeviceModelLogger::LogError(failure, CBaseException::FromCurrent().Format());
        return false;
    }
}

// Appends the fdt:Unit and fdt:Ranges of an FDT variable, as far as the parameter has a unit and limits.
void AppendUnitAndRanges(const xml::Node& variable, const CParameterBase& parameter);

void AppendEnumeratorEntry(const xml::Node& parent, std::wstring_view index, std::wstring_view name);
