/*
 * Fills a status bar whose fixed panes show looks, each an icon with an optional text. The setters
 * for states pick a look from a table by the value of the state, and ShowLook puts it in the pane
 * as visible text or, in a narrow pane, as a tooltip. ShowState and ShowDataSetState first turn
 * document attributes into states and then use the same setters. The last pane takes free text and
 * runs to the end of the bar.
 */
#include "gui/shell/areas/StatusArea.h"

#include "common/ToNumber.h"
#include "gui/shell/ShellIds.h"

#include <commctrl.h>

#include <span>
#include <vector>

namespace {

using Look = CStatusArea::Look;

// Both a width and a mark: ShowLook puts the text of a pane this wide into its tooltip.
constexpr int kIconPane = 24;
// Indexed by Pane, so the order matters. The free text, pane 8, has no width here and must not go
// through ShowLook.
constexpr int kPaneWidths[] = {120, kIconPane, 140, kIconPane, kIconPane, kIconPane, kIconPane, kIconPane};

// Each table is in the order of its enumeration.
constexpr Look kConnectionLooks[] = {
    {IconId::Connected, UiText::Connected},
    {IconId::Disconnected, UiText::Disconnected},
    {IconId::GoingOnline},
    {IconId::GoingOffline},
    {IconId::ConnectionAborted},
};
constexpr Look kDataSetLooks[] = {
    {IconId::None, UiText::Default},
    {IconId::ValueModified, UiText::ValidModified},
    {IconId::ValueInvalid, UiText::InvalidModified},
    {IconId::None, UiText::AllDataLoaded},
};
constexpr Look kLockLooks[] = {
    {},
    {IconId::DataSet, UiText::DataSet},
    {IconId::DataSetLocked, UiText::DataSetLocked},
    {IconId::Device, UiText::Device},
    {IconId::DeviceLocked, UiText::DeviceLocked},
};
constexpr Look kDeviceStatusLooks[] = {
    {},
    {IconId::Failure, UiText::Failure},
    {IconId::FunctionalCheck, UiText::FunctionalCheck},
    {IconId::OffSpecification, UiText::OffSpecification},
    {IconId::MaintenanceRequired, UiText::MaintenanceRequired},
    {IconId::DeviceOk, UiText::Ok},
};

// A state beyond its table, negative ones included, takes the row of the fallback, which is the
// first unless the caller names another. With 4 data set rows, state 7 shows row 0.
template <typename State>
const Look& LookOf(std::span<const Look> looks, State state, State fallback = {})
{
    const auto index = static_cast<std::size_t>(state);
    return looks[index < looks.size() ? index : static_cast<std::size_t>(fallback)];
}

} // namespace

CStatusArea::CStatusArea(win::Window& parent, const ITextResource& texts, const CSharedIcons& icons)
    : Window({.parent = parent.Handle(),
              .systemClass = STATUSCLASSNAMEW,
              .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_TOOLTIPS | CCS_NORESIZE,
              .id = shell_id::kStatusBar}),
      m_texts(texts), m_icons(icons)
{
    struct {
        int horizontal, vertical, betweenPanes;
    } borders{};
    Send(SB_GETBORDERS, 0, &borders);

    std::vector<int> edges;
    // The bar wants right edges, not widths. With a gap of 2 and unscaled widths, 120, 24 and 140
    // give the edges 120, 146 and 288.
    for (const int width : kPaneWidths)
        edges.push_back((edges.empty() ? 0 : edges.back() + borders.betweenPanes) + win::ToPixels(width));
    edges.push_back(-1); // to the end of the bar
    Send(SB_SETPARTS, edges.size(), edges.data());
}

// A pane that has only room for its icon shows the text as a tooltip.
void CStatusArea::ShowLook(Pane pane, const Look& look)
{
    const std::wstring text = look.text ? m_texts.GetText(ToNumber(*look.text)) : std::wstring();
    Send(SB_SETICON, ToNumber(pane), m_icons.GetIcon(look.icon));
    Send(kPaneWidths[ToNumber(pane)] == kIconPane ? SB_SETTIPTEXTW : SB_SETTEXTW, ToNumber(pane), text.c_str());
}

void CStatusArea::SetText(std::wstring_view text)
{
    // The copy ends with the null that the message needs and a view need not have.
    Send(SB_SETTEXTW, ToNumber(Pane::Text), std::wstring(text).c_str());
}

void CStatusArea::SetConnectionState(ConnectionState state)
{
    ShowLook(Pane::Connection, LookOf(kConnectionLooks, state, ConnectionState::Disconnected));
}

void CStatusArea::SetDataSetState(DataSetState state)
{
    ShowLook(Pane::DataSet, LookOf(kDataSetLooks, state));
}

void CStatusArea::SetLockState(LockState state)
{
    ShowLook(Pane::Lock, LookOf(kLockLooks, state));
}

void CStatusArea::SetDeviceStatus(DeviceStatus status)
{
    ShowLook(Pane::DeviceStatus, LookOf(kDeviceStatusLooks, status));
}

void CStatusArea::SetCommunicating(bool communicating)
{
    ShowLook(Pane::Communication, communicating ? Look{IconId::Communicating, UiText::Communicating} : Look{});
}

void CStatusArea::ShowState(std::wstring_view state)
{
    // The comparison is exact, case included; an unknown or empty attribute counts as
    // disconnected.
    SetConnectionState(state == L"Online"         ? ConnectionState::Online
                       : state == L"GoingOnline"  ? ConnectionState::GoingOnline
                       : state == L"GoingOffline" ? ConnectionState::GoingOffline
                       : state == L"Aborted"      ? ConnectionState::Aborted
                                                  : ConnectionState::Disconnected);
}

void CStatusArea::ShowDataSetState(std::wstring_view state)
{
    SetDataSetState(state == L"validModified"     ? DataSetState::ValidModified
                    : state == L"invalidModified" ? DataSetState::InvalidModified
                    : state == L"allDataLoaded"   ? DataSetState::AllDataLoaded
                                                  : DataSetState::Default);
}
