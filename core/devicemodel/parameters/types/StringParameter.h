#pragma once

#include "core/devicemodel/parameters/PrimitiveParameter.h"

// A text in a field of fixed size.
class CStringParameter : public CPrimitiveParameter {
public:
    // The most characters that the field takes.
    std::size_t GetLength() const { return m_length; }

    // Enters the default text, if there is one.
    void SetToDefault() override;
    virtual void SetDefaultValue(std::wstring_view text) { m_default = text; }
    std::wstring_view GetDefaultValue() const { return m_default; }

protected:
    CStringParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t length,
                     std::size_t size);

    static std::wstring ToUpperAscii(std::wstring_view text);
    EntryResult RefuseLength() const;
    // For the fields with a byte for each character: the low bytes of the text, filled up with zeros.
    std::vector<std::uint8_t> ToField(std::wstring_view text) const;

private:
    const std::size_t m_length;
    std::wstring_view m_default;
};

// One byte a character. A field that was never filled reads as question marks.
class CStringAsciiParameter final : public CStringParameter {
public:
    CStringAsciiParameter(std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t length);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
};

// HART packed ASCII: four characters from space to underscore in three bytes, filled up with spaces.
// A field that was never filled reads as question marks.
class CStringPackedAsciiParameter final : public CStringParameter {
public:
    // Throws std::range_error unless the length is a multiple of 4.
    CStringPackedAsciiParameter(std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t length);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    void SetDefaultValue(std::wstring_view text) override;

private:
    EntryResult Check(std::wstring_view text) const;
};
