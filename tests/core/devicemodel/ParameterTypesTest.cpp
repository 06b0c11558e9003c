/*
 * Checks how parameters turn entered text into bytes and bytes back into shown text. A test
 * creates parameters in a fresh CVirtualMemory, through CParameterFactory or the fixture's Create,
 * and hands them to two helpers: ExpectStored enters a text and compares bytes and display,
 * ExpectRefused enters texts that must fail and compares the whole buffer before and after. The
 * FormatNumbers tests need no memory, as they check number formatting on its own. Expected reasons
 * come partly from the language texts, which the fixture loads before a test body runs.
 */
#include "common/Conversions.h"
#include "core/devicemodel/parameters/ParameterFactory.h"
#include "core/devicemodel/parameters/types/FFParameters.h"
#include "core/devicemodel/parameters/types/NumberFormat.h"
#include "tests/core/devicemodel/InstalledTexts.h"

#include <gmock/gmock.h>

#include <clocale>
#include <tuple>

namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;
using enum ValueType;

class ParameterTypes : public testing::Test {
protected:
    ParameterTypes() { LoadInstalledTexts(); }

    // Ids only have to differ within one memory. The fixture is built anew for each test, so they
    // start at 0 again.
    Param NextId() { return Param{m_count++}; }
    CNumericParameter& Number(ValueType type) { return factory.CreateNumericParameter(NextId(), L"number", type); }

    // Creates types directly in the memory, with the constructor arguments that follow name and
    // id, where the tests don't go through the factory.
    template <class Parameter, class... Arguments>
    Parameter& Create(Arguments... arguments)
    {
        return memory.Create<Parameter>(L"item", NextId(), arguments...);
    }

    // The order matters: the text is entered first, then the bytes show what would be sent, and
    // the display is read back from those bytes. The shown text may differ from the entered one,
    // as with 99.9 and 99.
    static void ExpectStored(CParameterBase& parameter, const std::wstring& text, const std::wstring& bytes,
                             const std::wstring& shown)
    {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(parameter.SetFromText(text).refusal, L"");
        EXPECT_EQ(CConversions::to_hex_string(parameter.GetRawData()), bytes);
        EXPECT_EQ(parameter.GetDisplayValue(), shown);
    }

    // The reason is matched as a part of the message, so callers pass just the piece that
    // identifies the refusal. Comparing the whole buffer also catches a write that lands in a
    // neighbouring parameter.
    void ExpectRefused(CParameterBase& parameter, std::initializer_list<const wchar_t*> texts,
                       const std::wstring& reason)
    {
        for (const std::wstring text : texts) {
            SCOPED_TRACE(testing::PrintToString(text));
            const std::wstring before = memory.GetMainBuffer().ToHexString();
            const EntryResult result = parameter.SetFromText(text);
            EXPECT_FALSE(result);
            EXPECT_THAT(result.refusal, HasSubstr(reason));
            EXPECT_EQ(memory.GetMainBuffer().ToHexString(), before);
        }
    }

    // Declared before the factory, which takes it by reference in its initializer.
    CVirtualMemory memory{L"test"};
    CParameterFactory factory{memory};

private:
    int m_count = 0;
};

TEST_F(ParameterTypes, NumbersStoreTheirWidthAndRefuseWhatItCannotHold)
{
    // Bytes are in little-endian order: -2 as Int24 is FFFFFE and is stored as FE FF FF. Without a
    // scaling factor an integer type drops the fraction, so 99.9 becomes 99 (63 hex), and
    // 4294967295.9 still fits UInt32.
    const struct {
        ValueType type;
        const wchar_t *text, *bytes, *shown;
    } cases[] = {
        {UInt8, L"255", L"FF", L"255"},
        {Int8, L"-128", L"80", L"-128"},
        {Int16, L"-32768", L"0080", L"-32768"},
        {UInt16, L"99.9", L"6300", L"99"},
        {Int24, L"-2", L"FEFFFF", L"-2"},
        {Int24, L"8388607", L"FFFF7F", L"8388607"},
        {UInt24, L"16777215", L"FFFFFF", L"16777215"},
        {Int32, L"-2147483648", L"00000080", L"-2147483648"},
        {UInt32, L"4294967295.9", L"FFFFFFFF", L"4294967295"},
        {Float, L"0.1", L"CDCCCC3D", L"0.100000001490116119"},
        {Double, L"-2", L"00000000000000C0", L"-2"},
    };
    // Collects the expected bytes of the cases, to prove that parameters lie in the main buffer in
    // the order of their creation, without gaps.
    std::wstring buffer;
    for (const auto& [type, text, bytes, shown] : cases) {
        ExpectStored(Number(type), text, bytes, shown);
        buffer += bytes;
    }
    EXPECT_EQ(memory.GetMainBuffer().ToHexString(), buffer);

    // Without a range, the low bits alone would have reached the device: 300 as 44, -1 as 255.
    const struct {
        ValueType type;
        std::initializer_list<const wchar_t*> texts;
        // The trailing space ends the number, so that a limit of 2550 could not pass for 255.
        const wchar_t* limits;
    } refusals[] = {
        {UInt8, {L"300", L"-1", L"256"}, L"(0 to 255 "},
        {Int8, {L"200", L"-129"}, L"(-128 to 127 "},
        {Int16, {L"32768"}, L"(-32768 to 32767 "},
        {UInt24, {L"16777216", L"-1"}, L"(0 to 16777215 "},
        {Int24, {L"-8388609"}, L"(-8388608 to 8388607 "},
        {Int32, {L"2147483648", L"1e30"}, L"(-2147483648 to 2147483647 "},
        {UInt32, {L"4294967296", L"-1"}, L"(0 to 4294967295 "},
    };
    for (const auto& [type, texts, limits] : refusals)
        ExpectRefused(Number(type), texts, limits);

    // A range wider than the type names the limits of the type.
    ExpectRefused(factory.CreateNumericParameterWithRange(NextId(), L"n", UInt8, 0, 1000), {L"256"}, L"(0 to 255 ");
    // An enumeration type is no numeric type, and the factory rejects it when the parameter is
    // created.
    EXPECT_THROW(Number(Enum8), std::invalid_argument);
}

TEST_F(ParameterTypes, RangesAreRawAndLimitsAreInEngineeringUnits)
{
    // Entered text is divided by the factor before the range check. With 0.5, 50 becomes 100 (64
    // hex), the end of the first range, and 125 becomes 250 (FA hex), inside the second.
    CNumericParameter& number = factory.CreateNumericParameterWithFactor(NextId(), L"n", UInt16, 0, 100, 0.5);
    number.AddRange(200, 300);
    ExpectStored(number, L"50", L"6400", L"50");
    ExpectStored(number, L"125", L"FA00", L"125");
    // 50.1 gives 100.2, just above the first range, and 75 gives 150, in the gap between the
    // ranges. The message names the raw limits of the first range.
    ExpectRefused(number, {L"50.1", L"75", L"-1"}, L"(0 to 100 ");
    // The decimal separator is a point, so 1,5 is no number, and neither are the words for NaN and
    // infinity, which common parsers accept.
    ExpectRefused(number, {L"", L"abc", L"1,5", L"nan", L"inf"}, LanguageText(L"EDMERROR_INVALID_NUMBER_FORMAT"));
    // Unlike the message, these texts are scaled: the raw end 100 times 0.5 is shown as 50.
    EXPECT_EQ(number.GetMinText() + L' ' + number.GetMaxText(), L"0 50");

    CNumericParameter& unlimited = Number(Int24);
    EXPECT_EQ(unlimited.GetMinText() + L' ' + unlimited.GetMaxText(), L"-8388608 8388607");
    // Right after creation the value reads 0, though not one of the numbers passed is 0: creating
    // a parameter doesn't apply its default.
    EXPECT_EQ(factory.CreateNumericParameterWithDefault(NextId(), L"n", Float, 10, 30, 1, 1).GetDouble(), 0);
}

TEST_F(ParameterTypes, ScalingLosesNoStepAndKeepsTheNearestCount)
{
    CNumericParameter& bar = factory.CreateNumericParameterWithFactor(NextId(), L"n", UInt16, 0, 10000, 0.01);
    bar.SetDisplayFormat(L"%.2f");
    // Walks through all 10001 steps, because binary division misses some of them: 0.29 / 0.01
    // gives 28.999999999999996, which would be cut to 28. ASSERT stops at the first wrong step
    // instead of reporting thousands.
    for (int kilopascal = 0; kilopascal <= 10000; ++kilopascal) {
        const std::wstring text = CConversions::to_string(kilopascal / 100.0, 2);
        ASSERT_TRUE(bar.SetFromText(text));
        ASSERT_EQ(bar.GetDouble(), kilopascal);
    }
    // With a factor the count is rounded, not cut: 230.9 becomes 231 (E7 hex) and 230.4 becomes
    // 230 (E6 hex).
    ExpectStored(bar, L"2.309", L"E700", L"2.31");
    ExpectStored(bar, L"2.304", L"E600", L"2.30");
    ExpectStored(bar, L"99.996", L"1027", L"100.00"); // inside the range, and the nearest count is its end
    // The range is checked before rounding. -0.004 is -0.4 counts, which would round to a valid 0,
    // yet it is refused.
    ExpectRefused(bar, {L"100.006", L"-0.004"}, L"(0 to 10000 ");

    CNumericParameter& unlimited = Number(UInt16); // where the nearest count would wrap around
    unlimited.SetScalingFactor(0.5);
    // 32767.8 / 0.5 is 65535.6. Its nearest count, 65536, doesn't fit 16 bits and would be stored
    // as 0, so the largest count is kept.
    ExpectStored(unlimited, L"32767.8", L"FFFF", L"32767");
}

TEST_F(ParameterTypes, FloatsShowTheirFormatAndMarkWhatIsNoNumber)
{
    CNumericParameter& number = Number(Float);
    number.SetScalingFactor(2);
    // The memory holds the unscaled value: 3 / 2 is 1.5, or 3FC00000 hex.
    ExpectStored(number, L"3", L"0000C03F", L"3.00");
    // %x is no placeholder for a number here, so the display falls back to the stored 1.5 and
    // leaves out the factor as well.
    for (const auto& [format, shown] : {std::pair{L"%.1f", L"3.0"}, {L"%3d", L"  3"}, {L"%x", L"1.5"}}) {
        number.SetDisplayFormat(format);
        EXPECT_EQ(number.GetDisplayValue(), shown);
    }
    EXPECT_TRUE(number.ValidateCurrentValue());

    // No zero with a minus sign
    number.SetDisplayFormat(L"%.1f");
    // Only the display loses the sign. The bytes keep it: -0 has the top bit set, and -0.004 is
    // stored as -0.002, since the factor is still 2.
    for (const auto& [text, bytes] : {std::pair{L"-0", L"00000080"}, {L"-0.004", L"6F1203BB"}})
        ExpectStored(number, text, bytes, L"0.0");

    // What a float can't hold would go to the device as an infinity; what rounds to the largest float is held.
    number.SetScalingFactor(1);
    ExpectRefused(number, {L"1e39", L"-3.5e38"}, L"(-3.402823466e+38 to 3.402823466e+38 ");
    // This text lies slightly above the largest float, but rounds to it and so passes.
    ExpectStored(number, L"3.4028235e38", L"FFFF7F7F", L"340282346638528859811704183484516925440.0");
    // An infinity from the device: minus infinity as the format writes it
    number.SetRawData(CConversions::to_byte_array(L"000080FF"));
    number.SetDisplayFormat(L"%+.1f");
    EXPECT_EQ(number.GetDisplayValue(), L"-inf");
    // Plus infinity has a marker of its own, whatever the format says. Raw data isn't checked on
    // the way in, so ValidateCurrentValue has to report it.
    number.SetRawData(CConversions::to_byte_array(L"0000807F"));
    EXPECT_EQ(number.GetDisplayValue(), L">>>");
    EXPECT_FALSE(number.ValidateCurrentValue());
    // 7FA00000 hex has all exponent bits set and a fraction other than zero, which makes it a NaN.
    number.SetRawData(CConversions::to_byte_array(L"0000A07F"));
    EXPECT_EQ(number.GetDisplayValue(), L"-/-");
    EXPECT_FALSE(number.ValidateCurrentValue());

    // A float counts as the decimal that it stands for, but never beyond the largest float.
    number.SetScalingFactor(1);
    number.SetDisplayFormat(L"%.1f");
    // The float nearest to 233.15 is 233.149993896484375, below the lower limit. Compared digit by
    // digit, the limit itself could never be entered, and the display would round to 233.1 instead
    // of 233.2.
    number.SetRange(233.15, 391.15);
    ExpectStored(number, L"233.15", L"66266943", L"233.2");
    EXPECT_TRUE(number.ValidateCurrentValue());
    number.SetDisplayFormat(L"%x"); // with no place for a number, the float as it is stored
    EXPECT_EQ(number.GetDisplayValue(), L"233.149993896484375");
    number.SetDisplayFormat(L"%.1f");
    // 3.4028235e38 is a short decimal for the largest float, but lies above the end of this range.
    // Reading the float that way without a cap would make the largest value invalid.
    number.SetRange(0, std::numeric_limits<float>::max());
    ExpectStored(number, L"3.4028234663852886e38", L"FFFF7F7F", L"340282346638528859811704183484516925440.0");
    EXPECT_TRUE(number.ValidateCurrentValue());
}

TEST(FormatNumbers, SurvivesWrongPlaceholders)
{
    // A placeholder that isn't understood stays in the text and uses up no number: in the second
    // case %d still gets 1.5 and shows 1. One without a number left, like the third %g, stays too.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"%d to %.1lf%%", L"1 to 2.5%"},
        {L"%s %n %S %d", L"%s %n %S 1"},
        {L"%g %g %g", L"1.5 2.5 %g"},
        {L"%*d %9999999d", L"%*d %9999999d"},
        {L"100%", L"100%"},
        {L"%.", L"%."},
    };
    for (const auto& [format, text] : cases)
        EXPECT_EQ(FormatNumbers(format, {1.5, 2.5}), text);
    // Too large for an integer, so %d falls back to the exponent form.
    EXPECT_EQ(FormatNumbers(L"%d", {1e300}), L"1e+300");
    // A minus sign, 309 digits, a point and 99 decimals make 410 characters, so a fixed buffer of
    // a few hundred would be too short.
    EXPECT_EQ(FormatNumbers(L"%99.99f", {-1e308}).size(), 410u);
}

TEST(FormatNumbers, RoundsTheHalvesOfADecimalAwayFromZero)
{
    // The halves are those of the decimal, not of the binary value: 0.15 is stored slightly below
    // 0.15, and printf would show 0.1. 0.25 is an exact half, which printf commonly rounds to the
    // even 0.2. By contrast, 14.499999999999998 is below the half as a decimal too and stays 14.
    const std::tuple<const wchar_t*, double, const wchar_t*> cases[] = {
        {L"%.1f", 0.15, L"0.2"},         {L"%.1f", 1.05, L"1.1"},    {L"%.1f", -0.15, L"-0.2"},
        {L"%.1f", 0.25, L"0.3"},         {L"%.0f", 2.5, L"3"},       {L"%.2f", 0.145, L"0.15"},
        {L"%.1f", 233.15, L"233.2"},     {L"%.1f", 0.149, L"0.1"},   {L"%.0f", 14.499999999999998, L"14"},
        {L"%f", 0.0000005, L"0.000001"}, {L"%5.1f", 7.25, L"  7.3"},
    };
    for (const auto& [format, number, shown] : cases)
        EXPECT_EQ(FormatNumbers(format, {number}), shown) << format << ' ' << number;
}

TEST_F(ParameterTypes, WhatIsShownCanBeEnteredAgainInTheFramesLocale)
{
    // German uses a decimal comma. If the locale can't be set, the checks below would prove
    // nothing, hence ASSERT.
    ASSERT_TRUE(std::setlocale(LC_ALL, "German"));
    CNumericParameter& number = Number(Float);
    number.SetDisplayFormat(L"%.1f");
    ExpectStored(number, L"12.5", L"00004841", L"12.5");
    EXPECT_EQ(FormatNumbers(L"%g, %d", {0.5, 1.5e300}), L"0.5, 1.5e+300");
}

TEST_F(ParameterTypes, ASeverityIsSetForOneParameterOnly)
{
    using enum CPossibleEnumValue::Severity;
    // Both parameters use this one constant table, so a severity has to be kept per parameter and
    // not in the entries.
    static constexpr CPossibleEnumValue kMasks[] = {{1, L"a"}, {2, L"b", L"about b"}};
    CBitEnumParameter& first = factory.CreateBitEnumParameter(NextId(), L"bits", BitEnum8);
    CBitEnumParameter& second = factory.CreateBitEnumParameter(NextId(), L"bits", BitEnum8);
    first.SetPossibleValues(kMasks);
    second.SetPossibleValues(kMasks);

    EXPECT_TRUE(first.SetSeverity(2, Warning));
    EXPECT_TRUE(first.SetSeverity(1, Error));
    // 8 is not a listed mask, so nothing is set. Asking for its severity below still answers, with
    // Error.
    EXPECT_FALSE(first.SetSeverity(8, Ok));
    EXPECT_THAT((std::vector{first.GetSeverity(1), first.GetSeverity(2), first.GetSeverity(8), second.GetSeverity(2)}),
                testing::ElementsAre(Error, Warning, Error, Ok));
    EXPECT_EQ(first.GetValueHelp(2), L"about b");
    // Nothing has been entered, and the current value matches neither mask.
    EXPECT_EQ(first.GetCurrentValueHelp(), L"UNKNOWN VALUE");
}

TEST_F(ParameterTypes, EnumerationsTakeOnlyTheirCodes)
{
    static constexpr CPossibleEnumValue kUnits[] = {{57, L"Percent"}, {143, L"degrees"}, {39, L"mA"}};
    CEnumParameter& unit = factory.CreateEnumParameter(NextId(), L"unit", Enum8);
    unit.SetPossibleValues(kUnits);
    EXPECT_EQ(unit.GetCurrentValueText(), L"UNKNOWN VALUE");
    // With no default set, the first entry of the list is taken, here 57.
    unit.SetToDefault();
    EXPECT_EQ(unit.GetCode(), 57u);
    // Entry and display both use the code; the text mA belongs to GetCurrentValueText and is
    // refused as an entry below.
    ExpectStored(unit, L"39", L"27", L"39");
    EXPECT_EQ(unit.GetCurrentValueIndex(), 2u);
    ExpectRefused(unit, {L"58"}, LanguageText(L"ENUMPARAMETER_VALUE_NOT_DEFINED"));
    ExpectRefused(unit, {L""}, LanguageText(L"ENUMPARAMETER_EMPTY_STRING"));
    // 313 is 256 + 57: cut to one byte it would become the valid code 57, so the size has to be
    // checked before the lookup.
    ExpectRefused(unit, {L"313", L"-1", L"1a", L"mA"}, LanguageText(L"ENUMPARAMETER_INVALID_VALUE"));

    CNumericParameter& value = Number(Float);
    value.SetUnitParameter(unit);
    // The unit text follows the current code of the linked parameter, 39 at this point. A unit set
    // directly afterwards takes its place, and Percent is shown as a sign.
    EXPECT_EQ(value.GetUnitText(), L"mA");
    value.SetUnit(L"Percent");
    EXPECT_EQ(value.GetUnitText(), L"%");

    CBitEnumParameter& bits = factory.CreateBitEnumParameter(NextId(), L"bits", BitEnum24);
    // 65541 is 010005 hex, stored lowest byte first. Codes need no list here, but must fit 24
    // bits.
    ExpectStored(bits, L"65541", L"050001", L"65541");
    ExpectRefused(bits, {L"16777216"}, L"Invalid value.");
}

TEST_F(ParameterTypes, Texts)
{
    CStringParameter& packed = factory.CreateStringParameter(NextId(), L"tag", PackedAscii, 8);
    // Memory without a text is shown as question marks over the full length, and entering just
    // these marks writes zeros again. A question mark within other text is stored as its own code,
    // 3F hex.
    EXPECT_EQ(packed.GetDisplayValue(), L"????????");
    ExpectStored(packed, L"????????", L"000000000000", L"????????");
    // Packed ASCII has six bits per character: A, B and two spaces are 01, 02, 20, 20 hex and pack
    // into 04 28 20. Lower case is raised and the rest filled with spaces, because the code has no
    // lower case letters.
    ExpectStored(packed, L"ab", L"042820820820", L"AB      ");
    ExpectStored(packed, L"@Z_ 0?-/", L"01A7E0C3FB6F", L"@Z_ 0?-/");
    ExpectRefused(packed, {L"a~b", L"\u00C9", L"\u0100"}, LanguageText(L"EDMERROR_INVALID_PACKED_ASCII_STRING"));
    ExpectRefused(packed, {L"123456789"}, L" 8 characters");
    EXPECT_THROW(packed.SetDefaultValue(L"abc"), std::invalid_argument);
    // Four characters fill three bytes. Six would take 36 bits and end inside a byte, so the
    // length is refused at creation.
    EXPECT_THROW(factory.CreateStringParameter(NextId(), L"odd", PackedAscii, 6), std::range_error);

    CStringParameter& ascii = factory.CreateStringParameter(NextId(), L"text", Ascii, 4);
    EXPECT_EQ(ascii.GetDisplayValue(), L"????");
    ExpectStored(ascii, L"Wxy\u00E9", L"577879E9", L"Wxy\u00E9");
    // One byte per character, with the code of the character as its value; a shorter text is
    // filled up with zero bytes.
    ExpectStored(ascii, L"~\u00A0\u00FE", L"7EA0FE00", L"~\u00A0\u00FE");
    ExpectStored(ascii, L"AB", L"41420000", L"AB");
    ExpectRefused(ascii, {L"ABCDE"}, L" 4 characters");
    // "\u0141" would go out as "A" and "\u0100" would end the text; a byte 0xFF isn't shown again, nor a control
    // character as it is.
    ExpectRefused(ascii, {L"\u0141", L"A\u0100B", L"\u00FF", L"\u20AC", L"A\tB", L"\u0001", L"A\u007F", L"\u009F"},
                  LanguageText(L"EDMERROR_INVALID_ASCII_STRING"));
    // A byte FF is skipped in the display and doesn't end the text, while the zero byte does.
    ascii.SetRawData(CConversions::to_byte_array(L"41FF4200"));
    EXPECT_EQ(ascii.GetDisplayValue(), L"AB");
    // The device's own text, given back as it is shown, changes nothing: it is no entry of a control character.
    ascii.SetRawData(CConversions::to_byte_array(L"41094200"));
    // The same text was refused above, when the memory held another one. It passes only because
    // the bytes are already there, so the raw data has to be set first.
    ExpectStored(ascii, L"A\tB", L"41094200", L"A\tB");
}

TEST_F(ParameterTypes, ARefusedDateChangesNothing)
{
    CDateParameter& date = factory.CreateDateParameter(NextId(), L"date");
    // A date that was never entered is shown as 2000-01-01.
    EXPECT_EQ(date.GetDisplayValue(), L"2000-01-01");
    // The bytes are day, month and years since 1900: 1F 0C FF is 31, 12 and 255. So 2155 is the
    // last year that fits, while 1900 is refused although a zero byte could hold it.
    ExpectStored(date, L"2155-12-31", L"1F0CFF", L"2155-12-31");
    ExpectStored(date, L"2016-4-13", L"0D0474", L"2016-04-13");
    ExpectRefused(date,
                  {L"2016-13-01", L"2016-04-00", L"1900-01-01", L"2156-01-01", L"2016/04/13", L"", L"2016-04-135",
                   L"2016-04-13 and more"},
                  LanguageText(L"DATEPARAMETER_INVALID_DATE_FORMAT"));
}

TEST_F(ParameterTypes, Times)
{
    auto& stamp = Create<CTimeParameter>(CTimeParameter::Kind::DateAndTime);
    // Four bytes of milliseconds and two bytes of days since 1984-01-01, lowest byte first: 1500
    // is 05DC hex, and 1 July 1984 is day 182, or B6 hex.
    ExpectStored(stamp, L"1984-07-01 00:00:01.500", L"DC050000B600", L"1984-07-01 00:00:01.500");
    ExpectRefused(stamp, {L"1983-12-31 23:59:59.000"}, L"wrong year number (1984-2168).");
    // The year passes its own check, but the date is day 67205, more than two bytes can hold, so
    // the days need a second check.
    ExpectRefused(stamp, {L"2168-01-01 00:00:00.000"}, L"wrong days number (0-65535).");

    auto& time = Create<CTimeParameter>(CTimeParameter::Kind::TimeOfDay);
    // 3723004 milliseconds are 38CEFC hex. The two day bytes stay zero for a time of day.
    ExpectStored(time, L"01:02:03.004", L"FCCE38000000", L"01:02:03.004");
    ExpectRefused(time, {L"24:00:00.000"}, L"wrong hour number (0-23).");
    // Three digits of milliseconds: .4 would be taken as 4 of them
    ExpectRefused(time, {L"01:02", L"01:02:03.0045", L"01:02:03.4", L"01:02:03.-04", L"01:02:03. 04"},
                  L"wrong time format.");

    auto& duration = Create<CTimeParameter>(CTimeParameter::Kind::Duration);
    ExpectStored(duration, L"3Days-00:00:01.500", L"DC0500000300", L"3Days-00:00:01.500");
    // 70000 doesn't fit the two day bytes and would be stored as 4464.
    ExpectRefused(duration, {L"70000Days-00:00:00.000"}, L"wrong days number (0-65535).");
}

TEST_F(ParameterTypes, FFTypes)
{
    auto& count = Create<CFFTimeValueParameter>();
    // Unlike the numeric parameters above, this one stores its eight bytes highest first, and
    // shows a plus sign that needn't be entered.
    ExpectStored(count, L"12345", L"0000000000003039", L"+12345");
    ExpectStored(count, L"-1", L"FFFFFFFFFFFFFFFF", L"-1");
    // One more than the largest signed 64-bit number.
    ExpectRefused(count, {L"9223372036854775808"}, L"Integer overflow.");
    ExpectRefused(count, {L"x1"}, L"The first character");
    ExpectRefused(count, {L"12a4"}, L"Except the first one");

    auto& stamp = Create<CFFDateAndTimeParameter>();
    // Two fields share a byte twice. 8A hex is hour 10 with the top bit set by the final 1, and 6D
    // hex is weekday 3 in the upper three bits and day 13 in the lower five. 76C0 hex in front is
    // 30400 milliseconds; the year byte 10 hex counts from 2000.
    ExpectStored(stamp, L"2016-04-13 10:20:30.400 3 1", L"C076148A6D0410", L"2016-04-13 10:20:30.400 3 1");
    ExpectRefused(stamp, {L"2016-04-13 10:20:30.400 0 0"}, L"wrong day of week number (1-7).");
    ExpectRefused(stamp, {L"2016-04-13 10:20:30.4 3 1", L"2016-04-13 10:20:30.40 3 1"}, L"wrong date and time format.");

    auto& duration = Create<CFFDurationParameter>();
    ExpectStored(duration, L"1500-3", L"DC0500000300", L"1500-3");
    // Milliseconds come first and are signed 32-bit, days follow as unsigned 16-bit. The first
    // hyphen is therefore a sign, the second the separator.
    ExpectStored(duration, L"-5-65535", L"FBFFFFFFFFFF", L"-5-65535");
    // Their low bits would be another duration: 70000 days as 4464.
    ExpectRefused(duration, {L"1500", L"1500-70000", L"5--3", L"4294967296-1", L"-2147483649-1", L"1500-3x"},
                  L"wrong time difference format.");

    // The length counts hex digits, so 4 means two bytes. Lower case may be entered, but upper
    // case is shown.
    auto& octets = Create<CStringFFOctetParameter>(4u);
    ExpectStored(octets, L"ab0f", L"AB0F", L"AB0F");
    ExpectRefused(octets, {L"AB0G"}, L"(0-9,A-F)");

    auto& bits = Create<CStringFFBitStringParameter>(8u);
    // The first character is the highest bit. A shorter text is refused and not filled up, since
    // it would leave open which bits are meant.
    ExpectStored(bits, L"01000010", L"42", L"01000010");
    ExpectRefused(bits, {L"0100001"}, L" 8 characters");

    auto& visible = Create<CStringFFVisibleParameter>(4u);
    ExpectStored(visible, L"AB", L"41420000", L"AB");
    ExpectRefused(visible, {L"A\t"}, L"between 32 and 126");

    // The octet parameter serves only as the pattern for three elements of two bytes. They start
    // as zeros, not with its current AB0F.
    auto& array = Create<CFFValueArray>(octets.GetID(), 3u);
    array.SetValue(2, CConversions::to_byte_array(L"1234"), L"third");
    EXPECT_EQ(array.GetDisplayValue(), L"000000001234");
    EXPECT_EQ(array.GetDescription(2), L"third");
    // Indexes run from 0 to 2, so 3 is the first one beyond the end.
    EXPECT_THROW(array.GetValue(3), std::runtime_error);
}

TEST_F(ParameterTypes, ContainersAddressOtherParameters)
{
    const Param value = Number(Float).GetID();
    CStandardCollectionParameter& collection = factory.CreateCollectionParameter(NextId(), L"variable");
    // Member ids are freely chosen keys: 5 is the first one here, with nothing at 0 to 4.
    collection.AddMember(5, value, L"label", L"help");
    CHARTIndexArray& array = factory.CreateIndexArray(NextId(), L"variables");
    array.AddParameter(0, collection.GetID());
    array.AddParameter(1, value);
    array.AddParameter(2, Number(UInt16).GetID());

    EXPECT_EQ(collection.GetParameterIDAtIndex(5), value);
    EXPECT_EQ(collection.GetMemberAtIndex(5).help, L"help");
    EXPECT_EQ(collection.GetMemberRawValue(5).size(), 4u);
    // The array already lists this collection, so the two now refer to each other. Asking for the
    // member's raw value has to end with an error, as an array has no value of its own to send.
    collection.AddMember(6, array.GetID());
    EXPECT_THAT([&] { collection.GetMemberRawValue(6); },
                ThrowsMessage<std::runtime_error>("Type is not transmittable."));
    // The very object is returned, not a copy, so a change made through the array reaches the
    // parameter itself.
    EXPECT_EQ(&array.GetParameterAtIndex(0), &collection);
    EXPECT_EQ(array.GetRawSize(), 4u);
    EXPECT_THAT([&] { array.GetParameterIDAtIndex(3); },
                ThrowsMessage<std::runtime_error>("There is no parameter at the specified index!"));
    // An index that is taken can't be assigned again; index 0 keeps the collection.
    EXPECT_THROW(array.AddParameter(0, value), std::runtime_error);
    EXPECT_THROW(collection.GetDisplayValue(), std::runtime_error);
    // Collections and arrays live in the same memory as the values, but a lookup for a primitive
    // parameter must not hand them out.
    EXPECT_THROW(memory.GetPrimitiveParameter(array.GetID()), std::runtime_error);
}

} // namespace
