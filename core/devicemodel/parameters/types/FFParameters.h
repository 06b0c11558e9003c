#pragma once

#include "core/devicemodel/parameters/types/StringParameter.h"

#include <vector>

// Bytes as hexadecimal text. The length counts digits and must be even.
class CStringFFOctetParameter final : public CStringParameter {
public:
    CStringFFOctetParameter(std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t length);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    void SetToDefault() override {}
};

// Bits as a text of 0 and 1, most significant first. The length counts bits and must be a multiple of 8.
class CStringFFBitStringParameter final : public CStringParameter {
public:
    CStringFFBitStringParameter(std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t length);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    void SetToDefault() override {}
};

// Printable ASCII.
class CStringFFVisibleParameter final : public CStringParameter {
public:
    CStringFFVisibleParameter(std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t length);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    void SetToDefault() override {}
};

// A fixed number of described elements, each as wide as a reference parameter of the same data set.
class CFFValueArray final : public CPrimitiveParameter {
public:
    CFFValueArray(std::wstring_view name, CVirtualMemory& memory, Param id, Param reference, std::size_t count);

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view) override { return EntryResult::Accepted(); }
    void SetRawData(std::span<const std::uint8_t> bytes) override { GetValueWrapper().SetRawData(bytes); }

    std::size_t GetElementCount() const { return m_descriptions.size(); }
    std::size_t GetElementSize() const { return m_elementSize; }

    // All three throw std::runtime_error for an index beyond the last element.
    std::span<const std::uint8_t> GetValue(std::size_t index) const;
    const std::wstring& GetDescription(std::size_t index) const;
    void SetValue(std::size_t index, std::span<const std::uint8_t> bytes, std::wstring description);

private:
    std::size_t PositionOf(std::size_t index) const;

    const std::size_t m_elementSize;
    std::vector<std::wstring> m_descriptions;
};
