#pragma once

#include "common/Param.h"
#include "core/devicemodel/parameters/ValueType.h"
#include "platform/system/SystemClock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CPrimitiveParameter;
class CVirtualMemory;

// The views show a ReadOnly parameter disabled; nothing tells the other two apart.
enum class ParameterAccess : std::int32_t {
    ReadOnly = 0,
    Write = 1,
    ReadWrite = 2,
};

// What a parameter answers to a text: it took it, or it stored nothing and says why, in the user's language.
struct EntryResult {
    static EntryResult Accepted() { return {true, {}}; }
    static EntryResult Refused(std::wstring reason) { return {false, std::move(reason)}; }
    explicit operator bool() const { return accepted; }

    bool accepted;
    std::wstring refusal;
};

// One item of a data set: its identity, how it is presented, and its value as text and as device bytes.
//
// A parameter copies none of its names, keys, formats or enumeration entries: they are constants that all DTMs
// share, and must outlive it. It has no lock either: see CParameters.
class CParameterBase {
public:
    using Clock = sys::SystemClock;

    CParameterBase(const CParameterBase&) = delete;
    CParameterBase& operator=(const CParameterBase&) = delete;
    virtual ~CParameterBase() = default;

    Param GetID() const { return m_id; }
    std::wstring_view GetName() const { return m_name; }
    ParameterKind GetKind() const { return m_kind; }

    virtual std::wstring GetDisplayValue() const = 0;
    virtual EntryResult SetFromText(std::wstring_view text) = 0;
    virtual void SetToDefault() {}

    // The committed bytes, least significant first. The span is good while the parameter lock is held.
    virtual std::size_t GetRawSize() const = 0;
    virtual std::span<const std::uint8_t> GetRawData() const = 0;
    // Device bytes enter through CVirtualMemory::SetRawValue, which also stamps the time and tells the views.
    virtual void SetRawData(std::span<const std::uint8_t> bytes) = 0;

    // Language keys; they are translated where the parameter is described.
    std::wstring_view GetLabelKey() const { return m_label; }
    std::wstring_view GetHelpKey() const { return m_help; }
    void SetLabel(std::wstring_view key) { m_label = key; }
    void SetHelp(std::wstring_view key) { m_help = key; }

    // The translated fixed unit or, without one, the current choice of the unit parameter.
    std::wstring GetUnitText() const;
    std::wstring_view GetUnit() const { return m_unit; }
    void SetUnit(std::wstring_view key) { m_unit = key; }
    void SetUnitParameter(const CPrimitiveParameter& parameter) { m_unitParameter = &parameter; }
    const CPrimitiveParameter* GetUnitParameter() const { return m_unitParameter; }

    // No sort of parameter has anything to add to its description.
    static std::wstring_view GetAdditionalDescription() { return L"<AdditionalDescription/>"; }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    ParameterAccess GetAccess() const { return m_access; }
    void SetAccess(ParameterAccess access) { m_access = access; }

    // When the parameter was created or last received from the device. Its age is measured by a clock that no setting
    // of the wall clock moves: one that was set back would otherwise keep an old value young.
    Clock::time_point GetTimeStamp() const { return m_timeStamp; }
    std::chrono::steady_clock::duration GetAge() const { return std::chrono::steady_clock::now() - m_stampedAt; }
    void SetTimeStamp(Clock::time_point time)
    {
        m_timeStamp = time;
        m_stampedAt = std::chrono::steady_clock::now() - (Clock::now() - time);
    }

    // The parameters that are announced, and read again, together with this one.
    const std::vector<Param>& GetDependentParameters() const { return m_dependents; }
    void AddDependentParameter(Param id) { m_dependents.push_back(id); }

protected:
    CParameterBase(ParameterKind kind, std::wstring_view name, CVirtualMemory& memory, Param id);

    CVirtualMemory& GetMemory() const { return m_memory; }

private:
    CVirtualMemory& m_memory;
    const Param m_id;
    const ParameterKind m_kind;
    const std::wstring_view m_name;
    std::wstring_view m_label;
    std::wstring_view m_help;
    std::wstring_view m_unit;
    const CPrimitiveParameter* m_unitParameter = nullptr;
    Clock::time_point m_timeStamp = Clock::now();
    std::chrono::steady_clock::time_point m_stampedAt = std::chrono::steady_clock::now();
    bool m_visible = true;
    ParameterAccess m_access = ParameterAccess::ReadWrite;
    std::vector<Param> m_dependents;
};
