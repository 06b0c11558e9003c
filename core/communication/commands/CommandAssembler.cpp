/*
 * Turns HART transactions into request bytes and takes response bytes apart into parameter values.
 * A transaction is a list of items, each a constant, a parameter, a bit field or an address that
 * is resolved through containers. Callers can capture values first and pass them to BuildRequest,
 * where they stand in for the stored ones, and pass the sent values again with the response, so
 * that it can be matched with its request. A response is decoded and checked completely before
 * anything is stored. Work on parameter values in these steps happens under the parameter lock, as
 * spans into the stored data are in use.
 */
#include "core/communication/commands/CommandAssembler.h"

#include "common/Bytes.h"
#include "common/Conversions.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/parameters/PrimitiveParameter.h"
#include "core/devicemodel/parameters/types/ContainerParameter.h"
#include "core/infrastructure/BaseException.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <span>
#include <utility>

namespace {

using Kind = CTransactionItem::Kind;

// Bounds the walk in Follow, which thereby ends even if the levels were linked in a circle. Levels
// beyond the third are ignored.
constexpr int kMaxAddressLevels = 3;

// In a request, a bit field whose mask ends in this byte or a greater one is followed by another in the same bytes.
constexpr std::uint8_t kOpenBitFieldMask = 0xF0;

// The part of a mask for byte `index` of a field, or 0 unless its bits are the low or the high ones of that byte.
std::uint8_t MaskByte(std::uint32_t mask, std::size_t index, std::size_t size)
{
    // Counts from the mask's lowest byte. In a field of five bytes, index 0 has position 4, which
    // lies outside the 32-bit mask and gives 0; shifting by 32 bits would be undefined.
    const std::size_t position = size - 1 - index;
    const auto bits = static_cast<std::uint8_t>(position < sizeof mask ? mask >> (8 * position) : 0);
    // The longer run of ones from either end must contain all the ones. 0x0F has a run of 4 and 4
    // ones and is kept, as is 0xF0; 0x3C has no run at either end but 4 ones, and becomes 0.
    return std::max(std::countr_one(bits), std::countl_one(bits)) == std::popcount(bits) ? bits : 0;
}

std::uint8_t ShiftIntoMask(std::uint8_t value, std::uint8_t mask)
{
    // Value 0x05 with mask 0xF0 moves up 4 bits to 0x50. A mask of 0 shifts by 8, which is defined
    // because the value is widened to int, and the result is 0.
    return static_cast<std::uint8_t>((value << std::countr_zero(mask)) & mask);
}

std::uint8_t ShiftOutOfMask(std::uint8_t byte, std::uint8_t mask)
{
    // The inverse of ShiftIntoMask: 0x5A with mask 0xF0 gives 0x05, and with 0x0F gives 0x0A.
    return static_cast<std::uint8_t>((byte & mask) >> std::countr_zero(mask));
}

// Between a data set's byte order and the wire's, in either direction.
Bytes Reordered(ByteSpan bytes, const CPrimitiveParameter& parameter)
{
    // Reversing twice restores the order, which is why one function serves requests and responses.
    // Only numbers are turned round; text and other raw data keep their order.
    return IsNumber(parameter.GetValueType()) ? Bytes(bytes.rbegin(), bytes.rend()) : Bytes(bytes.begin(), bytes.end());
}

// A data set as one exchange sees it: with some values standing in for the stored ones. Needs the parameter lock.
class Values {
public:
    Values(const CVirtualMemory& dataSet, const ParameterValues& standIns) : m_dataSet(dataSet), m_standIns(standIns) {}

    ByteSpan Of(const CPrimitiveParameter& parameter) const
    {
        const auto found = m_standIns.find(parameter.GetID());
        if (found == m_standIns.end())
            return parameter.GetRawData();
        if (found->second.size() != parameter.GetRawSize())
            throw CBaseException(ErrorCode::InvalidArgument, parameter.GetName());
        return found->second;
    }

    const CPrimitiveParameter& Resolve(const CTransactionItem& item) const
    {
        return m_dataSet.GetPrimitiveParameter(item.kind == Kind::Address ? Follow(*item.address) : item.parameter);
    }

private:
    Param Follow(const AddressIdentifier& first) const
    {
        // Starts at the first container, and each level picks one member of the container found so
        // far, by a fixed index or by the present value of an index parameter. The walk ends with
        // the levels or at the first thing that isn't a container, and that is the parameter
        // meant.
        Param found = first.container;
        const AddressIdentifier* level = &first;
        for (int depth = 0; level && depth < kMaxAddressLevels; ++depth, level = level->next) {
            const auto* container = dynamic_cast<const CContainerParameter*>(m_dataSet.GetParameter(found));
            if (!container)
                break;
            const bool isMember = level->kind == AddressIdentifier::Kind::CollectionMember;
            found = container->GetParameterIDAtIndex(isMember ? level->memberIndex : Index(level->indexParameter));
        }
        return found;
    }

    std::int32_t Index(Param id) const
    {
        const ByteSpan bytes = Of(m_dataSet.GetPrimitiveParameter(id));
        std::uint32_t index = 0;
        for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
            index = index << 8 | *byte;
        return static_cast<std::int32_t>(index);
    }

    const CVirtualMemory& m_dataSet;
    const ParameterValues& m_standIns;
};

class RequestWriter {
public:
    void AddConstant(std::uint8_t byte) { m_request.push_back(byte); }

    void AddValue(const Bytes& bytes) { m_request.insert(m_request.end(), bytes.begin(), bytes.end()); }

    void AddBitField(ByteSpan value, std::uint32_t mask)
    {
        // Keeps the bits of an earlier field and adds zero bytes only where there are none yet, so
        // that the next field can be merged in.
        m_shared.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            m_shared[i] |= ShiftIntoMask(value[i], MaskByte(mask, i, value.size()));

        // Take 0x05 under mask 0xF0, then 0x03 under 0x0F. The first leaves 0x50 waiting, since
        // 0xF0 is not below the limit; the second makes it 0x53 and appends it. The field with the
        // high bits must therefore come first in the request.
        if (static_cast<std::uint8_t>(mask) < kOpenBitFieldMask) {
            m_request.insert(m_request.end(), m_shared.rbegin(), m_shared.rend());
            m_shared.clear();
        }
    }

    Bytes Finish() { return std::move(m_request); }

private:
    Bytes m_request;
    Bytes m_shared; // by the bit fields so far
};

class ResponseReader {
public:
    explicit ResponseReader(ByteSpan response) : m_response(response) {}

    ByteSpan Take(std::size_t size)
    {
        // Peek throws before the offset moves, so the offset never passes the end and the
        // subtractions from the response's size can't wrap.
        const ByteSpan bytes = Peek(size);
        m_offset += size;
        return bytes;
    }

    // Bit fields come in pairs that share their bytes.
    Bytes TakeBitField(std::size_t size, std::uint32_t mask)
    {
        // The first field of a pair only looks at the bytes and the second consumes them. From
        // 0x5A, the masks 0xF0 and 0x0F yield 0x05 and 0x0A while the offset advances by one. Both
        // fields of a pair need the same size, or the next item starts at the wrong byte.
        const ByteSpan shared = m_insidePair ? Take(size) : Peek(size);
        m_insidePair = !m_insidePair;

        Bytes value(size);
        for (std::size_t i = 0; i < size; ++i)
            value[i] = ShiftOutOfMask(shared[i], MaskByte(mask, i, size));
        return value;
    }

    bool Holds(std::size_t size) const { return size <= m_response.size() - m_offset; }

private:
    ByteSpan Peek(std::size_t size) const
    {
        if (size > m_response.size() - m_offset)
            throw CBaseException(ErrorCode::InvalidCommunicationData,
                                 L"Response too short: " + CConversions::to_hex_string(m_response));
        return m_response.subspan(m_offset, size);
    }

    ByteSpan m_response;
    std::size_t m_offset = 0;
    bool m_insidePair = false;
};

} // namespace

void CCommandAssembler::RegisterCommand(CHARTCommand command)
{
    const CommandNumber number = command.GetCommandNumber();
    // A number that is already registered keeps its first command. To replace one, call
    // RemoveCommand before.
    m_commands.try_emplace(number, std::move(command));
}

void CCommandAssembler::RemoveCommand(CommandNumber number)
{
    m_commands.erase(number);
}

CHARTCommand* CCommandAssembler::GetCommand(CommandNumber number)
{
    // Casting const away is allowed because this overload runs only on an assembler that isn't
    // const itself.
    return const_cast<CHARTCommand*>(std::as_const(*this).GetCommand(number));
}

const CHARTCommand* CCommandAssembler::GetCommand(CommandNumber number) const
{
    const auto found = m_commands.find(number);
    return found == m_commands.end() ? nullptr : &found->second;
}

const CHARTTransaction* CCommandAssembler::FindTransaction(const CommandIdentifier& identifier) const
{
    const CHARTCommand* command = GetCommand(identifier.command);
    return command ? &command->GetTransaction(identifier.transaction) : nullptr;
}

ParameterValues CCommandAssembler::CaptureValues(const CommandIdentifier& identifier) const
{
    ParameterValues captured;
    if (const CHARTTransaction* transaction = FindTransaction(identifier)) {
        const std::scoped_lock lock(m_parameters.GetLock());
        // Reads the online data set, whichever set is active, and copies the bytes, so later
        // changes to the parameters don't reach what was captured.
        const Values values(m_parameters.GetDataSet(DataSet::Online), captured);
        for (const CTransactionItem& item : transaction->request) {
            if (item.kind == Kind::Constant)
                continue;
            const CPrimitiveParameter& parameter = values.Resolve(item);
            const ByteSpan bytes = parameter.GetRawData();
            // A parameter that occurs twice in the request is captured once. Its bytes stay in the
            // data set's order; BuildRequest brings them into the wire's.
            captured.try_emplace(parameter.GetID(), bytes.begin(), bytes.end());
        }
    }
    return captured;
}

ParameterValues CCommandAssembler::CaptureValue(Param parameter) const
{
    const std::scoped_lock lock(m_parameters.GetLock());
    const ByteSpan bytes = m_parameters.GetDataSet(DataSet::Online).GetPrimitiveParameter(parameter).GetRawData();
    return {{parameter, Bytes(bytes.begin(), bytes.end())}};
}

Bytes CCommandAssembler::BuildRequest(const CommandIdentifier& identifier, const ParameterValues& values) const
{
    const CHARTTransaction* transaction = FindTransaction(identifier);
    // An unknown command gives an empty request, the same as a transaction without request items,
    // so a caller can't tell the two apart by the bytes.
    if (!transaction)
        return {};

    const std::scoped_lock lock(m_parameters.GetLock());
    const Values source(m_parameters.GetActiveDataSet(), values);
    RequestWriter writer;
    for (const CTransactionItem& item : transaction->request) {
        if (item.kind == Kind::Constant) {
            writer.AddConstant(item.constant);
            continue;
        }
        const CPrimitiveParameter& parameter = source.Resolve(item);
        if (item.IsBitField())
            writer.AddBitField(source.Of(parameter), item.mask);
        else
            writer.AddValue(Reordered(source.Of(parameter), parameter));
    }
    return writer.Finish();
}

void CCommandAssembler::DistributeResponse(ByteSpan response, const CommandIdentifier& identifier,
                                           const ParameterValues& sent)
{
    TakeResponse(response, identifier, sent, Taking::Store);
}

bool CCommandAssembler::CheckSelection(ByteSpan response, const CommandIdentifier& identifier,
                                       const ParameterValues& sent)
{
    // True means that the whole response was there and fits the request. False means that it ended
    // early, with nothing wrong so far, or that the command is unknown. A response for another
    // selection throws.
    return TakeResponse(response, identifier, sent, Taking::CheckOnly);
}

bool CCommandAssembler::TakeResponse(ByteSpan response, const CommandIdentifier& identifier,
                                     const ParameterValues& sent, Taking taking)
{
    CHARTCommand* command = GetCommand(identifier.command);
    if (!command)
        return false;
    // Not const, because constants received in a response are written back into its items.
    std::vector<CTransactionItem>& items = command->GetTransaction(identifier.transaction).response;

    const std::scoped_lock lock(m_parameters.GetLock());

    // Take the whole response apart before any of it is stored. An address may depend on a value that precedes it.
    ParameterValues received;
    const Values target(m_parameters.GetActiveDataSet(), received);
    std::vector<std::pair<CTransactionItem*, std::uint8_t>> constants;
    std::vector<Param> filled;
    std::vector<Bytes> taken; // by each item, as stored
    ResponseReader reader(response);
    // A response that is only checked may end early: what it leaves out shows nothing.
    bool whole = true;
    const auto endsBefore = [&](std::size_t size) {
        // Once an item doesn't fit, `whole` stays false. When storing, this never stops the loop:
        // the reader then throws on the missing bytes, so a short response is refused as a whole.
        whole = whole && reader.Holds(size);
        return taking == Taking::CheckOnly && !whole;
    };
    for (CTransactionItem& item : items) {
        if (item.kind == Kind::Constant) {
            if (endsBefore(1))
                break;
            constants.emplace_back(&item, reader.Take(1).front());
            // Gets one entry per item, constants included, so that its positions match those of
            // the response items and can be compared with the request's below.
            taken.push_back({constants.back().second});
            continue;
        }
        const CPrimitiveParameter& parameter = target.Resolve(item);
        const std::size_t size = parameter.GetRawSize();
        if (endsBefore(size))
            break;
        // Entered at once, as `target` looks into this map when it resolves the addresses of later
        // items.
        received[parameter.GetID()] =
            item.IsBitField() ? reader.TakeBitField(size, item.mask) : Reordered(reader.Take(size), parameter);
        filled.push_back(parameter.GetID());
        taken.push_back(received[parameter.GetID()]);
    }

    const CHARTTransaction& transaction = command->GetTransaction(identifier.transaction);
    const auto refuse = [&] {
        throw CBaseException(ErrorCode::InvalidCommunicationData,
                             L"Response for another selection: " + CConversions::to_hex_string(response));
    };
    if (transaction.repeatsSelectors) {
        // Compares by position, as far as both lists reach. If the request's first item is the
        // constant 2 and the response's first item took 3, the response belongs to another
        // selection.
        for (std::size_t i = 0; i < std::min(transaction.request.size(), taken.size()); ++i) {
            const CTransactionItem& sent = transaction.request[i];
            if (sent.kind == Kind::Constant && taken[i] != Bytes{sent.constant})
                refuse();
        }
    }
    if (transaction.selectionItems > 0) {
        // Compares with what was sent, since the active data set may have changed in the meantime;
        // a parameter missing from `sent` is read from that set. Only plain parameters among the
        // leading items that also occur in the response are compared, both in the data set's byte
        // order.
        const Values request(m_parameters.GetActiveDataSet(), sent);
        for (const CTransactionItem& item :
             std::span(transaction.request).first(std::min(transaction.selectionItems, transaction.request.size()))) {
            const auto answered = received.find(item.parameter);
            if (item.kind == Kind::Parameter && answered != received.end() &&
                !std::ranges::equal(answered->second, request.Of(request.Resolve(item))))
                refuse();
        }
    }
    if (taking == Taking::CheckOnly)
        return whole;

    // Nothing has been changed up to here, so a response that was too short or refused leaves
    // constants and parameters as they were.
    for (const auto& [item, byte] : constants)
        item->constant = byte;
    // Follows the order of the response. A parameter that occurs twice is stored twice, both times
    // with the bytes received last.
    for (const Param id : filled)
        m_parameters.SetRawValue(id, received.at(id));
    return true;
}

std::size_t CCommandAssembler::GetResponseSize(const CommandIdentifier& identifier) const
{
    std::size_t size = 0;
    for (const CTransactionItem& item :
         m_commands.at(identifier.command).GetTransaction(identifier.transaction).response) {
        // Constants count one byte and plain parameters their stored size; an address adds
        // nothing, as its parameter is known only once it is resolved. Unlike the other methods,
        // this one throws for an unknown command, from `at`.
        if (item.kind == Kind::Constant)
            ++size;
        else if (item.kind == Kind::Parameter)
            size += m_parameters.GetPrimitiveParameter(item.parameter).GetRawSize();
    }
    return size;
}
