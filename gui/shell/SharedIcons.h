#pragma once

#include "gui/base/IconId.h"
#include "platform/window/Gdi.h"

#include <array>

// The small icons of Pellune.dll, for the areas and the views of one control.
class CSharedIcons {
public:
    CSharedIcons();

    // Null for an unknown id, and for every id when the library is missing.
    HICON GetIcon(IconId id) const;

private:
    static constexpr int kLastId = 36;

    std::array<win::Icon, kLastId + 1> m_icons;
};
