/*
 * Checks the services on top of the device model: persistence, export and import, audit trail,
 * user interface and documentation. The fixture builds them over one parameter model with an
 * online and an offline data set, and one recording frame keeps what they signal as comparable
 * text. Values enter through a data set or a service and are compared as XML or as shown text.
 * Offline edits stay pending until CommitEdit and audit events stay cached until they are
 * committed, so the order of calls matters.
 */
#include "core/devicemodel/parameters/types/StringParameter.h"
#include "core/devicemodel/services/AuditService.h"
#include "core/devicemodel/services/DocumentationService.h"
#include "core/devicemodel/services/ExportService.h"
#include "core/devicemodel/services/PersistenceService.h"
#include "core/devicemodel/services/UIService.h"
#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/documents/FunctionManager.h"
#include "core/fdt/persistence/StringObject.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "tests/core/devicemodel/ModelFixture.h"
#include "tests/core/Stubs.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/frame/Dtm.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Texts = std::vector<std::wstring>;

// Keeps what the services signal in lists that a test can compare; calls not overridden here fall
// to StubNotification.
struct RecordingFrame : StubNotification {
    void SignalError(const std::wstring& message) override { errors.push_back(message); }
    void SignalPrint(long functionId, bool) override { printed.push_back(functionId); }

    // The answer decides whether a transaction takes place: with keepsAuditTrail false both start
    // and end are refused and neither is recorded.
    bool SignalAuditTrailTransaction(bool start) override
    {
        if (keepsAuditTrail)
            trail.push_back(start ? L"start" : L"end");
        return keepsAuditTrail;
    }

    void SignalAuditTrailEvent(const std::wstring& event) override
    {
        // Shortens the event to one line such as "polling_address: 1 > 5", that is the name, the
        // old and the new display text.
        const xml::Document document = xml::Document::Parse(event);
        trail.push_back(document.Select(L"//@fdt:name").Text() + L": " +
                        document.Select(L"//ChangedFrom//@fdt:display").Text() + L" > " +
                        document.Select(L"//ChangedTo//@fdt:display").Text());
    }

    bool keepsAuditTrail = true;
    Texts errors;
    Texts trail;
    std::vector<long> printed;
};

Texts Values(const xml::Node& node, std::wstring_view path)
{
    Texts values;
    for (const xml::Node& match : node.SelectAll(path))
        values.push_back(match.Text());
    return values;
}

// Gives each test fresh services, with the name lookup filled and auditing started before the test
// body runs.
class ModelServices : public ModelFixture {
protected:
    ModelServices()
    {
        CLookupServiceInitializer::Initialize(names);
        audit.Start();
    }

    xml::Node Describe(DataSet category, Param id) const
    {
        return xml::Document::Parse(ui.GetParameterDescription(category, id)).Root();
    }

    static xml::Document ParameterDocument(const std::wstring& variables = {})
    {
        return xml::Document::Parse(
            L"<FDT xmlns='x-schema:DTMParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><DtmDevice>"
            L"<ExportedVariables><fdt:DtmVariables>" +
            variables + L"</fdt:DtmVariables></ExportedVariables></DtmDevice></FDT>");
    }

    // The value is a ready XML element and nothing is escaped. It uses the fdt prefix that
    // ParameterDocument declares, so the fragment would not parse on its own.
    static std::wstring Variable(const std::wstring& name, const std::wstring& value, const std::wstring& access = L"1")
    {
        return L"<fdt:DtmVariable name='" + name + L"'><fdt:Value><fdt:Variant>" + value +
               L"</fdt:Variant></fdt:Value><fdt:StatusInformation writeAccess='" + access + L"'/></fdt:DtmVariable>";
    }

    // Members are built from top to bottom and destroyed in reverse, so frame, names and audit
    // have to stand above the services that are constructed from them.
    RecordingFrame frame;
    CLookupService names;
    CAuditService audit{frame};
    CPersistenceService persistence{parameters, frame};
    CExportServiceBase exporter{parameters, names, audit, frame};
    // A name counts as a method when its id equals that of undo; for other names nullopt says that
    // they are none.
    CUIService ui{parameters, audit, frame, InstallationFolder(), [this](const std::wstring& name) {
                      const bool isMethod = names.GetId(name) == names.GetId(L"undo");
                      return isMethod ? std::optional(CViewBuilder::MethodKeys{L"Percent", {}}) : std::nullopt;
                  }};
};

// The offline set is committed at 3 and then edited to 4 without a commit. The stored text holds
// the 3, and reading it back also drops the pending 4.
TEST_F(ModelServices, StoredValuesComeBackWithTheirAdditionalData)
{
    CStringObject note;
    note.SetString(L"a < b");
    persistence.RegisterAdditionalData(note, L"Note");
    EXPECT_EQ(persistence.GetAdditionalData(L"Note"), &note);
    EXPECT_EQ(persistence.GetAdditionalData(L"note"), nullptr);
    Enter(online, Param::PollingAddress, L"2");
    Enter(offline, Param::PollingAddress, L"3");
    // An online entry and a pending offline edit do not count as a modification; the commit does.
    EXPECT_FALSE(persistence.IsModified());
    offline.CommitEdit();
    EXPECT_TRUE(persistence.IsModified());
    Enter(offline, Param::PollingAddress, L"4");
    const std::wstring stored = persistence.WriteToXML();

    note.SetString(L"");
    Enter(online, Param::PollingAddress, L"5");
    persistence.ReadFromXML(stored);
    EXPECT_EQ(Shown(online, Param::PollingAddress), L"2");
    EXPECT_EQ(Shown(offline, Param::PollingAddress), L"3");
    EXPECT_EQ(note.GetString(), L"a < b");
    EXPECT_FALSE(persistence.IsModified());
    EXPECT_THAT(frame.errors, IsEmpty());
}

// Several of the damaged texts carry a sound online part. Comparing the whole model afterwards
// shows that a load applies both data sets or neither.
TEST_F(ModelServices, DamagedStoredDataIsReportedAndLoadsNothing)
{
    // 2028 hex digits stand for 1014 bytes, the full length of a data set here.
    const std::wstring good(2028, L'1');
    const auto document = [](const std::wstring& version, const std::wstring& first, const std::wstring& second) {
        return L"<DeviceModel version='" + version + L"'><OnlineData>" + first + L"</OnlineData><OfflineData>" +
               second + L"</OfflineData></DeviceModel>";
    };
    const std::wstring before = persistence.WriteToXML();
    // In order: no XML, a negative version, one byte too many, an empty online part, one byte too
    // few, half a byte missing, digits that are not hexadecimal, and no offline element at all.
    const Texts damaged = {L"",
                           document(L"-1", good, good),
                           document(L"1", good + L"00", good),
                           document(L"1", L"", good),
                           document(L"1", good, good.substr(2)),
                           document(L"1", good, good.substr(1)),
                           document(L"1", good, L"XY" + good.substr(2)),
                           L"<DeviceModel version='1'><OnlineData>" + good + L"</OnlineData></DeviceModel>"};
    for (const std::wstring& text : damaged)
        persistence.ReadFromXML(text);
    // Version 0 is well formed but does not match, so it gets a message of its own instead of the
    // loading error.
    persistence.ReadFromXML(document(L"0", good, good));

    Texts expected(damaged.size(), LanguageText(L"PERSISTENCE_SERVICE_ERROR_LOADING_DATA"));
    expected.push_back(LanguageText(L"PERSISTENCE_SERVICE_ERROR_DATA_VERSION_MISMATCH"));
    EXPECT_EQ(frame.errors, expected);
    EXPECT_EQ(persistence.WriteToXML(), before);

    // The version is compared as a number: 01 counts as 1.
    persistence.ReadFromXML(document(L"01", good, good));
    EXPECT_EQ(offline.GetMainBuffer().ToHexString(), good);
}

// One additional item that cannot be written stops the whole save: the frame gets the message and
// the caller the exception, so no partial text comes back.
TEST_F(ModelServices, AFailedWriteFailsTheSave)
{
    CDeviceType unwritable; // it has no element
    persistence.RegisterAdditionalData(unwritable, L"Item");
    EXPECT_ANY_THROW(persistence.WriteToXML());
    EXPECT_THAT(frame.errors, ElementsAre(LanguageText(L"PERSISTENCE_SERVICE_ERROR_SAVING_DATA")));
}

// Takes an edited but uncommitted tag from the offline set through export and back through import
// into the online set. Equal buffers at the end show that it arrived and that nothing else was
// disturbed.
TEST_F(ModelServices, ExportWritesEditedOfflineValuesAndLeavesTheOnlineSetActive)
{
    // Param{41000} can be registered, but no variable for it appears among the exported names.
    for (const Param id : {Param::TemperatureValue, Param::AuxUnitCode, Param::Tag, Param{41000}, Param::Date})
        EXPECT_TRUE(exporter.RegisterExportedParameter(id));
    EXPECT_FALSE(exporter.RegisterExportedParameter(Param::Tag));
    Enter(offline, Param::Tag, L"<&>");
    const xml::Document document = ParameterDocument(Variable(L"stale", L""));
    exporter.ExportParameters(document);

    EXPECT_EQ(parameters.GetActiveDataSetId(), DataSet::Online);
    EXPECT_THAT(Values(document, L"//fdt:DtmVariable/@name"),
                ElementsAre(L"temp_value", L"aux_units", L"tag", L"date"));
    EXPECT_THAT(Values(document, L"//@dataType"), ElementsAre(L"float", L"enumerator", L"packedAscii", L"date"));
    // The tag packs 8 characters of 6 bits into 48 bits, hence 6 bytes.
    EXPECT_THAT(Values(document, L"//@byteLength"), ElementsAre(L"4", L"1", L"6", L"3"));
    // The temperature is 0, outside its range of 10 to 30, so it is flagged invalid; the value
    // comes first and the two limits follow.
    EXPECT_THAT(Values(document, L"//fdt:DtmVariable[@statusFlag='invalid']//@number"),
                ElementsAre(L"0", L"10", L"30"));
    // The selected code 57 comes first, then the two codes that can be chosen, 57 and 39.
    EXPECT_THAT(Values(document, L"//fdt:Variant//@index"), ElementsAre(L"57", L"57", L"39"));
    EXPECT_THAT(Values(document, L"//@string"), ElementsAre(L"<&>     "));

    exporter.ImportParameters(document);
    EXPECT_EQ(online.GetMainBuffer(), offline.GetMainBuffer());
    EXPECT_THAT(frame.errors, IsEmpty());
}

// Six variables give five messages: an unknown name, a method, a value out of range, a number for
// a text parameter and an unreadable access flag are reported, while a plain writeAccess of 0 is
// passed over in silence. A refusal does not stop the variables after it.
TEST_F(ModelServices, ImportSetsOnlineValuesAndReportsEachRefusal)
{
    const std::wstring five = L"<fdt:NumberData number='5'/>";
    const CBinaryBuffer before = online.GetMainBuffer();
    exporter.ImportParameters(ParameterDocument(
        Variable(L"nonsense", five) + Variable(L"undo", five) + Variable(L"temp_value", five) + Variable(L"tag", five) +
        Variable(L"polling_address", five, L"0") + Variable(L"polling_address", five, L"yes")));
    const std::wstring unknownReason = LanguageText(L"EXPORT_SERVICE_ERROR_SETTING_PARAM_UNKNOWN_REASON");
    EXPECT_THAT(frame.errors,
                ElementsAre(unknownReason, LanguageText(L"EXPORT_SERVICE_UNKNOWN_PARAM") + L"20001",
                            HasSubstr(L"10 to 30"), HasSubstr(LanguageText(L"EXPORT_SERVICE_ERROR_SETTING_PARAM")),
                            unknownReason));
    EXPECT_EQ(online.GetMainBuffer(), before);

    // Import writes to the online set even while the offline one is active, and gives each
    // variable an audit transaction of its own.
    parameters.SelectDataSet(DataSet::Offline); // as during an upload
    exporter.ImportParameters(
        ParameterDocument(Variable(L"polling_address", five) +
                          Variable(L"aux_units", L"<fdt:EnumeratorVariable><fdt:Variable><fdt:EnumeratorEntry "
                                                 L"index='39'/></fdt:Variable></fdt:EnumeratorVariable>")));
    EXPECT_EQ(Shown(online, Param::PollingAddress), L"5");
    EXPECT_FALSE(offline.HasChanges());
    EXPECT_THAT(frame.trail,
                ElementsAre(L"start", L"polling_address: 1 > 5", L"end", L"start", L"aux_units: 57 > 39", L"end"));
}

TEST_F(ModelServices, EntriesWaitForTheAuditTransactionAndHidePasswords)
{
    EXPECT_EQ(ui.SetEngineeringValue(DataSet::Offline, Param::PollingAddress, L"2"), L"");
    // Discarding drops the event but not the value, so the next event starts from 2.
    audit.DiscardCachedEvents(DataSet::Offline);
    // 3.5 is accepted and recorded as 3. The 16 after it is refused and leaves no event.
    EXPECT_EQ(ui.SetEngineeringValue(DataSet::Offline, Param::PollingAddress, L"3.5"), L"");
    EXPECT_THAT(ui.SetEngineeringValue(DataSet::Offline, Param::PollingAddress, L"16"), HasSubstr(L"0 to 15"));
    EXPECT_EQ(ui.SetEngineeringValue(DataSet::Online, Param::ResetPassword, L"4711"), L"");
    EXPECT_THAT(frame.trail, IsEmpty());

    ASSERT_TRUE(audit.BeginTransaction());
    audit.CommitCachedEvents(DataSet::Offline);
    // The first commit has emptied the cache, so this second one adds nothing.
    audit.CommitCachedEvents(DataSet::Offline);
    audit.CommitCachedEvents(DataSet::Online);
    audit.EndTransaction();
    EXPECT_THAT(std::exchange(frame.trail, {}),
                ElementsAre(L"start", L"polling_address: 2 > 3", L"reset_ps: **** > ****", L"end"));

    frame.keepsAuditTrail = false;
    ui.SetEngineeringValue(DataSet::Offline, Param::PollingAddress, L"4");
    EXPECT_FALSE(audit.BeginTransaction());
    audit.CommitCachedEvents(DataSet::Offline);
    EXPECT_THAT(frame.trail, IsEmpty());
}

// The setter returns its error as text, and an empty text means success; GetViewData throws for an
// unknown data set instead.
TEST_F(ModelServices, EntriesForWhatDoesNotExistAreRefused)
{
    EXPECT_EQ(ui.SetEngineeringValue(DataSet{3}, Param::Tag, L"A"), LanguageText(L"UISERVICE_NONEXISTENT_VIEW"));
    EXPECT_EQ(ui.SetEngineeringValue(DataSet::Online, Param{777}, L"1"), LanguageText(L"UISERVICE_NONEXISTENT_PARAM"));
    // Unlike 777, 41000 exists, but it is a collection and takes no single value, so it gets the
    // general message.
    EXPECT_EQ(ui.SetEngineeringValue(DataSet::Online, Param{41000}, L"1"), LanguageText(L"UISERVICE_UNKNOWN_ERROR"));
    EXPECT_THROW(ui.GetViewData(DataSet{3}, 101), std::invalid_argument);
}

TEST_F(ModelServices, ADescriptionCarriesWhatAControlNeeds)
{
    Enter(offline, Param::TemperatureValue, L"21.54");
    const xml::Node number = Describe(DataSet::Offline, Param::TemperatureValue);
    // The list follows the order of the attributes in the XML, so a new attribute needs its place
    // here. One of them is checked by its length of 16 characters alone.
    EXPECT_THAT(Values(number, L"@*"),
                ElementsAre(L"3", L"temp_value", LanguageText(L"temperature"), L"", L"21.5", LanguageText(L"degC"),
                            L"1", L"0", L"1", L"3", LanguageText(L"digital_value_help"), testing::SizeIs(16), L"1",
                            L"EPrimitive", L"EFloat", L"10", L"30"));
    EXPECT_THAT(Values(number, L"Validator/@*"), ElementsAre(L"numericRange_double", L"10", L"30"));

    Enter(online, Param::AuxUnitCode, L"39");
    const xml::Node choice = Describe(DataSet::Online, Param::AuxUnitCode);
    EXPECT_THAT(Values(choice, L"ChoiceCollection/Choice/@*"), ElementsAre(L"%", L"57", L"mA", L"39"));
    // This is a position in the choice list counted from zero, not the code: 39 is the second
    // entry.
    EXPECT_EQ(choice.Attribute(L"selectedIndex"), L"1");
    // 65536 is bit 16, so the flags reach past two bytes.
    EXPECT_EQ(Values(Describe(DataSet::Online, Param{31}), L".//BitEnumerator/@value").back(), L"65536");
    EXPECT_EQ(Describe(DataSet::Online, Param::Tag).Attribute(L"stringLength"), L"8");

    using enum ControlKind;
    for (const auto& [id, kind] : {std::pair{3, Number},
                                   {144, Text},
                                   {8, Enumeration},
                                   {31, BitEnumeration},
                                   {147, DateOrTime},
                                   {41000, Collection},
                                   {42000, Other},
                                   {777, Other}}) {
        const auto description = ui.GetCustomParameterDescription(DataSet::Online, Param{id});
        EXPECT_EQ(description.kind, kind) << id;
        // Works both ways: a collection or an unknown kind must give the empty element, and the
        // other kinds must not.
        EXPECT_EQ(description.controlData == L"<ControlData />", kind == Collection || kind == Other) << id;
    }
}

TEST_F(ModelServices, OnlineValuesAgeAfterTenSeconds)
{
    // Setting the stamp back by 11 seconds crosses the limit without making the test wait. The
    // offline value gets the same old stamp and still counts as available.
    for (CVirtualMemory* dataSet : {&online, &offline})
        dataSet->GetParameter(Param::PollingAddress)
            ->SetTimeStamp(CParameterBase::Clock::now() - std::chrono::seconds(11));
    EXPECT_EQ(Describe(DataSet::Online, Param::PollingAddress).Attribute(L"available"), L"0");
    EXPECT_EQ(Describe(DataSet::Offline, Param::PollingAddress).Attribute(L"available"), L"1");
    Receive(online, Param::PollingAddress, L"01");
    EXPECT_EQ(Describe(DataSet::Online, Param::PollingAddress).Attribute(L"available"), L"1");
}

TEST_F(ModelServices, ViewDataFollowsTheLayoutOrTheListOfControls)
{
    const xml::Document layout = xml::Document::Parse(ui.GetLayoutDescription(DataSet::Offline));
    EXPECT_THAT(Values(layout, L"//Entry/@label"), ElementsAre(L"Process values", L"Identification"));
    const xml::Document view = xml::Document::Parse(ui.GetViewData(DataSet::Offline, 101));
    EXPECT_THAT(Values(view, L"//@tag"), ElementsAre(L"1", L"11", L"5", L"3"));
    EXPECT_EQ(view.Select(L"//@enabled").Text(), L"0");
    // A view id that the layout lacks gives an empty view, not an exception.
    EXPECT_THAT(xml::Document::Parse(ui.GetViewData(DataSet::Offline, 9)).Root().Children(), IsEmpty());

    const auto list = [&](const std::wstring& controls) {
        return ui.GetViewDataForControls(DataSet::Online, L"<ListOfControls>" + controls + L"</ListOfControls>");
    };
    // Four controls give three entries, and two of those carry a tag, in the order in which they
    // were asked for.
    const xml::Document data =
        xml::Document::Parse(list(L"<Control tag='777'/><Control tag='undo'/><Control tag='low'/><Control tag='1'/>"));
    EXPECT_EQ(data.Root().Children().size(), 3u);
    EXPECT_THAT(Values(data, L"//@tag"), ElementsAre(L"undo", L"1"));
    EXPECT_EQ(list(L"<Control tag='nonsense'/>"), L"<ViewData />");
    EXPECT_EQ(list(L"<"), L"<ViewData />");
}

TEST_F(ModelServices, AnyTextOfTheDeviceSurvivesItsDescription)
{
    online.Create<CStringAsciiParameter>(L"text", Param{777}, 4u);
    // The bytes are {, a control character, < and }. XML 1.0 cannot carry 0x01, even escaped, so
    // it becomes a question mark, while < returns intact.
    Receive(online, Param{777}, L"7B013C7D");
    const std::wstring data =
        ui.GetViewDataForControls(DataSet::Online, L"<ListOfControls><Control tag='777'/></ListOfControls>");
    EXPECT_EQ(xml::Document::Parse(data).Select(L"//@value").Text(), L"{?<}");
}

TEST_F(ModelServices, WithoutTheLayoutFileValuesCanStillBeSet)
{
    const TemporaryFolder empty;
    // A second UI service, built on an empty folder. The fixture's own has loaded its layout
    // without a message, so the one error comes from this one.
    CUIService bare(parameters, audit, frame, empty.Path(), {});
    EXPECT_THAT(frame.errors, ElementsAre(L"Error Loading UI Description! DTM's User Interfaces won't work!"));
    EXPECT_EQ(bare.GetLayoutDescription(DataSet::Online), L"<UILayoutDescription />");
    EXPECT_EQ(bare.GetViewData(DataSet::Online, 101), L"<ViewData />");
    EXPECT_EQ(bare.GetParameterDescription(DataSet::Online, Param::Tag), L"<ControlData />");
    EXPECT_EQ(bare.SetEngineeringValue(DataSet::Online, Param::Tag, L"A"), L"");
}

// Follows the documentation of one function from the first print request to text registered by the
// caller. Function 1 is printable and 2 is not, so requests and registrations for 2 are turned
// away.
TEST_F(ModelServices, PrintableFunctionsAreDocumented)
{
    IDTMBaseCallback callback;
    CFunctionManagerImpl functions(frame, callback);
    functions.LoadTemplate(L"<FDT xmlns='x-schema:DTMFunctionsSchema.xml'><Function functionId='1' printable='1'/>"
                           L"<Function functionId='2' printable='0'/></FDT>");
    const CDeviceType type(
        L"<fdt:DtmDeviceType xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>"
        L"<fdt:VersionInformation name='Zarn' vendor='V' version='2' date='2016-04-13'/></fdt:DtmDeviceType>");
    CDocumentationService documentation(parameters, frame, type, functions);
    documentation.RequestPrint(1);
    documentation.RequestPrint(2);
    EXPECT_THAT(frame.printed, ElementsAre(1));
    EXPECT_FALSE(documentation.RegisterFunctionDocumentation(2, L"<FDT/>"));
    EXPECT_EQ(documentation.GetDocumentation(1), L"");

    Enter(offline, Param::TemperatureValue, L"20");
    // A group can be added once the function's documentation exists, not before.
    EXPECT_FALSE(documentation.AddGroup(5, L"Identity", 1));
    ASSERT_TRUE(documentation.AddFunctionDocumentation(1, {}, {}));
    EXPECT_TRUE(documentation.AddGroup(5, L"Identity", 1));
    EXPECT_FALSE(documentation.AddGroup(5, L"Again", 1));
    // Unknown and repeated parameters are accepted too: 777 leaves no entry in the document, and a
    // single RemoveParameter takes out Tag although it was added twice.
    for (const Param id : {Param::Tag, Param::TemperatureValue, Param{777}, Param::Tag})
        EXPECT_TRUE(documentation.AddParameter(id, 1, 0));
    EXPECT_TRUE(documentation.AddParameter(Param::Date, 1, 5));
    // Group 6 was never added. The call returns true but stores nothing, as the failed removal
    // below shows.
    EXPECT_TRUE(documentation.AddParameter(Param::Date, 1, 6));
    EXPECT_TRUE(documentation.RemoveParameter(Param::Tag, 1, 0));
    EXPECT_FALSE(documentation.RemoveParameter(Param::Date, 1, 6));
    const xml::Document document =
        xml::Document::Parse(documentation.GetFunctionDocumentation(frame::FunctionCallDocument(1)));
    EXPECT_EQ(document.Root().Attribute(L"title"), L"Zarn 2");
    EXPECT_THAT(Values(document, L"/FDT/fdt:VersionInformation/@*"), ElementsAre(L"Zarn", L"V", L"2", L"2016-04-13"));
    EXPECT_THAT(Values(document, L"//@fdt:name"),
                ElementsAre(L"", L"General", LanguageText(L"temperature"), L"Identity", LanguageText(L"date")));
    // 20 was entered in the offline set alone, so the documented values are read from there.
    EXPECT_THAT(Values(document, L"//@fdt:display"), ElementsAre(L"20.0", L"2000-01-01"));
    EXPECT_THAT(Values(document, L"//fdt:Unit//@name"), ElementsAre(LanguageText(L"degC")));
    EXPECT_THAT(Values(document, L"//fdt:Range//@number"), ElementsAre(L"10", L"30"));

    EXPECT_TRUE(documentation.RemoveGroup(5, 1));
    EXPECT_FALSE(documentation.RemoveGroup(5, 1));
    EXPECT_TRUE(documentation.SetFirstGroupName(L"Readings", 1));
    EXPECT_THAT(Values(xml::Document::Parse(documentation.GetDocumentation(1)), L"//@fdt:name"),
                ElementsAre(L"Readings", LanguageText(L"temperature")));

    // Text registered by the caller takes the place of the built document and is returned
    // unparsed. A second registration is refused and the first text stays.
    EXPECT_TRUE(documentation.RegisterFunctionDocumentation(1, L"not even XML"));
    EXPECT_FALSE(documentation.RegisterFunctionDocumentation(1, L"<FDT/>"));
    EXPECT_EQ(documentation.GetDocumentation(1), L"not even XML");
    EXPECT_EQ(documentation.GetFunctionDocumentation(L"<FDT/>"), L"");

    // The call is read by its namespaces, whatever prefixes the frame gave them.
    const auto call = [&](const wchar_t* declarations, const wchar_t* attribute) {
        return documentation.GetFunctionDocumentation(
            std::wstring(L"<FDT xmlns='x-schema:DTMFunctionCallSchema.xml' ") + declarations + L"><FDTFunctionCall " +
            attribute + L"='1'/></FDT>");
    };
    EXPECT_EQ(call(L"xmlns:f='x-schema:DTMFunctionsSchema.xml'", L"f:functionId"), L"not even XML");
    // Here func is bound to a foreign namespace, so its functionId does not count although the
    // local name fits.
    EXPECT_EQ(call(L"xmlns:func='x-schema:Other.xml' xmlns:f='x-schema:DTMFunctionsSchema.xml'", L"func:functionId"),
              L"");
}

} // namespace
