/*
 * Fills a list box with ready-made lines and sets its scroll width from the widest one, since a
 * list box does not measure its items for horizontal scrolling.
 */
#include "gui/views/alarms/AlarmDetails.h"

#include "gui/views/common/PageLayout.h"

#include <algorithm>

CLinesBox::CLinesBox(win::Window& parent, int id, const win::Rect& bounds)
    : ListBox(parent, id, bounds, LBS_NOSEL | LBS_USETABSTOPS | WS_HSCROLL)
{}

void CLinesBox::SetLines(std::span<const std::wstring_view> lines)
{
    Clear();
    int widest = 0;
    for (const std::wstring_view line : lines) {
        AddItem(line);
        widest = std::max(widest, win::MeasureText(line).width);
    }
    Send(LB_SETHORIZONTALEXTENT, win::ToPixels(widest + layout::kGap));
}
