#pragma once

#include <windows.h>

#include <filesystem>

namespace frame {

// Saves the client area of a visible window, with all that is inside it, as a PNG file, and creates the file's folder.
// The window must lie within the screen. Throws std::runtime_error.
void SavePicture(HWND window, const std::filesystem::path& file);

} // namespace frame
