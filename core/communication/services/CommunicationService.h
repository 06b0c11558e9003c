#pragma once

#include "core/communication/commands/CommandAssembler.h"
#include "core/communication/commands/CommandSelector.h"
#include "core/communication/commands/CommunicationOptimizer.h"

#include <cstdint>
#include <functional>
#include <string>

class CLookupService;
class CParameters;
class CUIManager;

// What a view asks of the device.
struct CommunicationRequest {
    enum class Kind { Read, Write, Command };

    Kind kind = Kind::Read;
    Param parameter{};              // to read or to write
    CommandIdentifier command = {}; // to run
    ParameterValues values = {};    // sent in place of the data set's: see CCommandAssembler::CaptureValues
};

// Reads and writes parameters whatever the protocol: runs their actions, reads again what depends on a written one,
// and keeps the optimizer in step. One thread exchanges at a time.
class CCommunicationService {
public:
    using ActionRunner = std::function<void(std::int32_t action)>;

    virtual ~CCommunicationService() = default;

    // True when the device carried it out. The failure of a read or a write is logged; that of a command is thrown.
    [[nodiscard]] bool HandleCommunicationRequest(const CommunicationRequest& request);

    // True when the values have arrived, or when the device has carried the write out. False when it refused or no
    // command carries the parameter. Throw when the exchange fails.
    [[nodiscard]] virtual bool ReadCommand(Param parameter) = 0;
    [[nodiscard]] virtual bool WriteCommand(Param parameter, ParameterValues values = {}) = 0;

    void SetActionRunner(ActionRunner runner) { m_runAction = std::move(runner); }

    CCommandAssembler& GetCommandAssembler() { return m_assembler; }
    CCommandSelector& GetCommandSelector() { return m_selector; }
    CCommunicationOptimizer& GetOptimizer() { return m_optimizer; }

protected:
    CCommunicationService(CParameters& parameters, const CLookupService& names, CUIManager* views);

    [[nodiscard]] virtual bool RunCommand(const CommandIdentifier& command, const ParameterValues& values) = 0;

    CParameters& m_parameters;
    const CLookupService& m_names;
    CUIManager* m_views; // may be null
    CCommandSelector m_selector;
    CCommandAssembler m_assembler;
    CCommunicationOptimizer m_optimizer;

private:
    [[nodiscard]] bool ReadParameter(Param id);
    [[nodiscard]] bool WriteParameter(Param id, const ParameterValues& values);
    void RunAction(std::int32_t action) const;

    ActionRunner m_runAction;
};
