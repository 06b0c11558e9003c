/*
 * Reads texts, positions and colours out of a list view in report mode by sending it messages.
 * PointOf and ColorOf both go through Reveal, so they may scroll the grid.
 */
#include "tools/frame/ui/Grids.h"

#include "platform/window/Gdi.h"

#include <commctrl.h>

namespace frame {
namespace {

RECT Reveal(HWND grid, int row, int column)
{
    // Scrolled first, since the rectangle is in client coordinates and would be out of date after
    // a scroll.
    SendMessageW(grid, LVM_ENSUREVISIBLE, row, FALSE);
    // The message reads its input from the rectangle that it fills: the wanted part in left, the
    // column in top.
    RECT cell{.left = LVIR_LABEL, .top = column};
    SendMessageW(grid, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    return cell;
}

} // namespace

std::vector<std::wstring> RowsOf(HWND grid)
{
    const int columns = Header_GetItemCount(ListView_GetHeader(grid));
    std::vector<std::wstring> rows(ListView_GetItemCount(grid));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns; ++column) {
            // Emptied for each cell; a text of more than 259 characters is cut.
            wchar_t text[MAX_PATH] = L"";
            LVITEMW cell{.iSubItem = column, .pszText = text, .cchTextMax = MAX_PATH};
            SendMessageW(grid, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
            // The cells "a", "" and "c" give "a||c", so an empty cell keeps its place.
            rows[row].append(column == 0 ? L"" : L"|").append(text);
        }
    }
    return rows;
}

POINT PointOf(HWND grid, int row, int column)
{
    const RECT cell = Reveal(grid, row, column);
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

COLORREF ColorOf(HWND grid, int row, int column)
{
    constexpr int kInsideTheLines = 4;
    const RECT cell = Reveal(grid, row, column);
    // The grid paints from its origin, so a bitmap that ends at the cell's lower right corner is
    // large enough.
    const win::Bitmap picture = win::MakeBitmap({cell.right, cell.bottom});
    const win::MemoryDc dc;
    const win::Selection selection(dc, picture.get());
    SendMessageW(grid, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(HDC{dc}), PRF_CLIENT | PRF_ERASEBKGND);
    // For a cell with right 100, top 20 and bottom 40 this is the pixel (96, 30).
    return GetPixel(dc, cell.right - kInsideTheLines, (cell.top + cell.bottom) / 2);
}

} // namespace frame
