/*
 * Carries out a view's request to read, write or run a command, leaving the exchange itself to the
 * virtual methods of the protocol's service. Reads and writes first look the parameter up and run
 * its action, and a write then reads its dependents again. Their exceptions end here as a log
 * entry and false, whereas those of a command pass through to the caller.
 */
#include "core/communication/services/CommunicationService.h"

#include "core/communication/services/ParameterMessage.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/parameters/PrimitiveParameter.h"
#include "core/infrastructure/BaseException.h"

// The optimizer is given the selector and the assembler, so the class must go on declaring it
// after both.
CCommunicationService::CCommunicationService(CParameters& parameters, const CLookupService& names, CUIManager* views)
    : m_parameters(parameters), m_names(names), m_views(views), m_assembler(parameters),
      m_optimizer(m_selector, m_assembler)
{}

bool CCommunicationService::HandleCommunicationRequest(const CommunicationRequest& request)
{
    switch (request.kind) {
    case CommunicationRequest::Kind::Read:
        return ReadParameter(request.parameter);
    case CommunicationRequest::Kind::Write:
        return WriteParameter(request.parameter, request.values);
    case CommunicationRequest::Kind::Command:
        return RunCommand(request.command, request.values);
    }
    return false;
}

bool CCommunicationService::ReadParameter(Param id)
{
    // A failed read also clears the optimizer; the counterpart in WriteParameter only logs.
    const auto fail = [&](std::wstring_view key) {
        CDeviceModelLogger::LogError(L"Error reading parameter", ParameterMessage(key, id, m_names));
        m_optimizer.Clear();
    };
    try {
        const CPrimitiveParameter& parameter = m_parameters.GetPrimitiveParameter(id);
        // An invisible parameter is neither read nor has its action run. That is no error, so
        // nothing is logged, but its command is still invalidated in the optimizer.
        if (!parameter.IsVisible()) {
            m_optimizer.InvalidateCommand(id);
            return false;
        }
        // The action comes before the exchange: if it throws, nothing is sent.
        RunAction(parameter.actions.read);
        return ReadCommand(id);
    } catch (const CBaseException&) {
        fail(L"COMMUNICATION_SERVICE_ERROR_READING_PARAM");
    } catch (...) {
        fail(L"COMMUNICATION_SERVICE_UNKNOWN_ERROR_READING_PARAM");
    }
    return false;
}

bool CCommunicationService::WriteParameter(Param id, const ParameterValues& values)
{
    const auto fail = [&](std::wstring_view key) {
        CDeviceModelLogger::LogError(L"Error writing parameter", ParameterMessage(key, id, m_names));
    };
    try {
        const CPrimitiveParameter& parameter = m_parameters.GetPrimitiveParameter(id);
        RunAction(parameter.actions.write);
        const bool written = WriteCommand(id, values);
        // The write has been carried out or not, whatever the reads of its dependents bring.
        for (const Param dependent : parameter.GetDependentParameters()) {
            // Runs even when the write was refused. A dependent for which Cover gives no read is
            // skipped. ReadParameter catches its own exceptions, so one failing dependent does not
            // stop the rest, and its read is not marked as succeeded. The shared pointer keeps the
            // read alive until then, even if the optimizer is cleared meanwhile.
            if (const std::shared_ptr<CCoveringRead> read = m_optimizer.Cover(dependent).read;
                read && ReadParameter(dependent))
                read->Succeed();
        }
        return written;
    } catch (const CBaseException&) {
        fail(L"COMMUNICATION_SERVICE_ERROR_WRITING_PARAM_ID_NAME");
    } catch (...) {
        fail(L"COMMUNICATION_SERVICE_UNKNOWN_ERROR_WRITING_PARAM");
    }
    return false;
}

void CCommunicationService::RunAction(std::int32_t action) const
{
    // Action 0 means none. Calling an empty runner would throw and make the read or write fail.
    if (m_runAction && action != 0)
        m_runAction(action);
}
