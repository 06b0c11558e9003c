#include "core/controller/DTMCoreImpl.h"

#include "common/Conversions.h"
#include "common/StringUtilities.h"
#include "core/communication/services/ExchangeStatistics.h"
#include "core/controller/DevicePart.h"
#include "core/controller/LoggerSettings.h"
#include "core/fdt/documents/DTMInformationDocument.h"
#include "core/fdt/views/FunctionActiveX.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/LanguageSupport.h"
#include "core/infrastructure/XMLUtilities.h"
#include "platform/com/Bstr.h"
#include "platform/idl/Dtm.h"
#include "platform/system/Module.h"

#include <ProductVersion.h>
#include <vector>

namespace {

constexpr wchar_t kDeviceName[] = L"Zarn HART";
constexpr wchar_t kVendor[] = L"Corvane";

// The one function that the DTM offers: it opens the user interface.
constexpr long kViewFunctionId = 3;
constexpr wchar_t kViewProgId[] = L"ZarnDTMGUI.GenericView";

// The frame may write one polling address in several ways, such as "5" and "05": it leads to the same positioner, and
// only another number is a move. An address that is no byte counts by its text.
bool IsSameAddress(const CSlaveAddressInfo& one, const CSlaveAddressInfo& other)
{
    if (one.IsEqual(other))
        return true;
    try {
        return one.GetSlaveAddress() == other.GetSlaveAddress();
    } catch (const CBaseException&) {
        return false;
    }
}

constexpr wchar_t kFunctionsTemplate[] =
    L"<?xml version='1.0' ?><FDT xmlns='x-schema:DTMFunctionsSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml' "
    L"xmlns:appId='x-schema:FDTApplicationIdSchema.xml'><Functions label='' fdt:name='' help=''>"
    L"\t<StandardFunction fdt:name='OnlineParameterize' help='' functionId='3' printableStandardFunction='0'>"
    L"\t\t<Status toggle='0' checked='0' enabled='1' hidden='0' separator='0'/>"
    L"\t\t<appId:ApplicationId applicationId='fdtOnlineParameterize' />"
    L"\t</StandardFunction>\t</Functions></FDT>";

constexpr wchar_t kInformationTemplate[] = LR"(<?xml version='1.0' encoding='UTF-16' ?>
<?xml-stylesheet type='text/xsl' href='DTMStyleSheet.xsl' ?>
<FDT xmlns='x-schema:DTMInformationSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'
     xmlns:fdtappid='x-schema:FDTApplicationIdSchema.xml'>
  <DtmInfo>
    <FDTVersion major='1' minor='2'/>
    <fdt:VersionInformation name='' version='' vendor='' date=''/>
    <DtmDeviceTypes>
      <fdt:DtmDeviceType xmlns:fdt='x-schema:FDTDataTypesSchema.xml' manufacturerId='155' deviceTypeId='211'
                         classificationId='positioner'>
        <fdt:VersionInformation name='' version='' vendor='' date=''/>
        <fdt:SupportedLanguages><fdt:LanguageId languageId='1033'/></fdt:SupportedLanguages>
        <fdt:BusCategories/>
      </fdt:DtmDeviceType>
    </DtmDeviceTypes>
  </DtmInfo>
</FDT>)";

} // namespace

CDTMCoreImpl::CDTMCoreImpl()
    : m_queue([this](CommandRequest& request) { HandleCommandRequest(request); },
              [this](const std::function<void()>& serve) {
                  const CCommunicationProvider::Optimization keepChannel(m_provider);
                  serve();
                  m_access.LeaveApartment();
              })
{
    // A page that follows a calibration or a test in the positioner must not take the status of a positioner that has
    // started again for the end of its run.
    m_access.OnColdStart([this] { GetUIManager().BroadcastNotification(UpdateCode::DeviceRestarted); });
    m_access.OnConfigurationChanged([this] { DoubtGivenUnits(); });
}

CDTMCoreImpl::~CDTMCoreImpl() = default;

bool CDTMCoreImpl::Initialize(HMODULE module, IDtm* self)
{
    m_comObject = self;
    m_installationFolder = sys::ModulePath(module).parent_path();
    return CDTMBase::Initialize(module, self);
}

std::wstring CDTMCoreImpl::InstalledFile(std::wstring_view relativePath) const
{
    return CombinePath(m_installationFolder, relativePath);
}

DevicePart& CDTMCoreImpl::Device(Where where) const
{
    if (!m_device)
        throw CBaseException(ErrorCode::NotInitialized, {}, where);
    return *m_device;
}

void CDTMCoreImpl::Callback_InitializeLogging()
{
    Guarded([&] { InitializeLogging(InstalledFile(L".\\XML\\DTMSettings.xml")); });
}

void CDTMCoreImpl::Callback_SetLanguage(const std::wstring& languageId)
{
    CLanguageSupport& texts = CGlobals::GetLanguageSupport();
    const bool changed = texts.GetLcid() != languageId;
    if (changed)
        texts.SetLanguageFromFile(InstalledFile(L".\\XML\\Language.xml"), languageId);

    if (changed || !GetFunctionManager().GetDocument()) {
        GetFunctionManager().LoadTemplate(kFunctionsTemplate);
        SignalFunctionChanged();
    }
}

CLSID CDTMCoreImpl::Callback_GetClassID() const
{
    return CLSID_DTMCore;
}

void CDTMCoreImpl::Callback_GetInformation(CDTMInformationDocumentImpl& document)
{
    document.LoadTemplate(kInformationTemplate);
    document.SetFdtVersion({.major = 1, .minor = 2});
    document.SetVersionInformation(L"Zarn HART DTM", kVendor, std::wstring(kProductVersion),
                                   std::wstring(kProductReleaseDate));

    CDeviceType deviceType = document.GetDeviceType(0).value();
    deviceType.SetVersionInfo(kDeviceName, kVendor, L"10.1.2", std::wstring(kProductReleaseDate));
    deviceType.AddBusCategory(kHartProtocolId, L"HART", CDeviceType::Communication::Required);
    deviceType.AddDeviceIcon(std::nullopt, InstalledFile(L".\\Icon\\Brill_icon.ico"));
}

bool CDTMCoreImpl::Callback_IsDeviceTypeSupported(const CDeviceType& deviceType)
{
    return deviceType.GetVerInfo_Name() == kDeviceName;
}

void CDTMCoreImpl::Callback_InitializeDeviceModel(const CDeviceType& /*deviceType*/)
{
    m_access.Statistics().Reset();
    m_device = std::make_unique<DevicePart>(*this, m_access, m_queue, m_installationFolder);
    TagParameter().AddObserver(*this);

    GetFunctionManager().RegisterFunction(
        std::make_unique<CFunctionActiveX>(kViewFunctionId, kViewProgId, GetUIManager()));
    RegisterLibraryNotification(LibraryNotification::StateChanged, true);

    m_tag.SetString(kDeviceName);
    GetPersistenceManager().AddPersistentItem(m_tag);
    m_slaveAddress.SetSlaveAddress(0);
    GetPersistenceManager().AddPersistentItem(m_slaveAddress);
    GetPersistenceManager().AddPersistentItem(m_device->model.GetPersistence());

    CStateTracker& tracker = GetStateMachine().GetStateTracker();
    tracker.AddObserver(DTMState::CommunicationSet, DTMState::Configured, *this);
    tracker.AddObserver(DTMState::Configured, DTMState::CommunicationSet, *this);
}

CPrimitiveParameter& CDTMCoreImpl::TagParameter() const
{
    return Device().model.GetParameters().GetDataSet(DataSet::Online).GetPrimitiveParameter(Param::Tag);
}

// The frame knows the DTM by the positioner's tag: one that is only typed, and may yet be refused, is not the
// positioner's. The DTM takes it once the positioner gives it, as it answers its write.
void CDTMCoreImpl::OnParameterChanged(Param /*id*/) {}

// The frame cannot be called from here, inside the parameter lock.
void CDTMCoreImpl::OnParameterReceived(Param /*id*/)
{
    m_tag.SetString(TagParameter().GetDisplayValue());
    m_queue.PushBack(SaveRequest{});
}

// The view can be opened only while there is a channel.
void CDTMCoreImpl::OnStateChanged(DTMState, DTMState, const std::wstring&)
{
    SignalFunctionChanged();
}

void CDTMCoreImpl::Callback_UpdateFunctionStatus(xml::Document& functions, OperationPhase /*phase*/)
{
    const bool enabled =
        GetStateMachine().IsCommunicationEstablished() && !GetUIManager().IsControlRegistered(kViewProgId);
    CXMLUtilities::SetAttributeValue(functions, L"//StandardFunction[@functionId='3']/Status", L"enabled",
                                     CConversions::to_string(enabled));
}

void CDTMCoreImpl::Callback_GetParameters(CDTMParameterDocumentImpl& document)
{
    document.SetBusInformation(m_slaveAddress);
    if (m_device)
        m_device->model.GetExport().ExportParameters(document.GetDocument());
}

bool CDTMCoreImpl::Callback_SetParameters(CDTMParameterDocumentImpl& document)
{
    // A document that names no tag leaves the DTM's, as one without an address leaves the address.
    const std::wstring tag = document.HasTag() ? document.GetTag() : m_tag.GetString();
    CSlaveAddressInfo address = m_slaveAddress;
    document.GetBusInformation(address);
    // The text of an address is kept and handed back as it was written: a blank or a sign would stay in it.
    if (!address.IsEqual(m_slaveAddress))
        address.RequireDigits();
    const bool moved = !IsSameAddress(address, m_slaveAddress);
    // The next connection goes to a new address, at once with a line set: it must be one. Taken without a line, it
    // would be stored, and every line that the frame set later would be refused.
    const bool hasLine = m_provider.IsInitialized();
    const std::uint8_t shortAddress = hasLine || moved ? address.GetSlaveAddress() : 0;

    // Whatever can refuse the document comes before this line.
    const bool changed = tag != m_tag.GetString() || moved;
    m_tag.SetString(tag);
    m_slaveAddress = address;
    if (m_device)
        m_device->model.GetExport().ImportParameters(document.GetDocument());
    if (hasLine && changed)
        FollowNewAddress(moved, shortAddress);
    return changed;
}

// A connection reaches the device at the address that it was made to. After a move another device may answer there,
// so a connection that is open is closed first, before any request that waits. One that is being made lets itself go.
// A page may have started work in the positioner at the old address, such as a test or an output held at an end: the
// stops that the pages send go out there first, making the connection to it again if need be, and those that no device
// answered there go out at the new address after the close (KeepForTheNewAddress).
//
// The end of the line may be under way: the views hear of it, and what they send goes out where the work runs, making
// the connection there again if need be, ahead of the close that ends the line. A frame that lets go of the line
// unprepared waits for that close in its call.
void CDTMCoreImpl::FollowNewAddress(bool moved, std::uint8_t shortAddress)
{
    if (moved)
        ++m_lines;
    const bool lineEnds = m_shuttingDown || m_releasingUnprepared;
    const bool stopsFirst = moved && !m_hearingStopsBeforeAMove && !lineEnds && m_access.HasBeenConnected() &&
                            GetUIManager().HasOpenControls();
    if (stopsFirst || (moved && lineEnds && m_access.HasBeenConnected()))
        m_access.KeepAddress();
    m_access.SetConnectArguments({.tag = m_tag.GetString(), .shortAddress = shortAddress});
    if (!moved || m_hearingStopsBeforeAMove) // moved again while the views hear of it: that move goes to the latest
        return;

    // Nothing else that waits goes out while the views hear of the move: it waits for the close, as it would were no
    // view open, and goes to the address that the frame now names, or is refused if it carries what the last
    // positioner gave. The stops go out at once, and so does a close that the end of the line puts behind them.
    std::optional<CommandQueue::Hold> holding;
    if (stopsFirst) {
        holding.emplace(m_queue, [](const CommandRequest& request) {
            return StopsWorkBeforeAMove(request) || IsCloseOfTheConnection(request);
        });
        HearStopsBeforeTheMove();
    }
    BeginNewLine();
    const bool closes = !lineEnds && (stopsFirst || m_access.IsConnected());
    // The end of the communication, if it came meanwhile, closes the connection behind the stops itself, and the worker
    // that it stops is not started again.
    const bool queued = !closes || Guard(false, [&] {
        m_queue.Start(); // A method on another thread may have connected without the worker.
        return m_queue.PushBehind(CloseConnectionRequest{.moved = true}, StopsWorkBeforeAMove);
    });
    if (!queued) // the worker could not be started
        m_access.LetAddressGo();
}

HRESULT CDTMCoreImpl::GetDocumentation(BSTR functionCall, BSTR* documentation)
{
    return Answer(documentation,
                  [&] { return Device().model.GetDocumentation().GetFunctionDocumentation(com::Text(functionCall)); });
}
