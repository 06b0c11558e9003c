#pragma once

#include "platform/window/Geometry.h"

#include <algorithm>

// The grid on which all pages are laid out, in units.
namespace layout {

inline constexpr win::Size kPageSize{900, 620}; // the most that a page may take
inline constexpr int kMargin = 12;              // around the page, and inside a group box
inline constexpr int kGap = 8;                  // between neighbours

inline constexpr int kTextHeight = 16; // one line
inline constexpr int kFieldHeight = 22;
inline constexpr int kRowPitch = 28;
inline constexpr int kLabelWidth = 140;
inline constexpr int kIconSize = 16;
inline constexpr int kNumberWidth = 80;
inline constexpr int kListWidth = 180;
inline constexpr win::Size kButtonSize{96, 26};
inline constexpr int kStackPitch = kButtonSize.height + kGap; // of stacked buttons
inline constexpr int kProgressHeight = 12;                    // of a progress bar
inline constexpr int kGroupTitleHeight = 22;

// What is left below the header.
inline constexpr int kContentTop = 84;
inline constexpr win::Rect kContent{kMargin, kContentTop, kPageSize.width - 2 * kMargin,
                                    kPageSize.height - kContentTop - kMargin};

// A strip as wide as the content.
constexpr win::Rect Band(int y, int height)
{
    return {kContent.x, y, kContent.width, height};
}

constexpr win::Rect Below(const win::Rect& above, int height)
{
    return {above.x, above.Bottom() + kGap, above.width, height};
}

constexpr win::Rect RightOf(const win::Rect& left, int width)
{
    return {left.Right() + kGap, left.y, width, left.height};
}

// One of `count` equal columns, or `span` of them.
constexpr win::Rect Column(const win::Rect& area, int index, int count, int span = 1)
{
    const int left = (area.width + kGap) * index / count;
    const int right = (area.width + kGap) * (index + span) / count - kGap;
    return {area.x + left, area.y, right - left, area.height};
}

// The place of a label with its field.
constexpr win::Rect Row(const win::Rect& area, int index)
{
    return {area.x, area.y + index * kRowPitch, area.width, kFieldHeight};
}

// Lines of text, one below the other.
inline constexpr int kLinePitch = kTextHeight + kGap;

constexpr win::Rect Line(const win::Rect& area, int index)
{
    return {area.x, area.y + index * kLinePitch, area.width, kTextHeight};
}

constexpr int LinesHeight(int lines)
{
    return lines * kLinePitch - kGap;
}

struct RowPlaces {
    win::Rect label;
    win::Rect icon;
    win::Rect input;
    win::Rect rest; // for a unit
};

constexpr RowPlaces SplitRow(const win::Rect& row, int labelWidth, int inputWidth)
{
    const win::Rect input{row.x + labelWidth + kIconSize + kGap / 2, row.y, inputWidth, row.height};
    return {{row.x, row.y, labelWidth, row.height},
            {row.x + labelWidth, row.y + (row.height - kIconSize) / 2, kIconSize, kIconSize},
            input,
            RightOf(input, std::max(row.Right() - input.Right() - kGap, 0))};
}

constexpr int RowsHeight(int rows)
{
    return (rows - 1) * kRowPitch + kFieldHeight;
}

// The height of a group box around content of this height: GroupHeight(RowsHeight(3)).
constexpr int GroupHeight(int contentHeight)
{
    return kGroupTitleHeight + contentHeight + kMargin;
}

constexpr win::Rect Inside(const win::Rect& group)
{
    return {group.x + kMargin, group.y + kGroupTitleHeight, group.width - 2 * kMargin, group.height - GroupHeight(0)};
}

// One of `count` buttons at the top right of the area, counted from the left.
constexpr win::Rect ButtonAt(const win::Rect& area, int index, int count, int width = kButtonSize.width)
{
    return {area.Right() + kGap - (count - index) * (width + kGap), area.y, width, kButtonSize.height};
}

// What these buttons leave free, for a status line.
constexpr win::Rect LeftOfButtons(const win::Rect& area, int count, int width = kButtonSize.width)
{
    return {area.x, area.y, area.width - count * (width + kGap), kButtonSize.height};
}

// One of the buttons that fill a group box from its top down.
constexpr win::Rect StackedButton(const win::Rect& group, int index)
{
    const win::Rect inside = Inside(group);
    return {inside.x, inside.y + index * kStackPitch, inside.width, kButtonSize.height};
}

// Colour is kept for state.
inline constexpr COLORREF kStaleColor = RGB(181, 181, 181);
inline constexpr COLORREF kErrorColor = RGB(192, 0, 0);

} // namespace layout
