/*
 * Drives the generic DTM through the calls a frame makes and checks what reaches that frame, the
 * open views and the log. Start takes the DTM through initialisation to the configured state and
 * then clears the recorded calls, so counts begin at zero. GenericDtm puts mocks in the place of
 * the device part, and StrictLoader can refuse documents by a name they contain. Refusals show in
 * the VARIANT_BOOL result or in the log while the HRESULT stays S_OK. View updates and a delayed
 * confirmation arrive later, so tests wait for them with WaitUntil.
 */
#include "core/fdt/dtm/DTMBase.h"
#include "core/fdt/services/AuditTrailEvent.h"
#include "core/fdt/services/UserDialog.h"
#include "core/fdt/views/FunctionActiveX.h"
#include "core/infrastructure/XMLLoader.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/RecordingView.h"
#include "tests/support/Waiting.h"
#include "tools/frame/Dtm.h"

#include <gmock/gmock.h>

using namespace testing;
using com::Bstr;

namespace {

// Stands for a frame whose schemas do not know one name.
struct StrictLoader : CXMLLoaderImpl {
    xml::Document LoadFromString(std::wstring_view text, bool, const CNamespaceManager&) override
    {
        // A plain search in the text, so a name such as FDT refuses a document as a whole. An
        // empty name has to be excluded because find would match it everywhere.
        if (!unknownName.empty() && text.find(unknownName) != text.npos)
            throw CBaseException(ErrorCode::InvalidXml, unknownName);
        return CXMLLoaderImpl::LoadFromString(text);
    }

    std::wstring unknownName;
};

// The generic DTM with a device part that the test controls.
struct GenericDtm : CDTMBase {
    // Terminate has to run here, while the overrides and the schemas still exist; from the base
    // destructor virtual calls would no longer reach them. A test may have called it before.
    ~GenericDtm() override { Terminate(); }

    bool Callback_IsDeviceTypeSupported(const CDeviceType&) override { return true; }
    // With completesLater set, the DTM holds back its confirmation until CompleteRelease is
    // called.
    bool Callback_PrepareToRelease(bool& completesLater) override
    {
        completesLater = releasesLater;
        return true;
    }
    using CDTMBase::CompleteRelease;
    MOCK_METHOD(bool, Callback_SetCommunication, (), (override));
    MOCK_METHOD(bool, Callback_PrepareToReleaseCommunication, (bool&), (override));
    MOCK_METHOD(void, Callback_SetLanguage, (const std::wstring&), (override));
    MOCK_METHOD(std::wstring, Callback_GetInformationXML, (), (override));
    MOCK_METHOD(void, Callback_LibraryNotification, (LibraryNotification), (override));

    CXMLLoader& GetValidator() const override { return schemas; }
    mutable StrictLoader schemas;
    bool releasesLater = false;
};

class DTMBase : public Test {
protected:
    // Appends the VARIANT_BOOL that these calls take last. It starts as false, so a call that
    // leaves it untouched counts as a refusal, and S_OK is expected either way.
    template <class Method, class... Arguments>
    bool Accepts(Method method, Arguments&&... arguments)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ((dtm.*method)(arguments..., &result), S_OK);
        return result == VARIANT_TRUE;
    }

    void Start(std::vector<IID> missingInterfaces = {})
    {
        // Set before _Environment hands over the frame, so the DTM meets it without these
        // interfaces from the start.
        frame->answers.missingInterfaces = std::move(missingInterfaces);
        ASSERT_TRUE(dtm.Initialize(nullptr, nullptr));
        ASSERT_EQ(dtm._InitNew(), S_OK);
        ASSERT_TRUE(Accepts(&CDTMBase::_Environment, Bstr(L"DTM-1"), frame.Get()));
        VARIANT_BOOL accepted = VARIANT_FALSE;
        dtm._InitNew(Bstr(L"<fdt:DtmDeviceType xmlns:fdt='x-schema:FDTDataTypesSchema.xml' dtmDevTypeID='7'/>"),
                     &accepted);
        ASSERT_TRUE(Accepts(&CDTMBase::_Config, Bstr(frame::UserDocument())));
        frame->calls.clear();
    }

    // Registers the view directly, as if the frame had opened it, so no open request is needed.
    com::Ptr<RecordingView> Open(const wchar_t* applicationId)
    {
        const auto view = com::Make<RecordingView>();
        dtm.GetUIManager().RegisterControl(applicationId, applicationId, view.Get());
        return view;
    }

    // Destruction runs in reverse order: the DTM goes first and can still use the frame and the
    // log while it terminates.
    CapturedLog log;
    com::Ptr<frame::Container> frame = com::Make<frame::Container>();
    NiceMock<GenericDtm> dtm;
};

TEST_F(DTMBase, AChannelThatTheDevicePartRefusesIsGivenUp)
{
    Start();
    // A refusal and an exception have the same effect: the call is not accepted, the DTM stays
    // configured and a channel can be offered again.
    EXPECT_CALL(dtm, Callback_SetCommunication).WillOnce(Return(false)).WillOnce(Throw(1)).WillOnce(Return(true));
    for (int refusal = 0; refusal < 2; ++refusal) {
        EXPECT_FALSE(Accepts(&CDTMBase::_SetCommunication, nullptr));
        EXPECT_EQ(dtm.GetState(), DTMState::Configured);
    }
    EXPECT_TRUE(Accepts(&CDTMBase::_SetCommunication, nullptr));

    EXPECT_CALL(dtm, Callback_PrepareToReleaseCommunication)
        .WillOnce(DoAll(SetArgReferee<0>(true), Return(true)))
        .WillOnce(Return(true));
    // The device part puts off the first release, so no confirmation reaches the frame; the second
    // ends at once and gives the one expected.
    for (const std::size_t confirmations : {0, 1}) {
        EXPECT_TRUE(Accepts(&CDTMBase::_PrepareToReleaseCommunication));
        EXPECT_EQ(frame->Count(L"OnPreparedToReleaseCommunication"), confirmations);
    }
    EXPECT_TRUE(Accepts(&CDTMBase::_ReleaseCommunication));
    EXPECT_EQ(dtm.GetState(), DTMState::Configured);
}

TEST_F(DTMBase, ABusyDtmIsNeitherReleasedNorDeleted)
{
    Start();
    dtm.SetBusy(true);
    EXPECT_FALSE(Accepts(&CDTMBase::_PrepareToRelease));
    EXPECT_FALSE(Accepts(&CDTMBase::_PrepareToDelete));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("DTM is busy"), HasSubstr("CDTMBase::_PrepareToDelete")));
}

// The device part may end its work while the views are being closed, which pumps messages: the confirmation still
// waits for the rest of the release.
TEST_F(DTMBase, AReleaseThatTheDevicePartPutsOffIsConfirmedOnceBothHaveEnded)
{
    Start();
    dtm.releasesLater = true;
    const auto view = Open(L"1");
    // Runs inside the close request, so the device part reports its end before _PrepareToRelease
    // has returned.
    frame->onCall = [&](const frame::Call& call) {
        if (call.name == L"CloseActiveXControlRequest")
            dtm.CompleteRelease();
    };
    EXPECT_TRUE(Accepts(&CDTMBase::_PrepareToRelease));
    EXPECT_EQ(frame->Count(L"CloseActiveXControlRequest"), 1u);
    EXPECT_EQ(frame->Count(L"OnPreparedToRelease"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return frame->Count(L"OnPreparedToRelease") == 1; }));
    EXPECT_EQ(frame->calls.back().name, L"OnPreparedToRelease");
}

TEST_F(DTMBase, ALanguageCountsOnlyOnceTheDevicePartHasLoadedIt)
{
    Start();
    // The matcher makes a call with 1033 fail the test, so the first request must be settled
    // without the device part. The first 1036 throws and leaves 1033 in force, so the second has
    // to ask again.
    EXPECT_CALL(dtm, Callback_SetLanguage(Eq(L"1036"))).WillOnce(Throw(1)).WillOnce(Return());
    EXPECT_TRUE(Accepts(&CDTMBase::_SetLanguage, 1033));
    EXPECT_FALSE(Accepts(&CDTMBase::_SetLanguage, 1036));
    EXPECT_EQ(dtm.GetLanguage(), L"1033");
    EXPECT_TRUE(Accepts(&CDTMBase::_SetLanguage, 1036));
    EXPECT_EQ(frame->Count(L"OnFunctionChanged"), 1u);
}

TEST_F(DTMBase, ADocumentThatFailsValidationIsLoggedAndStillReturned)
{
    Start();
    // WillOnce allows a single call, so the second round has to be served from text the DTM kept.
    // Both rounds still validate and log.
    EXPECT_CALL(dtm, Callback_GetInformationXML).WillOnce(Return(L"<FDT><Broken></FDT>"));
    for (int call = 0; call < 2; ++call) {
        Bstr information;
        EXPECT_EQ(dtm._GetInformation(information.Put()), S_OK);
        EXPECT_EQ(information.Text(), L"<FDT><Broken></FDT>");
        EXPECT_THAT(log.Take(), HasSubstr("XML validation at -->CDTMBase::_GetInformation"));
    }
}

TEST_F(DTMBase, ADocumentIsFilteredOnlyForAnFdt12FrameWhoseSchemasRefuseIt)
{
    Start();
    // Asked for once although the text is fetched several times, filtered and whole, so the kept
    // text must stay unfiltered.
    EXPECT_CALL(dtm, Callback_GetInformationXML).WillOnce(Return(L"<FDT><FDTVersion major='1' release='1'/></FDT>"));
    dtm.GetFunctionManager().LoadTemplate(L"<FDT defaultFunctionId='3'><Functions/></FDT>");
    const struct {
        const wchar_t* addedByFdt121;
        std::function<HRESULT(BSTR*)> get;
    } documents[] = {
        {L"release", [&](BSTR* text) { return dtm._GetInformation(text); }},
        {L"dtmDevTypeID", [&](BSTR* text) { return dtm._GetParameters(nullptr, text); }},
        {L"defaultFunctionId",
         [&](BSTR* text) { return dtm._GetFunctions(Bstr(frame::OperationPhaseDocument()), text); }},
    };

    // An Fdt12 frame gets the filtered text when its schemas refuse the name, and the whole text
    // otherwise. If the filtered text is refused as well, it is still returned, but logged. An
    // Fdt121 frame gets the whole text even when it is refused.
    for (const auto& document : documents) {
        SCOPED_TRACE(PrintToString(document.addedByFdt121));
        const auto get = [&](FdtVersion version, const wchar_t* unknownName) {
            dtm.SetFdtVersion(version);
            dtm.schemas.unknownName = unknownName;
            Bstr text;
            EXPECT_EQ(document.get(text.Put()), S_OK);
            return text.Text();
        };
        const auto whole = HasSubstr(document.addedByFdt121);
        // Asking for the closing tag keeps an empty answer from passing as a filtered one.
        const auto filtered = AllOf(HasSubstr(L"</FDT>"), Not(whole));

        EXPECT_THAT(get(FdtVersion::Fdt12, document.addedByFdt121), filtered);
        EXPECT_THAT(get(FdtVersion::Fdt12, L""), whole);
        EXPECT_EQ(log.Take(), "");

        EXPECT_THAT(get(FdtVersion::Fdt12, L"FDT"), filtered);
        EXPECT_THAT(log.Take(), HasSubstr("XML validation at -->CDTMBase::_Get"));
        EXPECT_THAT(get(FdtVersion::Fdt121, document.addedByFdt121), whole);
        EXPECT_THAT(log.Take(), HasSubstr("XML validation at -->CDTMBase::_Get"));
    }
}

TEST_F(DTMBase, AnFdt121FrameIsCalledOnlyInTheStatesThatAllowIt)
{
    Start();
    // In the destroyed state the call still succeeds under the initial version. Once the version
    // is Fdt121 the state is checked first and the frame is not reached.
    dtm.SetState(DTMState::Destroyed);
    EXPECT_TRUE(dtm.UnlockDataSet());

    dtm.SetFdtVersion(FdtVersion::Fdt121);
    EXPECT_FALSE(dtm.LockDataSet());
    EXPECT_EQ(frame->Count(L"LockDataSet"), 0u);
    EXPECT_THAT(log.Take(), HasSubstr("IFdtContainer::LockDataSet [State:Destroyed]"));
}

TEST_F(DTMBase, OnlyASuccessfulTransferChangesTheStatusAndOnlyChangesReachTheViews)
{
    Start();
    const auto view = Open(L"View");
    dtm.SetIsModifiedInDevice(true);
    // The failed download is passed on to the frame but changes no status, so no view update
    // stands for it in the list.
    dtm.SignalDownloadFinished(L"1", false);
    dtm.SetIsCommunicating(true);
    InOtherApartment([&] { dtm.SignalUploadFinished(L"2", true); });
    dtm.SignalDownloadFinished(L"3", true);
    dtm.SetIsCommunicating(false);

    // Waiting for at least five lets a surplus update show up in the comparison below.
    ASSERT_TRUE(WaitUntil([&] { return view->updates.size() >= 5; }));
    EXPECT_THAT(view->updates, ElementsAre(FieldsAre(1, L"<DTMInfo modifiedInDevice='1' />"),
                                           FieldsAre(1, L"<DTMInfo isCommunicating='1' />"),
                                           FieldsAre(1, L"<DTMInfo modifiedInDevice='0' />"),
                                           FieldsAre(1, L"<DTMInfo dataSetState='allDataLoaded' />"),
                                           FieldsAre(1, L"<DTMInfo isCommunicating='0' />")));
    EXPECT_THAT(frame->CallsTo(L"OnUploadFinished"), ElementsAre(ElementsAre(L"2", L"1")));
    EXPECT_THAT(frame->CallsTo(L"OnDownloadFinished"), ElementsAre(ElementsAre(L"1", L"0"), ElementsAre(L"3", L"1")));
}

TEST_F(DTMBase, StateChangesReachTheDevicePartOnlyOnRequest)
{
    Start();
    // Expected exactly once: the first change comes before the registration, the repeated
    // Configured is no change, and the status text must not cause a call either.
    EXPECT_CALL(dtm, Callback_LibraryNotification(LibraryNotification::StateChanged));
    dtm.SetState(DTMState::CommunicationSet);
    dtm.RegisterLibraryNotification(LibraryNotification::StateChanged, true);
    dtm.SetState(DTMState::Configured);
    dtm.SetState(DTMState::Configured);
    dtm.SetStatusText(L"Not asked for");
}

TEST_F(DTMBase, AFrameThatCannotReadAScanResponseGetsAnEmptyOne)
{
    // The frame lacks IDtmScanEvents. A topology document passes unchanged and another one is
    // replaced by an empty topology; once the version is Fdt121, the third response does not
    // arrive through OnScanResponse.
    Start({IID_IDtmScanEvents});
    const std::wstring topology = L"<TopologyScan xmlns='x-schema:DTMTopologyScanSchema.xml'><A/></TopologyScan>";
    dtm.SignalScanResponse(L"1", topology);
    dtm.SignalScanResponse(L"2", L"<FDT/>");
    dtm.SetFdtVersion(FdtVersion::Fdt121);
    dtm.SignalScanResponse(L"3", L"<FDT/>");
    EXPECT_THAT(frame->CallsTo(L"OnScanResponse"),
                ElementsAre(ElementsAre(L"1", topology), ElementsAre(L"2", EndsWith(L"\t</TopologyScan>"))));
}

TEST_F(DTMBase, ExplorerEventsReachTheFrameAndTheExplorerViewAlone)
{
    Start();
    // The two ids differ in case alone, and the events have to go to the exact one.
    const auto other = Open(L"ombrexui.explorerview");
    const auto explorer = Open(L"OmbrexUI.ExplorerView");
    dtm.SignalExplorerEvent1(L"1", L"list");
    dtm.SignalExplorerEvent2(L"2", L"written");
    dtm.SignalExplorerEvent3(L"3", L"read");

    EXPECT_THAT(frame->CallsTo(L"OnItemListResponse"), ElementsAre(ElementsAre(L"1", L"list")));
    EXPECT_THAT(frame->CallsTo(L"OnWriteResponse"), ElementsAre(ElementsAre(L"2", L"written")));
    EXPECT_THAT(frame->CallsTo(L"OnReadResponse"), ElementsAre(ElementsAre(L"3", L"read")));
    ASSERT_TRUE(WaitUntil([&] { return explorer->updates.size() == 3; }));
    EXPECT_THAT(explorer->updates[2], FieldsAre(3, L"read"));
    EXPECT_THAT(other->updates, IsEmpty());
}

TEST_F(DTMBase, AuditEventsCarryAnyTextIntact)
{
    Start();
    EXPECT_TRUE(dtm.SignalAuditTrailTransaction(true));
    // Both kinds of quotes, < and & have to come out of parsing as they were given.
    dtm.SignalAuditTrailEvent(CAuditTrailEvent::VariableEvent(L"Tag", L"<'A'>", L"\"B\" & C").GetXML());
    dtm.SignalAuditTrailEvent(CAuditTrailEvent::FunctionEvent(L"Upload started.").GetXML());
    // This is not XML and is dropped with a log entry, which leaves two events for the frame.
    dtm.SignalAuditTrailEvent(L"<FDT");
    frame->answers.auditTransaction = false;
    EXPECT_FALSE(dtm.SignalAuditTrailTransaction(false));
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("Invalid XML format"), HasSubstr("OnEndTransaction failed!")));

    const auto events = frame->CallsTo(L"OnAuditTrailEvent");
    ASSERT_EQ(events.size(), 2u);
    const auto change = xml::Document::Parse(events[0][1]).Select(L"/FDT/AuditTrailEvent/AuditTrailVariableEvent");
    EXPECT_EQ(change.Attribute(L"fdt:name"), L"Tag");
    EXPECT_EQ(change.Select(L"ChangedFrom/AuditTrailVariable").Attribute(L"fdt:display"), L"<'A'>");
    EXPECT_EQ(change.Select(L"ChangedTo/AuditTrailVariable").Attribute(L"fdt:display"), L"\"B\" & C");
    EXPECT_THAT(events[1][1], HasSubstr(L"<AuditTrailFunctionEvent fdt:display='Upload started.'/>"));
}

TEST_F(DTMBase, AQuestionGoesToTheFrameAndGivesThePressedButton)
{
    Start();
    const auto ask = [&] {
        return CUserDialog(dtm).ShowDialog(MessageType::Question, L"A & B", L"Move <now>?", MessageButtons::YesNo,
                                           DefaultButton::No);
    };
    frame->answers.dialogButton = L"buttonYes";
    EXPECT_EQ(ask(), ResultButton::Yes);

    const auto message = xml::Document::Parse(frame->CallsTo(L"UserDialog").at(0).at(1)).Select(L"//FDTUserMessage");
    EXPECT_EQ(message.Attribute(L"title"), L"A & B");
    EXPECT_EQ(message.Attribute(L"messageButtons"), L"buttonsYesNo");
    EXPECT_EQ(message.Attribute(L"messageDefault"), L"buttonNo");
    EXPECT_EQ(message.Select(L"TextLine").Attribute(L"fdt:string"), L"Move <now>?");

    // Taken away after a first question has succeeded, so the interface has to be asked for again.
    // Without it the answer is None and the failure is logged.
    frame->answers.missingInterfaces = {IID_IFdtDialog};
    EXPECT_EQ(ask(), ResultButton::None);
    EXPECT_THAT(log.Take(), HasSubstr("UserDialog failed!"));
}

TEST_F(DTMBase, TheViewFunctionOpensItsViewAndIsDisabledWhileThatIsOpen)
{
    Start();
    CFunctionActiveX function(3, L"View", dtm.GetUIManager());
    // The function asks the frame to open the view and reports itself finished with success,
    // although no view is registered yet.
    function.Execute(L"1", dtm);
    EXPECT_THAT(frame->CallsTo(L"OpenActiveXControlRequest"),
                ElementsAre(ElementsAre(L"DTM-1", HasSubstr(L"functionId='3'"))));
    EXPECT_THAT(frame->CallsTo(L"OnInvokedFunctionFinished"), ElementsAre(ElementsAre(L"1", L"1")));

    const auto view = Open(L"View");
    // Being enabled depends on whether a control is registered under the name View, so
    // unregistering it is enough to enable the function again.
    EXPECT_FALSE(function.IsEnabled({}));
    dtm.GetUIManager().UnregisterControl(L"View");
    EXPECT_TRUE(function.IsEnabled({}));
}

// A child that can report its parameters, with ABC as bus category, and answers E_NOTIMPL to the
// rest, so it serves for protocol questions and little else.
struct ChildDtm : com::Object<IDtm, IDtmParameter> {
    STDMETHODIMP GetParameters(BSTR, BSTR* parameters) override
    {
        *parameters = Bstr(L"<FDT xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><fdt:DtmDeviceType><fdt:BusCategories>"
                           L"<fdt:BusCategory busCategory='ABC'/></fdt:BusCategories></fdt:DtmDeviceType></FDT>")
                          .Detach();
        return S_OK;
    }

    STDMETHODIMP SetParameters(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP Environment(BSTR, IFdtContainer*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP Config(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetCommunication(IFdtCommunication*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP PrepareToRelease(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP PrepareToReleaseCommunication(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP ReleaseCommunication(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP PrepareToDelete(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetLanguage(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetFunctions(BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP InvokeFunctionRequest(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP PrivateDialogEnabled(VARIANT_BOOL, VARIANT_BOOL*) override { return E_NOTIMPL; }
};

TEST_F(DTMBase, ChildrenAreListedAndEachThatWasFoundIsGivenBack)
{
    Start();
    // The frame names two children but can supply a DTM for A alone. B is listed all the same.
    frame->answers.childNodes = L"<FDT><DtmSystemTag systemTag='A'/><DtmSystemTag systemTag='B'/></FDT>";
    frame->answers.dtmsBySystemTag[L"A"] = com::Make<ChildDtm>();
    EXPECT_THAT(dtm.GetLinkedDTMs(L"DTM-1", L"DTM-1/Channel"), ElementsAre(L"A", L"B"));

    // The bus category matches without regard to case: abc finds ABC.
    EXPECT_TRUE(dtm.IsProtocolRequired(L"A", L"abc"));
    EXPECT_FALSE(dtm.IsProtocolRequired(L"A", L"other"));
    EXPECT_FALSE(dtm.IsProtocolRequired(L"B", L"abc"));
    // A was fetched twice and has to be released twice. B was not found, so there is nothing to
    // give back.
    EXPECT_EQ(frame->Count(L"ReleaseDtmForSystemTag"), 2u);
    dtm.Terminate();
    EXPECT_THAT(log.Take(), Not(HasSubstr("Imbalance")));
}

} // namespace
