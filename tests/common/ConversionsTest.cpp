/*
 * Checks the conversions between text, numbers, flags and bytes, and then the byte buffer
 * CBinaryData. The number tests run tables of texts through one function type, Parser, to which
 * Integer and Shifted adapt the functions that take a second argument. Accepted limits stand in
 * the first test and values just past them in the second, so a range that moves either way is
 * noticed.
 */
#include "common/Conversions.h"

#include "common/BinaryData.h"

#include <gmock/gmock.h>

#include <clocale>
#include <tuple>

using testing::ElementsAre;
using testing::ThrowsMessage;

namespace {

using C = CConversions;
using Parser = double (*)(std::wstring_view);

// A double holds each 32-bit integer exactly, so one table can compare the results of these types
// without rounding.
template <auto Parse, int Base = 10>
double Integer(std::wstring_view text)
{
    return Parse(text, Base);
}

// The places are a template argument to keep the signature of Parser. Two places turn -0.145 into
// -14.5.
template <int Places>
double Shifted(std::wstring_view text)
{
    return C::to_shifted_double(text, Places);
}

TEST(Conversions, ParseNumbersUpToTheirLimits)
{
    const struct {
        Parser parse;
        const wchar_t* text;
        double value;
    } cases[] = {
        {Integer<C::to_long>, L" +12", 12},
        {Integer<C::to_long>, L"-2147483648", -2147483648.0},
        {Integer<C::to_long, 16>, L"0x1f", 31},
        {Integer<C::to_ulong>, L"4294967295", 4294967295.0},
        {Integer<C::to_short>, L"-32768", -32768},
        {Integer<C::to_char>, L"-128", -128},
        {Integer<C::to_byte>, L"255", 255},
        {C::to_double, L" +1.5e3", 1500},
        {C::to_double, L"-.5", -0.5},
        {C::to_double, L"0.100000000000000006", 0.1},
        {Shifted<2>, L" -0.145", -14.5},
        {Shifted<3>, L"+5.005E-1", 500.5},
        {Shifted<1>, L"1e+3", 10000},
        {Shifted<-2>, L"12", 0.12},
    };
    // The comparison is exact. Reading 0.145 as a double and multiplying it by 100 gives
    // 14.499999999999998, which would fail the case that expects -14.5.
    for (const auto& [parse, text, value] : cases)
        EXPECT_EQ(parse(text), value) << testing::PrintToString(text);
}

TEST(Conversions, RefuseWhatIsNoNumberOfTheType)
{
    // The exception may be of any type derived from std::exception, but its message must match in
    // full.
    const auto expectRefused = [](Parser parse, std::initializer_list<std::wstring> texts, const char* message) {
        for (const std::wstring& text : texts)
            EXPECT_THAT([&] { parse(text); }, ThrowsMessage<std::exception>(testing::StrEq(message)))
                << testing::PrintToString(text);
    };
    constexpr char kFormat[] = "Input format is not valid";
    constexpr char kRange[] = "Value is out of range";

    expectRefused(Integer<C::to_byte>, {L""}, "Input is empty");
    expectRefused(C::to_double, {L""}, "Input is empty");
    // The octal escape ends after three digits, so the last text is 1, NUL, 2. Its length is given
    // because a plain literal would end at the NUL and leave the valid text 1.
    expectRefused(Integer<C::to_long>, {L" ", L"12 ", L"12a", L"-", L"1.0", {L"1\0002", 3}}, kFormat);
    // The C function wcstoul would accept the minus and wrap -1 around to 4294967295.
    expectRefused(Integer<C::to_ulong>, {L"-1", L" -1"}, kFormat);
    // The C function wcstod would accept nan, inf and 0x10. The last text has the low byte 0x31,
    // the digit 1, so narrowing it to a byte would make a number of it.
    expectRefused(C::to_double, {L"1,5", L"1 ", L"+", L"+-1", L".", L"1e", L"nan", L"inf", L"0x10", L"\u0131"},
                  kFormat);
    expectRefused(Integer<C::to_long>, {L"2147483648", L"99999999999999999999999"}, kRange);
    expectRefused(Integer<C::to_ulong>, {L"4294967296"}, kRange);
    expectRefused(Integer<C::to_short>, {L"32768", L"-32769"}, kRange);
    expectRefused(Integer<C::to_ushort>, {L"65536"}, kRange);
    expectRefused(Integer<C::to_char>, {L"128"}, kRange);
    expectRefused(Integer<C::to_byte>, {L"256"}, kRange);
    // A number too small for a double is refused as well, not read as zero.
    expectRefused(C::to_double, {L"1e999", L"1e-999"}, kRange);
    expectRefused(Shifted<2>, {L"1e", L"e2", L".", L"1e+-2", L"1e2e2", L"1e2.5"}, kFormat);
    // 1e307 fits a double by itself, but two places make it 1e309: the limit applies to the
    // shifted value. The second exponent does not even fit a 32-bit integer.
    expectRefused(Shifted<2>, {L"1e307", L"1e99999999999"}, kRange);
}

TEST(Conversions, TryingAnswersNothingForAnyRefusal)
{
    EXPECT_EQ(C::try_long(L" -12"), -12);
    EXPECT_EQ(C::try_ulong(L"4294967295"), 4294967295UL);
    EXPECT_EQ(C::try_double(L"2.5"), 2.5);
    // One text is empty, one malformed, and the last is out of range for a double, while the
    // integers refuse it for its letter.
    for (const wchar_t* text : {L"", L"12a", L"1e999"}) {
        EXPECT_EQ(C::try_long(text), std::nullopt) << testing::PrintToString(text);
        EXPECT_EQ(C::try_ulong(text), std::nullopt) << testing::PrintToString(text);
        EXPECT_EQ(C::try_double(text), std::nullopt) << testing::PrintToString(text);
    }
    EXPECT_EQ(C::try_ulong(L"-1"), std::nullopt);
}

TEST(Conversions, UseThePointInEveryLocale)
{
    // German writes a decimal comma. Where the locale is not installed the test fails here, as the
    // rest would prove nothing.
    ASSERT_TRUE(std::setlocale(LC_ALL, "German"));
    EXPECT_EQ(C::to_double(L"2.5"), 2.5);
    // The double nearest to 0.1 is 0.1000000000000000055..., shown here to 18 decimals. Zeros at
    // the end go, unless a number of decimals is asked for.
    EXPECT_EQ(C::to_string(0.1), L"0.100000000000000006");
    EXPECT_EQ(C::to_string(100.0), L"100");
    EXPECT_EQ(C::to_string(2.5, 3), L"2.500");
    // The largest double has 309 digits before the point; the sign, the point and two decimals
    // make 313.
    EXPECT_EQ(C::to_string(-std::numeric_limits<double>::max(), 2).size(), 313U);
}

TEST(Conversions, RoundTheHalvesOfADecimalAwayFromZero)
{
    // The decimal digits of a number decide, not its binary value: 0.15 is stored slightly below
    // the half and still gives 0.2. 2.25 is stored exactly, and rounding to even would give 2.2.
    const std::tuple<double, int, const wchar_t*> cases[] = {
        {0.15, 1, L"0.2"}, {1.05, 1, L"1.1"},  {-0.15, 1, L"-0.2"}, {2.25, 1, L"2.3"},
        {2.5, 0, L"3"},    {0.149, 1, L"0.1"}, {1.45, 2, L"1.45"},  {14.499999999999998, 0, L"14"},
    };
    for (const auto& [number, decimals, shown] : cases)
        EXPECT_EQ(C::to_string(number, decimals), shown) << number;
}

TEST(Conversions, KeepFlagsAndSmallNumbersApart)
{
    EXPECT_EQ(C::to_string(std::int16_t{-1}), L"-1");
    EXPECT_EQ(C::to_string(std::uint8_t{200}), L"200");
    // VARIANT_TRUE is -1, so 1 does not count as true. VARIANT_BOOL is a short like std::int16_t,
    // so overloads could not tell a flag from a number.
    EXPECT_EQ(C::variant_bool_to_string(1), L"VARIANT_FALSE");
    EXPECT_TRUE(C::to_bool(L"true"));
    EXPECT_FALSE(C::to_bool(L""));
    EXPECT_EQ(C::to_BOOL(L"TRUE"), 1);
    EXPECT_THROW(C::to_bool(L"TRUE"), std::runtime_error);
}

TEST(Conversions, TurnHexIntoBytesAndBack)
{
    EXPECT_EQ(C::to_hex_string(C::to_byte_array(L"0afF")), L"0AFF");
    EXPECT_THAT(C::to_byte_array(L"0A FF", true), ElementsAre(0x0A, 0xFF));
    EXPECT_THAT(C::to_byte_array(L""), ElementsAre());
    // An odd number of digits raises a logic error and a wrong character a runtime error; neither
    // type catches the other.
    EXPECT_THROW(C::to_byte_array(L"0AF"), std::invalid_argument);
    for (const wchar_t* text : {L"0G", L"-1", L" 1", L"0x"})
        EXPECT_THROW(C::to_byte_array(text), std::runtime_error) << testing::PrintToString(text);
}

TEST(BinaryData, AppendsAndReadsInItsByteOrder)
{
    CBinaryData data;
    // The result is the offset at which the value starts. A new byte order applies to later calls
    // and leaves the stored bytes alone: the same number stands first as 34 12, then as 12 34.
    EXPECT_EQ(data.AppendValue<std::uint16_t>(0x1234), 0U);
    EXPECT_EQ(data.ReadWord(0), 0x1234);
    data.SetByteOrder(CBinaryData::ByteOrder::BigEndian);
    EXPECT_EQ(data.AppendValue<std::uint16_t>(0x1234), 2U);
    EXPECT_EQ(data.ReadWord(2), 0x1234);
    data.AppendValue(1.0F);
    EXPECT_EQ(data.AppendByte(0xAB), 8U);
    EXPECT_EQ(data.ToHexString(), L"341212343F800000AB");
}

TEST(BinaryData, NeverReadsBeyondItsEnd)
{
    CBinaryData data(Bytes{1, 2, 3}, CBinaryData::ByteOrder::BigEndian);
    // The refused text must leave the old content in place, which the reads below rely on.
    EXPECT_THROW(data.SetHexString(L"01x2"), std::runtime_error);
    EXPECT_THAT(data.Read(1, 10), ElementsAre(2, 3));
    // Only the byte 3 is left at this offset. The missing one counts as zero, which gives 0x0300
    // in big-endian order.
    EXPECT_EQ(data.ReadWord(2), 0x0300);
    EXPECT_THROW(data.Read(3, 1), std::runtime_error);
    EXPECT_THROW(data[3], std::invalid_argument);
}

} // namespace
