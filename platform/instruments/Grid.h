#pragma once

#include "platform/window/Controls.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace instruments {

// A table of texts under a row of titles, of which the user selects one row. Rows count from 0, below the titles.
// As with the standard controls, a change made through this class raises no event.
class Grid : public win::Window {
public:
    struct Column {
        std::wstring_view title;
        int width = 0;       // 0: what the other columns leave
        bool checks = false; // one column at most; its cells are check boxes, whose text is "on" or "off"
    };

    // While one lives, rows are added without the grid rearranging and redrawing itself for each of them.
    class Filling {
    public:
        explicit Filling(Grid& grid);
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;
        ~Filling();

    private:
        Grid& m_grid;
    };

    Grid(win::Window& parent, int id, const win::Rect& bounds, std::span<const Column> columns);

    int AddRow(const std::vector<std::wstring>& texts); // answers the row
    void Clear();
    int RowCount() const;
    void SetCellColor(int row, int column, COLORREF background);

    int Selection() const; // or win::kNoSelection
    void Select(int row);  // and scrolls to it

    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // The user may still scroll and select.
    void EnableChecks(bool enabled);

    std::function<void(int row)> onSelect;
    std::function<void(int row)> onOpen; // a double-click, or Enter

protected:
    win::Answer OnMessage(const win::Message& message) override;
    win::Answer OnNotify(NMHDR& header) override;

private:
    void SetCellText(int row, int column, std::wstring text);
    void OnMouseDown(POINT point, bool twice);
    void Toggle(int row);
    void DrawCheck(HDC dc, int row) const;
    LRESULT CustomDraw(NMHDR& header) const;
    void FitColumns(int rows);

    std::optional<int> m_checkColumn;
    std::optional<int> m_elasticColumn;
    int m_fixedWidth = 0; // in pixels
    std::map<std::pair<int, int>, COLORREF> m_colors;
    bool m_checksEnabled = true;
    bool m_selecting = false;
};

} // namespace instruments
