#pragma once

#include "gui/base/IconId.h"

// The state of a control's value. A higher level is worse, and a view has the highest level of its controls.
enum class StatusLevel { Normal, Modified, Invalid, ReadOnly, NotAvailable };

constexpr IconId IconOf(StatusLevel level)
{
    switch (level) {
    case StatusLevel::Modified:
        return IconId::ValueModified;
    case StatusLevel::Invalid:
        return IconId::ValueInvalid;
    case StatusLevel::ReadOnly:
        return IconId::Communicating;
    case StatusLevel::NotAvailable:
        return IconId::ValueNotAvailable;
    case StatusLevel::Normal:
        break;
    }
    return IconId::ValueNormal;
}
