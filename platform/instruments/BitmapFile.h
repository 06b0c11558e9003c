#pragma once

#include "platform/window/Window.h"

#include <filesystem>

namespace instruments {

// Saves what the canvas draws, without its child windows, as a 24-bit BMP file. After a failure an existing file is as
// it was.
[[nodiscard]] bool SaveBitmapFile(win::Canvas& canvas, const std::filesystem::path& file);

} // namespace instruments
