#pragma once

#include "core/devicemodel/parameters/ParameterBase.h"

#include <map>

// Numbers other parameters of the same data set, so that HART commands can address them by index.
// It has no value: the operations on one throw std::runtime_error.
class CContainerParameter : public CParameterBase {
public:
    // Label and help are language keys.
    struct Member {
        Param id;
        std::wstring_view label;
        std::wstring_view help;
    };

    std::wstring GetDisplayValue() const override;
    EntryResult SetFromText(std::wstring_view text) override;
    std::span<const std::uint8_t> GetRawData() const override;
    void SetRawData(std::span<const std::uint8_t> bytes) override;

    std::size_t GetMemberCount() const { return m_members.size(); }
    // These throw std::runtime_error when no parameter stands at the index.
    const Member& GetMemberAtIndex(std::int32_t index) const;
    Param GetParameterIDAtIndex(std::int32_t index) const;
    CParameterBase& GetParameterAtIndex(std::int32_t index) const;

protected:
    using CParameterBase::CParameterBase;

    // Throws std::runtime_error when the index is taken.
    void AddMember(std::int32_t index, Param id, std::wstring_view label = {}, std::wstring_view help = {});

private:
    std::map<std::int32_t, Member> m_members;
};

// The parameters of one device variable: its unit, its value and so on.
class CStandardCollectionParameter final : public CContainerParameter {
public:
    CStandardCollectionParameter(std::wstring_view name, CVirtualMemory& memory, Param id);

    std::size_t GetRawSize() const override { return 0; }

    using CContainerParameter::AddMember;
    // Throws std::runtime_error also for a member that has no value of its own.
    std::span<const std::uint8_t> GetMemberRawValue(std::int32_t index) const;
};

// Parameters by a code that travels in HART commands, such as the code of a device variable.
class CHARTIndexArray final : public CContainerParameter {
public:
    CHARTIndexArray(std::wstring_view name, CVirtualMemory& memory, Param id);

    // The size of the first element that has one.
    std::size_t GetRawSize() const override { return m_elementSize; }

    // The parameter must exist already.
    void AddParameter(std::int32_t index, Param id, std::wstring_view label = {}, std::wstring_view help = {});

private:
    std::size_t m_elementSize = 0;
};
