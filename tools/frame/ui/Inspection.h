#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace frame {

// What is wrong with the look of the visible windows inside this one, a line for each defect: a text key that wasn't
// translated, controls that overlap, a text that doesn't fit its control, the text of a drop-down box that stands off
// the middle of its field or out of line with the fields in its column.
std::vector<std::wstring> FindDefects(HWND window);

} // namespace frame
