#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Looking at a grid of the user interface. Rows count from 0, below the titles.
namespace frame {

// Each row's texts, with "|" between them.
std::vector<std::wstring> RowsOf(HWND grid);

// Scrolls to the cell and answers its middle, to click on.
POINT PointOf(HWND grid, int row, int column);

// The background with which the cell is painted.
COLORREF ColorOf(HWND grid, int row, int column);

} // namespace frame
