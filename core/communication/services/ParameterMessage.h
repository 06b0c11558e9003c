#pragma once

#include "common/Param.h"
#include "common/StringUtilities.h"
#include "common/ToNumber.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/infrastructure/LanguageSupport.h"

#include <string>
#include <string_view>

// The language text of a key, with the parameter's id for "%d" and its name for "%s", wherever they stand.
inline std::wstring ParameterMessage(std::wstring_view key, Param id, const CLookupService& names)
{
    const std::wstring numbered = CStringUtilities::Replace(LanguageText(key), L"%d", std::to_wstring(ToNumber(id)));
    return CStringUtilities::Replace(numbered, L"%s", names.GetName(id));
}
