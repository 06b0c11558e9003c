#pragma once

#include "platform/window/Controls.h"

// Lets the field take only the characters of HART's packed ASCII, and show letters as capitals.
inline void RestrictToPackedAscii(win::Edit& edit)
{
    edit.ModifyStyle(0, ES_UPPERCASE);
    edit.filter = [](wchar_t character) -> std::optional<wchar_t> {
        if (character >= L'a' && character <= L'z')
            return static_cast<wchar_t>(character - L'a' + L'A');
        if (character <= L'_')
            return character;
        return {};
    };
}
