#include "platform/instruments/Grid.h"

#include "platform/instruments/Palette.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>

namespace instruments {
namespace {

constexpr std::wstring_view kChecked = L"on";
constexpr std::wstring_view kUnchecked = L"off";
constexpr int kRowHeight = 17;
constexpr int kCheckSize = 13;
constexpr int kCheckIndent = 6;
constexpr UINT kSelected = LVIS_SELECTED | LVIS_FOCUSED;

bool OffersEnter(const win::Message& message)
{
    const auto* offered = reinterpret_cast<const MSG*>(message.lParam);
    return offered && offered->message == WM_KEYDOWN && offered->wParam == VK_RETURN;
}

} // namespace

Grid::Filling::Filling(Grid& grid) : m_grid(grid)
{
    m_grid.Send(WM_SETREDRAW, FALSE);
}

Grid::Filling::~Filling()
{
    m_grid.Send(WM_SETREDRAW, TRUE);
    m_grid.Invalidate();
}

Grid::Grid(win::Window& parent, int id, const win::Rect& bounds, std::span<const Column> columns)
    : Window({.parent = parent.Handle(),
              .systemClass = WC_LISTVIEWW,
              .style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                       LVS_NOSORTHEADER,
              .exStyle = WS_EX_CLIENTEDGE,
              .id = id,
              .bounds = bounds})
{
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    // A list view takes the height of its rows from its images, and destroys them itself.
    Send(LVM_SETIMAGELIST, LVSIL_SMALL, ImageList_Create(1, win::ToPixels(kRowHeight), ILC_COLOR32 | ILC_MASK, 0, 0));
    for (int index = 0; const Column& column : columns) {
        std::wstring title(column.title);
        LVCOLUMNW data{.mask = LVCF_TEXT | LVCF_WIDTH, .cx = win::ToPixels(column.width), .pszText = title.data()};
        Send(LVM_INSERTCOLUMNW, index, &data);
        m_fixedWidth += data.cx;
        if (column.width == 0)
            m_elasticColumn = index;
        if (column.checks)
            m_checkColumn = index;
        ++index;
    }
    FitColumns(0);
}

// Runs before the rows are there: the coming of the vertical scroll bar would otherwise bring the horizontal one.
void Grid::FitColumns(int rows)
{
    RECT area{};
    GetWindowRect(Handle(), &area);
    const int scrollBar = rows > Send(LVM_GETCOUNTPERPAGE) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int width = area.right - area.left - 2 * GetSystemMetrics(SM_CXEDGE) - scrollBar - m_fixedWidth;
    if (m_elasticColumn && Send(LVM_GETCOLUMNWIDTH, *m_elasticColumn) != width)
        Send(LVM_SETCOLUMNWIDTH, *m_elasticColumn, std::max(width, 0));
}

int Grid::AddRow(const std::vector<std::wstring>& texts)
{
    FitColumns(RowCount() + 1);
    LVITEMW item{.iItem = RowCount()};
    const auto row = static_cast<int>(Send(LVM_INSERTITEMW, 0, &item));
    for (int column = 0; column < std::ssize(texts); ++column)
        SetCellText(row, column, texts[column]);
    SetChecked(row, false);
    return row;
}

void Grid::Clear()
{
    m_colors.clear();
    Send(LVM_DELETEALLITEMS);
    FitColumns(0);
}

int Grid::RowCount() const
{
    return static_cast<int>(Send(LVM_GETITEMCOUNT));
}

void Grid::SetCellText(int row, int column, std::wstring text)
{
    LVITEMW cell{.iSubItem = column, .pszText = text.data()};
    Send(LVM_SETITEMTEXTW, row, &cell);
}

void Grid::SetCellColor(int row, int column, COLORREF background)
{
    m_colors[{row, column}] = background;
    Send(LVM_REDRAWITEMS, row, row);
}

int Grid::Selection() const
{
    return Handle() ? static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
                    : win::kNoSelection;
}

void Grid::Select(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    LVITEMW item{.state = kSelected, .stateMask = kSelected};
    m_selecting = true;
    Send(LVM_SETITEMSTATE, row, &item);
    m_selecting = false;
    Send(LVM_ENSUREVISIBLE, row, FALSE);
}

bool Grid::IsChecked(int row) const
{
    wchar_t text[kUnchecked.size() + 1] = L"";
    LVITEMW cell{.iSubItem = m_checkColumn.value_or(0), .pszText = text, .cchTextMax = std::size(text)};
    Send(LVM_GETITEMTEXTW, row, &cell);
    return m_checkColumn && text == kChecked;
}

void Grid::SetChecked(int row, bool checked)
{
    if (m_checkColumn)
        SetCellText(row, *m_checkColumn, std::wstring(checked ? kChecked : kUnchecked));
}

void Grid::EnableChecks(bool enabled)
{
    if (std::exchange(m_checksEnabled, enabled) != enabled)
        Invalidate();
}

void Grid::Toggle(int row)
{
    if (m_checksEnabled && row != win::kNoSelection)
        SetChecked(row, !IsChecked(row));
}

win::Answer Grid::OnMessage(const win::Message& message)
{
    switch (message.id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnMouseDown({GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)}, message.id == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
        return 0;
    case WM_SYSCOLORCHANGE:
        // A list view keeps the window colour that it was created with.
        Send(LVM_SETBKCOLOR, 0, GetSysColor(COLOR_WINDOW));
        break;
    case WM_GETDLGCODE:
        if (onOpen && OffersEnter(message))
            return DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (message.wParam == VK_SPACE)
            Toggle(Selection());
        if (message.wParam == VK_RETURN && Selection() != win::kNoSelection) {
            Raise(onOpen, Selection());
            return 0;
        }
        break;
    }
    return {};
}

// Not left to the list view, which holds the thread in a loop of its own until the button goes up.
void Grid::OnMouseDown(POINT point, bool twice)
{
    Focus();
    LVHITTESTINFO hit{.pt = point};
    Send(LVM_SUBITEMHITTEST, 0, &hit);
    if (!(hit.flags & LVHT_ONITEM) || hit.iItem < 0 || hit.iItem >= RowCount())
        return;
    Select(hit.iItem);
    const bool onCheck = hit.iSubItem == m_checkColumn;
    if (onCheck)
        Toggle(hit.iItem);
    Raise(twice && !onCheck ? onOpen : onSelect, hit.iItem);
}

win::Answer Grid::OnNotify(NMHDR& header)
{
    if (header.code == NM_CUSTOMDRAW)
        return CustomDraw(header);
    if (header.code == LVN_ITEMCHANGED && !m_selecting) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (change.uNewState & ~change.uOldState & LVIS_SELECTED)
            Raise(onSelect, change.iItem);
        return 0;
    }
    return {};
}

LRESULT Grid::CustomDraw(NMHDR& header) const
{
    auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
    const auto row = static_cast<int>(draw.nmcd.dwItemSpec);
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW | (m_checkColumn ? CDRF_NOTIFYPOSTPAINT : 0);
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const auto color = m_colors.find({row, draw.iSubItem});
        const bool colored = color != m_colors.end();
        draw.clrTextBk = colored ? color->second : GetSysColor(COLOR_WINDOW);
        draw.clrText = colored ? palette::kText : GetSysColor(COLOR_WINDOWTEXT);
        // A selected row is highlighted beside the colour of its first cell, which tells of a state.
        const bool highlighted = row == Selection() && !(colored && draw.iSubItem == 0);
        draw.nmcd.uItemState = (draw.nmcd.uItemState & ~CDIS_SELECTED) | (highlighted ? CDIS_SELECTED : 0);
        return CDRF_NEWFONT;
    }
    case CDDS_ITEMPOSTPAINT:
        DrawCheck(draw.nmcd.hdc, row);
        break;
    }
    return CDRF_DODEFAULT;
}

// Over the cell's text.
void Grid::DrawCheck(HDC dc, int row) const
{
    RECT cell{.left = LVIR_LABEL, .top = m_checkColumn.value_or(0)};
    Send(LVM_GETSUBITEMRECT, row, &cell);
    win::Fill(dc, cell, GetSysColor(COLOR_WINDOW));
    const int size = std::min<int>(win::ToPixels(kCheckSize), cell.bottom - cell.top);
    const POINT corner{cell.left + win::ToPixels(kCheckIndent), (cell.top + cell.bottom - size) / 2};
    RECT box{corner.x, corner.y, corner.x + size, corner.y + size};
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | DFCS_FLAT | (IsChecked(row) ? DFCS_CHECKED : 0) |
                         (m_checksEnabled ? 0 : DFCS_INACTIVE));
}

} // namespace instruments
