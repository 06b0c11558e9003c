#pragma once

#include "core/communication/connection/HARTResponse.h"
#include "core/communication/services/CommunicationService.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

class CHartAccessSynchron;

// The device model's road to the positioner. It connects on demand, and tells the views when it is communicating and
// what the device said to a read or a write.
class CHARTCommunicationService final : public CCommunicationService {
public:
    CHARTCommunicationService(CParameters& parameters, const CLookupService& names, CHartAccessSynchron& access,
                              CUIManager* views);

    bool ReadCommand(Param parameter) override;
    bool WriteCommand(Param parameter, ParameterValues values = {}) override;

    // One exchange; stores the device status and, after response code 0, the data. Every failure but that of building
    // the request counts in the statistics and is thrown as the general error.
    HARTResponseStatus DataExchange(const CommandIdentifier& command, const ParameterValues& values = {});

    // One exchange that stores and counts nothing. A failure keeps its error code; that of not getting HART access is
    // "Timeout".
    HARTResponse ExecuteRawCommand(const CommandIdentifier& command, const ParameterValues& values = {});

    // Keeps the status of reads and writes from the views.
    void SetResponseHandlingDisabled(bool disabled) { m_responseHandlingDisabled = disabled; }

private:
    bool RunCommand(const CommandIdentifier& command, const ParameterValues& values) override;

    struct Answer {
        HARTResponse response;
        bool stored = false; // the answer's data has gone into the parameters
    };

    void ApplyPresets(std::span<const CommandIdentifier::Preset> presets, ParameterValues& values);
    // DataExchange, with the answer's data.
    Answer Transact(const CommandIdentifier& command, const ParameterValues& values);
    HARTResponse Exchange(CommandNumber command, std::span<const std::uint8_t> request,
                          std::chrono::milliseconds accessTimeout, std::chrono::steady_clock::time_point& start);
    // Whether it has stored the answer's data.
    bool Store(const HARTResponse& response, const CommandIdentifier& command, const ParameterValues& sent);
    // Whether the device has carried out the write that it has answered so.
    bool IsWritten(const CommandIdentifier& command, const HARTResponse& response) const;
    void ReadAgainIfWarned(const CommandIdentifier& command, const HARTResponseStatus& status,
                           const std::vector<Param>& written);
    void ReportFailure();
    const CHARTResponseCode* FindResponseCode(const CommandIdentifier& command, const HARTResponseStatus& status) const;
    void HandleResponseStatus(const HARTResponseStatus& status, const CommandIdentifier& command);

    CHartAccessSynchron& m_access;
    bool m_responseHandlingDisabled = false;
};
