/*
 * Checks the named items a DTM offers: their variant types and first values, what a refused name
 * or number leaves unchanged, and the dialogs and view updates that setting some of them causes.
 * The tests read and write through Item and SetItem, then look at the calls the frame recorded or
 * at the updates the view received. Taking the dialogs also empties the frame's record, so a test
 * must set its items first and take the dialogs once.
 */
#include "platform/xml/Xml.h"
#include "tests/system/OnlineDtm.h"

#include <filesystem>

using namespace testing;

namespace {

class NamedItems : public OnlineDtm {
protected:
    // "type|buttons|title|text" of each dialog since the last call.
    std::vector<std::wstring> TakeDialogs()
    {
        std::vector<std::wstring> dialogs;
        for (const auto& arguments : dtm.Frame().CallsTo(L"UserDialog")) {
            const xml::Node message = xml::Document::Parse(arguments.back()).Select(L"//FDTUserMessage");
            dialogs.push_back(message.AttributeOr(L"messageType") + L"|" + message.AttributeOr(L"messageButtons") +
                              L"|" + message.AttributeOr(L"title") + L"|" +
                              message.Select(L"TextLine").AttributeOr(L"fdt:string"));
        }
        // Empties the record of all calls, not just UserDialog, so read anything else needed from
        // it beforehand.
        dtm.Frame().calls.clear();
        return dialogs;
    }
};

TEST_F(NamedItems, HaveTheirTypesAndFirstValues)
{
    const std::tuple<const wchar_t*, VARTYPE, const wchar_t*> items[] = {
        {L"Manufacturer", VT_BSTR, L"Corvane"},
        {L"AlarmPollingPeriod", VT_UINT, L"4000"},
        {L"MaxNumberOfWorkerQueueItems", VT_UINT, L"20"},
        {L"NumberOfITemInQueue", VT_UI4, L"0"},
        {L"NbreComLost", VT_INT, L"0"},
        {L"NbreOfReemission", VT_INT, L"0"},
        {L"Time_out_Data", VT_I4, L"0"},
        {L"Time_out_AS", VT_I4, L"10000"},
    };
    for (const auto& [name, type, text] : items) {
        EXPECT_EQ(Item(name).Type(), type) << name;
        EXPECT_EQ(Item(name).ToText(), text) << name;
    }
    for (const wchar_t* file : {L"CompanyLogoPath", L"DeviceImagePath"})
        EXPECT_TRUE(std::filesystem::exists(Item(file).ToText())) << file;
}

// Each positioner has its own line: another DTM of the frame's process neither shares nor resets its figures.
TEST_F(NamedItems, TheFiguresOfTheLineAreThisDtmsOwn)
{
    // Takes the DTM as a parameter because the same three items are read from two of them.
    const auto figures = [](const frame::Dtm& of) {
        std::vector<std::wstring> texts;
        for (const wchar_t* name : {L"NbreOfReemission", L"Time_out_Data", L"Time_out_AS"}) {
            com::Variant value;
            com::Check(of.Object().Query<IDTMBaseServices>()->GetItem(com::Bstr(name), value.Put()));
            texts.push_back(value.ToText());
        }
        return texts;
    };
    const auto fail = [this] {
        // The silence applies to one request, so each call of fail adds one repeat: the figures go
        // from 1 and 1000 to 2 and 2000.
        device.Inject(positioner::fault::Silence(), positioner::Group(47), {.times = 1});
        Bulk(BulkFrame::WriteGroup, 47);
        Settle();
    };
    ShortenTheWait();
    fail();
    ASSERT_THAT(figures(dtm), ElementsAre(L"1", L"1000", _));

    // Started between the two failures, so the neighbour would show a count it inherited as well
    // as one it shared.
    frame::Dtm neighbour;
    neighbour.StartNew();
    fail();
    EXPECT_THAT(figures(dtm), ElementsAre(L"2", L"2000", _));
    EXPECT_THAT(figures(neighbour), ElementsAre(L"0", L"0", L"10000"));
}

TEST_F(NamedItems, UnknownNamesAndBadNumbersFailAndChangeNothing)
{
    const auto itemNotFound = Throws<com::Error>(Property(&com::Error::Result, static_cast<HRESULT>(0x8004020C)));
    // Differs from the real name NumberOfITemInQueue only in the case of one letter, so names must
    // match exactly.
    EXPECT_THAT([&] { Item(L"NumberOfItemInQueue"); }, itemNotFound);
    EXPECT_THAT([&] { SetItem(L"Manufacturer"); }, itemNotFound);

    // 8000 is not the first value 4000, so the last check tells a kept value from a reset one.
    EXPECT_TRUE(SetItem(L"AlarmPollingPeriod", L"8000"));
    EXPECT_THROW(SetItem(L"AlarmPollingPeriod", L"soon"), com::Error);
    EXPECT_EQ(Item(L"AlarmPollingPeriod").ToLong(), 8000);
}

TEST_F(NamedItems, MessagesAreShownThroughTheFrame)
{
    // The < must arrive escaped in the message, or the dialog's XML would not parse back to this
    // text.
    EXPECT_FALSE(SetItem(L"TestTooLong", L"a < b"));
    EXPECT_FALSE(SetItem(L"PrintView", L"2004"));
    EXPECT_THAT(TakeDialogs(),
                ElementsAre(L"messageInformation|buttonsOk|Warning|a < b",
                            L"messageInformation|buttonsOk|Function not available|No parameter to print"));
}

TEST_F(NamedItems, TheAnswerToAQuestionGoesToTheViews)
{
    dtm.Frame().answers.dialogButton = L"buttonYes";
    // With private dialogs disabled the first question leaves no dialog, so only the second is
    // expected below.
    dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_FALSE);
    EXPECT_FALSE(SetItem(L"UserDialog", L"Unasked?"));
    dtm.Ask(&IDtm::PrivateDialogEnabled, VARIANT_TRUE);
    EXPECT_FALSE(SetItem(L"UserDialog", L"Go on?"));

    EXPECT_THAT(TakeDialogs(), ElementsAre(L"messageQuestion|buttonsYesNo||Go on?"));
    EXPECT_TRUE(WaitUntil([&] { return Matches(Contains(FieldsAre(50, L"6")))(view->updates); }));
}

} // namespace
