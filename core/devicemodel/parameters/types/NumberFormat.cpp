#include "core/devicemodel/parameters/types/NumberFormat.h"

#include "platform/system/Decimals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <optional>

namespace {

struct Placeholder {
    std::wstring_view layout; // from the percent sign to the end of the precision
    wchar_t conversion;
    std::size_t length;
};

// The text starts with a percent sign.
std::optional<Placeholder> ReadPlaceholder(std::wstring_view text)
{
    std::size_t position = 1;
    const auto skip = [&](std::wstring_view characters, std::size_t most) {
        const std::size_t count = std::min(text.find_first_not_of(characters, position), text.size()) - position;
        position += std::min(count, most);
        return count > 0;
    };
    // Two digits of width and of precision keep every result inside the buffer of Format.
    skip(L"-+ #0", 5);
    skip(L"0123456789", 2);
    if (skip(L".", 1))
        skip(L"0123456789", 2);
    const std::wstring_view layout = text.substr(0, position);
    skip(L"lh", 2);
    if (!skip(L"diuefgEG", 1))
        return std::nullopt;
    return Placeholder{layout, text[position - 1], position};
}

// The digits after the point that the placeholder shows: printf's six when it names none.
int PlacesOf(const Placeholder& placeholder)
{
    constexpr int kPrintfPlaces = 6;
    const std::size_t point = placeholder.layout.find(L'.');
    if (point == std::wstring_view::npos)
        return kPrintfPlaces;
    int places = 0;
    for (const wchar_t digit : placeholder.layout.substr(point + 1))
        places = places * 10 + (digit - L'0');
    return places;
}

// Whether printf wrote a zero with a minus sign, as it does for minus zero and a negative number that rounds to zero
bool IsSignedZero(double number, std::wstring_view text)
{
    return std::isfinite(number) && text.find(L'-') != text.npos && text.find_first_of(L"123456789") == text.npos;
}

std::wstring Format(const Placeholder& placeholder, double number)
{
    constexpr double kLongLongLimit = 0x1p63;
    std::array<wchar_t, 512> buffer{};
    const std::wstring layout(placeholder.layout);
    if (placeholder.conversion == L'f')
        number = sys::HalvesAway(number, PlacesOf(placeholder));
    if (std::wstring_view(L"diu").find(placeholder.conversion) == std::wstring_view::npos) {
        const std::wstring conversion = layout + placeholder.conversion;
        std::swprintf(buffer.data(), buffer.size(), conversion.c_str(), number);
        if (IsSignedZero(number, buffer.data()))
            std::swprintf(buffer.data(), buffer.size(), conversion.c_str(), 0.0);
    } else if (std::abs(number) < kLongLongLimit)
        std::swprintf(buffer.data(), buffer.size(), (layout + L"lld").c_str(), static_cast<long long>(number));
    else
        std::swprintf(buffer.data(), buffer.size(), L"%g", number);
    // The frame may have set a locale with a decimal comma, and what is shown must be fit to be entered again.
    std::ranges::replace(buffer, L',', L'.');
    return buffer.data();
}

} // namespace

std::wstring FormatNumbers(std::wstring_view format, std::initializer_list<double> numbers)
{
    std::wstring result;
    const double* next = numbers.begin();
    while (!format.empty()) {
        const bool expectsNumber = format.front() == L'%' && next != numbers.end();
        if (const auto placeholder = expectsNumber ? ReadPlaceholder(format) : std::nullopt) {
            result += Format(*placeholder, *next++);
            format.remove_prefix(placeholder->length);
        } else {
            result += format.front();
            format.remove_prefix(format.starts_with(L"%%") ? 2 : 1);
        }
    }
    return result;
}
