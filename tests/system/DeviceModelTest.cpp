/*
 * Starts DTMs in a test frame and checks, through their COM interfaces, how they take entries,
 * convert units, store values, and export and import variables. ModelDtm wraps the calls that the
 * tests repeat, and StoredModel reads the XML back out of the bytes that Save returns. Values go
 * into one of two data sets, online or offline, and several tests check that a change to one
 * leaves the other alone. The frame records the calls that a DTM makes to it, so tests can count
 * them or demand exactly one. Each test makes its own DTMs and leaves nothing for the next.
 */
#include "common/DataSet.h"
#include "common/Param.h"
#include "common/ToNumber.h"
#include "common/ViewCommand.h"
#include "platform/com/Apartment.h"
#include "platform/idl/Dtm.h"
#include "platform/xml/Xml.h"
#include "tests/support/Waiting.h"
#include "tools/frame/Dtm.h"

#include <gmock/gmock.h>

#include <cstring>
#include <cwchar>
#include <future>

namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;
using enum DataSet;

// The texts of all matches in the order in which SelectAll gives them, which the callers'
// ElementsAre relies on. No match gives an empty list.
std::vector<std::wstring> Values(const xml::Node& node, std::wstring_view path)
{
    std::vector<std::wstring> values;
    for (const xml::Node& match : node.SelectAll(path))
        values.push_back(match.Text());
    return values;
}

// The last item of a stored project.
xml::Document StoredModel(const frame::ProjectData& project)
{
    // The search goes byte by byte because the UTF-16 text may start at an odd offset among the
    // saved bytes. For the same reason the text is copied with memcpy below, not read in place
    // through a wchar_t pointer. Everything from the tag to the end counts as the model, so
    // nothing may be stored after it.
    const auto start = std::ranges::search(std::as_bytes(std::span(project)),
                                           std::as_bytes(std::span(std::wstring_view(L"<DeviceModel"))));
    const auto size = static_cast<std::size_t>(std::as_bytes(std::span(project)).end() - start.begin());
    std::wstring text(size / sizeof(wchar_t), L' ');
    std::memcpy(text.data(), project.data() + project.size() - size, text.size() * sizeof(wchar_t));
    return xml::Document::Parse(text);
}

// A DTM that is ready for calls once constructed, either new or loaded from what another one
// saved. Building one from Save() is how the tests see which values last.
struct ModelDtm : frame::Dtm {
    ModelDtm() { StartNew(); }
    explicit ModelDtm(const frame::ProjectData& project) { StartFrom(project); }

    // Gives the DTM's answer: empty if the value was taken, otherwise the sentence that refuses
    // it. Tests must compare the answer, since a refusal doesn't throw here.
    std::wstring Set(DataSet category, Param id, const std::wstring& text) const
    {
        return Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(category), ToNumber(id), text);
    }

    // Asks for a list of one control, so that the attribute found anywhere in the answer can only
    // be that parameter's. The value comes back as it is displayed, in the unit that is set and
    // rounded, not as it was typed.
    std::wstring Get(DataSet category, Param id, const std::wstring& attribute = L"value") const
    {
        const std::wstring list =
            L"<ListOfControls><Control tag='" + std::to_wstring(ToNumber(id)) + L"'/></ListOfControls>";
        return xml::Document::Parse(Ask(&IDTMParameterAccess::GetControlData, ToNumber(category), list))
            .Select(L"//@" + attribute)
            .Text();
    }

    xml::Document Parameters() const { return xml::Document::Parse(Ask(&IDtmParameter::GetParameters, L"FDT")); }
};

// Nothing is set first, so a difference could only come from how a new DTM fills or writes its
// data sets. Length and beginning are checked on the online text alone; the equality at the end
// carries both over to the offline text.
TEST(DeviceModel, ANewDtmStoresTwoEqualDataSets)
{
    const xml::Document stored = StoredModel(ModelDtm().Save());
    const std::wstring online = stored.Select(L"/DeviceModel[@version='1']/OnlineData").Text();
    EXPECT_THAT(online, SizeIs(2028));
    EXPECT_THAT(online, StartsWith(L"39200C3939390000803F"));
    EXPECT_EQ(stored.Select(L"/DeviceModel/OfflineData").Text(), online);
}

TEST(DeviceModel, EntriesAreCheckedAndUnitsRescale)
{
    const ModelDtm dtm;
    EXPECT_THAT(dtm.Set(Online, Param::AlarmCategory, L"-3"), HasSubstr(L"outside the permitted range"));
    EXPECT_EQ(dtm.Set(Online, Param::AlarmCategory, L"-2"), L"");
    EXPECT_EQ(dtm.Get(Online, Param::AlarmCategory), L"-2");
    // Beyond its type, a number would reach the device as its low bits: 300 as 44.
    EXPECT_THAT(dtm.Set(Online, Param::DeviationAlarmCategory, L"300"), HasSubstr(L"range (0 to 255 in the units"));
    // A refused entry leaves the former value in place, here the 0 of a new DTM.
    EXPECT_EQ(dtm.Get(Online, Param::DeviationAlarmCategory), L"0");
    // And a float beyond its own as an infinity.
    for (const wchar_t* beyond : {L"1e39", L"-3.5e38"}) {
        EXPECT_THAT(dtm.Set(Online, Param::CMinusCalibrationLower, beyond),
                    HasSubstr(L"range (-3.402823466e+38 to 3.402823466e+38 in the units"))
            << beyond;
    }
    EXPECT_EQ(dtm.Get(Online, Param::CMinusCalibrationLower), L"0.0");

    // The unit is changed online only. Both data sets began equal, so the 7.0 that the offline one
    // still shows is what the online one now shows as 101.5.
    EXPECT_EQ(dtm.Set(Online, Param::PressureUnit, L"1"), L"");
    EXPECT_EQ(dtm.Get(Online, Param::SupplyCalibrationUpper), L"101.5");
    EXPECT_EQ(dtm.Get(Offline, Param::SupplyCalibrationUpper), L"7.0");

    // The temperature alarm keeps its span, -40 to 118 and -38 to 120 degrees Celsius, in every unit.
    const struct {
        const wchar_t* unit;
        Param limit;
        const wchar_t *last, *beyond;
    } limits[] = {
        {L"0", Param::TemperatureAlarmMin, L"-40", L"-40.1"},
        {L"0", Param::TemperatureAlarmMax, L"120", L"120.1"},
        {L"1", Param::TemperatureAlarmMin, L"-40", L"-40.1"},
        {L"1", Param::TemperatureAlarmMax, L"248", L"248.1"},
        {L"2", Param::TemperatureAlarmMin, L"233.15", L"233.1"},
        {L"2", Param::TemperatureAlarmMax, L"393.15", L"393.2"},
    };
    // One DTM goes through all rows, so each change of unit also converts the limits set by the
    // rows before. The last permitted values are the same temperatures each time: 120 degrees
    // Celsius is 120 * 9 / 5 + 32 = 248 Fahrenheit and 120 + 273.15 = 393.15 kelvins. The refused
    // 233.1 kelvins is only 0.05 below the limit, so rounding to a tenth before the check would
    // not do.
    for (const auto& [unit, limit, last, beyond] : limits) {
        EXPECT_EQ(dtm.Set(Online, Param::TemperatureUnit, unit), L"");
        EXPECT_EQ(dtm.Set(Online, limit, last), L"") << unit << L" " << last;
        EXPECT_THAT(dtm.Set(Online, limit, beyond), HasSubstr(L"outside the permitted range"))
            << unit << L" " << beyond;
    }
}

// The spring range counts kilopascals, and one of them is more than the tenth of a psi that is shown.
TEST(DeviceModel, AScaledWholeNumberKeepsTheCountNearestToWhatWasTyped)
{
    const ModelDtm dtm;
    EXPECT_EQ(dtm.Set(Online, Param::SpringRangeUnit, L"1"), L"");
    const struct {
        const wchar_t *typed, *shown;
    } cases[] = {
        {L"50", L"50.0"},         // 344.7 kPa: 345, not 344, which is 49.9 psi
        {L"14.5", L"14.5"},       // 99.97 kPa
        {L"1450.377", L"1450.4"}, // the largest, 10000 kPa, as its limit names it
        {L"0.07", L"0.0"},        // 0.48 kPa
        {L"0.08", L"0.1"},        // 0.55 kPa
    };
    // What is read back is converted from the whole count, not kept from the entry: 0.08 psi is
    // 0.55 kPa, held as 1 kPa, which is 0.145 psi and shows as 0.1.
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(dtm.Set(Online, Param::SpringRangeUpper, typed), L"") << typed;
        EXPECT_EQ(dtm.Get(Online, Param::SpringRangeUpper), shown) << typed;
    }
    // The range is checked before the value is rounded to a count. 1450.4 psi is 10000.16 kPa and
    // would round to the permitted 10000, and -0.07 psi would round to 0, yet both are refused.
    // The 0.1 read afterwards is still the last accepted entry, 0.08.
    EXPECT_THAT(dtm.Set(Online, Param::SpringRangeUpper, L"1450.4"), HasSubstr(L"outside the permitted range"));
    EXPECT_THAT(dtm.Set(Online, Param::SpringRangeUpper, L"-0.07"), HasSubstr(L"outside the permitted range"));
    EXPECT_EQ(dtm.Get(Online, Param::SpringRangeUpper), L"0.1");
}

// Four numbers of four characters: the hour, minute and second of the local time at which the value was set, and 0.
TEST(DeviceModel, AValueCarriesTheLocalTimeOfDayOfItsStamp)
{
    const ModelDtm dtm;
    ASSERT_EQ(dtm.Set(Online, Param::Descriptor, L"feed water"), L"");
    // Read before the clock is, so that the stamp can't be later than the time it is compared
    // with.
    const std::wstring stamp = dtm.Get(Online, Param::Descriptor, L"timestamp");
    SYSTEMTIME now;
    GetLocalTime(&now);

    ASSERT_THAT(stamp, SizeIs(16));
    int hour = -1;
    int minute = -1;
    int second = -1;
    int last = -1;
    // The numbers have no separators; the width of four in each conversion is what splits them.
    ASSERT_EQ(std::swscanf(stamp.c_str(), L"%4d%4d%4d%4d", &hour, &minute, &second, &last), 4) << stamp;
    constexpr int kDay = 24 * 60 * 60;
    // Adding a day before the remainder keeps the age right across midnight: set at 23:59:59 and
    // read at 00:00:01, it is (1 - 86399 + 86400) % 86400 = 2 seconds.
    const int ago =
        (now.wHour * 3600 + now.wMinute * 60 + now.wSecond - (hour * 3600 + minute * 60 + second) + kDay) % kDay;
    EXPECT_LT(ago, 60) << stamp;
    EXPECT_EQ(last, 0);
}

TEST(DeviceModel, AnOfflineValueSurvivesSaveAndLoadOnlyAfterApply)
{
    const ModelDtm dtm;
    ASSERT_EQ(dtm.Set(Offline, Param::Descriptor, L"feed water"), L"");
    // Before Apply the saved project doesn't have the entry: the DTM loaded from it shows sixteen
    // question marks.
    EXPECT_EQ(ModelDtm(dtm.Save()).Get(Offline, Param::Descriptor), std::wstring(16, L'?'));

    // Counted before Apply, so that a request made earlier can't end the wait below. The project
    // is saved again only once the DTM has asked for it.
    const std::size_t requests = dtm.Frame().Count(L"SaveRequest");
    ASSERT_TRUE(dtm.Ask(&IDTMParameterAccess::ExecuteCommand, ToNumber(Offline), ToNumber(ViewCommand::Apply), L""));
    ASSERT_TRUE(WaitUntil([&] { return dtm.Frame().Count(L"SaveRequest") > requests; }));
    // The descriptor comes back in capitals and filled with spaces to sixteen characters: ten
    // typed and six added.
    EXPECT_EQ(ModelDtm(dtm.Save()).Get(Offline, Param::Descriptor), L"FEED WATER      ");
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnAuditTrailEvent"), ElementsAre(Contains(HasSubstr(L"FEED WATER"))));
}

TEST(DeviceModel, TheUserHearsOfStoredValuesThatCouldNotBeLoaded)
{
    frame::ProjectData project = ModelDtm().Save();
    // Counted from the end, this passes the closing tags, which take far fewer than 400 bytes, and
    // lands in the values, whose 2028 characters take 4056. Whichever byte of a character the X
    // replaces, no hexadecimal digit is left there.
    project[project.size() - 400] = 'X'; // among the offline values
    const ModelDtm dtm(project);
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), ElementsAre(Contains(HasSubstr(L"were not loaded"))));
}

TEST(DeviceModel, TheParameterDocumentCarriesTheVariablesAndTheProcessChannels)
{
    const ModelDtm dtm;
    ASSERT_EQ(dtm.Set(Offline, Param::UpperRangeValue, L"95"), L"");
    dtm.Parameters(); // the second document must not have the variables twice
    const xml::Document document = dtm.Parameters();
    EXPECT_THAT(Values(document, L"/FDT/DtmDevice/ExportedVariables/fdt:DtmVariables/fdt:DtmVariable/@name"),
                ElementsAre(L"temp_value", L"temp_units", L"position_value", L"position_lower_range_value",
                            L"position_upper_range_value", L"position_units", L"aux_value", L"aux_units"));
    // The 95 that was set offline is the fourth number, so the document shows the offline value.
    // An import, in the next test, changes the online one.
    EXPECT_THAT(Values(document, L"//fdt:Variant/fdt:NumberData/@number"),
                ElementsAre(L"0", L"1.0", L"1.0", L"95.0", L"1.0"));
    EXPECT_THAT(Values(document, L"//fdt:ChannelReference/@idref"), AllOf(SizeIs(9), Contains(L"temp_value_Id")));
}

TEST(DeviceModel, AnUnknownVariableChangesNothingAndAKnownOneGoesOnline)
{
    const ModelDtm dtm;
    const std::wstring before = StoredModel(dtm.Save()).Xml();

    // Wherever the frame puts a variable that was never exported, the whole document is refused.
    for (const auto& [wholeSection, parent] :
         {std::pair{false, L"//fdt:DtmVariables"}, {false, L"//ExportedVariables"}, {true, L"/FDT"}}) {
        // Fetched anew in each round, because the edits below spoil the document. Write access and
        // a new number make the variable a genuine request to write, so that its unknown name is
        // the only reason to refuse it: the same edit under the known name is accepted at the end
        // of the test.
        const xml::Document document = dtm.Parameters();
        const xml::Node variable = document.SelectWhere(L"//fdt:DtmVariable", L"name", L"aux_value");
        variable.Select(L"fdt:StatusInformation").SetAttribute(L"writeAccess", L"1");
        variable.Select(L".//fdt:NumberData").SetAttribute(L"number", L"42");
        variable.SetAttribute(L"name", L"reset_ps");
        document.Select(parent).Append(wholeSection ? document.Select(L"//ExportedVariables") : variable);

        EXPECT_FALSE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", document.Xml())) << document.Xml();
        // The whole stored model is compared, so a change to either data set would show, not just
        // one to the variable that was edited.
        EXPECT_EQ(StoredModel(dtm.Save()).Xml(), before);
        EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                    ElementsAre(Contains(HasSubstr(L"Unknown exported variable"))));
        // Each round expects exactly one error message, so those of the round before must go. It
        // also leaves only the last import's calls for the audit trail check.
        dtm.Frame().calls.clear();
    }

    const xml::Document document = dtm.Parameters();
    const xml::Node variable = document.SelectWhere(L"//fdt:DtmVariable", L"name", L"aux_value");
    variable.Select(L"fdt:StatusInformation").SetAttribute(L"writeAccess", L"1");
    variable.Select(L".//fdt:NumberData").SetAttribute(L"number", L"42.04");
    EXPECT_TRUE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", document.Xml()));
    EXPECT_EQ(dtm.Get(Online, Param::AuxValue), L"42.0");
    EXPECT_EQ(dtm.Get(Offline, Param::AuxValue), L"1.0");
    // The audit trail has the value as it is held, in the form of the one before.
    const auto events = dtm.Frame().CallsTo(L"OnAuditTrailEvent");
    ASSERT_THAT(events, SizeIs(1));
    // The event's XML is the last argument of the recorded call.
    const xml::Document event = xml::Document::Parse(events.front().back());
    EXPECT_EQ(event.Select(L"//ChangedFrom/AuditTrailVariable/@fdt:display").Text(), L"1.0");
    EXPECT_EQ(event.Select(L"//ChangedTo/AuditTrailVariable/@fdt:display").Text(), L"42.0");
}

TEST(DeviceModel, AVariableThatCannotBeReadIsRefusedInASentence)
{
    const ModelDtm dtm;
    const xml::Document document = dtm.Parameters();
    const xml::Node variable = document.SelectWhere(L"//fdt:DtmVariable", L"name", L"temp_units");
    variable.Select(L"fdt:StatusInformation").SetAttribute(L"writeAccess", L"1");
    // Without its value the variable is still marked for writing, so the import has to read it and
    // fails there. The message must name the path that was not found.
    variable.Select(L".//fdt:Value").Remove();

    dtm.Ask(&IDtmParameter::SetParameters, L"FDT", document.Xml());
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(Contains(StartsWith(L"A variable could not be imported: .//fdt:Value"))));
}

TEST(DeviceModel, TheLayoutIsInstalledAndTranslated)
{
    const ModelDtm dtm;
    EXPECT_THAT(dtm.Ask(&IDTMParameterAccess::GetLayoutDescription, ToNumber(Online)), HasSubstr(L"Process values"));
    EXPECT_THAT(dtm.Ask(&IDTMParameterAccess::GetViewData, ToNumber(Online), 102),
                AllOf(HasSubstr(L"EPackedAscii"), Not(HasSubstr(L"##"))));
}

// A caller frees what a text's out-parameter holds after the call, failed or not: a failure must leave none there.
TEST(DeviceModel, ARefusedRequestForATextLeavesNoText)
{
    const ModelDtm dtm;
    const com::Ptr<IDTMParameterAccess> access = dtm.Object().Query<IDTMParameterAccess>();
    const BSTR stale = SysAllocString(L"stale");
    BSTR text = stale;
    EXPECT_EQ(access->GetViewData(3, 102, &text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    // The first call has set the variable to null, so it gets the old text again; otherwise the
    // second check would pass without the DTM doing anything.
    text = stale;
    EXPECT_EQ(access->GetParameterControlData(3, ToNumber(Param::CutOffLow), nullptr, &text), E_POINTER);
    EXPECT_EQ(text, nullptr);
    // The calls may only overwrite the pointer, not free what it held: the string is used for both
    // and freed once, here.
    SysFreeString(stale);
}

TEST(DeviceModel, DtmsAreInitialisedOnSeveralThreadsAtOnce)
{
    std::vector<std::future<std::wstring>> stored;
    for (int count = 0; count < 4; ++count) {
        // Each thread needs an apartment before it makes its DTM. The DTM is a temporary, gone
        // before the apartment closes, and only plain text crosses to this thread.
        stored.push_back(std::async(std::launch::async, [] {
            const com::Apartment apartment;
            return StoredModel(ModelDtm().Save()).Xml();
        }));
    }
    // Made while the others may still be starting, so this thread takes part as a fifth.
    const std::wstring expected = StoredModel(ModelDtm().Save()).Xml();
    for (auto& result : stored)
        EXPECT_EQ(result.get(), expected);
}

} // namespace
