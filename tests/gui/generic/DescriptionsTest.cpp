/*
 * Checks how a core's answer for a parameter becomes a descriptor, and how validators judge text
 * against one or against a Validator element. The factory asks the core on each request and
 * refreshes the descriptor it already has, so references stay valid while their content changes.
 * The tables of cases compare error texts, where an empty text means that the value is accepted.
 */
#include "gui/base/TextProvider.h"
#include "gui/generic/ParameterDescription.h"
#include "gui/generic/Validators.h"
#include "tests/gui/FakeCore.h"

#include <gmock/gmock.h>

namespace {

constexpr Param kParameter{7};

struct DescriptionsTest : testing::Test {
    // Replaces what the core says about parameter 7, and descriptors see it only after another
    // request. The kind selects the descriptor: here 0 is used for numbers, 2 for enumerations, 3
    // for bit enumerations, and 5 yields none.
    void Answer(long kind, const std::wstring& attributes, const std::wstring& children = {})
    {
        core->parameters[7] = {kind, L"<ControlData tag='7' " + attributes + L">" + children + L"</ControlData>"};
    }

    com::Ptr<FakeCore> core = com::Make<FakeCore>();
    CParameterDescriptionFactory descriptions{*core};
};

TEST_F(DescriptionsTest, OneObjectIsRefreshedAndSurvivesBadAnswers)
{
    // The core has no answer yet, and its failure reaches the caller as an exception.
    EXPECT_THROW(descriptions.Describe(kParameter), com::Error);

    Answer(0, L"label='Stroke' value='12' unit='mm' max='100' parameterType='eprimitive' valueType='EInt24'");
    const auto& number = descriptions.Describe<CNumericParameterDescriptor>(kParameter);
    EXPECT_EQ(number.GetLabel(), L"Stroke");
    EXPECT_EQ(number.GetMinimum(), L"");
    EXPECT_EQ(number.GetMaximum(), L"100");
    EXPECT_EQ(number.GetParameterType(), eParameterType::Primitive);
    EXPECT_EQ(number.GetValueSize(), 3);

    Answer(0, L"value='13'");
    // The same object comes back with new content. The answer replaces the old one as a whole: it
    // names no value type, so EInt24 gives way to Unknown.
    EXPECT_EQ(descriptions.GetParameterDescription(DataSet::Offline, kParameter), &number);
    EXPECT_EQ(core->lastCategory, 1);
    EXPECT_EQ(number.GetValueType(), EValueType::Unknown);

    core->parameters[7].controlData = L"no XML";
    EXPECT_THROW(descriptions.Describe<CStringParameterDescriptor>(kParameter), std::runtime_error);
    core->parameters.clear();
    EXPECT_THROW(descriptions.Describe(kParameter), com::Error);
    // Neither the broken XML nor the failed request has touched the descriptor, which still holds
    // the last good answer.
    EXPECT_EQ(number.GetValue(), L"13");
}

TEST_F(DescriptionsTest, ACollectionHasNoDescription)
{
    Answer(5, L"");
    EXPECT_EQ(descriptions.GetParameterDescription(DataSet::Online, kParameter), nullptr);
    // Asked twice, so that the outcome of the first request can't change the second.
    EXPECT_EQ(descriptions.GetParameterDescription(DataSet::Online, kParameter), nullptr);
}

TEST_F(DescriptionsTest, EnumerationValuesHaveAll32Bits)
{
    // 4000000000 is above 2147483647, the largest signed 32-bit number, and must not turn
    // negative. The five choices leave three entries, and for the tag given twice the later
    // caption is found.
    Answer(2, L"value='4000000000'",
           L"<ChoiceCollection><Choice caption='a' tag='0'/><Choice caption='b' tag='4000000000'/>"
           "<Choice caption='c' tag='4000000000'/><Choice tag='abc'/><Choice tag='5'/></ChoiceCollection>");
    const auto& choices = descriptions.Describe<CEnumParameterDescriptor>(kParameter);

    ASSERT_EQ(choices.GetEntries().size(), 3U);
    EXPECT_EQ(choices.GetValueIndex(), 1);
    EXPECT_EQ(choices.FindEntry(4'000'000'000)->caption, L"c");
}

TEST_F(DescriptionsTest, AnUnreadableBitFailsTheRequest)
{
    Answer(3, L"", L"<BitEnumeratorList><BitEnumerator label='top' value='2147483648'/></BitEnumeratorList>");
    EXPECT_THAT(descriptions.Describe<CBitEnumParameterDescriptor>(kParameter).GetEntries(),
                testing::ElementsAre(testing::FieldsAre(L"top", L"", 0x8000'0000)));

    // A bit without a value fails the whole request, whereas the choice with the tag 'abc' above
    // doesn't.
    Answer(3, L"", L"<BitEnumeratorList><BitEnumerator label='none'/></BitEnumeratorList>");
    EXPECT_THROW(descriptions.Describe(kParameter), std::invalid_argument);
}

TEST_F(DescriptionsTest, APairedLimitKeepsItsGapToTheCurrentPartner)
{
    // No base services are set, so the messages about the gap come back as marked keys: Invalid2
    // for the alarm limits, Invalid for the cut-offs.
    const CTextProvider texts;
    Answer(0, L"");
    CParameterDescriptor& partner = descriptions.Describe(kParameter, DataSet::Offline);

    // Alarm limits need a gap of 2, cut-offs one of 0.5. The pair 0.7 and 0.2 must pass although
    // their difference in doubles is 0.49999999999999994. The range is checked before the gap, an
    // unreadable partner refuses the value, and an empty one sets no gap.
    const struct {
        PairedLimit limit;
        std::wstring partner;
        const wchar_t* value;
        std::wstring error;
    } cases[] = {
        {PairedLimit::AlarmHigh, L"10", L"12", L""},
        {PairedLimit::AlarmHigh, L"10", L"11.9", L"##{Invalid2}"},
        {PairedLimit::AlarmHigh, L"10", L"150", L"Numeric value must be between 0.0 and 100.0"},
        {PairedLimit::AlarmLow, L"10", L"8", L""},
        {PairedLimit::AlarmLow, L"10", L"12", L"##{Invalid2}"},
        {PairedLimit::CutOffLow, L"5", L"4.6", L"##{Invalid}"},
        {PairedLimit::CutOffLow, L"0.7", L"0.2", L""},
        {PairedLimit::CutOffHigh, L"5", L"5.5", L""},
        {PairedLimit::CutOffHigh, L"5", L"abc", L"Input is not a valid float number"},
        {PairedLimit::CutOffHigh, L"abc", L"50", L"##{Invalid}"},
        {PairedLimit::CutOffHigh, L"", L"0", L""},
    };
    for (const auto& [limit, partnerValue, value, error] : cases) {
        // Only the core's answer changes, not the partner object, so the validator has to ask for
        // the partner again to see the new value.
        Answer(0, L"value='" + partnerValue + L"'");
        EXPECT_EQ(CValidatorPairedLimit(limit, partner, 0, 100, texts).FindError(value).value_or(L""), error) << value;
    }
    // The partner was described offline, which the test above records as category 1. The
    // validator's own request uses another one.
    EXPECT_EQ(core->lastCategory, 2);
}

TEST(ValidatorsTest, AnElementDescribesTheValidator)
{
    const std::wstring steps = L"type='numericRange' min='-100' max='100' step='5'";
    const std::wstring decimal = L"type='numericRange_double' min='0' max='100'";
    // Bounds are inclusive, and the range comes before the step: 101 fails both but gets the range
    // message. Whole numbers have to fit a signed 32-bit integer, as values and as bounds.
    // Messages show at most six decimals, so 100.0000001 appears as 100.0.
    const struct {
        std::wstring attributes;
        const wchar_t* value;
        // "none" means that no validator is created, as for an unreadable bound or a type in the
        // wrong case.
        std::wstring error;
    } cases[] = {
        {steps, L"100", L""},
        {steps, L"-10", L""},
        {steps, L"101", L"Numeric value must be between -100 and 100"},
        {steps, L"-7", L"Input value must be divisible by 5"},
        {steps, L"1e2", L"Input is not a valid whole number"},
        {L"type='numericRange'", L"-2147483648", L""},
        {L"type='numericRange'", L"2147483648", L"Input is not a valid whole number"},
        {decimal, L"100", L""},
        {decimal, L"100.0001", L"Numeric value must be between 0.0 and 100.0"},
        {decimal, L"", L"Input is not a valid float number"},
        {L"type='numericRange_double' min='0.05' max='2.5'", L"0", L"Numeric value must be between 0.05 and 2.5"},
        {L"type='numericRange_double' max='5'", L"6", L"Numeric value must be between -inf and 5.0"},
        {L"type='numericRange_double' min='100.000001' max='100.0000001'", L"1",
         L"Numeric value must be between 100.000001 and 100.0"},
        {L"type='numericRange' max='4294967295'", L"", L"none"},
        {L"type='numericRange_double' max='x'", L"", L"none"},
        {L"type='NumericRange'", L"", L"none"},
    };
    const CTextProvider texts;
    for (const auto& [attributes, value, error] : cases) {
        const auto document = xml::Document::Parse(L"<ControlData><Validator " + attributes + L"/></ControlData>");
        const auto validator = CreateValidator(document.Root(), texts);
        EXPECT_EQ(validator ? validator->FindError(value).value_or(L"") : L"none", error) << attributes << value;
    }
}

} // namespace
