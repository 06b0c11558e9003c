/*
 * Converts a trend to tab-separated text and back. Both directions walk the same 31 rows and take
 * a pair of cells per period, so their column order must stay the same. Reading starts from an
 * earlier trend, whose vector sizes decide which cells count.
 */
#include "gui/views/diagnostics/history/TrendFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kHeader = "Hours trend(X)\tHours trend(Y)\tDays trend(X)\tDays trend(Y)\t"
                                     "Months trend(X)\tMonths trend(Y)\tYears trend(X)\tYears trend(Y)";
constexpr std::string_view kLineEnd = "\r\n";
// As many as the longest period shows, the 31 days; shorter periods leave their cells empty
// further down.
constexpr std::size_t kRowCount = 31;
constexpr std::size_t kLongestTitle = 149;
constexpr int kSignificantDigits = 6;
constexpr float kLargestValue = 1e9F; // so that the span of the axis fits 32 bits

// As printf's %g, but in any locale
std::string Format(float number)
{
    char digits[32];
    return {digits,
            std::to_chars(digits, std::end(digits), number, std::chars_format::general, kSignificantDigits).ptr};
}

std::optional<float> Parse(std::string_view cell)
{
    // from_chars accepts neither leading blanks nor a plus sign. In a blank cell find_first_not_of
    // gives npos, so the size caps it and the parse then fails.
    cell.remove_prefix(std::min(cell.find_first_not_of(" +"), cell.size()));
    float number = 0;
    const char* end = cell.data() + cell.size();
    const auto [stop, error] = std::from_chars(cell.data(), end, number);
    // Trailing characters make the cell invalid; the comparison also turns away infinity and NaN.
    if (error == std::errc() && stop == end && std::abs(number) <= kLargestValue)
        return number;
    return {};
}

std::string_view TakeUntil(std::string_view& text, char separator)
{
    const std::string_view taken = text.substr(0, text.find(separator));
    // Skips the separator too; the cap covers the last piece, which has none.
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

std::string_view TakeLine(std::string_view& text)
{
    const std::string_view line = TakeUntil(text, '\n');
    return line.substr(0, line.size() - line.ends_with('\r'));
}

// The file doesn't say which variable it holds, so the margin goes by the values.
TrendAxis AxisAround(double low, double high)
{
    // For -12.3 to 80 the margin is 5, the minimum -17 and the span 85 + 17 = 102.
    const int margin = low < -5 ? 5 : 1;
    const int minimum = static_cast<int>(low - margin);
    return {minimum, static_cast<int>(high + margin) - minimum};
}

} // namespace

std::string WriteTrendFile(std::string_view title, const Trend& trend)
{
    std::string text;
    if (!title.empty())
        text.append(title).append(kLineEnd);
    text.append(kHeader).append(kLineEnd);
    for (std::size_t row = 0; row < kRowCount; ++row) {
        // Ended periods still write two tabs, which keeps later columns in place: row 13 has no
        // month, but the years' cells still follow.
        for (const std::vector<float>& values : trend)
            text += row < values.size() ? std::to_string(row + 1) + '\t' + Format(values[row]) + '\t' : "\t\t";
        if (row < trend.back().size()) // only a full row ends without a tab
            text.pop_back();
        text += kLineEnd;
    }
    return text;
}

std::optional<LoadedTrend> ReadTrendFile(std::string_view text, const Trend& earlier)
{
    // A text that begins with the header has no title, so nothing is taken before the header
    // check.
    const std::string_view title = text.starts_with(kHeader) ? std::string_view() : TakeLine(text);
    if (title.size() > kLongestTitle || !TakeLine(text).starts_with(kHeader))
        return {};

    LoadedTrend loaded{.title = std::string(title), .trend = earlier, .axis = {}, .complete = true};
    for (std::size_t row = 0; row < kRowCount; ++row) {
        std::string_view line = TakeLine(text);
        for (std::vector<float>& values : loaded.trend) {
            TakeUntil(line, '\t'); // the X cell only repeats the row number
            const std::optional<float> value = Parse(TakeUntil(line, '\t'));
            // Checked only after both cells are consumed, so that the next period starts at its
            // own column.
            if (row >= values.size())
                continue;
            if (!value) {
                loaded.complete = false;
                break;
            }
            values[row] = *value;
        }
    }
    // The points that the file lacks keep their earlier values, and are drawn with the others.
    float low = 0;
    float high = 0;
    for (const std::vector<float>& values : loaded.trend) {
        for (const float value : values) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    loaded.axis = AxisAround(low, high);
    return loaded;
}
