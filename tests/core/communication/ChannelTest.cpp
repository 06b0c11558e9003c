/*
 * Drives CChannel through its COM methods, with a RecordingDtm standing in for the DTM that owns
 * it. A channel files its properties in the parameter block of that DTM, under keys that contain
 * its id, and the tests read them there or in the XML that the channel returns. Handlers and
 * ChildDtm play the partners that a channel asks about connections and children. Answers arrive in
 * the fixture members text and result, so each has to be checked before the next call overwrites
 * it.
 */
#include "core/communication/channel/Channel.h"
#include "platform/com/Bstr.h"
#include "tests/core/communication/CommunicationFixture.h"

namespace communication_test {
namespace {

using com::Bstr;
using testing::ElementsAre;
using testing::HasSubstr;

// The same id in two spellings. Tests register one and ask with the other, so a comparison that
// minds case would fail them.
constexpr wchar_t kProtocol[] = L"036D1498-387B-11D4-86E1-00E0987270B9";
constexpr wchar_t kProtocolInLowerCase[] = L"036d1498-387b-11d4-86e1-00e0987270b9";

// The values go into the markup as they are, so callers must pass text that needs no escaping.
std::wstring Parameters(const std::wstring& id, const std::wstring& tag, const std::wstring& isProtected = L"0")
{
    return L"<FDT xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><FDTChannel fdt:id='" + id + L"' fdt:tag='" + tag +
           L"' protectedByChannelAssignment='" + isProtected + L"'/></FDT>";
}

class ChildDtm : public com::Object<IDtmParameter> {
public:
    explicit ChildDtm(std::wstring entry) : m_entry(std::move(entry)) {}

    STDMETHODIMP SetParameters(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    // The entry is inserted as markup, so a test can pass a whole element or nothing. Detach gives
    // the string up to the caller, who has to free it, as usual for a COM out parameter.
    STDMETHODIMP GetParameters(BSTR, BSTR* result) override
    {
        *result = Bstr(L"<FDT xmlns='x-schema:DTMParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>"
                       L"<fdt:DtmDeviceType><fdt:BusCategories><fdt:BusCategory busCategory='" +
                       std::wstring(kProtocolInLowerCase) + L"'>" + m_entry +
                       L"</fdt:BusCategory></fdt:BusCategories></fdt:DtmDeviceType></FDT>")
                      .Detach();
        return S_OK;
    }

private:
    std::wstring m_entry;
};

// Agrees to everything.
class Handlers : public IChannelCommunicationHandler, public IChannelTopologyHandler {
    using Text = const std::wstring&;

    // With true from each request, a refusal that a test sees must come from the channel itself.
    bool ConnectRequest(IFdtCommunicationEvents*, Text, Text, Text) override { return true; }
    bool DisconnectRequest(Text, Text) override { return true; }
    bool TransactionRequest(Text, Text) override { return true; }
    bool ScanRequest(Text, void*) override { return true; }
    bool ChannelScanRequest(Text, Text, void*) override { return true; }
    bool CancelAction(Text) override { return true; }
    void Abort(Text) override {}
    std::wstring GetChannelParameters(Text, Text) override { return {}; }
    bool SetChannelParameters(Text, Text, Text) override { return true; }
    void OnChildChanged(Text, CDTMProxy&, bool) override {}
    bool ValidateChild(Text, CDTMProxy&, bool) override { return true; }
    void SetChildrenAddresses(Text, CDtmDeviceList&) override {}
};

class Channel : public testing::Test {
protected:
    com::Ptr<CChannel> Make(long mask, Handlers* handlers = nullptr)
    {
        // One object fills both handler roles. Null means that the channel has no handler at all.
        auto channel = com::Make<CChannel>(mask, CChannel::Owner{dtm, dtm, dtm, dtm.persistence, handlers, handlers});
        // Channels made here share the id A, and so the same keys in the parameter block.
        channel->SetChannelId(Bstr(L"A"));
        return channel;
    }

    std::wstring StoredTag() { return dtm.persistence.GetParameterBlock().Get(L"ChannelProperty::A::tag").ToText(); }

    // Must stand before dtm: members are built in this order, and the log has to be set up before
    // the first DTM asks for it.
    CapturedLog log;
    RecordingDtm dtm;
    Bstr text;
    VARIANT_BOOL result = VARIANT_FALSE;
};

TEST_F(Channel, TheMaskDecidesWhatIsOffered)
{
    for (const long mask : {CChannel::kTopology, CChannel::kCommunication, CChannel::kProcess}) {
        const auto channel = Make(mask);
        EXPECT_TRUE(channel.As<IFdtChannel>());
        // As gives an empty pointer for an interface that is not offered, and the comparison
        // checks both directions. Topology has the scan and communication, kCommunication lacks
        // the scan, and kProcess lacks both.
        EXPECT_EQ(!channel.As<IFdtCommunication>(), mask == CChannel::kProcess);
        EXPECT_EQ(!channel.As<IFdtChannelScan>(), mask != CChannel::kTopology);
    }
}

TEST_F(Channel, ItsIdIsSetOnceAndEndsItsPath)
{
    const auto channel = Make(CChannel::kProcess);
    channel->SetChannelId(Bstr(L"B"));
    EXPECT_THAT(log.Take(), HasSubstr("Channel ID ignored. Already set!"));

    // The path has one slash before the id, whether or not the system tag already ends with one.
    for (const wchar_t* systemTag : {L"sys", L"sys/"}) {
        dtm.systemTag = systemTag;
        channel->GetChannelPath(text.Put());
        EXPECT_EQ(text.Text(), L"sys/A");
    }

    // In this state there is no path yet. That is an empty text with S_OK, not an error.
    dtm.SetState(DTMState::NewEnabled, true);
    EXPECT_EQ(channel->GetChannelPath(text.Put()), S_OK);
    EXPECT_EQ(text.Text(), L"");
    EXPECT_EQ(channel->GetChannelPath(nullptr), E_POINTER);
}

TEST_F(Channel, ARefusedDocumentChangesNothing)
{
    const auto channel = Make(CChannel::kProcess);
    // The first text is not well-formed, the second has a slash in its tag, and the third a flag
    // that is no boolean. The tag of the third is fine, so the unchanged tag shows that nothing is
    // stored before the whole document has passed.
    for (const std::wstring& document :
         {std::wstring(L"<"), Parameters(L"A", L"a/b"), Parameters(L"A", L"T", L"yes")}) {
        EXPECT_EQ(channel->SetParameterXML(Bstr(document)), HRESULT(0x8004020E));
        EXPECT_EQ(StoredTag(), L"CHANNEL_TAG");
    }

    // The foreign id is accepted but not taken over: the channel is still A afterwards. This
    // document also turns the protection on, and the next one is then refused with a code of its
    // own, leaving the tag T.
    EXPECT_EQ(channel->SetParameterXML(Bstr(Parameters(L"other", L"T", L"true"))), S_OK);
    EXPECT_EQ(channel->SetParameterXML(Bstr(Parameters(L"A", L"U"))), HRESULT(0x80040241));

    channel->GetParameterXML(text.Put());
    const xml::Node held = xml::Document::Parse(text.Text()).Select(L"//FDTChannel");
    EXPECT_EQ(held.AttributeOr(L"fdt:id") + held.AttributeOr(L"fdt:tag"), L"AT");
    // The flag went in as true and comes out as 1.
    EXPECT_EQ(held.Attribute(L"protectedByChannelAssignment"), L"1");
}

// Each DTM makes its channels from the same texts, which are read once.
TEST_F(Channel, TakesItsPropertiesFromTheParametersThatItIsMadeWith)
{
    const CChannel::Owner owner{dtm, dtm, dtm, dtm.persistence};
    const std::wstring given = L"<FDT xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><FDTChannel fdt:id='' fdt:tag='T' "
                               L"protectedByChannelAssignment='true' frameApplicationTag='F'/></FDT>";
    // Both rounds use the same text, whose id is empty. The second channel must show B, so nothing
    // of the first may stick to what was read once.
    for (const std::wstring id : {L"A", L"B"}) {
        const auto channel = com::Make<CChannel>(CChannel::kProcess, owner, given);
        channel->SetChannelId(Bstr(id));
        const CRepository& stored = dtm.persistence.GetParameterBlock();
        EXPECT_EQ(stored.Get(L"ChannelProperty::" + id + L"::tag").ToText(), L"T");
        EXPECT_EQ(stored.Get(L"ChannelProperty::" + id + L"::frameApplicationTag").ToText(), L"F");
        channel->IsChannelProtected(&result);
        EXPECT_TRUE(result);

        channel->GetParameterXML(text.Put());
        const xml::Node held = xml::Document::Parse(text.Text()).Select(L"//FDTChannel");
        EXPECT_EQ(held.AttributeOr(L"fdt:id") + held.AttributeOr(L"fdt:tag"), id + L"T");
    }
    // The second try has the same text and must fail like the first: a refused text may not pass
    // because it was seen before.
    for (int i = 0; i < 2; ++i)
        EXPECT_ANY_THROW(com::Make<CChannel>(CChannel::kProcess, owner, Parameters(L"", L"a/b")));
}

TEST_F(Channel, TheFrameSetsParametersOnlyForASupportedProtocol)
{
    const auto channel = Make(CChannel::kProcess);
    const auto set = [&](const wchar_t* id) {
        channel->SetChannelParameters(nullptr, Bstr(kProtocolInLowerCase), Bstr(Parameters(id, L"T")), &result);
        // The lock must be released after a refusal as well as after a success.
        EXPECT_FALSE(dtm.persistence.IsLocked());
        // A refused call reports exactly one error, a granted one none.
        EXPECT_EQ(std::ranges::count(dtm.TakeEvents(), L"error SetChannelParameters failed!"), result ? 0 : 1);
        return result == VARIANT_TRUE;
    };
    // Refused because no protocol has been added yet. Reading is not bound to that: the next call
    // still gets a document, with the id of the channel.
    EXPECT_FALSE(set(L"A"));
    channel->GetChannelParameters(nullptr, Bstr(kProtocol), text.Put());
    EXPECT_EQ(xml::Document::Parse(text.Text()).Select(L"//FDTBasicChannel").Attribute(L"fdt:id"), L"A");

    channel->AddSupportedProtocol(Bstr(kProtocol), Bstr(L"HART"));
    // The protocol is supported now, but the id is wrong. Unlike SetParameterXML, this call
    // insists on the id of the channel. The next refusal comes from the lock alone.
    EXPECT_FALSE(set(L"B"));
    dtm.grantsLock = false;
    EXPECT_FALSE(set(L"A"));
    EXPECT_EQ(StoredTag(), L"CHANNEL_TAG");

    dtm.grantsLock = true;
    EXPECT_TRUE(set(L"A"));
    EXPECT_EQ(StoredTag(), L"T");
}

TEST_F(Channel, RequestsOfChildrenNeedAHandlerAndASupportedProtocol)
{
    // A missing handler is no COM failure: the call returns S_OK, the refusal is in the result,
    // and the log names the method.
    EXPECT_EQ(Make(CChannel::kTopology)->TransactionRequest(nullptr, nullptr, &result), S_OK);
    EXPECT_FALSE(result);
    EXPECT_THAT(log.Take(), HasSubstr("CChannel::TransactionRequest"));

    // Declared before the channel, so that it is destroyed after the channel that calls it.
    Handlers handlers;
    const auto channel = Make(CChannel::kTopology, &handlers);
    channel->ConnectRequest(nullptr, nullptr, Bstr(kProtocol), nullptr, &result);
    EXPECT_FALSE(result);
    // The angle brackets in the name must be escaped in the document that the channel builds, or
    // parsing it below would throw.
    channel->AddSupportedProtocol(Bstr(kProtocol), Bstr(L"H<A>RT"));
    channel->ConnectRequest(nullptr, nullptr, Bstr(kProtocol), nullptr, &result);
    EXPECT_TRUE(result);
    channel->GetSupportedProtocols(text.Put());
    EXPECT_EQ(xml::Document::Parse(text.Text()).Select(L"//@busCategoryName").Text(), L"H<A>RT");

    std::vector<VARIANT_BOOL> admitted;
    // A child is admitted if it has no entry for the protocol or requires it. One that merely
    // supports it is refused, as the last value shows.
    for (const wchar_t* entry : {L"", L"<fdt:CommunicationTypeEntry communicationType='required'/>",
                                 L"<fdt:CommunicationTypeEntry communicationType='supported'/>"}) {
        dtm.child = com::Make<ChildDtm>(entry);
        // The pointer to the new element is good for this call only, since the vector may move its
        // elements when it grows.
        channel->ValidateAddChild(Bstr(L"child"), &admitted.emplace_back());
    }
    EXPECT_THAT(admitted, ElementsAre(VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE));
}

} // namespace
} // namespace communication_test
