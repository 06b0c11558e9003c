#pragma once

#include "platform/window/Gdi.h"

// The units in which a picture is shown: its own size, shrunk in proportion when it is too high.
inline win::Size PictureSize(HBITMAP picture, int maximumHeight)
{
    const SIZE size = win::SizeOf(picture);
    if (size.cy <= maximumHeight)
        return {size.cx, size.cy};
    return {size.cx * maximumHeight / size.cy, maximumHeight};
}
