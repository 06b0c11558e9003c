/*
 * Sends commands to the device and decides from its status bytes whether the method goes on, tries
 * again or aborts. The public calls wrap their exchange in Attempt, which identifies the device,
 * runs the exchange and repeats it while the verdict is Retry. Judge compares the bytes with the
 * masks, and throws for an abort. Whatever is thrown on the way leaves Attempt as a
 * CBuiltInAbortException.
 */
#include "core/methods/builtins/HARTBuiltIns.h"

#include "core/communication/services/HARTCommunicationService.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/infrastructure/BaseException.h"
#include "core/methods/MethodExceptions.h"
#include "platform/system/Encoding.h"
#include "platform/system/Wait.h"

#include <algorithm>

namespace {

using Reason = CBuiltInAbortException::Reason;

constexpr std::chrono::milliseconds kRetryPause{200};

void Report(const HARTResponseStatus& status, StatusBytes* bytes)
{
    if (bytes)
        *bytes = {status.value, status.value, status.deviceStatus};
}

// Inside a catch block.
CBuiltInAbortException AbortForCurrentException()
{
    try {
        // Rethrown so that the handlers below can sort it by type. With no exception in flight,
        // this would terminate the program.
        throw;
    } catch (const CBuiltInAbortException& abort) {
        // Keeps its own reason, such as WrongDevice or MaskMatched.
        return abort;
    } catch (const CBaseException& error) {
        return {Reason::ExchangeFailed, error.GetDescription()};
    } catch (const std::exception& error) {
        return {Reason::ExchangeFailed, sys::FromAnsi(error.what())};
    } catch (...) {
        return {Reason::ExchangeFailed};
    }
}

} // namespace

void CHARTBuiltIns::Send(const CommandIdentifier& command, StatusBytes* status)
{
    Attempt([&] { return Exchange(command, status, status != nullptr); });
}

void CHARTBuiltIns::SendCommand(const CommandIdentifier& command)
{
    Attempt([&] { return Exchange(command, nullptr, true); });
}

void CHARTBuiltIns::GetMoreStatus(StatusBytes* status, MoreStatusBytes* moreStatus)
{
    Attempt([&] { return ReadMoreStatus(status, moreStatus); });
}

void CHARTBuiltIns::Attempt(const std::function<Verdict()>& exchange)
{
    // With a limit of 3 this makes up to 4 attempts, with a pause before the second, third and
    // fourth: 600 ms in all.
    for (unsigned retries = 0; retries <= CBuiltInMasks::kRetryLimit; ++retries) {
        try {
            if (retries > 0)
                sys::MessagePumpingSleep(kRetryPause);
            // Repeated for each attempt, because another device may have been connected since the
            // last one.
            if (!m_identification.Identify())
                throw CBuiltInAbortException{Reason::WrongDevice, L"Wrong device or no device available"};
            if (exchange() == Verdict::Done)
                return;
        } catch (...) {
            // An exception ends the attempts at once; a retry comes only from a verdict.
            throw AbortForCurrentException();
        }
    }
    const std::wstring limit = std::to_wstring(CBuiltInMasks::kRetryLimit);
    throw CBuiltInAbortException{Reason::RetriesExhausted, L"The number of retries is " + limit + L", it is exceeded"};
}

CHARTBuiltIns::Verdict CHARTBuiltIns::Exchange(const CommandIdentifier& command, StatusBytes* status, bool followUp)
{
    const HARTResponseStatus answer = m_communication.DataExchange(command);
    const bool isResponseCode = answer.kind == HARTResponseStatus::Kind::CommandResponse;

    // Either byte may abort, whatever the other says.
    const Verdict ofDevice = Judge(answer.deviceStatus, masks.deviceStatus);
    // The first byte is a response code or a communication status, and the kind picks its masks.
    // By default a response code of 0x40 aborts, since it shares a bit with 0x50, while 0x05
    // passes. A communication status other than 0 aborts.
    const Verdict ofCommand = Judge(answer.value, isResponseCode ? masks.responseCode : masks.communicationStatus);
    if (ofDevice == Verdict::Retry || ofCommand == Verdict::Retry)
        return Verdict::Retry;

    // Reached when neither byte asks for a retry or aborts, so until then the caller's bytes stay
    // untouched.
    Report(answer, status);
    // The null pointers keep the caller's status that of the command itself. If the additional
    // status asks for a retry, the whole exchange is repeated, the command included.
    return followUp && (answer.deviceStatus & HARTResponseStatus::kMoreStatusAvailable)
               ? ReadMoreStatus(nullptr, nullptr)
               : Verdict::Done;
}

CHARTBuiltIns::Verdict CHARTBuiltIns::ReadMoreStatus(StatusBytes* status, MoreStatusBytes* moreStatus)
{
    const HARTResponse answer = m_communication.ExecuteRawCommand({CommandNumber::ReadAdditionalStatus});
    // Reported before it is judged, so the caller's bytes are filled even when the verdict is a
    // retry or an abort.
    Report(answer.status, status);
    if (moreStatus) {
        // Cleared first, so that a shorter answer leaves no bytes of an earlier attempt: 9 bytes
        // received are followed by 16 zeros. Bytes beyond the 25th are dropped.
        moreStatus->fill(0);
        std::copy_n(answer.data.begin(), std::min(answer.data.size(), moreStatus->size()), moreStatus->begin());
    }
    return Judge(answer.status.deviceStatus, masks.moreStatusDevice);
}

CHARTBuiltIns::Verdict CHARTBuiltIns::Judge(std::uint8_t status, CBuiltInMasks::Pair pair)
{
    // With an abort mask of 0x10 and a retry mask of 0x01, a status of 0x11 aborts. A status of 0
    // matches no mask and is Done.
    if (status & pair.abort)
        throw CBuiltInAbortException{Reason::MaskMatched};
    return (status & pair.retry) ? Verdict::Retry : Verdict::Done;
}
