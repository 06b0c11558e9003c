#include "core/communication/connection/HartAccessSynchron.h"

#include "core/communication/connection/CommunicationProvider.h"
#include "core/fdt/documents/BusInformation.h"
#include "core/infrastructure/Guard.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Of an answer that no request takes. One that can't be read tells nothing, nor does one that names another
// connection than those that `isOfTheLine` takes: another DTM's, whose positioner has given it.
std::optional<HARTResponseStatus> StatusOf(CHartXMLExtractor& extractor, const std::wstring& response,
                                           const std::function<bool(std::wstring_view named)>& isOfTheLine)
{
    try {
        extractor.LoadXML(response);
        if (!isOfTheLine(extractor.GetCommunicationReference()))
            return std::nullopt;
        return extractor.GetResponse().status;
    } catch (...) {
        return std::nullopt;
    }
}

// Where the answer to command 0 names its maker and type: after the byte that opens it.
constexpr std::size_t kManufacturerByte = 1;
constexpr std::size_t kDeviceTypeByte = 2;
constexpr std::size_t kDeviceIdByte = 9;

// How often the check is asked at the address that a move leaves of a device that puts it off: what the views send
// there to stop the work of the positioner can't go out there again once the connection has closed.
constexpr int kChecksAtAKeptAddress = 3;

// An answer that comes after its wait came on one of the last connections of the line, which is made again only after
// an abort, a move or a failed connect.
constexpr std::size_t kReferencesKept = 4;

// A warning leaves the identity that the answer to command 0 shows as it stands; a refusal, a busy or a delayed
// answer shows none.
bool ShowsAnIdentity(const HARTResponse& answer)
{
    return !answer.status.IsRefusal() && answer.data.size() > kDeviceTypeByte;
}

std::wstring StatusText(const HARTResponseStatus& status)
{
    return (status.kind == HARTResponseStatus::Kind::CommandResponse ? L"response code " : L"communication status ") +
           std::to_wstring(status.value);
}

} // namespace

bool CHartAccessSynchron::Identity::IsGivenBy(std::span<const std::uint8_t> uniqueIdentifier) const
{
    return uniqueIdentifier.size() > kDeviceTypeByte && uniqueIdentifier[kManufacturerByte] == manufacturer &&
           uniqueIdentifier[kDeviceTypeByte] == deviceType;
}

void CHartAccessSynchron::ExpectIdentity(Identity identity)
{
    const std::scoped_lock lock(m_mutex);
    m_expected = identity;
}

void CHartAccessSynchron::ForgetDevice()
{
    const std::scoped_lock lock(m_mutex);
    ++m_line;
    m_deviceId.reset();
    m_lastDeviceId.reset();
    m_lastDeviceNoted = false;
    m_hasBeenConnected = false;
    m_keptAddress.reset();
    m_configurationChanged = false;
    m_references.clear();
}

// The frame moves the DTM because the positioner is no longer at the old address, and another one may have been given
// it since the connection there showed the line's device: what goes out there checks the device again first.
void CHartAccessSynchron::KeepAddress()
{
    const std::scoped_lock lock(m_mutex);
    ++m_addressKeeps;
    if (m_keptAddress)
        return;
    m_keptAddress = m_arguments.shortAddress;
    m_confirmed = false;
}

unsigned CHartAccessSynchron::AddressKeeps() const
{
    const std::scoped_lock lock(m_mutex);
    return m_addressKeeps;
}

bool CHartAccessSynchron::KeepsAddress() const
{
    const std::scoped_lock lock(m_mutex);
    return m_keptAddress.has_value();
}

void CHartAccessSynchron::LetAddressGo()
{
    const std::scoped_lock lock(m_mutex);
    m_keptAddress.reset();
}

bool CHartAccessSynchron::LetAddressGo(unsigned keepsBefore)
{
    const std::scoped_lock lock(m_mutex);
    if (m_addressKeeps != keepsBefore)
        return false;
    m_keptAddress.reset();
    return true;
}

// A connection at a new address forgets the device until one shows itself there: until then the line's positioner is
// still the one that it had before the move.
void CHartAccessSynchron::NoteLastDevice()
{
    const std::scoped_lock lock(m_mutex);
    if (m_deviceId)
        m_lastDeviceId = m_deviceId;
    m_lastDeviceNoted = true;
}

CHartAccessSynchron::LastDevice CHartAccessSynchron::MarkLastDevice() const
{
    const std::scoped_lock lock(m_mutex);
    return {.line = m_line, .noted = m_lastDeviceNoted, .id = m_lastDeviceId};
}

// A connection that has shown the marked device needs no second check. One at a new address may have shown another
// device already, for a request that any device of the kind may take: the device is checked again.
CHartAccessSynchron::LastDeviceOnly::LastDeviceOnly(CHartAccessSynchron& access,
                                                    const std::optional<LastDevice>& marked)
    : m_access(access), m_only(marked.has_value())
{
    if (!m_only)
        return;
    const std::scoped_lock lock(m_access.m_mutex);
    if (!marked->noted || marked->line != m_access.m_line)
        throw CBaseException(ErrorCode::DeviceTypeNotSupported,
                             L"The request was meant for the positioner of a line that has ended");
    m_access.m_onlyTheLastDevice = true;
    m_access.m_onlyDeviceId = marked->id;
    if (marked->id && m_access.m_deviceId != marked->id)
        m_access.m_confirmed = false;
}

CHartAccessSynchron::LastDeviceOnly::~LastDeviceOnly()
{
    if (!m_only)
        return;
    const std::scoped_lock lock(m_access.m_mutex);
    m_access.m_onlyTheLastDevice = false;
    m_access.m_onlyDeviceId.reset();
}

std::uint8_t CHartAccessSynchron::ConnectAddress() const
{
    const std::scoped_lock lock(m_mutex);
    return m_keptAddress.value_or(m_arguments.shortAddress);
}

CHartAccessSynchron::AddressOnly::AddressOnly(CHartAccessSynchron& access, std::optional<std::uint8_t> address)
    : m_access(access), m_only(address.has_value())
{
    if (!m_only)
        return;
    const std::scoped_lock lock(m_access.m_mutex);
    m_access.m_onlyAddress = address;
    m_access.m_anotherAddressRefused = false;
}

bool CHartAccessSynchron::AddressOnly::HasRefusedAnother() const
{
    const std::scoped_lock lock(m_access.m_mutex);
    return m_only && m_access.m_anotherAddressRefused;
}

CHartAccessSynchron::AddressOnly::~AddressOnly()
{
    if (!m_only)
        return;
    const std::scoped_lock lock(m_access.m_mutex);
    m_access.m_onlyAddress.reset();
}

void CHartAccessSynchron::SetWaitTimes(const WaitTimes& waits)
{
    const std::scoped_lock lock(m_mutex);
    m_waits = waits;
    m_waits.dataExchange = std::min(waits.dataExchange, kLongestExchangeWait);
}

CHartAccessSynchron::WaitTimes CHartAccessSynchron::GetWaitTimes() const
{
    const std::scoped_lock lock(m_mutex);
    return m_waits;
}

void CHartAccessSynchron::SetConnectArguments(ConnectArguments arguments)
{
    const std::scoped_lock lock(m_mutex);
    if (arguments.shortAddress != m_arguments.shortAddress)
        m_moved = true;
    m_arguments = std::move(arguments);
}

bool CHartAccessSynchron::IsConnected() const
{
    return m_provider.IsOnline();
}

bool CHartAccessSynchron::HasBeenConnected() const
{
    const std::scoped_lock lock(m_mutex);
    return m_hasBeenConnected;
}

// The frame may move the DTM to another address while the connection is being made. That connection reaches the old
// address, where another device may answer, so it is let go and made again to the new one, unless the request may go
// to the old one alone. The device is forgotten
// only once a connection reaches the new address: until then, the connection to the old one may still answer the check
// of its device.
void CHartAccessSynchron::Reconnect()
{
    Traced([&] {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_confirmed = false;
            const std::uint8_t address = m_keptAddress.value_or(m_arguments.shortAddress);
            if (m_onlyAddress && *m_onlyAddress != address) {
                m_anotherAddressRefused = true;
                throw CBaseException(ErrorCode::DeviceTypeNotSupported,
                                     L"The request was meant for the positioner at the address that the DTM has left");
            }
            const std::wstring request = CHartXMLBuilder::ConnectRequest(
                m_arguments.tag, address, m_arguments.systemTag, m_arguments.schemaVersion);
            lock.unlock();

            try {
                ValidateResponseXML(m_provider.ConnectRequest(kHartProtocolId, request, GetWaitTimes().connect));
                if (!IsConnected())
                    throw CBaseException(ErrorCode::NoConnection);
            } catch (...) {
                if (IsSilence())
                    ++m_unanswered;
                throw;
            }

            const SchemaVersion parentVersion = m_provider.GetParentFdtVersion();
            const std::wstring reference = m_provider.GetCommunicationReference();
            lock.lock();
            m_references.push_back(reference);
            if (m_references.size() > kReferencesKept)
                m_references.pop_front();
            m_arguments.schemaVersion = std::min(m_arguments.schemaVersion, parentVersion);
            if (m_keptAddress == address) { // the line's device is still the one expected there
                m_hasBeenConnected = true;
                return;
            }
            if (m_arguments.shortAddress == address) {
                m_hasBeenConnected = true;
                if (std::exchange(m_moved, false)) {
                    // After an earlier move that no device has answered yet, the line's is still the one before.
                    if (m_deviceId)
                        m_lastDeviceId = std::exchange(m_deviceId, std::nullopt);
                    m_configurationChanged = false;
                }
                return;
            }
            lock.unlock();
            try {
                Disconnect();
            } catch (const CBaseException&) {
                Abort();
            }
        }
    });
}

void CHartAccessSynchron::EnsureConnected()
{
    if (!IsConnected())
        Reconnect();
}

void CHartAccessSynchron::Disconnect()
{
    Traced([&] {
        const std::wstring request = CHartXMLBuilder::DisconnectRequest(m_provider.GetCommunicationReference());
        ValidateResponseXML(m_provider.DisconnectRequest(request, GetWaitTimes().disconnect));
    });
}

HARTResponse CHartAccessSynchron::DataExchange(CommandNumber command, std::span<const std::uint8_t> request)
{
    return Traced([&] {
        if (command != CommandNumber::ReadUniqueIdentifier)
            ConfirmIdentity();
        // A refusal may come with data, a device may echo the request beside its error; no answer, or one that can't
        // be read, leaves open whether the device has carried the request out.
        // After a write of its polling address that it may have carried out, the positioner may answer at the new one
        // from now on, and another one may be given the address that the connection goes to: what goes out there next
        // checks the device again.
        const auto perhapsCarriedOut = [&] {
            ++m_perhapsCarriedOut;
            if (command == CommandNumber::WritePollingAddress) {
                const std::scoped_lock lock(m_mutex);
                m_confirmed = false;
            }
        };
        try {
            HARTResponse answer = Exchange(command, request, Asked::Request);
            if (!answer.status.IsRefusal())
                perhapsCarriedOut();
            return answer;
        } catch (...) {
            perhapsCarriedOut();
            throw;
        }
    });
}

HARTResponse CHartAccessSynchron::Exchange(CommandNumber command, std::span<const std::uint8_t> request, Asked asked)
{
    const std::wstring reference = m_provider.GetCommunicationReference();
    const std::wstring document =
        CHartXMLBuilder::DataExchangeRequest(static_cast<std::uint8_t>(command), reference, request);
    std::wstring response;
    try {
        response = m_provider.TransactionRequest(document, GetWaitTimes().dataExchange);
    } catch (...) {
        if (IsSilence())
            ++m_unanswered;
        throw;
    }

    std::optional<HARTResponseStatus> told;
    bool heard = true;
    std::optional<HARTResponse> answer;
    std::exception_ptr failure;
    bool configurationChanged = false;
    {
        const std::scoped_lock lock(m_mutex);
        try {
            answer = ReadAnswer(response, reference, command, asked, told);
            if (command == CommandNumber::ReadUniqueIdentifier && m_expected) {
                const bool shown = ShowsAnIdentity(*answer);
                m_confirmed = shown && m_expected->IsGivenBy(answer->data) && IsTheLinesDevice(answer->data);
                // A device that refuses the check, or is busy, may well be the line's: what it tells by its status,
                // such as its restart, it tells this master only once.
                if (!m_confirmed && shown) {
                    told.reset();  // another device's status is none of this line's
                    heard = false; // nor has the line's device heard the request
                }
            }
        } catch (...) {
            failure = std::current_exception();
            heard = !IsSilence(); // an answer that can't be read has still come from the line
        }
        configurationChanged = told && TellsOfNewConfiguration(*told);
    }
    // Before the answer is handed on: what it brings is as the device has it after the change.
    if (configurationChanged && m_onConfigurationChanged)
        m_onConfigurationChanged();
    ++(heard ? m_answered : m_unanswered);
    if (told && told->TellsOfColdStart() && m_onColdStart)
        m_onColdStart();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*answer);
}

void CHartAccessSynchron::OnColdStart(std::function<void()> listener)
{
    m_onColdStart = std::move(listener);
    ListenToLateAnswers();
}

void CHartAccessSynchron::OnConfigurationChanged(std::function<void()> listener)
{
    m_onConfigurationChanged = std::move(listener);
    ListenToLateAnswers();
}

void CHartAccessSynchron::ListenToLateAnswers()
{
    m_provider.OnLateResponse([this](const std::wstring& response) {
        CHartXMLExtractor extractor; // of this thread's apartment
        std::unique_lock lock(m_mutex);
        const std::deque<std::wstring> references = m_references;
        lock.unlock();
        const std::optional<HARTResponseStatus> told = StatusOf(extractor, response, [&](std::wstring_view named) {
            return named.empty() || std::ranges::any_of(references, [&](const std::wstring& reference) {
                       return IsSameUuid(named, reference);
                   });
        });
        if (!told)
            return;
        lock.lock();
        const bool configurationChanged = TellsOfNewConfiguration(*told);
        lock.unlock();
        if (configurationChanged && m_onConfigurationChanged)
            Guard([&] { m_onConfigurationChanged(); });
        if (told->TellsOfColdStart() && m_onColdStart)
            Guard([&] { m_onColdStart(); });
    });
}

bool CHartAccessSynchron::TellsOfNewConfiguration(const HARTResponseStatus& status)
{
    // A report of a spoilt request carries no device status, and leaves what the last answer told.
    if (status.kind != HARTResponseStatus::Kind::CommandResponse)
        return false;
    // An answer without the bit is remembered too: a master may have reset it, and the next change is news again.
    const bool changed = status.TellsOfConfigurationChange();
    const bool toldBefore = std::exchange(m_configurationChanged, changed);
    return changed && !toldBefore;
}

// With the lock held. The first device that shows the expected identity becomes the line's.
bool CHartAccessSynchron::IsTheLinesDevice(std::span<const std::uint8_t> uniqueIdentifier)
{
    DeviceId id{};
    if (uniqueIdentifier.size() < kDeviceIdByte + id.size())
        return false;
    std::ranges::copy(uniqueIdentifier.subspan(kDeviceIdByte, id.size()), id.begin());
    if (m_onlyTheLastDevice && m_onlyDeviceId && *m_onlyDeviceId != id)
        return false;
    if (!m_deviceId)
        m_deviceId = id;
    return *m_deviceId == id;
}

// The device may have carried the request out, so an answer that can't be read is told apart from one that never came.
// Not so the check of its identity, which goes before the request: the request has not been sent.
// An answer about another command is none to this request: a channel may have taken the late answer to an earlier
// request for this one's, and its bytes would be read as the values of this command.
// Whatever the answer is about, the device has told this master its status by it: of a cold start, say.
// Not so an answer that names another connection than the request's: another DTM's, on a line that several positioners
// share, whose device has given it.
HARTResponse CHartAccessSynchron::ReadAnswer(const std::wstring& response, const std::wstring& reference,
                                             CommandNumber command, Asked asked,
                                             std::optional<HARTResponseStatus>& told)
{
    try {
        m_extractor.LoadXML(response);
        if (!IsOfConnection(m_extractor.GetCommunicationReference(), reference))
            throw CBaseException(ErrorCode::InvalidCommunicationData, L"The answer is of another connection");
        const std::optional<std::uint8_t> about = m_extractor.GetCommandNumber();
        if (about && *about != static_cast<std::uint8_t>(command)) {
            told = StatusOf(m_extractor, response, [](std::wstring_view) { return true; });
            throw CBaseException(ErrorCode::InvalidCommunicationData,
                                 L"The answer is about command " + std::to_wstring(*about));
        }
        HARTResponse answer = m_extractor.GetResponse();
        told = answer.status;
        return answer;
    } catch (...) {
        const CBaseException error = CBaseException::FromCurrent();
        if (asked == Asked::IdentityCheck || error.GetErrorCode() == ErrorCode::FdtCommunicationError)
            throw;
        throw CBaseException(ErrorCode::InvalidCommunicationData, error.Format(L"%m %d"));
    }
}

// A device-specific command means something else to a device of another maker or type, if anything.
void CHartAccessSynchron::ConfirmIdentity()
{
    std::unique_lock lock(m_mutex);
    if (!m_expected || m_confirmed)
        return;
    const int checks = m_keptAddress ? kChecksAtAKeptAddress : 1;
    lock.unlock();

    HARTResponse answer = Exchange(CommandNumber::ReadUniqueIdentifier, {}, Asked::IdentityCheck);
    for (int asked = 1; asked < checks && answer.status.PutsOff(); ++asked)
        answer = Exchange(CommandNumber::ReadUniqueIdentifier, {}, Asked::IdentityCheck);
    lock.lock();
    if (m_confirmed)
        return;
    // A device that is busy, or puts its answer off, may well be the line's: the next request checks it again.
    if (!ShowsAnIdentity(answer))
        throw CBaseException(ErrorCode::InformationNotAvailable,
                             L"The device has not shown its identity: it answered the check with " +
                                 StatusText(answer.status));
    throw CBaseException(ErrorCode::DeviceTypeNotSupported, L"The connected device is not the expected one");
}

void CHartAccessSynchron::Abort() noexcept
{
    Guard([&] { m_provider.Abort(CHartXMLBuilder::Abort(m_provider.GetCommunicationReference())); });
}

void CHartAccessSynchron::LeaveApartment()
{
    const std::scoped_lock lock(m_mutex);
    m_extractor = {};
}

bool CHartAccessSynchron::ObtainOwnership(std::chrono::milliseconds timeout)
{
    return m_provider.WaitForHARTAccess(timeout);
}

void CHartAccessSynchron::ReleaseOwnership()
{
    m_provider.ReleaseHARTAccess();
}

bool CHartAccessSynchron::IsSilence()
{
    const ErrorCode code = CBaseException::FromCurrent().GetErrorCode();
    return code == ErrorCode::NoResponse || code == ErrorCode::FdtCommunicationError || code == ErrorCode::NoConnection;
}

void CHartAccessSynchron::ValidateResponseXML(const std::wstring& response)
{
    const std::scoped_lock lock(m_mutex);
    m_extractor.LoadXML(response);
}
