/*
 * Formats GUIDs as text, with NewUuid building on GuidText.
 */
#include "platform/com/Guid.h"

#include "platform/com/Error.h"

#include <objbase.h>

namespace com {

std::wstring GuidText(REFGUID guid)
{
    wchar_t text[std::size(L"{00000000-0000-0000-0000-000000000000}")];
    StringFromGUID2(guid, text, std::size(text));
    return text;
}

std::wstring NewUuid()
{
    GUID guid;
    Check(CoCreateGuid(&guid));
    const std::wstring text = GuidText(guid);
    // Drops the braces: of 38 characters, the middle 36 stay.
    return text.substr(1, text.size() - 2);
}

} // namespace com
