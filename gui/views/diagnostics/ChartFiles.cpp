/*
 * Runs the way from a Save or Load button to a file: permission, dialog, action, and a message if
 * the action fails. SaveFile and LoadFile differ only in what they hand to UseFile, and the chart
 * functions add the chart's own reading or writing as the action.
 */
#include "gui/views/diagnostics/ChartFiles.h"

#include "gui/views/common/Page.h"
#include "platform/instruments/Plot.h"
#include "platform/window/Dialogs.h"

namespace {

// Has a side effect: a refusal is also written to the page, so callers needn't report it.
bool MayAskForFile(const CPage& page)
{
    if (page.Controller().IsPrivateDialogEnabled())
        return true;
    page.SetItem(L"InformationDialog",
                 L"Current frame application setting do not permit to execute this function (private dialogs).");
    return false;
}

bool UseFile(CPage& page, const FileKind& kind, decltype(win::AskFileToSave) ask, std::wstring_view title,
             const FileAction& action, const std::wstring& failure)
{
    if (!MayAskForFile(page))
        return false;

    // Taken before the dialog opens, since afterwards the page may be gone and must not be touched
    // until this handle still leads to it.
    const HWND window = page.Handle();
    const auto file = ask(window, {kind.filter, kind.extension, L"." + std::wstring(kind.extension), title});
    // The frame may have closed the user interface while the dialog was open.
    if (!file || win::Window::From(window) != &page)
        return false;
    if (action(*file))
        return true;
    page.ShowMessage(failure + L"\n" + file->wstring(), title, MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

bool SaveFile(CPage& page, const FileKind& kind, const FileAction& save)
{
    return UseFile(page, kind, win::AskFileToSave, kind.saveTitle, save, L"The file could not be saved:");
}

bool LoadFile(CPage& page, const FileKind& kind, const FileAction& load)
{
    return UseFile(page, kind, win::AskFileToOpen, kind.openTitle, load,
                   L"The file could not be loaded. It is unreadable, damaged or of another kind:");
}

void AskForChartFilesThrough(CPage& page, instruments::Plot& chart)
{
    // The chart keeps a reference to the page, which must live as long as the chart can call this.
    chart.mayAskForFile = [&page] { return MayAskForFile(page); };
}

bool SaveChart(CPage& page, const instruments::Plot& chart, const FileKind& kind)
{
    return SaveFile(page, kind, [&](const std::filesystem::path& file) { return chart.SaveData(file); });
}

bool LoadChart(CPage& page, instruments::Plot& chart, const FileKind& kind, std::size_t mostRows)
{
    return LoadFile(page, kind, [&](const std::filesystem::path& file) { return chart.LoadData(file, mostRows); });
}
