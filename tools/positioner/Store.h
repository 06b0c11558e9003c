#pragma once

#include "tools/positioner/Protocol.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace positioner {

// How a variable looks on the wire. Numbers go most significant byte first.
enum class Encoding {
    U8,
    U16,
    U24,
    U32,
    I8,
    I16,
    I32,
    Float,
    Ascii,
    PackedAscii,
};

// Everything the positioner knows, by name (Variables.cpp lists the names). An unknown name throws std::out_of_range.
class Store {
public:
    using Formula = std::function<double()>;

    struct Variable {
        Encoding encoding = Encoding::Float;
        double number = 0;
        std::string text = {};
        std::size_t length = 0; // of a text, in characters
        Formula formula = {};

        double Number() const { return formula ? formula() : number; }
        std::size_t WireSize() const;
        void Encode(Bytes& out) const;
        void Decode(std::span<const std::uint8_t> bytes);
    };

    void Define(std::string_view name, Variable variable);
    // Makes a variable follow others. What the host writes to it is left to the write hooks, in Variable::number.
    void Derive(std::string_view name, Formula formula);

    double Get(std::string_view name) const;
    int Code(std::string_view name) const { return static_cast<int>(Get(name)); }
    // A derived variable stops following its formula.
    void Set(std::string_view name, double value);

    // Without the blanks that fill it up on the wire
    std::string Text(std::string_view name) const;
    void SetText(std::string_view name, std::string text);

    Variable& Find(std::string_view name);
    const Variable& Find(std::string_view name) const;

    // The arrays of the bulk command, by id
    std::map<int, Bytes> arrays;

private:
    std::map<std::string, Variable, std::less<>> m_variables;
};

// Appends a 16-bit word of an array, rounded; a negative one in two's complement.
void AppendWord(Bytes& out, double value);

} // namespace positioner
