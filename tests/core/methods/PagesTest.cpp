/*
 * Checks the pages that a running method sends to its view and what the answers to them do. A test
 * starts a method, takes its pages in order with NextPage, compares their outline with expected
 * text, and answers; the trace then ends in "done" or "aborted". Calls such as Acknowledge and
 * GetDevVarValue hold the method until an answer comes, while ShowInfo and the delays go on by
 * themselves. So the test has to take a page before it answers: an answer that comes too early is
 * lost.
 */
#include "core/devicemodel/parameters/types/StringParameter.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/methods/builtins/MessageExpansion.h"
#include "tests/core/methods/MethodFixture.h"
#include "tests/core/XmlTesting.h"

using namespace testing;

namespace {

using EntryCode = CBuiltInLibrary::EntryCode;

class MethodPages : public MethodFixture {
protected:
    // The controls behind the caption.
    static std::wstring ControlsOf(const xml::Document& page)
    {
        std::wstring text;
        for (const xml::Node& control : page.Select(L"//GenericView").Children()) {
            // The control with id 1 is the caption. A space follows each of the others, so
            // expected strings end in a space too.
            if (control.Attribute(L"controlId") != L"1")
                text += Outline(control) + L' ';
        }
        return text;
    }

    static std::wstring Ok(int id)
    {
        return L"FdtButtonControl[controlId=" + std::to_wstring(id) + L" label=OK tag=ok groupType=1] ";
    }

    // Control ids count up along the page: after a message area with id 2, OK is 3 and Cancel 4.
    static std::wstring OkCancel(int id)
    {
        return Ok(id) + L"FdtButtonControl[controlId=" + std::to_wstring(id + 1) +
               L" label=Cancel tag=cancel groupType=1] ";
    }

    static std::wstring MessageArea(int height = 100)
    {
        return L"FdtStaticTextControl[controlId=2 label= tag=static_control](OverwriteSize[controlWidth=400 "
               L"controlHeight=" +
               std::to_wstring(height) + L"]) ";
    }
};

TEST_F(MethodPages, ReferencesInAMessageBecomeValues)
{
    CMethodVariableVM variables;
    variables.AddVariable<CUInt8Parameter>(L"x", Param{1})->SetDouble(7);
    ASSERT_TRUE(Parameter(Param::PollingAddress).SetFromText(L"12"));
    // Only the first three are passed on, so %{3} throws although the array has a fourth element.
    const Param ids[] = {Param::PollingAddress, Param{77777}, Param::TransmitterVariables, Param::PollingAddress};
    const auto expand = [&](std::wstring_view message) {
        return ExpandMessage(message, std::span(ids).first(3), Environment().parameters, variables);
    };

    // A reference is a percent sign, perhaps a format, and a name or index in braces. In
    // "%.2f{0}%d{x}" the formats vanish and 12 and 7 join to "127"; in "%%{0}" the first sign is
    // plain text. Braces without a percent sign and a brace that never closes stay as they are.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"At %{0} %", L"At 12 %"},
        {L"%.2f{0}%d{x}", L"127"},
        {L"50% done, %{x}", L"50% done, 7"},
        {L"%%{0}", L"%12"},
        {L"{0} and %{x} {y}", L"{0} and 7 {y}"},
        {L"-%{1", L"-%{1"},
        {L"{0} 100%", L"{0} 100%"},
        {L"", L""},
    };
    for (const auto& [message, expanded] : cases)
        EXPECT_EQ(expand(message), expanded);
    // Names are case-sensitive, so X isn't the x defined above. These references can't be resolved
    // and throw instead of staying in the text.
    for (const wchar_t* message : {L"%{}", L"%{ }", L"%{X}", L"%{-1}", L"%{1}", L"%{2}", L"%{3}", L"%{4294967295}"})
        EXPECT_THROW(expand(message), invalid_message_exception) << message;
    EXPECT_THAT(log.Take(), HasSubstr("Local variable X does not exist"));
}

TEST_F(MethodPages, LocalVariablesHaveOneNameEachAndLastOneRun)
{
    const ScriptedMethod& method = Define([](CHARTBuiltInLibrary& library) {
        CMethodVariableVM& variables = library.Variables();
        const auto* count = variables.AddVariable<CUInt8Parameter>(L"count", Param{1});
        EXPECT_NE(count, nullptr);
        // A name or an id that is already in use gives null and adds nothing, so total can't be
        // found afterwards.
        EXPECT_EQ(variables.AddVariable<CUInt8Parameter>(L"count", Param{2}), nullptr);
        EXPECT_EQ(variables.AddVariable<CUInt8Parameter>(L"total", Param{1}), nullptr);
        EXPECT_EQ(variables.GetNumericVariable(L"count"), count);
        EXPECT_EQ(variables.GetVariable(L"total"), nullptr);

        const auto* name = variables.AddVariable<CStringAsciiParameter>(L"name", Param{3}, 8);
        EXPECT_EQ(variables.GetPrimitiveVariable(L"name"), name);
        EXPECT_THROW(variables.GetNumericVariable(L"name"), std::runtime_error);
        EXPECT_EQ(variables.GetPrimitiveVariable(L"Name"), nullptr);
    });
    // The second run adds count again. Had the variable outlived the first run, AddVariable would
    // return null and the check in the steps would fail.
    for (int run = 0; run < 2; ++run)
        EXPECT_THAT(Execute(method), ElementsAre("done"));
}

TEST_F(MethodPages, MessagePagesDifferInTheirButtons)
{
    Start(Define([](CHARTBuiltInLibrary& library) {
        library.ShowInfo(L"As it is: %{0} <&>");
        library.PutMessage(L"Told");
        library.Acknowledge(L"Asked");
    }));

    // ShowInfo leaves %{0} unexpanded, and its Response is empty because the method doesn't wait
    // for one.
    EXPECT_EQ(Outline(NextPage().Root()),
              L"MethodPage(UILayoutDescription(ApplicationArea(GenericView[layoutManager=SingleColumnLayout viewId=1]("
              L"FdtCaptionControl[controlId=1 label=" +
                  LanguageText(L"polling_address") +
                  L"] FdtStaticTextControl[controlId=2 label= tag=static_control](OverwriteSize[controlWidth=400 "
                  L"controlHeight=100])))) ControlData[tag=static_control label=As it is: %{0} <&>] Response)");
    for (const std::wstring& buttons : {Ok(3), OkCancel(3)}) {
        const xml::Document page = NextPage();
        EXPECT_EQ(ControlsOf(page), MessageArea() + buttons);
        // The page comes with OK preset, so sending it back unchanged presses OK.
        EXPECT_EQ(Outline(page.Select(L"//Response")), L"Response[clicked=ok]");
        Respond(page.Xml());
    }
    EXPECT_THAT(Outcome(), ElementsAre("done"));
}

TEST_F(MethodPages, OnlyTheButtonCancelCancelsAndBrokenXmlAnswersNothing)
{
    const ScriptedMethod& method = Define([](auto& library) { library.Acknowledge(L"Go on?"); });
    for (const auto& [button, outcome] : {std::pair{L"cancel", "aborted"}, {L"No", "done"}, {L"", "done"}}) {
        Start(method);
        NextPage();
        // The broken answer raises an error here and leaves the method waiting, so the Click below
        // decides the outcome.
        EXPECT_ANY_THROW(dtm.Ask(&IDTMParameterAccess::SetMethodResponse, L"<Response clicked='ok'"));
        Click(button);
        EXPECT_THAT(Outcome(), ElementsAre(outcome)) << button;
    }
}

TEST_F(MethodPages, AnAnswerThatNoPageWaitsForDoesNotAnswerTheNext)
{
    sys::Event answered;
    Start(Define([&](CHARTBuiltInLibrary& library) {
        library.ShowInfo(L"Working");
        // Holds the method until the click has been delivered while no page was waiting. If that
        // click were kept, Acknowledge would take it and the run would end in "done".
        sys::Wait(answered.Get());
        library.Acknowledge(L"Open the valve?");
    }));
    NextPage();
    Click(L"ok");
    answered.Set();
    NextPage();
    Cancel();
    EXPECT_THAT(Outcome(), ElementsAre("aborted"));
}

TEST_F(MethodPages, ASelectionAnswersTheIndexOfAnOption)
{
    const ScriptedMethod& method = Define([&](CHARTBuiltInLibrary& library) {
        // Empty parts are dropped and don't count, but spaces are kept: the list has "Open" as 0
        // and " Close " as 1.
        trace.push_back(std::to_string(library.SelectFromList(L"Move?", {}, L";Open;; Close ;")));
    });
    Start(method);
    const xml::Document page = NextPage();
    EXPECT_EQ(ControlsOf(page), L"FdtComboBoxControl[controlId=2 label=Move? tag=user_selection](ChoiceCollection("
                                L"Choice[caption=Open tag=0] Choice[caption= Close  tag=1])) " +
                                    OkCancel(3));
    EXPECT_EQ(Outline(page.Select(L"//ControlData")), L"ControlData[tag=user_selection value=0]");
    Respond(page.Xml());
    EXPECT_THAT(Outcome(), ElementsAre("0", "done"));

    // With two options the valid answers are 0 and 1; anything else aborts, even the caption of an
    // option.
    for (const wchar_t* value : {L"2", L"-1", L"", L"Open"}) {
        Start(method);
        Enter(NextPage(), value);
        EXPECT_THAT(Outcome(), ElementsAre("aborted")) << value;
    }
}

TEST_F(MethodPages, ADeviceValueIsTakenOnlyIfItsParameterAcceptsIt)
{
    CPrimitiveParameter& address = Parameter(Param::PollingAddress);
    ASSERT_TRUE(address.SetFromText(L"12"));
    Start(Define([&](CHARTBuiltInLibrary& library) {
        // The first answer, 16, is above the maximum of 15: the call returns Refused, the address
        // stays 12 and the method runs on. The second, 15, is taken. The third has no value at
        // all, which aborts the method inside the call, so 15 remains.
        EXPECT_EQ(library.GetDevVarValue(L"Now %{0}\nNew?", {Param::PollingAddress}, address), EntryCode::Refused);
        EXPECT_EQ(address.GetDisplayValue(), L"12");
        EXPECT_EQ(library.GetDevVarValue(L"", {}, address), EntryCode::Accepted);
        library.GetDevVarValue(L"", {}, address);
    }));

    const xml::Document page = NextPage();
    EXPECT_EQ(ControlsOf(page), L"FdtStaticTextControl[controlId=2 label=Now 12\nNew? tag=static_control]("
                                L"OverwriteSize[controlHeight=40]) FdtTextControl[controlId=3 label=" +
                                    LanguageText(L"polling_address") + L" tag=143] " + OkCancel(4));
    EXPECT_THAT(Outline(page.Select(L"//ControlData")),
                AllOf(HasSubstr(L"tag=143"), HasSubstr(L"value=12"), HasSubstr(L"modified=0"), HasSubstr(L"max=15")));
    EXPECT_EQ(Outline(page.Select(L"//Response")), L"Response[clicked=ok](Value[tag=143 value=12])");
    Enter(page, L"16");
    Enter(NextPage(), L"15");
    NextPage();
    Click(L"ok"); // without a value
    EXPECT_THAT(Outcome(), ElementsAre("aborted"));
    EXPECT_EQ(address.GetDisplayValue(), L"15");
}

TEST_F(MethodPages, AValueThatIsOnlyConfirmedKeepsTheDigitsThatThePageDidNotShow)
{
    // The page shows 5.126 as 5.13. Sent back unchanged, 5.13 must count as a confirmation and not
    // be stored, or the gain would lose its last digit. A different text, 5.2, is stored.
    auto& gain = dynamic_cast<CNumericParameter&>(Parameter(Param::PidP));
    gain.SetDouble(5.126);
    Start(Define([&](CHARTBuiltInLibrary& library) {
        EXPECT_EQ(library.GetDevVarValue(L"Gain", {}, gain), EntryCode::Accepted);
        EXPECT_FLOAT_EQ(gain.GetDouble(), 5.126);
        EXPECT_EQ(library.GetDevVarValue(L"Gain", {}, gain), EntryCode::Accepted);
    }));

    const xml::Document page = NextPage();
    EXPECT_EQ(Outline(page.Select(L"//Response")), L"Response[clicked=ok](Value[tag=20010 value=5.13])");
    Respond(page.Xml());
    Enter(NextPage(), L"5.2");
    EXPECT_THAT(Outcome(), ElementsAre("done"));
    EXPECT_FLOAT_EQ(gain.GetDouble(), 5.2);
}

TEST_F(MethodPages, AParameterPageWithoutAPromptHasOnlyItsControlAndButtons)
{
    // No method runs here: the page comes straight from the built-in. With no prompt, the text
    // control moves up to id 2 and the buttons to 3 and 4.
    const CBuiltInGetParameterValue builtIn(L"tag", Parameter(Param::PollingAddress));
    const xml::Document page = xml::Document::Parse(builtIn.GetPageXml());
    EXPECT_EQ(ControlsOf(page),
              L"FdtTextControl[controlId=2 label=" + LanguageText(L"polling_address") + L" tag=143] " + OkCancel(3));
    EXPECT_EQ(Outline(page.Select(L"//Response")), L"Response[clicked=ok](Value[tag=143 value=1])");
}

TEST_F(MethodPages, ALocalValueIsEnteredAsText)
{
    Start(Define([](CHARTBuiltInLibrary& library) {
        const auto* count = library.Variables().AddVariable<CUInt8Parameter>(L"count", Param{5});
        EXPECT_EQ(library.GetLocalVarValue(L"How many?", {}, L"count"), EntryCode::Accepted);
        EXPECT_EQ(count->GetDouble(), 9);
        // An unknown name still shows a page and waits for its answer. The page has an empty
        // ControlData and a Value with tag 0, and what is entered is refused without an abort.
        EXPECT_EQ(library.GetLocalVarValue(L"How many?", {}, L"missing"), EntryCode::Refused);
    }));

    const xml::Document page = NextPage();
    EXPECT_EQ(ControlsOf(page), L"FdtStaticTextControl[controlId=2 label=How many? tag=static_control] "
                                L"FdtTextControl[controlId=3 label=count tag=5] " +
                                    OkCancel(4));
    Enter(page, L"9");

    const xml::Document missing = NextPage();
    EXPECT_EQ(Outline(missing.Select(L"//ControlData")), L"ControlData");
    EXPECT_EQ(Outline(missing.Select(L"//Value")), L"Value[tag=0 value=]");
    Enter(missing, L"9");
    EXPECT_THAT(Outcome(), ElementsAre("done"));
}

TEST_F(MethodPages, ADelayCountsDownAndTakesItsTime)
{
    const auto start = std::chrono::steady_clock::now();
    Start(Define([](CHARTBuiltInLibrary& library) {
        // A delay of 0 shows one page and one of 2 shows two, for 2 s and 1 s, with no page for 0
        // s. DelayTime has no text, so its messages begin with the line break.
        library.Delay(0, L"None");
        library.Delay(2, L"Wait");
        library.DelayTime(2);
    }));

    EXPECT_EQ(MessageOf(NextPage()), L"None\nDelay for 0 s");
    for (const wchar_t* message :
         {L"Wait\nDelay for 2 s", L"Wait\nDelay for 1 s", L"\nDelay for 2 s", L"\nDelay for 1 s"}) {
        const xml::Document page = NextPage();
        EXPECT_EQ(MessageOf(page), message);
        EXPECT_EQ(ControlsOf(page), MessageArea(40));
        Click(L"ok"); // changes nothing
    }
    // Uses NextUpdate because NextPage would pass over this code: it proves that no further page
    // comes first.
    EXPECT_EQ(NextUpdate().code, 5001);
    // Two delays of 2 s make 4 s; the limit leaves 100 ms for the inaccuracy of timers.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
    EXPECT_THAT(Outcome(), ElementsAre("done"));
}

TEST_F(MethodPages, StatusPagesExplainCodesAndBits)
{
    Start(Define([](CHARTBuiltInLibrary& library) {
        library.DisplayResponseStatus(CommandNumber::WriteFinalAssemblyNumber, 7);
        // A code or a command without a description still shows a page, with an empty message, and
        // waits for OK.
        library.DisplayResponseStatus(CommandNumber::WriteFinalAssemblyNumber, 99);
        library.DisplayResponseStatus(CommandNumber{254}, 0);
        // 0xA0 is 160 = 0x20 + 0x80. Each of the two bits gets a line, the lower one first: cold
        // start, then malfunction.
        library.DisplayXmtrStatus(Param::DeviceStatus, 0xA0);
        library.DisplayXmtrStatus(Param::Tag, 1);
        library.DisplayXmtrStatus(Param{77777}, 1);
    }));

    const std::wstring messages[] = {
        L"Response status: " + LanguageText(L"in_write_protect_mode"),
        L"",
        L"",
        L"Transmitter variable 132 and response code 160:\r\ncold_start\r\ndevice_malfunction\r\n",
        L"Transmitter variable 144 and response code 1:\r\nFailed to get description.\r\n",
        L"Transmitter variable 77777 and response code 1:\r\nFailed to get description.\r\n",
    };
    for (const std::wstring& message : messages) {
        const xml::Document page = NextPage();
        EXPECT_EQ(MessageOf(page), message);
        EXPECT_EQ(ControlsOf(page), MessageArea() + Ok(3));
        Click(L"ok");
    }
    EXPECT_THAT(Outcome(), ElementsAre("done"));
}

TEST_F(MethodPages, DictionaryStringsAreCutToFit)
{
    std::wstring text;
    EXPECT_TRUE(CBuiltInLibrary::GetDictionaryString(L"METHOD_LABEL_CANCEL", text, 5));
    EXPECT_EQ(text, L"Cance");
    EXPECT_FALSE(CBuiltInLibrary::GetDictionaryString(L"NO_KEY", text, 100));
    EXPECT_EQ(text, L"##NO_KEY");

    char buffer[] = "-------";
    // For a buffer the size includes the terminator: 4 gives three letters and a null, and the
    // dash behind them shows that nothing is written beyond the span. The overload for a string
    // counts letters alone, so 5 gives "Cance".
    EXPECT_TRUE(CBuiltInLibrary::GetDictionaryString(L"METHOD_LABEL_CANCEL", std::span(buffer).first(4)));
    EXPECT_EQ(std::string_view(buffer, 5), std::string_view("Can\0-", 5));
}

} // namespace
