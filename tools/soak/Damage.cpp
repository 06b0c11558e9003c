#include "tools/soak/Damage.h"

#include <algorithm>

namespace soak {
namespace {

// Between bars
constexpr std::wstring_view kHostileValues =
    L"| |0|-0|-1|1|2|15|16|63|64|127|128|255|256|32767|32768|-32769|65535|65536|2147483647|2147483648|-2147483648|"
    L"4294967295|4294967296|9223372036854775808|99999999999999999999999|0.5|1,5|.|-|+|1e|1e9|3.5e38|1e308|-1e308|1e999|"
    L"1e-320|nan|inf|-inf|0x10|1 2|true|%s%n|{KEY}|##|'|\"|<|&|&#0;|]]>|' or '1'='1|<a/>|..\\..\\x|31.02.2001|"
    L"2001-13-40|25:61:61|\t|\r\n|\x01|\u00C4\u00DF|\u0663|\uFFFF|\xD800|";

constexpr std::uint8_t kEdgeBytes[] = {0, 1, 0x7F, 0x80, 0xFE, 0xFF};

// Harm that knows nothing of the format. Headers and counts come first, so the beginning gets more of it.
template <class Sequence>
void Mangle(Run& run, Sequence& data)
{
    using Unit = typename Sequence::value_type;
    constexpr std::size_t kHead = 100;
    const std::size_t at = run.Below(run.OneIn(3) ? std::min(data.size(), kHead) : data.size());
    const std::size_t length = std::min(data.size() - at, 1 + run.Below(run.OneIn(4) ? data.size() : 4));
    const auto first = data.begin() + at;
    const auto last = first + length;

    enum { kCut, kRemove, kRepeat, kFill, kFlip, kScramble, kKinds };
    switch (data.empty() ? std::size_t{kKinds} : run.Below(kKinds + 1)) {
    case kCut:
        data.resize(at);
        break;
    case kRemove:
        data.erase(first, last);
        break;
    case kRepeat: {
        const Sequence copy(first, last);
        data.insert(first, copy.begin(), copy.end());
        break;
    }
    case kFill:
        std::fill(first, last, run.Pick(kEdgeBytes));
        break;
    case kFlip:
        *first = static_cast<Unit>(*first ^ 1 << run.Below(8));
        break;
    case kScramble:
        std::generate(first, last, [&] { return static_cast<Unit>(run.Below(256)); });
        break;
    default:
        data.push_back(static_cast<Unit>(run.Below(256)));
    }
}

// Replaces what lies between one of the opening characters and the next closing one.
void ReplaceBetween(Run& run, std::wstring& text, const wchar_t* opening, const wchar_t* closing, std::size_t skipped,
                    const std::wstring& replacement)
{
    const std::size_t open = text.find_first_of(opening, run.Below(text.size()));
    const std::size_t close = open == text.npos ? open : text.find_first_of(closing, open + skipped);
    if (close == text.npos)
        Mangle(run, text);
    else
        text.replace(open + skipped, close - open - skipped, replacement);
}

std::size_t Harms(Run& run)
{
    return run.OneIn(4) ? 2 + run.Below(2) : 1;
}

} // namespace

std::wstring HostileValue(Run& run)
{
    if (run.OneIn(4))
        return std::to_wstring(static_cast<int>(run.Below(run.OneIn(2) ? 100 : 40000)) - 10);
    if (run.OneIn(20)) {
        const std::size_t length = run.Below(1000);
        return std::wstring(length, run.OneIn(2) ? L'9' : L'W');
    }
    std::size_t start = 0;
    for (std::size_t skip = run.Below(std::ranges::count(kHostileValues, L'|')); skip > 0; --skip)
        start = kHostileValues.find(L'|', start) + 1;
    return std::wstring(kHostileValues.substr(start, kHostileValues.find(L'|', start) - start));
}

void Damage(Run& run, positioner::Bytes& bytes)
{
    for (std::size_t harms = Harms(run); harms > 0; --harms)
        Mangle(run, bytes);
}

void Damage(Run& run, std::wstring& text)
{
    const bool isMarkup = text.starts_with(L'<');
    for (std::size_t harms = Harms(run); harms > 0; --harms) {
        if (run.OneIn(3))
            Mangle(run, text);
        else if (!isMarkup)
            ReplaceBetween(run, text, L"\t\n=", L"\t\r\n", 1, HostileValue(run));
        else if (run.OneIn(4))
            ReplaceBetween(run, text, L" ", L" />", 0, L""); // an attribute
        else
            ReplaceBetween(run, text, L"=", L"'\"", 2, HostileValue(run));
    }
}

void Damage(Run& run, positioner::Reply& reply)
{
    constexpr std::size_t kLongestData = 253;
    if (run.OneIn(10))
        reply.status = static_cast<std::uint8_t>(run.Below(128));
    else if (run.OneIn(20))
        reply.deviceStatus = static_cast<std::uint8_t>(run.Below(256));
    else
        Damage(run, reply.data);
    reply.data.resize(std::min(reply.data.size(), kLongestData));
}

} // namespace soak
