#pragma once

#include "common/Param.h"
#include "common/StringUtilities.h"
#include "common/ToNumber.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/infrastructure/LanguageSupport.h"

#include <string>
#include <string_view>

// The language text of a key, with the number for "%d" wherever it stands.
inline std::wstring NumberedText(std::wstring_view key, long number)
{
    return CStringUtilities::Replace(LanguageText(key), L"%d", std::to_wstring(number));
}

// The language text of a key, with the parameter's id for "%d" and its name for "%s", wherever they stand.
inline std::wstring ParameterMessage(std::wstring_view key, Param id, const CLookupService& names)
{
    return CStringUtilities::Replace(NumberedText(key, ToNumber(id)), L"%s", names.GetName(id));
}
