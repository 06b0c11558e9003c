#pragma once

#include "common/CommandNumber.h"
#include "common/Param.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

// One level of the path to a parameter that is only known at the time of the exchange. Levels are constants that
// outlive the items which point to them.
struct AddressIdentifier {
    enum class Kind { CollectionMember = 4, ArrayElement = 5 };

    Kind kind = Kind::CollectionMember;
    Param container{};      // of the first level; a further level looks into what the level before it found
    int memberIndex = 0;    // of a collection member
    Param indexParameter{}; // its value is the index of an array element
    const AddressIdentifier* next = nullptr;
};

// What one stretch of a command's data bytes is. Usable in constant tables; a Param converts to its whole value.
struct CTransactionItem {
    enum class Kind { Parameter, Constant, Address };
    static constexpr std::uint32_t kWholeValue = 0xFFFFFFFF;

    // A mask makes the item a bit field that shares its bytes with its neighbour.
    constexpr CTransactionItem(Param id, std::uint32_t bits = kWholeValue) : parameter(id), mask(bits) {}

    static constexpr CTransactionItem Constant(std::uint8_t value)
    {
        CTransactionItem item{Param{}};
        item.kind = Kind::Constant;
        item.constant = value;
        return item;
    }

    static constexpr CTransactionItem Address(const AddressIdentifier& path)
    {
        CTransactionItem item{Param{}};
        item.kind = Kind::Address;
        item.address = &path;
        return item;
    }

    constexpr bool IsBitField() const { return mask != kWholeValue && mask != 0; }

    Kind kind = Kind::Parameter;
    Param parameter{};
    std::uint32_t mask = kWholeValue;
    std::uint8_t constant = 0; // in a response: the byte last received in this place
    const AddressIdentifier* address = nullptr;
};

enum class ResponseCodeType {
    Success,
    MiscWarning,
    DataEntryWarning,
    DataEntryError,
    ModeError,
    ProcessError,
    MiscError
};

// What a response code means for one command. The texts are language keys, and constants.
struct CHARTResponseCode {
    std::uint8_t code = 0;
    ResponseCodeType type = ResponseCodeType::Success;
    std::wstring_view description;
    std::wstring_view help = {};

    // After a warning the device has still carried the command out.
    constexpr bool IsError() const { return type > ResponseCodeType::DataEntryWarning; }
};

// One form of a command: its items in wire order, and the response codes that hold for this form only.
struct CHARTTransaction {
    std::vector<CTransactionItem> request = {};
    std::vector<CTransactionItem> response = {};
    std::vector<CHARTResponseCode> responseCodes = {};
    // How many of the request's first items are a selection that the response gives back, each before what it says of
    // that one: an answer is the request's only where it gives back what was sent. The values that a write carries
    // after its selection are not among them, for the device may answer with its own rounding of them.
    std::size_t selectionItems = 0;
    // The constants of the request select what it is about, and the response gives each back in the same place: an
    // answer is the request's only where it does.
    bool repeatsSelectors = false;
    // It reads the parameters of its response, and changes nothing in the device.
    bool onlyReads = false;
};

// A HART command with its transactions, which go by their index. It starts with the empty transaction 0.
class CHARTCommand {
public:
    explicit CHARTCommand(CommandNumber number) : m_number(number) {}

    CommandNumber GetCommandNumber() const { return m_number; }

    // Returns the index of the new transaction.
    int AddTransaction(CHARTTransaction transaction = {});
    std::size_t GetTransactionCount() const { return m_transactions.size(); }

    // These throw std::out_of_range for a transaction that does not exist.
    CHARTTransaction& GetTransaction(int index);
    const CHARTTransaction& GetTransaction(int index) const;

    // For all transactions; replaces an entry with the same code.
    void AddResponseCode(const CHARTResponseCode& responseCode);

    // The transaction's own entry, else the command's, else null.
    const CHARTResponseCode* FindResponseCode(std::uint8_t code, int transaction = 0) const;

private:
    CommandNumber m_number;
    std::vector<CHARTTransaction> m_transactions{1};
    std::map<std::uint8_t, CHARTResponseCode> m_responseCodes;
};
