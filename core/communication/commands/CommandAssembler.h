#pragma once

#include "core/communication/commands/CommandIdentifier.h"
#include "core/communication/commands/HARTCommand.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

class CParameters;

// Values of parameters in the form in which a data set holds them.
using ParameterValues = std::map<Param, std::vector<std::uint8_t>>;

// Keeps the commands, and turns parameters of the active data set into data bytes and back. Commands are registered
// before the first exchange.
class CCommandAssembler {
public:
    explicit CCommandAssembler(CParameters& parameters) : m_parameters(parameters) {}

    // A number that is taken keeps its command.
    void RegisterCommand(CHARTCommand command);
    void RemoveCommand(CommandNumber number);
    std::size_t GetCommandCount() const { return m_commands.size(); }

    // Null when it is not registered.
    CHARTCommand* GetCommand(CommandNumber number);
    const CHARTCommand* GetCommand(CommandNumber number) const;

    // Null when the command is not registered; throws std::out_of_range when it has no such transaction.
    const CHARTTransaction* FindTransaction(const CommandIdentifier& identifier) const;

    // What the request's parameters hold in the online data set now. Taken when a write is queued and given to
    // BuildRequest when it runs, this keeps later edits and answers out of it. Any thread may call it.
    ParameterValues CaptureValues(const CommandIdentifier& identifier) const;

    // The same for the write of one parameter, which must not bring back old values of those that travel with it.
    ParameterValues CaptureValue(Param parameter) const;

    // The given values stand in for those of the data set. Empty for a command that is not registered; throws when an
    // item cannot be packed.
    std::vector<std::uint8_t> BuildRequest(const CommandIdentifier& identifier,
                                           const ParameterValues& values = {}) const;

    // Stores the response into its parameters and constant items. Surplus bytes are ignored. Throws, with nothing
    // stored, when the response is too short, an item leads to no parameter, or it gives back another selection than
    // the request that was built with these values sent.
    void DistributeResponse(std::span<const std::uint8_t> response, const CommandIdentifier& identifier,
                            const ParameterValues& sent = {});

    // Stores nothing, but throws as DistributeResponse does when the response gives back another selection than the
    // request. A response that ends early is checked as far as it goes. Whether it holds every item.
    bool CheckSelection(std::span<const std::uint8_t> response, const CommandIdentifier& identifier,
                        const ParameterValues& sent);

    // In bytes; every bit field counts in full and an address item not at all.
    std::size_t GetResponseSize(const CommandIdentifier& identifier) const;

private:
    enum class Taking { Store, CheckOnly };
    // Whether the response holds every item.
    bool TakeResponse(std::span<const std::uint8_t> response, const CommandIdentifier& identifier,
                      const ParameterValues& sent, Taking taking);

    CParameters& m_parameters;
    std::map<CommandNumber, CHARTCommand> m_commands;
};
