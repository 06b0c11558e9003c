/*
 * Checks how documents are reduced to what FDT 1.2 knows, and which outgoing calls FDT 1.2.1
 * permits in which state. The filter takes a document as text and returns it as text, and its log
 * tells what it removed, replaced or failed to do. The extender is asked about each listed call in
 * all twelve states, which it learns from the stub status.
 */
#include "core/fdt/documents/FdtVersionExtender.h"

#include "tests/core/CapturedLog.h"
#include "tests/core/Stubs.h"
#include "tests/core/XmlTesting.h"

namespace {

using testing::HasSubstr;

// Members are constructed in the order of their declaration, so the status exists before the
// filter that is built on it.
struct TagFilter : testing::Test {
    CapturedLog log{LogLevel::Info};
    StubStatus status;
    CXMLTagFilter_1_2 filter{status};
};

TEST_F(TagFilter, RemovesFromParametersWhatFdt121Added)
{
    // Kept and removed parts stand side by side. The icon with a state goes and the one without
    // stays; the first BusInformation loses its attribute and two of its three children, while the
    // empty second one goes altogether. The classification controlValve is removed, but the next
    // test keeps positioner, so the value decides and not the attribute alone.
    const std::wstring text = FdtDocument(
        L"DTMParameterSchema",
        L"<fdt:DtmDeviceType classificationId='controlValve' dtmDevTypeID='1' deviceTypeId='2'>"
        L"<fdt:DeviceIcon deviceGraphicState='oem' path='A'/><fdt:DeviceIcon path='B'/><fdt:DeviceBitmap/>"
        L"<fdt:DeviceTypeVariants><fdt:DeviceTypeVariant/></fdt:DeviceTypeVariants></fdt:DtmDeviceType>"
        L"<DtmDevice><fdt:ChannelReference><fdt:ChannelInformation/></fdt:ChannelReference>"
        L"<BusInformation fdt:busCategory='H'><fdt:BusRedundancy/><MasterSlaveBus/><SlaveAddress/></BusInformation>"
        L"<BusInformation/><fdt:SemanticInformation/><fdt:UpperRawValue/>"
        L"<fdt:LowerRange><fdt:StringData/><fdt:NumberData/></fdt:LowerRange></DtmDevice>",
        L"fdt:dataSetState='default' fdt:modifiedInDevice='1'");

    EXPECT_EQ(Outline(filter.FilterParameterDocument(text)),
              L"FDT[fdt:dataSetState=default](fdt:DtmDeviceType[deviceTypeId=2](fdt:DeviceIcon[path=B]) "
              L"DtmDevice(fdt:ChannelReference BusInformation(MasterSlaveBus) fdt:LowerRange(fdt:NumberData)))");
    EXPECT_THAT(
        log.Take(),
        testing::AllOf(HasSubstr(R"(Removed attribute "fdt:modifiedInDevice" from node "FDT" in ParameterDocument)"),
                       HasSubstr(R"(Removed element "fdt:ChannelInformation" from ParameterDocument)")));
}

TEST_F(TagFilter, GoesOnAfterAChangeThatFails)
{
    // There is no FDTVersion element here, and the failure is logged while the other changes still
    // take place. Neither icon lacks a state, so the first one stays without its state and the
    // second goes.
    const std::wstring withoutVersion = FdtDocument(
        L"DTMInformationSchema",
        L"<DtmSchemaPaths/><DtmDeviceTypes><fdt:DtmDeviceType classificationId='positioner'>"
        L"<fdt:DeviceIcon deviceGraphicState='oem' path='A'/><fdt:DeviceIcon deviceGraphicState='device' path='B'/>"
        L"</fdt:DtmDeviceType></DtmDeviceTypes>");
    EXPECT_EQ(Outline(filter.FilterInformationDocument(withoutVersion)),
              L"FDT(DtmDeviceTypes(fdt:DtmDeviceType[classificationId=positioner](fdt:DeviceIcon[path=A])))");
    EXPECT_THAT(log.Take(), HasSubstr("Invalid function argument"));

    EXPECT_EQ(Outline(filter.FilterInformationDocument(L"<FDTVersion major='1' release='1' build='0'/>")),
              L"FDTVersion[major=1]");
    // Text that cannot be parsed comes back unchanged, with a message in the log instead of an
    // exception.
    EXPECT_EQ(filter.FilterInformationDocument(L"no XML"), L"no XML");
    EXPECT_THAT(log.Take(), HasSubstr("Invalid XML format"));
}

TEST_F(TagFilter, TurnsTheNewStandardFunctionsIntoPlainOnes)
{
    const auto application = [](const std::wstring& id) {
        return L"<appId:ApplicationId applicationId='" + id + L"'/>";
    };
    // The standard functions are nested, so that replacing the outer element must not lose or skip
    // the inner ones. The comment between them checks that nodes other than elements do no harm.
    const std::wstring text = FdtDocument(
        L"DTMFunctionsSchema",
        L"<StandardFunctions fdt:name='G' moduleId='1'>" + application(L"fdtCalibration") + L"<StandardFunctions>" +
            application(L"fdtMainOperation") + L"</StandardFunctions><!-- note -->" +
            L"<StandardFunction printableStandardFunction='1'>" + application(L"fdtIdentify") + L"</StandardFunction>" +
            L"<StandardFunction>" + application(L"fdtObserve") + L"</StandardFunction></StandardFunctions>" +
            L"<Function><appId:FDTApplicationIds>" + application(L"fdtIdentify") +
            L"</appId:FDTApplicationIds></Function>",
        L"defaultFunctionId='3'");

    // The application id becomes the label of the new element, and printableStandardFunction
    // becomes printable. The function with fdtObserve stays a StandardFunction with its id. In a
    // plain Function the id fdtIdentify is dropped and leaves its list empty.
    EXPECT_EQ(
        Outline(filter.FilterFunctionsDocument(text)),
        L"FDT(Functions[fdt:name=G label=fdtCalibration](Functions[label=fdtMainOperation] "
        L"Function[label=fdtIdentify printable=1] StandardFunction(appId:ApplicationId[applicationId=fdtObserve])) "
        L"Function(appId:FDTApplicationIds))");
    EXPECT_THAT(log.Take(),
                HasSubstr(R"(Replaced element "StandardFunctions" with "Functions" from FunctionsDocument)"));
}

TEST(VersionExtender, Fdt121TiesTheOutgoingCallsToTheState)
{
    // One digit for each state, from Up to Zombie.
    const std::pair<OutgoingCall, std::string> cases[] = {
        {OutgoingCall::OnErrorMessage, "001111111010"},       {OutgoingCall::LockDataSet, "000011111010"},
        {OutgoingCall::FdtBulkData, "001011111010"},          {OutgoingCall::OnProgress, "000001111010"},
        {OutgoingCall::OnOnlineStateChanged, "000000111010"}, {OutgoingCall::OnReadResponse, "000000011010"},
        {OutgoingCall::OnUploadFinished, "000000010000"},     {OutgoingCall::OnPreparedToRelease, "000000000001"},
    };
    StubStatus status;
    for (const auto& [call, expected] : cases) {
        std::string allowed;
        // The position in the string is the numeric value of the state. OnUploadFinished, for
        // example, has its single 1 at position 7 and is refused in the other eleven states.
        for (std::size_t state = 0; state < expected.size(); ++state) {
            status.state = static_cast<DTMState>(state);
            allowed += CFdtVersionExtender_1_2_1(status).IsCallAllowed(call) ? '1' : '0';
        }
        EXPECT_EQ(allowed, expected) << CFdtVersionExtenderBase::GetCallName(call);
    }
    // A number outside the enumeration gives a placeholder text, so a name can be asked for
    // without a check.
    EXPECT_EQ(CFdtVersionExtenderBase::GetCallName(static_cast<OutgoingCall>(30)), L"? Unknown Condition ?");
}

} // namespace
