/*
 * Transactions are kept by position and command-wide response codes by code. Adding a transaction
 * may move the others, so references from GetTransaction must not be held across AddTransaction.
 */
#include "core/communication/commands/HARTCommand.h"

#include <algorithm>
#include <utility>

int CHARTCommand::AddTransaction(CHARTTransaction transaction)
{
    m_transactions.push_back(std::move(transaction));
    // Transaction 0 exists from the start, so the first one added gets index 1.
    return static_cast<int>(m_transactions.size()) - 1;
}

CHARTTransaction& CHARTCommand::GetTransaction(int index)
{
    // A negative index becomes a huge unsigned one, so at() throws for it too.
    return m_transactions.at(static_cast<std::size_t>(index));
}

const CHARTTransaction& CHARTCommand::GetTransaction(int index) const
{
    return m_transactions.at(static_cast<std::size_t>(index));
}

void CHARTCommand::AddResponseCode(const CHARTResponseCode& responseCode)
{
    m_responseCodes.insert_or_assign(responseCode.code, responseCode);
}

const CHARTResponseCode* CHARTCommand::FindResponseCode(std::uint8_t code, int transaction) const
{
    // Throws for an unknown transaction, even if the whole command has an entry for the code.
    const auto& own = GetTransaction(transaction).responseCodes;
    if (const auto found = std::ranges::find(own, code, &CHARTResponseCode::code); found != own.end())
        return &*found;

    const auto found = m_responseCodes.find(code);
    return found == m_responseCodes.end() ? nullptr : &found->second;
}
