#pragma once

#include "platform/instruments/PlotData.h"

#include <filesystem>
#include <functional>
#include <string_view>

class CPage;

namespace instruments {
class Plot;
}

struct FileKind {
    std::wstring_view filter;    // "Text Files (*.mst)|*.mst|All Files (*.*)|*.*|"
    std::wstring_view extension; // without the dot
    std::wstring_view saveTitle;
    std::wstring_view openTitle = {};
};

// Answers whether the file could be written or read.
using FileAction = std::function<bool(const std::filesystem::path&)>;

// What a Save or Load button does: it asks for a file, provided that the frame allows private dialogs, and tells the
// user of a refusal or a failure. True when the action has succeeded; after false the page may be gone.
bool SaveFile(CPage& page, const FileKind& kind, const FileAction& save);
bool LoadFile(CPage& page, const FileKind& kind, const FileAction& load);

// The frame may forbid private dialogs while the page is shown: the chart's own file buttons then tell the user so, as
// the page's do.
void AskForChartFilesThrough(CPage& page, instruments::Plot& chart);

bool SaveChart(CPage& page, const instruments::Plot& chart, const FileKind& kind);
bool LoadChart(CPage& page, instruments::Plot& chart, const FileKind& kind,
               std::size_t mostRows = instruments::kAnyRowCount);
