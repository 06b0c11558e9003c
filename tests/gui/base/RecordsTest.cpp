/*
 * Checks small gui classes that turn codes and XML into texts and numbers. FakeCore supplies the
 * texts where a core is needed; the XML readers return false at the first defect and keep what
 * they had read before it.
 */
#include "gui/base/AlarmsDescription.h"
#include "gui/base/ResponseCodeInfo.h"
#include "gui/base/TextProvider.h"
#include "gui/base/Units.h"
#include "tests/gui/FakeCore.h"

#include <gmock/gmock.h>

namespace {

TEST(TextProviderTest, TheCoresTextWinsOverTheBuiltInOne)
{
    const auto core = com::Make<FakeCore>();
    core->texts = {{L"UI_TEXT_0", L"Verbunden"}, {L"READ", L"Read"}, {L"{APPLY}", L"Apply"}, {L"EMPTY", L""}};
    CTextProvider texts;
    EXPECT_EQ(texts.GetText(0), L"Connected");
    // Without a core, the number above finds its built-in text, but a key is only marked.
    EXPECT_EQ(texts.GetText(L"READ"), L"##READ");

    texts.SetBaseServices(core.Get());
    EXPECT_EQ(texts.GetText(0), L"Verbunden");
    // The core lacks both 17 and 12. The first has a built-in text to fall back on, the second
    // doesn't.
    EXPECT_EQ(texts.GetText(17), L"OK");
    EXPECT_EQ(texts.GetText(12), L"##UI_TEXT_12");
    // The core knows READ without braces and {APPLY} with them, and both are found.
    EXPECT_EQ(texts.GetText(L"{READ}"), L"Read");
    EXPECT_EQ(texts.GetText(L"{APPLY}"), L"Apply");
    EXPECT_EQ(texts.GetText(L"{NONE}"), L"##{NONE}");
    EXPECT_EQ(texts.GetText(L"EMPTY"), L"");
    EXPECT_EQ(texts.GetTextOrKey(L"Zarn HART"), L"Zarn HART");
}

TEST(UnitsTest, GaugesFollowThePressureUnitAndUnknownCodesAreHarmless)
{
    EXPECT_EQ(CUnits{.pressure = PressureUnit{1}}.SupplyGaugeScale(), (GaugeScale{0, 150, {15, 30, 105, 120}}));
    EXPECT_EQ(CUnits{.pressure = PressureUnit{2}}.BalanceGaugeScale(),
              (GaugeScale{-1000, 1000, {-800, -700, 700, 800}}));
    // Code 3 has no unit text, yet the gauge still gets a scale.
    EXPECT_EQ(CUnits{.pressure = PressureUnit{3}}.SensorGaugeScale(), (GaugeScale{0, 10, {0, 0, 7, 8}}));
    EXPECT_EQ(UnitText(PressureUnit{3}), L"");
    EXPECT_EQ(UnitText(PositionUnit{2}), L"mm");
}

TEST(ResponseCodeInfoTest, ReadsUpToTheFirstDefect)
{
    CResponseCodeInfo info;
    EXPECT_TRUE(info.Read(L"<ResponseCodeInfo commandNumber='1' commandTransaction='0' responseCode='16' "
                          "responseCodeDescription='Restricted' responseCodeHelp='Wait' responseCodeType='3'/>"));
    EXPECT_THAT(info, testing::FieldsAre(1, 0, 16, 3, L"Restricted", L"Wait"));

    // Reading stops where responseCode should be: 250 and 2 are new, while 16 stays and the type,
    // though given, is still 3.
    EXPECT_FALSE(info.Read(L"<ResponseCodeInfo commandNumber='250' commandTransaction='2' responseCodeType='1'/>"));
    EXPECT_FALSE(info.Read(L"no XML"));
    EXPECT_THAT(info, testing::FieldsAre(250, 2, 16, 3, L"Restricted", L"Wait"));
}

TEST(AlarmsDescriptionTest, SplitsTheDataIntoCategoryAndPriority)
{
    CAlarmsDescription alarms;
    // 770 is 0x0302, so its two bytes, 3 and 2, tell category and priority apart. The count of 3
    // is taken as given, although two alarms follow.
    EXPECT_TRUE(alarms.Parse(L"<AlarmDescription alarmsInDevice='3'><Alarm code='5' status='0' data='770'/>"
                             "<Alarm code='7' status='1' data='65535'/></AlarmDescription>"));

    EXPECT_EQ(alarms.alarmsInDevice, 3U);
    ASSERT_EQ(alarms.entries.size(), 2U);
    EXPECT_EQ(GetCategoryName(alarms.entries[0].Category()), L"Check Function");
    EXPECT_EQ(GetPriorityName(alarms.entries[0].Priority()), L"Urgent");
    EXPECT_EQ(GetPriorityName(alarms.entries[1].Priority()), L"");
}

TEST(AlarmsDescriptionTest, ADefectIsReportedAndKeepsTheEntriesBeforeIt)
{
    const std::wstring good = L"<Alarm code='5' status='0' data='1'/>";
    for (const std::wstring bad :
         {L"code='256' data='0'", L"code='-1' data='0'", L"data='0'", L"code='1' data='65536'"}) {
        CAlarmsDescription alarms;
        // The good entry behind the defect isn't read, so one entry remains. A code must fit in 0
        // to 255 and data in 0 to 65535.
        EXPECT_FALSE(alarms.Parse(L"<AlarmDescription alarmsInDevice='3'>" + good + L"<Alarm status='0' " + bad +
                                  L"/>" + good + L"</AlarmDescription>"));
        EXPECT_THAT(alarms.entries, testing::ElementsAre(AlarmDescriptionEntry{5, 0, 1})) << bad;
    }

    CAlarmsDescription alarms;
    EXPECT_FALSE(alarms.Parse(L""));
    EXPECT_FALSE(alarms.Parse(L"<AlarmDescription>" + good + L"</AlarmDescription>"));
    EXPECT_THAT(alarms.entries, testing::IsEmpty());
}

} // namespace
