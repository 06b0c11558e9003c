/*
 * Turns the points of the channels into a table of text and back. A row holds the points of one
 * index and a channel takes a pair of columns; writer and reader both build the column heads with
 * Heading, so they agree on them. LongestPlotFile adds up the same parts to bound the size of a
 * file before it is read. The reader takes lines and cells off the front of a string_view, without
 * copying text, and gives up at the first one it can't accept.
 */
#include "platform/instruments/PlotData.h"

#include "platform/system/Encoding.h"

#include <algorithm>
#include <charconv>

namespace instruments {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF"; // an editor may have added it

std::string Heading(const PlotChannel& channel, std::string_view column)
{
    return sys::ToUtf8(channel.name).append(column);
}

// The shortest text that reads back as the same number
void AppendNumber(std::string& text, double number)
{
    // The shortest form of a double takes 24 characters at most, so this is enough. to_chars
    // writes no terminator; the end it returns limits the append.
    char digits[32];
    text.append(digits, std::to_chars(digits, std::end(digits), number).ptr);
}

std::optional<double> ParseNumber(std::string_view cell)
{
    double number = 0;
    const char* end = cell.data() + cell.size();
    const auto [stop, error] = std::from_chars(cell.data(), end, number);
    // The number must fill the cell: "1.5x" stops before the x and fails, as do an empty cell and
    // a number too large for a double.
    return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

// Removes the separator too: "a\tb" gives "a" and leaves "b". Without a separator it takes
// everything, and from an empty text it takes empty cells, so a row may end early.
std::string_view TakeUntil(std::string_view& text, char separator)
{
    const std::string_view taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

std::string_view TakeLine(std::string_view& text)
{
    const std::string_view line = TakeUntil(text, '\n');
    // Drops one '\r' if there is one, so lines that end in "\n" alone are read as well.
    return line.substr(0, line.size() - line.ends_with('\r'));
}

// The channel of each pair of columns; none if the header isn't understood.
std::vector<std::size_t> ParseHeader(std::string_view line, std::span<const PlotChannel> channels)
{
    std::vector<std::size_t> columns;
    while (!line.empty()) {
        const std::string_view x = TakeUntil(line, '\t');
        const std::string_view y = TakeUntil(line, '\t');
        const auto channel = std::ranges::find_if(
            channels, [&](const PlotChannel& each) { return x == Heading(each, "(X)") && y == Heading(each, "(Y)"); });
        const auto index = static_cast<std::size_t>(channel - channels.begin());
        // Pairs may come in any order and channels may be missing, but a pair that matches no
        // channel, or one already listed, refuses the whole header.
        if (channel == channels.end() || std::ranges::count(columns, index) != 0)
            return {};
        columns.push_back(index);
    }
    return columns;
}

} // namespace

std::string FormatPlotFile(std::span<const PlotChannel> channels)
{
    std::string text;
    std::size_t rows = 0;
    const auto endLine = [&] {
        // Only the last separator goes. If the second of two channels has ended, the row
        // "1\t2\t\t\t" becomes "1\t2\t\t".
        if (text.ends_with('\t'))
            text.pop_back();
        text += kLineEnd;
    };

    for (const PlotChannel& channel : channels) {
        text += Heading(channel, "(X)\t") + Heading(channel, "(Y)\t");
        // The longest channel sets the number of rows; the others leave their cells empty below
        // their last point.
        rows = std::max(rows, channel.points.size());
    }
    endLine();
    for (std::size_t row = 0; row < rows; ++row) {
        for (const PlotChannel& channel : channels) {
            for (const auto coordinate : {&PlotPoint::x, &PlotPoint::y}) {
                if (row < channel.points.size())
                    AppendNumber(text, channel.points[row].*coordinate);
                text += '\t';
            }
        }
        endLine();
    }
    return text;
}

std::size_t LongestPlotFile(std::span<const PlotChannel> channels, std::size_t rows)
{
    constexpr std::size_t kLongestNumber = 24; // "-2.2250738585072014e-308"
    std::size_t header = kByteOrderMark.size() + kLineEnd.size();
    for (const PlotChannel& channel : channels)
        header += Heading(channel, "(X)\t").size() + Heading(channel, "(Y)\t").size();
    // Two cells for each channel, each with a tab: one channel gives 2 * 25 + 2 = 52 bytes. With
    // the name "a" the header takes 15, so 10 rows give 535.
    const std::size_t row = channels.size() * 2 * (kLongestNumber + 1) + kLineEnd.size();
    // Dividing first keeps the product from overflowing; what would not fit counts as no limit.
    return rows < (std::string::npos - header) / row ? header + rows * row : std::string::npos;
}

std::optional<std::vector<std::vector<PlotPoint>>>
ParsePlotFile(std::string_view text, std::span<const PlotChannel> channels, std::size_t mostRows)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    const std::vector<std::size_t> columns = ParseHeader(TakeLine(text), channels);
    if (columns.empty())
        return {};

    // Counted first, and only as far as the limit: a file of too many rows is refused before they cost any time.
    std::size_t rows = 0;
    // Each round jumps behind the next line break. A last line without one still counts, since the
    // start then passes the end of the text. The count stops at one above the limit.
    for (std::size_t start = 0; start < text.size() && rows <= mostRows; ++rows)
        start = std::min(text.find('\n', start), text.size()) + 1;
    if (rows > mostRows)
        return {};

    // One list for each channel, not for each column, so the caller can match them by index; a
    // channel missing from the header gets an empty list.
    std::vector<std::vector<PlotPoint>> points(channels.size());
    while (!text.empty()) {
        std::string_view line = TakeLine(text);
        for (const std::size_t channel : columns) {
            const std::string_view xCell = TakeUntil(line, '\t');
            const std::string_view yCell = TakeUntil(line, '\t');
            // A pair with both cells empty is no point. If only one is empty, ParseNumber fails on
            // it and the table is refused.
            if (xCell.empty() && yCell.empty())
                continue;
            const std::optional<double> x = ParseNumber(xCell);
            const std::optional<double> y = ParseNumber(yCell);
            if (!x || !y)
                return {};
            points[channel].push_back({*x, *y});
        }
        // Cells are left over beyond the columns of the header.
        if (!line.empty())
            return {};
    }
    return points;
}

} // namespace instruments
