#include "common/Conversions.h"
#include "core/communication/services/ParameterMessage.h"
#include "core/controller/bulk/IRSParameterGroups.h"
#include "core/controller/DevicePart.h"
#include "core/controller/DTMCoreImpl.h"
#include "core/infrastructure/Globals.h"
#include "core/infrastructure/XMLLoader.h"
#include "core/infrastructure/XMLUtilities.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <span>
#include <vector>

namespace {

// How long the writes that wait may hold the end of the communication up. One that has begun runs to its end.
constexpr std::chrono::seconds kTimeForLastWrites{10};

Param ParameterOf(const ViewRequest& request)
{
    return Param{CConversions::to_long(request.text)};
}

auto IsViewCommand(ViewCommand command)
{
    return [command](const CommandRequest& request) {
        const auto* view = std::get_if<ViewRequest>(&request);
        return view && view->command == command;
    };
}

// Such a read makes others of the same values needless, from the moment it is queued until it has ended.
bool IsCoveringRead(const ViewRequest& request)
{
    return request.command == ViewCommand::ReadParameter && request.IsOnlineCategory();
}

void RegisterUserDocumentation(CDocumentationService& documentation, const std::wstring& text)
{
    const xml::Document document = CGlobals::GetXMLLoader().LoadFromString(text, true);
    documentation.RegisterFunctionDocumentation(
        CConversions::to_long(CXMLUtilities::GetAttributeValue(document, L"//UserDocumentation", L"functionId")),
        CXMLUtilities::GetNodeValue(document, L"//UserDocumentation/DocumentationData"));
}

// Whether a value that a write carries is given in a unit that the write carries too: as the descriptions say, or, in
// one HART command, as a quantity is given in a unit code beside it (command 35 gives its range values in its own).
bool IsGivenIn(const CVirtualMemory& dataSet, Param value, Param unit, bool inOneCommand)
{
    if (dataSet.IsExpressedIn(value, unit))
        return true;
    if (!inOneCommand)
        return false;
    const CParameterBase* parameter = dataSet.GetParameter(value);
    const bool isQuantity = parameter && (!parameter->GetUnit().empty() || parameter->GetUnitParameter());
    return isQuantity && dataSet.IsUnit(unit);
}

void LogAuditEvent(CAuditService& audit, const std::wstring& event)
{
    if (!audit.BeginTransaction())
        return;
    audit.LogStandardEvent(event);
    audit.EndTransaction();
}

} // namespace

bool CDTMCoreImpl::Submit(ViewRequest request)
{
    CCommunicationService& communication = Device().model.GetCommunication();
    m_queue.Start();

    switch (request.command) {
    case ViewCommand::DropQueuedReads:
        if (request.IsOnlineCategory()) {
            DropRequests(IsViewCommand(ViewCommand::ReadParameter));
            return true;
        }
        break;
    case ViewCommand::DropQueuedWrites:
        if (request.IsOnlineCategory()) {
            DropRequests(IsViewCommand(ViewCommand::WriteParameter));
            return true;
        }
        break;
    case ViewCommand::ReadParameter:
        if (IsCoveringRead(request)) {
            ReadCover cover = communication.GetOptimizer().Cover(ParameterOf(request));
            request.covering = std::move(cover.read);
            if (!request.covering) {
                if (request.ticket.empty())
                    return true;
                // No read brings a value that no command reads: this one goes to its turn, and fails there.
                if (cover.coveredBy.empty())
                    break;
                request.command = ViewCommand::Tracked; // only its ticket waits, behind the reads that cover it
                request.coveredBy = std::move(cover.coveredBy);
            }
        }
        break;
    case ViewCommand::WriteParameter:
        return SubmitWrite(std::move(request));
    case ViewCommand::BulkRequest:
        Capture(
            request, [&] { return m_device->bulkData.CaptureValues(request.bulk); },
            [&] {
                SetAsideUnread(request);
                return true;
            });
        break;
    case ViewCommand::RunHartCommand:
        Guard([&] {
            const CommandIdentifier command = CommandIdentifier::FromXml(request.text);
            const CHARTTransaction* transaction = communication.GetCommandAssembler().FindTransaction(command);
            request.onlyReads = transaction && transaction->onlyReads;
            // What a command that reads sends only says what to read, and changes nothing in the device.
            const auto setAside = [&] {
                const bool writes = std::ranges::any_of(request.values, [&](const auto& entry) {
                    const CommandIdentifier* carrier =
                        communication.GetCommandSelector().Find(entry.first, Direction::Write);
                    return carrier && carrier->command == command.command &&
                           carrier->transaction == command.transaction;
                });
                if (writes)
                    SetAsideUnread(request);
                return writes;
            };
            Capture(
                request, [&] { return communication.GetCommandAssembler().CaptureValues(command); }, setAside);
        });
        break;
    default:
        break;
    }
    return Queue(std::move(request), [](const CommandRequest&) { return true; });
}

// A write overtakes everything but the writes of the same HART command and the requests that carry values of the same
// parameters, whose older values would otherwise be the ones that stay in the device, and a close of the connection.
bool CDTMCoreImpl::SubmitWrite(ViewRequest request)
{
    CCommunicationService& communication = m_device->model.GetCommunication();
    const Param parameter = ParameterOf(request);
    communication.GetOptimizer().InvalidateCommand(parameter);
    if (const CommandIdentifier* carrier = communication.GetCommandSelector().Find(parameter, Direction::Write)) {
        request.carrier = *carrier;
        // A command with presets leads to its parameter only once they are applied.
        const CCommandAssembler& assembler = communication.GetCommandAssembler();
        Capture(
            request,
            [&] {
                return carrier->writePresets.empty() ? assembler.CaptureValues(*carrier)
                                                     : assembler.CaptureValue(parameter);
            },
            [&] {
                SetAsideUnread(request);
                return true;
            });
    }

    std::vector<Param> carried;
    for (const auto& [id, value] : request.values)
        carried.push_back(id);
    const auto mustStayBehind = [carrier = request.carrier, carried](const CommandRequest& waiting) {
        if (IsCloseOfTheConnection(waiting))
            return true;
        const auto* view = std::get_if<ViewRequest>(&waiting);
        if (!view || !view->MayChangeTheDevice())
            return false;
        return (carrier && view->carrier == carrier) ||
               std::ranges::any_of(carried, [&](Param id) { return view->values.contains(id); });
    };
    return Queue(std::move(request), mustStayBehind);
}

// The queue takes nothing once it is stopping, and the view must hear that its request was not taken: it would wait for
// an answer that never comes. Such a request leaves nothing behind, as one that is dropped.
bool CDTMCoreImpl::Queue(ViewRequest request, const std::function<bool(const CommandRequest&)>& mustStayBehind)
{
    request.askedAt = m_device->model.GetParameters().GetDataSet(DataSet::Online).GetLastChoice();
    request.stopsWorkBeforeAMove = m_hearingStopsBeforeAMove;
    request.line = m_lines;
    const std::vector<CAuditService::CachedEvent> events = request.auditEvents;
    const bool coversARead = IsCoveringRead(request);
    const Param covered = coversARead ? ParameterOf(request) : Param{};
    // What a view sends as it hears of a move stops the work at the address that the DTM leaves: it goes ahead of all
    // but the stops before it, and of a close that the end of the line has put behind them. What it overtakes that
    // would change the same values would undo it after the close, as an end point held again or a test started again:
    // that fails, unsent.
    if (request.stopsWorkBeforeAMove && request.MayChangeTheDevice())
        DropUndoingRequests(request);
    const bool queued = request.stopsWorkBeforeAMove ? m_queue.PushBehind(std::move(request), StopsWorkBeforeAMove)
                                                     : m_queue.PushBehind(std::move(request), mustStayBehind);
    if (queued)
        return true;
    if (!events.empty())
        m_device->model.GetAudit().ReturnCachedChanges(events, false);
    if (coversARead)
        m_device->model.GetCommunication().GetOptimizer().InvalidateCommand(covered);
    return false;
}

// The values that a write carries have been typed for it: the events of their changes go with it, and it is on the
// device that they happen. Both are taken at one moment: an answer of the device that replaced a value in between
// would take with it the event of a value that the write still carries. A value that the write leaves to the device
// goes out as the device gives it, and its event stays behind. So do the events of the values that a request only
// sends to say what to read.
void CDTMCoreImpl::Capture(ViewRequest& request, const std::function<ParameterValues()>& values,
                           const std::function<bool()>& setAside)
{
    const std::scoped_lock lock(m_device->model.GetParameters().GetLock());
    request.values = values();
    const bool writes = setAside();
    if (!writes || !request.IsOnlineCategory() || !request.MayChangeTheDevice() || request.values.empty())
        return;
    request.auditEvents = m_device->model.GetAudit().TakeCachedChanges(
        DataSet::Online, [&](Param parameter) { return request.values.contains(parameter); });
}

// Only a transaction that the frame has opened is closed again.
void CDTMCoreImpl::RecordInAuditTrail(const std::vector<std::wstring>& events)
{
    CAuditService& audit = m_device->model.GetAudit();
    if (!audit.BeginTransaction())
        return;
    audit.CommitEvents(events);
    audit.EndTransaction();
}

// Sets aside what the device is to give before the write carries it, and notes when. Where a value that stays is given
// in a unit that is set aside, or one that is set aside in a unit that stays, the unit is noted as the write has it. So
// are the units beside the values that a view chose, where the write doesn't carry them and the line has brought none
// of the parameters that tell them: such a value was typed in a unit that may have been the last positioner's, or only
// the DTM's own default, and this positioner may have another. Where the line has brought one of them, it is noted
// too: what the old address brings after a move is forgotten as the last positioner's when that connection closes.
void CDTMCoreImpl::SetAsideUnread(ViewRequest& request) const
{
    CParameters& parameters = m_device->model.GetParameters();
    const std::scoped_lock lock(parameters.GetLock());
    const CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
    request.checkedAgainstTheLine = dataSet.GetLastForgetting();
    ParameterValues setAside;
    std::erase_if(request.values, [&](const auto& entry) {
        const bool unread = IsTheDevicesToGive(request, entry.first) &&
                            (dataSet.IsUnknownToTheLine(entry.first) || dataSet.MayHaveChangedSinceGiven(entry.first));
        if (unread) {
            request.unread.push_back(entry.first);
            setAside.insert(entry);
        }
        return unread;
    });

    const bool inOneCommand = request.command != ViewCommand::BulkRequest;
    const auto isGivenIn = [&](Param unit) {
        return [&, unit](const auto& entry) { return IsGivenIn(dataSet, entry.first, unit, inOneCommand); };
    };
    // What the device gives comes in its own unit, which must then be the one that the write carries beside it.
    for (const auto& [unit, bytes] : request.values) {
        if (std::ranges::any_of(setAside, isGivenIn(unit)))
            request.unreadUnits.emplace(unit, bytes);
    }
    for (auto& [unit, bytes] : setAside) {
        if (std::ranges::any_of(request.values, isGivenIn(unit)))
            request.unreadUnits.emplace(unit, std::move(bytes));
    }

    const auto isCarried = [&](Param unit) { return request.values.contains(unit) || setAside.contains(unit); };
    const auto isKnown = [&](Param unit) { return !dataSet.IsUnknownToTheLine(unit); };
    for (const auto& [id, bytes] : request.values) {
        const bool isWritten = request.command == ViewCommand::WriteParameter && id == ParameterOf(request);
        const bool typed = dataSet.IsChosen(id) || (isWritten && dataSet.IsUnknownToTheLine(id));
        std::vector<Param> units = typed ? dataSet.GetUnitsOf(id) : std::vector<Param>{};
        if (std::ranges::any_of(units, isCarried) || std::ranges::count(request.unitsBeside, units) > 0)
            continue;
        // A known unit that the device may have changed since it gave it is read first, and only those: another that
        // the device never gave may be a default that the views don't show.
        std::vector<Param> inDoubt;
        std::ranges::copy_if(units, std::back_inserter(inDoubt),
                             [&](Param unit) { return isKnown(unit) && dataSet.MayHaveChangedSinceGiven(unit); });
        if (!inDoubt.empty()) {
            units = std::move(inDoubt);
        } else if (std::ranges::any_of(units, isKnown)) {
            std::ranges::copy_if(units, std::back_inserter(request.unitsKnownBeside), isKnown);
            continue;
        }
        if (units.empty())
            continue;
        for (const Param unit : units) {
            const std::span<const std::uint8_t> shown = dataSet.GetPrimitiveParameter(unit).GetRawData();
            request.unreadUnits.emplace(unit, std::vector(shown.begin(), shown.end()));
        }
        request.unitsBeside.push_back(std::move(units));
    }
}

// What the request carries once the device has given what it leaves to the device: nothing, and nothing is written,
// when the device doesn't give it all. One read may bring several of them. A write that carries what it took from the
// device before the device may have changed it is refused: before the frame moved the DTM, or a download wrote it. A
// stop that a page sent as it heard of the move goes out at the old address, to the positioner that gave what it took.
std::optional<ParameterValues> CDTMCoreImpl::ReadUnread(const ViewRequest& request)
{
    CParameters& parameters = m_device->model.GetParameters();
    // What it would leave now, it took from the device as it was then: the engineer's own values among them, which the
    // device would replace, and the write would be told as done without them. A read since may have made them known
    // again, but as the device has them now. The reads below may be the first to tell of a change of the
    // configuration, so it is asked again after them.
    const auto reliesOnForgotten = [&] {
        if (!request.checkedAgainstTheLine || request.stopsWorkBeforeAMove)
            return false;
        const std::scoped_lock lock(parameters.GetLock());
        const CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        for (const Param id : std::views::keys(request.values)) {
            if (IsTheDevicesToGive(request, id) && dataSet.IsForgottenSince(id, *request.checkedAgainstTheLine)) {
                RefuseWrite(L"a value that it took from the device may no longer be the device's", id);
                return true;
            }
        }
        for (const Param unit : request.unitsKnownBeside) {
            if (dataSet.IsForgottenSince(unit, *request.checkedAgainstTheLine)) {
                RefuseWrite(L"the unit of a value that it carries may no longer be the device's", unit);
                return true;
            }
        }
        return false;
    };
    if (reliesOnForgotten())
        return std::nullopt;
    // Nor is a number that was typed beside a unit that the device turned out not to have, and that it has not given
    // anew since: the device is asked for it again.
    std::vector<Param> besideAnotherUnit;
    {
        const std::scoped_lock lock(parameters.GetLock());
        const CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        std::ranges::copy_if(std::views::keys(request.values), std::back_inserter(besideAnotherUnit),
                             [&](Param id) { return dataSet.IsTypedBesideAnotherUnit(id); });
    }
    if (!besideAnotherUnit.empty()) {
        const bool byGroup = request.command == ViewCommand::BulkRequest;
        for (const Param id : byGroup ? std::span(besideAnotherUnit).first(1) : std::span(besideAnotherUnit))
            ReadAsTheWriteWould(request, id);
        return RefuseWrite(L"a value that it carries was typed beside another unit than the device's",
                           besideAnotherUnit.front());
    }
    const auto isRead = [&](Param id) {
        const std::scoped_lock lock(parameters.GetLock());
        const CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        return !dataSet.IsUnknownToTheLine(id) && !dataSet.MayHaveChangedSinceGiven(id);
    };
    // As they are before the reads: a view may have typed one anew since the write was queued, for a write behind it.
    ParameterValues typed;
    {
        const std::scoped_lock lock(parameters.GetLock());
        const CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        for (const Param id : std::views::keys(request.values)) {
            if (const std::span<const std::uint8_t> shown = dataSet.GetPrimitiveParameter(id).GetRawData();
                dataSet.IsChosen(id))
                typed.emplace(id, std::vector(shown.begin(), shown.end()));
        }
    }
    bool readAny = false;
    for (const Param id : request.unread) {
        if (isRead(id))
            continue;
        readAny = true;
        if (!ReadAsTheWriteWould(request, id) || !isRead(id))
            return RefuseWrite(L"a value that travels with it could not be read anew", id);
    }
    // A unit is known once the device has given one of the parameters that tell it; it gives each that it can.
    for (const std::vector<Param>& units : request.unitsBeside) {
        if (std::ranges::any_of(units, isRead))
            continue;
        readAny = true;
        bool given = false;
        for (const Param unit : units)
            given = (ReadUnit(unit) && isRead(unit)) || given;
        if (!given)
            return RefuseWrite(L"the unit of a value that it carries could not be read", units.front());
    }
    // What was typed in the unit of an earlier line is not sent in the device's, nor what the device gives in its unit
    // under the one that a view has chosen: the data set keeps what the device has given, so that the next write is
    // made in its unit.
    const auto isChanged = [&](const auto& entry) {
        const std::scoped_lock lock(parameters.GetLock());
        return !std::ranges::equal(
            parameters.GetDataSet(DataSet::Online).GetPrimitiveParameter(entry.first).GetRawData(), entry.second);
    };
    std::vector<Param> changedUnits;
    for (const auto& entry : request.unreadUnits | std::views::filter(isChanged))
        changedUnits.push_back(entry.first);
    if (!changedUnits.empty()) {
        ReadAnewWhatWasTypedIn(request, changedUnits);
        return RefuseWrite(L"the device has another unit for a value that it carries", changedUnits.front());
    }
    if (readAny && reliesOnForgotten())
        return std::nullopt;
    // A read brings the whole command or group, the values that the write carries too: they are put back, for the
    // answer to a group's write tells nothing of them, and the next write would otherwise send the device's old ones.
    // Nor has the read replaced them for the audit trail: a write that the device does not carry out returns their
    // events. What a view typed is put back as it was before the reads, not as the device's, until the device has
    // taken it.
    if (readAny) {
        const std::scoped_lock lock(parameters.GetLock());
        CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        for (const auto& [id, carried] : request.values) {
            const auto typedOne = typed.find(id);
            const std::vector<std::uint8_t>& bytes = typedOne != typed.end() ? typedOne->second : carried;
            const bool replaced = !std::ranges::equal(dataSet.GetPrimitiveParameter(id).GetRawData(), bytes);
            if (replaced && typedOne != typed.end())
                dataSet.PutBackChosen(id, bytes);
            else if (replaced)
                dataSet.SetRawValue(id, bytes);
            m_device->model.GetAudit().ForgetReplacement(id);
        }
    }
    return request.values;
}

// What the device has confirmed that it took is its own. A command that only reads sends a selection, which the device
// doesn't keep.
void CDTMCoreImpl::ConfirmWritten(const ViewRequest& request, const ParameterValues& values)
{
    if (!request.checkedAgainstTheLine || !request.MayChangeTheDevice())
        return;
    CParameters& parameters = m_device->model.GetParameters();
    const std::scoped_lock lock(parameters.GetLock());
    CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
    for (const auto& [id, bytes] : values)
        dataSet.ConfirmWritten(id, bytes);
}

// The DTM shows and writes the values beside a unit in the unit that the device holds: one that a view chose goes back
// to the device's when the write that carried it ends unconfirmed. One chosen again since then waits for its own write.
void CDTMCoreImpl::WithdrawUnitsNotTaken(const ViewRequest& request)
{
    if (!request.IsOnlineCategory() || !request.MayChangeTheDevice())
        return;
    CParameters& parameters = m_device->model.GetParameters();
    const std::scoped_lock lock(parameters.GetLock());
    CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
    for (const Param id : std::views::keys(request.values)) {
        if (!dataSet.IsChosenSince(id, request.askedAt))
            dataSet.WithdrawChosenUnit(id);
    }
}

// A number that was typed beside a unit that the device doesn't have is not offered again as typed, beside the device's
// unit: the device gives anew what the reads before the write have left as typed. One read may bring several.
void CDTMCoreImpl::ReadAnewWhatWasTypedIn(const ViewRequest& request, const std::vector<Param>& units)
{
    CParameters& parameters = m_device->model.GetParameters();
    const bool inOneCommand = request.command != ViewCommand::BulkRequest;
    const auto isStillTyped = [&](const auto& entry) {
        const std::scoped_lock lock(parameters.GetLock());
        const CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        const std::vector<Param> unitsOfIt = dataSet.GetUnitsOf(entry.first);
        const bool givenInOne = std::ranges::any_of(units, [&](Param unit) {
            return std::ranges::count(unitsOfIt, unit) > 0 || IsGivenIn(dataSet, entry.first, unit, inOneCommand);
        });
        return givenInOne && std::ranges::equal(dataSet.GetPrimitiveParameter(entry.first).GetRawData(), entry.second);
    };
    for (const auto& entry : request.values) {
        if (!isStillTyped(entry))
            continue;
        ReadAsTheWriteWould(request, entry.first);
        const std::scoped_lock lock(parameters.GetLock());
        CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Online);
        if (dataSet.IsChosen(entry.first) &&
            std::ranges::equal(dataSet.GetPrimitiveParameter(entry.first).GetRawData(), entry.second))
            dataSet.MarkTypedBesideAnotherUnit(entry.first);
    }
}

// By the group that the request writes, or by the parameter's command.
bool CDTMCoreImpl::ReadAsTheWriteWould(const ViewRequest& request, Param id)
{
    return request.command == ViewCommand::BulkRequest
               ? m_device->bulkData.Execute({.frame = BulkFrame::ReadGroup, .dataId = request.bulk.dataId}, {})
               : ReadQuietly(id);
}

// The parameter that is written goes out as the view has it, whatever line its value came on. A value that the device
// only reports is not the host's to set, and goes as it is. Needs the parameter lock.
bool CDTMCoreImpl::IsTheDevicesToGive(const ViewRequest& request, Param id) const
{
    if (request.command == ViewCommand::WriteParameter && id == ParameterOf(request))
        return false;
    const CParameterBase* parameter = m_device->model.GetParameters().GetDataSet(DataSet::Online).GetParameter(id);
    return !parameter || parameter->GetAccess() != ParameterAccess::ReadOnly;
}

// Nothing of the write goes out. The log names the value that stops it.
std::nullopt_t CDTMCoreImpl::RefuseWrite(std::wstring_view reason, Param id)
{
    LogTagged(LogLevel::Error, L"A write was refused: " + std::wstring(reason),
              m_device->model.GetNameLookup().GetName(id));
    return std::nullopt;
}

// A view takes the first response code that it hears during a write for the write's: that of this read is not.
bool CDTMCoreImpl::ReadQuietly(Param id)
{
    CHARTCommunicationService& communication = m_device->model.GetCommunication();
    struct Quiet {
        CHARTCommunicationService& communication;
        explicit Quiet(CHARTCommunicationService& quieted) : communication(quieted)
        {
            communication.SetResponseHandlingDisabled(true);
        }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
        ~Quiet() { communication.SetResponseHandlingDisabled(false); }
    } const quiet(communication);
    return communication.HandleCommunicationRequest({.kind = CommunicationRequest::Kind::Read, .parameter = id});
}

// By its command, or else by a group that carries it.
bool CDTMCoreImpl::ReadUnit(Param id)
{
    if (m_device->model.GetCommunication().GetCommandSelector().Find(id, Direction::Read))
        return ReadQuietly(id);
    const std::optional<Group> group = FindGroupCarrying(id);
    return group && m_device->bulkData.Execute({.frame = BulkFrame::ReadGroup, .dataId = ToNumber(*group)}, {});
}

// A new line, or another address, may lead to another positioner: nothing of the device is known to the line yet.
void CDTMCoreImpl::BeginNewLine()
{
    if (!m_device)
        return;
    CParameters& parameters = m_device->model.GetParameters();
    {
        const std::scoped_lock lock(parameters.GetLock());
        parameters.GetDataSet(DataSet::Online).BeginNewLine();
        m_device->model.GetAudit().BeginNewLine();
    }
    // A read that is under way brings the last positioner's values: it spares none that is asked for from now on.
    m_device->model.GetCommunication().GetOptimizer().Clear();
    m_device->alarms.BeginNewLine();
    // The pages that keep what they have read hear of it too: they write it back as chosen.
    GetUIManager().BroadcastNotification(UpdateCode::DeviceMayHaveChanged);
}

// Another master, or the positioner's own display, may have changed a unit that the line has brought: a value typed
// beside it is then written only once the device has given the unit anew, as beside a unit that the line never brought.
void CDTMCoreImpl::DoubtGivenUnits()
{
    if (!m_device)
        return;
    CParameters& parameters = m_device->model.GetParameters();
    const std::scoped_lock lock(parameters.GetLock());
    parameters.GetDataSet(DataSet::Online).DoubtGivenUnits();
}

// A move of the DTM lets the request under way end on the connection to the old address, and the answers to it come
// from the positioner there: only the close of that connection ends what it can bring.
void CDTMCoreImpl::EndEarlierLine()
{
    if (!m_device)
        return;
    CParameters& parameters = m_device->model.GetParameters();
    const std::scoped_lock lock(parameters.GetLock());
    parameters.GetDataSet(DataSet::Online).EndEarlierLine();
}

// The stops of an earlier move that go out at the new address, and a page's repeats of its stops, are meant for the
// positioner that the line had, and stop its work where it runs now: they undo no stop, and are never dropped.
void CDTMCoreImpl::DropUndoingRequests(const ViewRequest& stop)
{
    const auto undoes = [&stop](const CommandRequest& waiting) {
        const auto* view = std::get_if<ViewRequest>(&waiting);
        return view && !view->stopsWorkBeforeAMove && !view->forTheLastDevice && view->MayChangeTheDevice() &&
               std::ranges::any_of(std::views::keys(view->values), [&](Param id) { return stop.values.contains(id); });
    };
    for (const CommandRequest& request : m_queue.TakeIf(undoes)) {
        Abandon(request, UpdateCode::RequestNotSent);
        ReportUnheardFailure(std::get<ViewRequest>(request));
    }
}

// A write that is dropped has not been carried out: its values stay, and so do their events, for the next write.
void CDTMCoreImpl::DropRequests(const std::function<bool(const CommandRequest&)>& matches)
{
    for (const CommandRequest& request : m_queue.TakeIf(matches))
        Abandon(request);
}

void CDTMCoreImpl::Abandon(const CommandRequest& request, UpdateCode end)
{
    if (const auto* view = std::get_if<ViewRequest>(&request)) {
        if (!view->auditEvents.empty())
            m_device->model.GetAudit().ReturnCachedChanges(view->auditEvents, false);
        if (IsCoveringRead(*view))
            m_device->model.GetCommunication().GetOptimizer().InvalidateCommand(ParameterOf(*view));
        Report(*view, end);
    } else if (const auto* transfer = std::get_if<TransferRequest>(&request)) {
        AbandonTransfer(*transfer);
    }
}

// Writes stay: the last one of a page may be what stops the valve. So do the Apply and the Close of edits: a page
// flushes as it closes, and the edits would otherwise be lost, or be applied with the next page's.
bool CDTMCoreImpl::FlushQueue()
{
    bool pollTaken = false;
    DropRequests([&pollTaken](const CommandRequest& request) {
        if (const auto* view = std::get_if<ViewRequest>(&request))
            return !view->MayChangeTheDevice() && !view->EndsEdits();
        if (const auto* alarm = std::get_if<AlarmRequest>(&request))
            pollTaken |= alarm->kind == AlarmRequest::Kind::Poll || alarm->kind == AlarmRequest::Kind::PollAll;
        return !std::holds_alternative<CloseConnectionRequest>(request);
    });
    return pollTaken;
}

// The frame saves nothing once the release is through, and the worker would get to the Apply or the Close of a page's
// edits only after that: the release that can't wait for the worker carries them out on its own thread, before it
// saves.
void CDTMCoreImpl::RunWaitingEndsOfEdits()
{
    const auto endsEdits = [](const CommandRequest& request) {
        const auto* view = std::get_if<ViewRequest>(&request);
        return view && view->EndsEdits();
    };
    for (const CommandRequest& taken : m_queue.TakeIf(endsEdits)) {
        const auto& request = std::get<ViewRequest>(taken);
        Report(request, UpdateCode::RequestStarted);
        const bool done = Guard(false, [&] { return HandleViewRequest(request); });
        Report(request, done ? UpdateCode::RequestDone : UpdateCode::RequestFailed);
    }
}

void CDTMCoreImpl::RequireTimeForLastWrite()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_lastWritesDeadline)
        m_lastWritesDeadline = now + kTimeForLastWrites;
    if (now > *m_lastWritesDeadline)
        throw CBaseException(ErrorCode::Timeout, L"A write was not sent before the communication ended");
}

void CDTMCoreImpl::HandleCommandRequest(const CommandRequest& request)
{
    if (const auto* view = std::get_if<ViewRequest>(&request))
        RunViewRequest(*view);
    else if (const auto* alarm = std::get_if<AlarmRequest>(&request))
        m_device->alarms.HandleCommand(*alarm);
    else if (const auto* transfer = std::get_if<TransferRequest>(&request))
        RunTransfer(*transfer);
    else if (std::holds_alternative<SaveRequest>(request))
        GetPersistenceManager().SignalSaveRequest();
    else
        CloseConnection(std::get<CloseConnectionRequest>(request));
}

void CDTMCoreImpl::Report(const ViewRequest& request, UpdateCode progress)
{
    if (!request.ticket.empty())
        GetUIManager().BroadcastNotification(progress, request.ticket);
}

void CDTMCoreImpl::RunViewRequest(const ViewRequest& request)
{
    if (request.command != ViewCommand::Tracked)
        Report(request, UpdateCode::RequestStarted);
    const CHartAccessSynchron::Hearing heard = m_access.Heard();
    // Taken before the device answers: its answer drops what is left of the values that it replaces.
    std::vector<CAuditService::CachedEvent> changes = request.auditEvents;
    if (!changes.empty())
        m_device->model.GetAudit().JoinReturnedChanges(changes);
    bool done = false;
    m_writeSentAt.reset();
    m_overtaken = false;
    const auto wentOut = [&] { return m_writeSentAt && m_access.RequestsPerhapsCarriedOut() != *m_writeSentAt; };
    // What was meant for the positioner that the line had as it was queued and reached none: the view says so rather
    // than of a failure, for another positioner may answer now.
    bool refusedElsewhere = false;
    const auto failure = [&] {
        return (m_overtaken || refusedElsewhere) && !wentOut() ? UpdateCode::RequestNotSent : UpdateCode::RequestFailed;
    };
    CParameters& parameters = m_device->model.GetParameters();
    const auto answerAsAskedAt = [&](std::optional<std::uint64_t> choices) {
        const std::scoped_lock lock(parameters.GetLock());
        parameters.GetDataSet(DataSet::Online).AnswerAsAskedAt(choices);
    };
    // The answer to a read that a view asked doesn't replace a value chosen since. A write sends what it leaves to the
    // device as the device gives it, and puts back what it carries itself.
    answerAsAskedAt(request.MayChangeTheDevice() ? std::nullopt : std::optional(request.askedAt));
    try {
        if (m_endingDeviceWork)
            RequireTimeForLastWrite();
        const CHartAccessSynchron::LastDeviceOnly lastDevice(m_access, request.forTheLastDevice);
        // Taken before the request is held against the line: a move that comes later leads it nowhere else.
        const CHartAccessSynchron::AddressOnly address(
            m_access, IsBoundToItsLine(request) ? std::optional(m_access.ConnectAddress()) : std::nullopt);
        const struct Refusal {
            const CHartAccessSynchron::AddressOnly& address;
            bool& refused;
            ~Refusal() { refused = address.HasRefusedAnother(); }
        } refusal{address, refusedElsewhere};
        done = HandleViewRequest(request);
        if (done && request.covering)
            request.covering->Succeed();
        answerAsAskedAt(std::nullopt);
    } catch (...) {
        answerAsAskedAt(std::nullopt);
        if (KeepForTheNewAddress(request, heard, changes))
            return;
        // The device may have carried it out before its answer failed, but has not confirmed it: as below.
        if (!changes.empty())
            m_device->model.GetAudit().ReturnCachedChanges(std::move(changes), wentOut());
        WithdrawUnitsNotTaken(request);
        Report(request, failure());
        ReportUnheardFailure(request);
        throw;
    }
    if (!done && KeepForTheNewAddress(request, heard, changes))
        return;
    if (!done)
        WithdrawUnitsNotTaken(request);
    // A write that the device refused or did not confirm has changed nothing that the audit trail could record yet: its
    // values stay, and so do their events, for the next write that carries them. One that went out and was not refused
    // may have been carried out.
    if (!changes.empty()) {
        std::vector<std::wstring> events;
        for (const CAuditService::CachedEvent& change : changes)
            events.push_back(change.event);
        if (done)
            RecordInAuditTrail(events);
        else
            m_device->model.GetAudit().ReturnCachedChanges(std::move(changes), wentOut());
    }
    Report(request, done ? UpdateCode::RequestDone : failure());
    if (!done)
        ReportUnheardFailure(request);
}

// The DTM itself may have given the positioner the new address: then no one answers a stop at the old one, and the work
// goes on at the new address. A stop that no device answered there goes out once at the new address, when the
// connection to the old one has closed, and its ticket ends only then. One that a device answered, even by refusing
// it, stays with the old address: another positioner at the new one may run the work of another master.
bool CDTMCoreImpl::KeepForTheNewAddress(const ViewRequest& request, const CHartAccessSynchron::Hearing& before,
                                        std::vector<CAuditService::CachedEvent>& changes)
{
    if (!request.stopsWorkBeforeAMove || !m_access.Heard().IsSilenceSince(before))
        return false;
    ViewRequest again = request;
    again.stopsWorkBeforeAMove = false;
    again.forTheLastDevice = m_access.MarkLastDevice();
    again.auditEvents = std::move(changes); // and it records them, or returns them, at its own end
    m_stopsForTheNewAddress.push_back(std::move(again));
    LogTagged(LogLevel::Warning, L"No device has answered a stop at the address that the DTM leaves",
              L"It goes out at the new address");
    return true;
}

// A page that is left sends its last writes without waiting for their ends, and a closed control hears nothing: then
// only the frame can still tell the user that the positioner has not confirmed a change. A write of a parameter that no
// command carries goes no further than its action, and can't fail there.
void CDTMCoreImpl::ReportUnheardFailure(const ViewRequest& request)
{
    const bool unheard = request.ticket.empty() || !GetUIManager().HasOpenControls();
    const bool carried = request.command != ViewCommand::WriteParameter || request.carrier;
    if (!unheard || !carried || !request.MayChangeTheDevice())
        return;

    Guard([&] {
        std::wstring message;
        if (request.command == ViewCommand::WriteParameter) {
            message = ParameterMessage(L"COMMUNICATION_SERVICE_ERROR_WRITING_PARAM_ID_NAME", ParameterOf(request),
                                       m_device->model.GetNameLookup());
        } else if (request.command == ViewCommand::BulkRequest) {
            const bool isGroup = request.bulk.frame == BulkFrame::WriteGroup;
            message = NumberedText(isGroup ? L"COMMUNICATION_SERVICE_ERROR_WRITING_GROUP"
                                           : L"COMMUNICATION_SERVICE_ERROR_WRITING_ARRAY",
                                   request.bulk.dataId);
        } else {
            message = NumberedText(L"COMMUNICATION_SERVICE_ERROR_RUNNING_COMMAND",
                                   ToNumber(CommandIdentifier::FromXml(request.text).command));
        }
        LogTagged(LogLevel::Error, L"A write that no view waits for has failed", message);
        SignalError(message);
    });
}

bool CDTMCoreImpl::HandleViewRequest(const ViewRequest& request)
{
    CHARTDeviceModel& model = m_device->model;
    switch (request.command) {
    case ViewCommand::Apply:
        if (DataSet{request.category} == DataSet::Offline)
            ApplyOfflineEdits();
        break;
    case ViewCommand::Close:
        DiscardEdits(DataSet{request.category});
        break;
    case ViewCommand::Print:
        model.GetDocumentation().RequestPrint(CConversions::to_long(request.text));
        break;
    case ViewCommand::FunctionDocumentation:
        RegisterUserDocumentation(model.GetDocumentation(), request.text);
        break;
    case ViewCommand::AuditEvent:
        LogAuditEvent(model.GetAudit(), request.text);
        break;
    default:
        if (GetStateMachine().IsCommunicationEstablished())
            return HandleDeviceRequest(request);
        if (IsCoveringRead(request))
            model.GetCommunication().GetOptimizer().InvalidateCommand(ParameterOf(request));
        return false;
    }
    return true;
}

// What is meant for the positioner that the line had as it was queued. The stops of a move and the requests for the
// line's last positioner are bound to it by marks of their own.
bool CDTMCoreImpl::IsBoundToItsLine(const ViewRequest& request)
{
    return request.IsForTheLinesPositioner() && !request.stopsWorkBeforeAMove && !request.forTheLastDevice;
}

// What waited while the frame set a new line or moved the DTM was meant for the positioner that the line had then, and
// another one may answer now. While the address that a move left is kept, what goes out still reaches that address,
// where the device shows again first that it is the line's: so the stops that the views send as the line ends go out.
// One that the worker has begun before the move goes out only on a connection to the address that it began at: the one
// that was being made as the DTM moved is let go, and it fails unsent too.
bool CDTMCoreImpl::IsOvertakenByANewLine(const ViewRequest& request) const
{
    return IsBoundToItsLine(request) && request.line != m_lines && !m_access.KeepsAddress();
}

// False when a HART command or a transfer failed. The services tell the views themselves how their work ended; the end
// of the ticket tells those that follow a request only by it, such as the control after a page that was left.
bool CDTMCoreImpl::HandleDeviceRequest(const ViewRequest& request)
{
    if (IsOvertakenByANewLine(request)) {
        LogTagged(LogLevel::Error, L"A request was not sent: another positioner may answer now",
                  L"It waited while the frame set a new line or moved the DTM");
        m_overtaken = true;
        return false;
    }
    using Kind = CommunicationRequest::Kind;
    const auto exchange = [&](const CommunicationRequest& what) {
        return request.IsOnlineCategory() && m_device->model.GetCommunication().HandleCommunicationRequest(what);
    };
    // Sends what the request carries once what it leaves to the device has been read.
    const auto carry = [&](const std::function<bool(const ParameterValues&)>& send) {
        const std::optional<ParameterValues> values = ReadUnread(request);
        if (!values)
            return false;
        m_writeSentAt = m_access.RequestsPerhapsCarriedOut();
        if (!send(*values))
            return false;
        ConfirmWritten(request, *values);
        return true;
    };

    switch (request.command) {
    case ViewCommand::ReadParameter:
        return exchange({.kind = Kind::Read, .parameter = ParameterOf(request)});
    case ViewCommand::Tracked: // a read that others have brought the values of, or have failed to
        return std::ranges::all_of(request.coveredBy, &CCoveringRead::HasSucceeded);
    case ViewCommand::WriteParameter:
        return request.IsOnlineCategory() && carry([&](const ParameterValues& values) {
                   return exchange({.kind = Kind::Write, .parameter = ParameterOf(request), .values = values});
               });
    case ViewCommand::RunHartCommand:
        return request.IsOnlineCategory() && carry([&](const ParameterValues& values) {
                   return exchange(
                       {.kind = Kind::Command, .command = CommandIdentifier::FromXml(request.text), .values = values});
               });
    case ViewCommand::BulkRequest:
        return carry([&](const ParameterValues& values) { return m_device->bulkData.Execute(request.bulk, values); });
    case ViewCommand::StartAlarmPolling:
        m_device->alarms.StartPolling();
        break;
    case ViewCommand::StopAlarmPolling:
        m_device->alarms.StopPolling();
        break;
    case ViewCommand::PollAllAlarms:
        m_device->alarms.PollAll();
        break;
    case ViewCommand::AcknowledgeAlarm:
        m_device->alarms.AcknowledgeAlarm(CConversions::to_byte(request.text));
        break;
    default:
        break;
    }
    return true;
}

void CDTMCoreImpl::ApplyOfflineEdits()
{
    CParameters& parameters = m_device->model.GetParameters();
    CVirtualMemory& dataSet = parameters.GetDataSet(DataSet::Offline);
    CAuditService& audit = m_device->model.GetAudit();
    std::unique_lock lock(parameters.GetLock());
    const bool changed = dataSet.HasChanges();
    dataSet.CommitEdit();
    // The events of the edits go with them. A Close may come while the frame is called below, and an edit may be
    // typed: neither is to touch what has been applied.
    const std::vector<std::wstring> events = audit.TakeCachedEvents(DataSet::Offline);
    lock.unlock();

    RecordInAuditTrail(events);

    SetDataSetState(DataSetState::ValidModified);
    if (changed) {
        GetPersistenceManager().SetModified();
        GetPersistenceManager().SignalSaveRequest();
    }
}

// The online values have no edits to discard: what was typed stays, and so do the events of its changes, for the write
// that carries it to the device.
void CDTMCoreImpl::DiscardEdits(DataSet category)
{
    CParameters& parameters = m_device->model.GetParameters();
    const std::scoped_lock lock(parameters.GetLock());
    if (parameters.GetDataSet(category).DiscardEdit())
        m_device->model.GetAudit().DiscardCachedEvents(category);
}
