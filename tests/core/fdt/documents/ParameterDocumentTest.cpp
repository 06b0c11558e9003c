/*
 * Checks how FDT parameter documents are written, read and exchanged with child DTMs. Small
 * helpers build documents and addresses, and the stub COM objects answer from plain fields that a
 * test can set. The first tests cover the document and the bus information alone; the LinkedDtms
 * tests send addresses through a container stub to a child, read them back from its document and
 * count the DTMs that are borrowed and released. Most results are compared as outlines, which
 * leave formatting aside.
 */
#include "core/fdt/documents/DTMParameterDocument.h"

#include "core/fdt/documents/BusInformation.h"
#include "core/fdt/documents/DeviceType.h"
#include "core/fdt/documents/DTMProxy.h"
#include "core/fdt/documents/LinkedDTMList.h"
#include "core/fdt/services/IDTMBaseCallback.h"
#include "platform/com/Bstr.h"
#include "platform/com/Object.h"
#include "platform/idl/Dtm.h"
#include "tests/core/Stubs.h"
#include "tests/core/XmlTesting.h"

namespace {

std::wstring Parameters(const std::wstring& tag, const std::wstring& bus)
{
    return FdtDocument(L"DTMParameterSchema",
                       L"<fdt:DtmDeviceType><fdt:VersionInformation name='Sensor'/></fdt:DtmDeviceType>"
                       L"<DtmDevice fdt:tag='" +
                           tag + L"'><BusInformation>" + bus + L"</BusInformation></DtmDevice>");
}

CSlaveAddressInfo Address(int address)
{
    CSlaveAddressInfo bus;
    bus.SetSlaveAddress(address);
    return bus;
}

// Detach hands the string over to the caller, who must free it, as COM asks of an out parameter.
HRESULT Answer(BSTR* result, const std::wstring& text)
{
    *result = com::Bstr(text).Detach();
    return S_OK;
}

// Serves twice: as a channel of a device, and as a child object that does not offer IDtmParameter.
// Without protocols the query for them fails.
struct Channel : com::Object<IFdtChannel, IChannelConfiguration> {
    Channel(std::wstring path, std::wstring protocols) : path(std::move(path)), protocols(std::move(protocols)) {}

    std::wstring path;
    std::wstring protocols;

    STDMETHODIMP GetChannelPath(BSTR* result) override { return Answer(result, path); }
    // The comma operator stores the mask and returns S_OK. 5 sets the bits 1 and 4, and the
    // document test expects two channel modes from it, communication and processValue.
    STDMETHODIMP GetInterfaceMask(LONG* mask) override { return *mask = 5, S_OK; }
    STDMETHODIMP GetSupportedProtocolsXML(BSTR* result) override
    {
        return protocols.empty() ? E_FAIL : Answer(result, FdtDocument(L"DTMProtocolsSchema", protocols));
    }

    STDMETHODIMP GetChannelParameters(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetParameterXML(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetParameterXML(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP IsChannelProtected(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetChannelId(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetChannelId(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetChannelTag(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetChannelTag(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP AddSupportedProtocol(BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved1(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved2(LONG, LONG) override { return E_NOTIMPL; }
};

struct DevicePart : IDTMBaseCallback {
    std::wstring Callback_GetTag() const override { return L"{O'Neil}"; }
    void Callback_GetParameters(CDTMParameterDocumentImpl& document) override
    {
        document.SetBusInformation(Address(3));
    }
};

TEST(ParameterDocument, EachRefreshShowsTheCurrentStateOnce)
{
    StubStatus status;
    DevicePart device;
    const CDeviceType type(Parameters(L"", L""));
    CDTMParameterDocumentImpl document;
    document.Initialize();
    // Three cases: a channel with a protocol, a null entry that must be skipped, and a channel
    // whose protocol query fails and which is listed without channel information. Of the path
    // system/a/PV the reference keeps PV.
    const std::vector<com::Ptr<IFdtChannel>> channels{
        com::Make<Channel>(L"system/a/PV", L"<fdt:BusCategory busCategory='H'/>"), nullptr,
        com::Make<Channel>(L"it's", L"")};

    // Just the second result is checked: a refresh that appended to what is already there would
    // show the channels or the address twice in it.
    document.GetParameters({status, device, type, false, channels});
    EXPECT_EQ(Outline(document.GetParameters({status, device, type, false, channels})),
              L"FDT[fdt:storageState=persistent fdt:dataSetState=default]("
              L"fdt:DtmDeviceType(fdt:VersionInformation[name=Sensor]) DtmDevice[fdt:tag={O'Neil}]("
              L"fdt:ChannelReferences(fdt:ChannelReference[idref=PV](fdt:ChannelInformation("
              L"fdt:BusCategories(fdt:BusCategory[busCategory=H]) fdt:ChannelModes("
              L"fdt:ChannelMode[channelMode=communication] fdt:ChannelMode[channelMode=processValue]))) "
              L"fdt:ChannelReference[idref=it's]) BusInformation(SlaveAddress[slaveAddress=3])))");

    status.version = FdtVersion::Fdt121;
    status.dataSetState = DataSetState::AllDataLoaded;
    // No channels are passed here, so the ChannelReferences of the refresh before must have
    // disappeared.
    EXPECT_EQ(Outline(document.GetParameters({status, device, type, true})),
              L"FDT[fdt:storageState=transient fdt:dataSetState=allDataLoaded fdt:modifiedInDevice=1]("
              L"fdt:DtmDeviceType(fdt:VersionInformation[name=Sensor]) DtmDevice[fdt:tag={O'Neil}]("
              L"BusInformation(SlaveAddress[slaveAddress=3])))");

    document.LoadTemplate(
        FdtDocument(L"DTMParameterSchema",
                    L"<DtmDevice><InternalTopology><fdt:ChannelReference idref='PV'/></InternalTopology></DtmDevice>"));
    // PV is already in the template's internal topology, so the refresh adds a reference for the
    // other channel alone.
    EXPECT_EQ(Outline(document.GetParameters({status, device, type, true, channels}), L"//fdt:ChannelReferences"),
              L"fdt:ChannelReferences(fdt:ChannelReference[idref=it's])");
}

TEST(ParameterDocument, OnlyOurOwnTemplatesAreTranslated)
{
    CDTMParameterDocumentImpl document;
    document.LoadFromXML(Parameters(L"{A}", L""));
    EXPECT_EQ(document.GetTag(), L"{A}");
    // A loaded document keeps its tag {A}, whereas the same text loaded as a template comes back
    // as ##A.
    document.LoadTemplate(Parameters(L"{A}", L""));
    EXPECT_EQ(document.GetTag(), L"##A");
}

TEST(BusInformation, TheHartAddressSurvivesDocumentsWithoutAGoodOne)
{
    CSlaveAddressInfo bus;
    bus.ReadFromXML(Parameters(L"", L"<SlaveAddress slaveAddress='05' fdt:writeAccess='&apos;'/>"));
    const auto parse = [&](const wchar_t* element) { return [&bus, element] { bus.Parse(Parameters(L"", element)); }; };

    EXPECT_NO_THROW(parse(L"")());
    EXPECT_THAT(parse(L"<SlaveAddress"), Raises(ErrorCode::InvalidXml));
    EXPECT_THAT(parse(L"<SlaveAddress/>"), Raises(ErrorCode::InvalidXPath));
    EXPECT_THAT(parse(L"<SlaveAddress slaveAddress='-1'/>"), Raises(ErrorCode::StandardException));

    // None of the four documents above has touched the stored address. The text '05' yields the
    // number 5 but is written back as '05', together with its writeAccess attribute.
    EXPECT_FALSE(bus.IsModified());
    EXPECT_EQ(bus.GetSlaveAddress(), 5);
    EXPECT_EQ(bus.WriteToXML(),
              L"<BusInformation xmlns='x-schema:DTMParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml' >\n"
              L"<SlaveAddress slaveAddress='05' fdt:writeAccess='&apos;' />\n</BusInformation>");
    // The setter accepts 256 and marks the object modified; it is the getter that throws.
    bus.SetSlaveAddress(256);
    EXPECT_TRUE(bus.IsModified());
    EXPECT_THAT([&] { bus.GetSlaveAddress(); }, Raises(ErrorCode::StandardException));
}

TEST(BusInformation, TheProtocolChoosesTheKind)
{
    EXPECT_EQ(CBusInformationFactory::CreateBusInformation(L""), nullptr);
    const auto bus = CBusInformationFactory::CreateBusInformation(L"036d1499-387b-11d4-86e1-00e0987270b9");
    bus->Parse(Parameters(L"", L"<MasterSlaveBus busAddress='5' busMasterConfigurationPart='0A' fdt:readAccess='1'/>"));
    // Without busMasterConfigurationPart the document is refused as a whole: busAddress stays 5
    // and does not become 6.
    EXPECT_THAT([&] { bus->Parse(Parameters(L"", L"<MasterSlaveBus busAddress='6'/>")); },
                Raises(ErrorCode::InvalidXPath));
    EXPECT_EQ(Outline(bus->GetClonedNode()),
              L"BusInformation(MasterSlaveBus[busAddress=5 busMasterConfigurationPart=0A fdt:readAccess=1])");

    const auto other = bus->Clone();
    // The missing readAccess does not matter to IsEqual, while a changed configuration part does.
    // An object of another kind is unequal although its address is 5 too.
    other->Parse(Parameters(L"", L"<MasterSlaveBus busAddress='5' busMasterConfigurationPart='0A'/>"));
    EXPECT_TRUE(bus->IsEqual(*other));
    other->Parse(Parameters(L"", L"<MasterSlaveBus busAddress='5' busMasterConfigurationPart='0B'/>"));
    EXPECT_FALSE(bus->IsEqual(*other));
    EXPECT_FALSE(bus->IsEqual(Address(5)));
}

// With keeps off the child reports success but holds on to its old document, which lets a test
// tell the child's answer from what it really stored.
struct ChildDtm : com::Object<IDtmParameter> {
    std::wstring document = Parameters(L"{T-1}", L"<SlaveAddress slaveAddress='1'/>");
    VARIANT_BOOL answer = VARIANT_TRUE;
    bool keeps = true;

    STDMETHODIMP GetParameters(BSTR, BSTR* result) override { return Answer(result, document); }
    STDMETHODIMP SetParameters(BSTR, BSTR text, VARIANT_BOOL* result) override
    {
        if (keeps)
            document = com::Text(text);
        *result = answer;
        return S_OK;
    }
};

struct LinkedDtms : testing::Test, StubContainer {
    com::Ptr<ChildDtm> child = com::Make<ChildDtm>();
    int borrowed = 0;

    // Each DTM handed out must have been given back by now, also where a test made the proxy
    // throw.
    ~LinkedDtms() override { EXPECT_EQ(borrowed, 0); }

    std::vector<std::wstring> GetLinkedDTMs(const std::wstring&, const std::wstring&) override
    {
        return {L"gone", L"odd", L"child"};
    }
    com::Ptr<IUnknown> GetDTMForSystemTag(const std::wstring& tag) override
    {
        // "gone" hands out nothing and is not counted as borrowed; "odd" hands out a Channel,
        // which lacks IDtmParameter.
        if (tag == L"gone")
            return {};
        ++borrowed;
        return tag == L"child" ? child.As<IUnknown>() : com::Make<Channel>(L"", L"").As<IUnknown>();
    }
    // The count drops even when nothing is borrowed, so a surplus release leaves -1 for the
    // destructor to report.
    bool ReleaseDTMForSystemTag(const std::wstring&) override { return borrowed-- > 0; }
};

TEST_F(LinkedDtms, ListsTheChildrenThatCanBeReadAndSetsTheirAddress)
{
    CLinkedDTMListImpl list(*this);
    EXPECT_THAT([&] { list.Refresh(L"system", L"system/1", L"X"); }, Raises(ErrorCode::ProtocolNotSupported, L"X"));
    list.Refresh(L"system", L"system/1", kHartProtocolId);
    // "gone" and "odd" are skipped without an error, so "child" is at index 0 and index 1 is out
    // of range.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_THAT([&] { list.GetAt(1); }, Raises(ErrorCode::InvalidIndex));

    CLinkedDTMImpl& linked = list.GetAt(0);
    linked.SetBusInformation(Address(7).ToXML());

    EXPECT_EQ(linked.GetTag(), L"{T-1}");
    EXPECT_EQ(linked.GetDeviceTypeName(), L"Sensor");
    EXPECT_EQ(linked.GetBusInformation(), Address(7).ToXML());
    EXPECT_EQ(Outline(child->document, L"//DtmDevice"),
              L"DtmDevice[fdt:tag={T-1}](BusInformation(SlaveAddress[slaveAddress=7]))");

    // The prefixes are the sender's choice; a text without an address of the child's protocol is refused unsent.
    linked.SetBusInformation(L"<p:BusInformation xmlns:p='x-schema:DTMParameterSchema.xml'>"
                             L"<p:SlaveAddress slaveAddress='9'/></p:BusInformation>");
    EXPECT_EQ(linked.GetBusInformation(), Address(9).ToXML());
    for (const wchar_t* none :
         {L"<BusInformation/>", L"<BusInformation><MasterSlaveBus busAddress='4'/></BusInformation>"})
        EXPECT_THAT([&] { linked.SetBusInformation(none); }, Raises(ErrorCode::XmlElementNotFound)) << none;
    EXPECT_EQ(Outline(child->document, L"//SlaveAddress"), L"SlaveAddress[slaveAddress=9]");
}

TEST_F(LinkedDtms, AnAddressThatWasNotTakenIsAFailure)
{
    const auto setAddress = [&](const wchar_t* tag) {
        return [this, tag] { CDTMProxy(*this, tag).SetBusInformation(Address(7)); };
    };
    EXPECT_THAT(setAddress(L"gone"), Raises(ErrorCode::DtmNotInTopology));
    EXPECT_THAT(setAddress(L"odd"), Raises(ErrorCode::InterfaceNotSupported, L"IDtmParameter"));

    child->keeps = false;
    // The child answers VARIANT_TRUE yet keeps address 1, so success also needs the child's own
    // document to show the new address.
    EXPECT_THAT(setAddress(L"child"), Raises(ErrorCode::ParametersNotAccepted));
    child->document = Parameters(L"no address", L"");
    EXPECT_THAT(setAddress(L"child"), Raises(ErrorCode::ParametersNotAccepted));

    child->keeps = true;
    // 1 is not VARIANT_TRUE, which is -1, so this answer counts as a refusal even from a child
    // that keeps what it is sent.
    child->answer = 1;
    EXPECT_THAT(setAddress(L"child"), Raises(ErrorCode::ParametersNotAccepted));
}

} // namespace
