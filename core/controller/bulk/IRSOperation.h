#pragma once

#include "common/UpdateCode.h"
#include "core/communication/connection/HARTResponse.h"

#include <string>

class CHARTCommunicationService;
class CHartAccessSynchron;
class CUIManager;

// How a bulk request has ended: the last thing that the views hear of it.
struct BulkResult {
    UpdateCode code = UpdateCode::BulkFailed;
    std::wstring text = {};

    bool Succeeded() const { return code < UpdateCode::BulkFailed; }
};

// What the group and array transfers share. They run on the worker thread, with HART access held.
class CIRSServiceOperationBase {
public:
    CIRSServiceOperationBase(CHartAccessSynchron& access, CUIManager& views, CHARTCommunicationService& communication)
        : m_access(access), m_views(views), m_communication(communication)
    {}

protected:
    static constexpr int kAttempts = 3; // for one frame

    // The two ways in which an exchange is expected to fail.
    enum class Failure { NoAnswer, CommunicationError };

    // Inside a catch block: logs the failure, and throws it on when it is neither.
    static Failure ClassifyFailure();

    // Connects if need be.
    bool CheckConnection() const;

    CHartAccessSynchron& m_access;
    CUIManager& m_views;
    CHARTCommunicationService& m_communication;
};
