#include "core/communication/services/HARTCommunicationService.h"

#include "common/Bytes.h"
#include "common/ToNumber.h"
#include "core/communication/connection/HartAccessSynchron.h"
#include "core/communication/services/Communicating.h"
#include "core/communication/services/ExchangeStatistics.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/parameters/PrimitiveParameter.h"
#include "core/fdt/views/UIManager.h"
#include "core/infrastructure/Guard.h"
#include "core/infrastructure/LanguageSupport.h"
#include "platform/xml/Xml.h"

#include <algorithm>
#include <mutex>
#include <ranges>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kRawAccessTimeout{5000};
constexpr std::wstring_view kExchangeFailed = L"Error during communication with synchronizer!";

std::wstring ResponseCodeInfo(const CommandIdentifier& command, const CHARTResponseCode& code)
{
    const auto attribute = [](const std::wstring& name, const std::wstring& value) {
        return L" " + name + L"=\"" + xml::Escape(value) + L"\"";
    };
    return L"<ResponseCodeInfo" + attribute(L"commandNumber", std::to_wstring(ToNumber(command.command))) +
           attribute(L"commandTransaction", std::to_wstring(command.transaction)) +
           attribute(L"responseCode", std::to_wstring(code.code)) +
           attribute(L"responseCodeType", std::to_wstring(ToNumber(code.type))) +
           attribute(L"responseCodeDescription", LanguageText(code.description)) +
           attribute(L"responseCodeHelp", LanguageText(code.help)) + L"/>";
}

// The answer to a write ends with a value that was sent; the answer to a read ends with a new one.
bool IsAnsweredWithAnEcho(const CHARTTransaction* transaction)
{
    if (!transaction || transaction->response.empty())
        return false;
    const CTransactionItem& last = transaction->response.back();
    return std::ranges::any_of(transaction->request, [&](const CTransactionItem& sent) {
        return sent.kind != CTransactionItem::Kind::Constant && sent.kind == last.kind &&
               sent.parameter == last.parameter;
    });
}

// The values that a write carries to the device to keep: not what selects where they go, which it only gives back.
std::vector<Param> DevicesValues(const CHARTTransaction* transaction, const ParameterValues& sent)
{
    const std::span<const CTransactionItem> selection =
        transaction
            ? std::span(transaction->request).first(std::min(transaction->selectionItems, transaction->request.size()))
            : std::span<const CTransactionItem>();
    std::vector<Param> values;
    for (const Param id : std::views::keys(sent)) {
        if (std::ranges::none_of(selection, [&](const CTransactionItem& item) {
                return item.kind == CTransactionItem::Kind::Parameter && item.parameter == id;
            }))
            values.push_back(id);
    }
    return values;
}

} // namespace

CHARTCommunicationService::CHARTCommunicationService(CParameters& parameters, const CLookupService& names,
                                                     CHartAccessSynchron& access, CUIManager* views)
    : CCommunicationService(parameters, names, views), m_access(access)
{
    m_access.Statistics().ResetTransactionTime();
}

bool CHARTCommunicationService::ReadCommand(Param parameter)
{
    const CommandIdentifier* command = m_selector.Select(parameter, Direction::Read);
    if (!command)
        return false;

    ParameterValues values;
    ApplyPresets(command->readPresets, values);
    const HARTResponseStatus status = DataExchange(*command, values);
    HandleResponseStatus(status, *command);
    return status.value == 0; // even a mere warning leaves the values as they were
}

bool CHARTCommunicationService::WriteCommand(Param parameter, ParameterValues values)
{
    const CommandIdentifier* command = m_selector.Select(parameter, Direction::Write);
    if (!command) {
        CDeviceModelLogger::LogError(L"Can't find an identifier to write parameter." + m_names.GetName(parameter),
                                     LanguageText(L"COMMAND_SELECTOR_NO_COMMAND_WRITE"));
        return false;
    }

    std::vector<Param> written = DevicesValues(m_assembler.FindTransaction(*command), values);
    if (std::ranges::count(written, parameter) == 0)
        written.push_back(parameter);
    ApplyPresets(command->writePresets, values);
    const Answer answer = Transact(*command, values);
    HandleResponseStatus(answer.response.status, *command);
    if (!IsWritten(*command, answer.response))
        return false;
    if (!answer.stored)
        ReadAgainIfWarned(*command, answer.response.status, written);
    return true;
}

// A command that a view runs may write as well as read: a write that only warns has been carried out, as one of a
// parameter, whereas a read that warns leaves the values as they were.
bool CHARTCommunicationService::RunCommand(const CommandIdentifier& command, const ParameterValues& values)
{
    const Answer answer = Transact(command, values);
    const CHARTTransaction* transaction = m_assembler.FindTransaction(command);
    if (!IsAnsweredWithAnEcho(transaction))
        return answer.response.status.value == 0;
    if (!IsWritten(command, answer.response))
        return false;
    if (!answer.stored)
        ReadAgainIfWarned(command, answer.response.status, DevicesValues(transaction, values));
    return true;
}

// Beside a warning the device may hold another value than the one sent, as the nearest that it can hold, and its answer
// did not tell which: the value is no longer taken for the device's, and is read anew. A read that fails leaves it so.
void CHARTCommunicationService::ReadAgainIfWarned(const CommandIdentifier& command, const HARTResponseStatus& status,
                                                  const std::vector<Param>& written)
{
    if (status.value == 0)
        return;
    {
        const std::scoped_lock lock(m_parameters.GetLock());
        CVirtualMemory& dataSet = m_parameters.GetActiveDataSet();
        for (const Param id : written)
            dataSet.MarkUnconfirmed(id);
    }
    for (const Param id : written) {
        const CommandIdentifier* read = m_selector.Find(id, Direction::Read);
        const auto isUnknown = [&] {
            const std::scoped_lock lock(m_parameters.GetLock());
            return m_parameters.GetActiveDataSet().IsUnknownToTheLine(id);
        };
        if (!read || !isUnknown())
            continue;
        try {
            ReadCommand(id);
        } catch (...) {
            CDeviceModelLogger::LogError(L"A value that the device took with a warning could not be read anew",
                                         CBaseException::FromCurrent().Format() + L" Command " +
                                             std::to_wstring(ToNumber(command.command)));
        }
    }
}

bool CHARTCommunicationService::IsWritten(const CommandIdentifier& command, const HARTResponse& response) const
{
    if (response.status.value == 0)
        return true;
    if (response.status.kind != HARTResponseStatus::Kind::CommandResponse)
        return false;

    // A code that the command's table does not know may still be one that HART keeps for warnings: the device has then
    // carried the write out, and to call it failed would have it sent again. A device that refuses a write answers
    // without data.
    if (const CHARTResponseCode* code = FindResponseCode(command, response.status))
        return !code->IsError();
    return response.status.IsWarning() && !response.data.empty();
}

HARTResponseStatus CHARTCommunicationService::DataExchange(const CommandIdentifier& command,
                                                           const ParameterValues& values)
{
    return Transact(command, values).response.status;
}

CHARTCommunicationService::Answer CHARTCommunicationService::Transact(const CommandIdentifier& command,
                                                                      const ParameterValues& values)
{
    const Communicating communicating(m_views);
    const Bytes request = m_assembler.BuildRequest(command, values);
    ExchangeStatistics& statistics = m_access.Statistics();
    try {
        Clock::time_point start;
        Answer answer{Exchange(command.command, request, kHartAccessTimeout, start)};
        answer.stored = Store(answer.response, command, values);
        statistics.AddTransactionTime(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
        return answer;
    } catch (...) {
        m_access.SetWaitTimes({.dataExchange = statistics.CountFailure()});
        ReportFailure();
        throw CBaseException(kExchangeFailed);
    }
}

HARTResponse CHARTCommunicationService::ExecuteRawCommand(const CommandIdentifier& command,
                                                          const ParameterValues& values)
{
    const Communicating communicating(m_views);
    const Bytes request = m_assembler.BuildRequest(command, values);
    try {
        Clock::time_point start;
        return Exchange(command.command, request, kRawAccessTimeout, start);
    } catch (...) {
        ReportFailure();
        throw CBaseException::FromCurrent();
    }
}

// A preset is an edit, which a data set with a working copy keeps from requests: so it also goes among the values.
void CHARTCommunicationService::ApplyPresets(std::span<const CommandIdentifier::Preset> presets,
                                             ParameterValues& values)
{
    const std::scoped_lock lock(m_parameters.GetLock());
    for (const auto& [parameter, value] : presets) {
        CValueWrapper& wrapper = m_parameters.GetPrimitiveParameter(parameter).GetValueWrapper();
        if (wrapper.GetSize() > sizeof value)
            continue;
        wrapper.SetUnsigned(value);
        values[parameter].assign(wrapper.GetBytes().begin(), wrapper.GetBytes().end());
    }
}

HARTResponse CHARTCommunicationService::Exchange(CommandNumber command, ByteSpan request,
                                                 std::chrono::milliseconds accessTimeout, Clock::time_point& start)
{
    const CAutoHARTAccessRelease access(m_access, accessTimeout);
    if (!access.HasAccess())
        throw CBaseException(ErrorCode::Timeout, L"HART access was not obtained");

    m_access.EnsureConnected();
    start = Clock::now();
    return m_access.DataExchange(command, request);
}

bool CHARTCommunicationService::Store(const HARTResponse& response, const CommandIdentifier& command,
                                      const ParameterValues& sent)
{
    // Uncover before the views hear of anything: a read that they ask for in reply must not count as under way.
    m_optimizer.Invalidate(command);
    // A report of a spoilt request carries no device status: the device's stays as its last answer gave it.
    if (response.status.kind == HARTResponseStatus::Kind::CommandResponse)
        m_parameters.SetRawValue(Param::DeviceStatus, {&response.status.deviceStatus, 1});

    // A device that leaves the echo out has still carried the write out.
    const bool echoes = IsAnsweredWithAnEcho(m_assembler.FindTransaction(command));
    const bool onlyConfirms = response.data.empty() && echoes;
    if (response.status.value == 0 && !onlyConfirms) {
        m_assembler.DistributeResponse(response.data, command, sent);
        return true;
    }
    if (response.status.kind != HARTResponseStatus::Kind::CommandResponse || response.status.value == 0)
        return false;
    // An answer that gives back another selection is no more this request's, and must confirm no write. Beside a
    // warning that leaves a write carried out, the echo tells what the device took, which may not be what was sent: a
    // value set to the nearest that it can hold. A read that only warns leaves the values as they were.
    const bool whole = m_assembler.CheckSelection(response.data, command, sent);
    if (!whole || !echoes || !IsWritten(command, response))
        return false;
    m_assembler.DistributeResponse(response.data, command, sent);
    return true;
}

// Inside a catch block.
void CHARTCommunicationService::ReportFailure()
{
    CDeviceModelLogger::LogError(kExchangeFailed, CBaseException::FromCurrent().Format());
    m_optimizer.Clear();
}

const CHARTResponseCode* CHARTCommunicationService::FindResponseCode(const CommandIdentifier& command,
                                                                     const HARTResponseStatus& status) const
{
    const CHARTCommand* definition = m_assembler.GetCommand(command.command);
    if (!definition || status.kind != HARTResponseStatus::Kind::CommandResponse)
        return nullptr;
    return definition->FindResponseCode(status.value, command.transaction);
}

void CHARTCommunicationService::HandleResponseStatus(const HARTResponseStatus& status, const CommandIdentifier& command)
{
    if (m_responseHandlingDisabled || !m_views)
        return;

    if (status.kind == HARTResponseStatus::Kind::CommunicationStatus) {
        if (status.value != 0)
            m_views->BroadcastNotification(UpdateCode::CommunicationStatus, std::to_wstring(status.value));
    } else if (const CHARTResponseCode* code = FindResponseCode(command, status)) {
        m_views->BroadcastNotification(UpdateCode::ResponseCodeInfo, ResponseCodeInfo(command, *code));
    } else {
        CDeviceModelLogger::Log(CDeviceModelLogger::Level::Warning, L"Unknown response code received",
                                L"Command " + std::to_wstring(ToNumber(command.command)) + L" Transaction " +
                                    std::to_wstring(command.transaction));
    }
}
