#pragma once

#include "platform/window/Geometry.h"

#include <commctrl.h>

#include <memory>
#include <type_traits>

namespace win {

struct ImageListDeleter {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};

using ImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDeleter>;

inline constexpr int kSmallImageSize = 16;

inline ImageList MakeSmallImageList()
{
    const int size = ToPixels(kSmallImageSize);
    return ImageList(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 1));
}

} // namespace win
