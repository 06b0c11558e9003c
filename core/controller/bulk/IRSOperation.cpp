/*
 * Sorts a failed exchange into the two kinds that a bulk request can handle, and brings a lost
 * connection back.
 */
#include "core/controller/bulk/IRSOperation.h"

#include "core/communication/connection/HartAccessSynchron.h"
#include "core/infrastructure/Guard.h"

namespace {

constexpr int kConnectAttempts = 3;

} // namespace

CIRSServiceOperationBase::Failure CIRSServiceOperationBase::ClassifyFailure()
{
    const ErrorCode code = CBaseException::FromCurrent().GetErrorCode();
    // Any other error goes on to the caller as the same exception, not logged here.
    if (code != ErrorCode::Timeout && code != ErrorCode::NoResponse && code != ErrorCode::FdtCommunicationError)
        throw;
    LogCurrentException();
    return code == ErrorCode::FdtCommunicationError ? Failure::CommunicationError : Failure::NoAnswer;
}

bool CIRSServiceOperationBase::CheckConnection() const
{
    // Each round looks before it reconnects, so an open connection is left alone.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (m_access.IsConnected())
            return true;
        Guard([&] { m_access.Reconnect(); });
    }
    return false; // If the last attempt has connected, that serves the next request.
}
