/*
 * Decides whether a read has to go out or can wait for reads that are already under way. Cover
 * enters a new read under the parameters that its command brings, and the invalidating methods
 * take them out again. Entries are shared pointers, so a waiting caller can still see how a read
 * ended after its entry is gone.
 */
#include "core/communication/commands/CommunicationOptimizer.h"

#include "core/communication/commands/CommandAssembler.h"
#include "core/communication/commands/CommandSelector.h"

ReadCover CCommunicationOptimizer::Cover(Param parameter)
{
    const CommandIdentifier* command = m_selector.Select(parameter, Direction::Read);
    if (!command)
        return {};
    const std::vector<Param> brought = ParametersOf(*command);

    const std::scoped_lock lock(m_mutex);
    ReadCover cover;
    for (const Param each : brought) {
        if (const auto covered = m_covered.find(each); covered != m_covered.end())
            cover.coveredBy.push_back(covered->second);
    }
    // All or nothing: with A covered and B not, one of two is found, so a new read is needed. A
    // response without parameters gives 0 == 0, and the result holds neither a read nor anything
    // to wait for.
    if (cover.coveredBy.size() == brought.size())
        return cover;
    cover.coveredBy.clear();
    cover.read = std::make_shared<CCoveringRead>();
    // A parameter that is covered already keeps its earlier read; only the others get the new one.
    for (const Param each : brought)
        m_covered.try_emplace(each, cover.read);
    return cover;
}

void CCommunicationOptimizer::InvalidateCommand(Param parameter)
{
    if (const CommandIdentifier* command = m_selector.Find(parameter, Direction::Read))
        Invalidate(*command);
}

void CCommunicationOptimizer::Invalidate(const CommandIdentifier& command)
{
    const std::scoped_lock lock(m_mutex);
    for (const Param parameter : ParametersOf(command))
        m_covered.erase(parameter);
}

void CCommunicationOptimizer::Clear()
{
    const std::scoped_lock lock(m_mutex);
    m_covered.clear();
}

bool CCommunicationOptimizer::Contains(Param parameter) const
{
    const std::scoped_lock lock(m_mutex);
    return m_covered.contains(parameter);
}

std::vector<Param> CCommunicationOptimizer::ParametersOf(const CommandIdentifier& command) const
{
    std::vector<Param> parameters;
    if (const CHARTTransaction* transaction = m_assembler.FindTransaction(command)) {
        for (const CTransactionItem& item : transaction->response) {
            if (item.kind == CTransactionItem::Kind::Parameter)
                parameters.push_back(item.parameter);
        }
    }
    return parameters;
}
