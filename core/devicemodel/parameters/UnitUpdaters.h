#pragma once

#include "core/devicemodel/parameters/PrimitiveParameter.h"

#include <optional>

struct UnitRule;

// Attached to a parameter that selects a unit: gives the parameters that are shown in this unit their scaling, range
// and default, and has the views fetch their descriptions again. A unit code without a rule changes nothing.
class CUnitUpdater : public CUpdaterBase {
public:
    // The parameter to which the updater belongs.
    Param GetUnitParameter() const { return m_unitParameter; }

    void OnValueChanged() override;
    void OnValueReceived() override;
    void OnValueRestored() override;
    bool SelectsTheUnitOf(Param id) const override;
    bool ChangesTheValueOf(Param id) const override;
    // A unit in which a converted value would not fit its type, where it would be stored, shown and written as another
    // number, or would lie beyond the range of that unit.
    std::wstring RefusalOf(double raw) const override;

protected:
    // The "optimized" parameters pack other settings beside the unit code.
    enum class CodeIn {
        WholeByte,
        TopTwoBits,
    };

    CUnitUpdater(CVirtualMemory& memory, Param unitParameter, std::span<const UnitRule> rules,
                 std::span<const Param> announced);
    // The code in the top two bits sums up the unit that `selector` selects, as the device last took it.
    CUnitUpdater(CVirtualMemory& memory, Param unitParameter, std::span<const UnitRule> rules,
                 std::span<const Param> announced, Param selector);

private:
    std::uint64_t CodeOf(std::uint64_t value) const;
    template <class Action>
    void ForEachRuleOf(std::uint64_t code, Action action) const;
    template <class Action>
    void ForEachRuleInForce(Action action) const;
    // Has the views fetch the descriptions of the parameters shown in the unit again.
    void Announce() const;
    // Whether a view has chosen another unit on the parameter that selects it, which the device has yet to take.
    bool IsOverriddenByAChoice() const;

    CVirtualMemory& m_memory;
    const Param m_unitParameter;
    const std::span<const UnitRule> m_rules;
    const std::span<const Param> m_announced;
    const CodeIn m_codeIn;
    const std::optional<Param> m_selector;
};

struct CUpdaterPresUnit final : CUnitUpdater {
    explicit CUpdaterPresUnit(CVirtualMemory& memory);
};

struct CUpdaterPresUnitForOptimized final : CUnitUpdater {
    explicit CUpdaterPresUnitForOptimized(CVirtualMemory& memory);
};

struct CUpdaterTempUnit final : CUnitUpdater {
    explicit CUpdaterTempUnit(CVirtualMemory& memory);
};

struct CUpdaterTempUnitForOptimized final : CUnitUpdater {
    explicit CUpdaterTempUnitForOptimized(CVirtualMemory& memory);
};

struct CUpdaterSpringRangeUnit final : CUnitUpdater {
    explicit CUpdaterSpringRangeUnit(CVirtualMemory& memory);
};

struct CUpdaterStrokeLengthUnit final : CUnitUpdater {
    explicit CUpdaterStrokeLengthUnit(CVirtualMemory& memory);
};

struct CUpdaterAreaUnit final : CUnitUpdater {
    explicit CUpdaterAreaUnit(CVirtualMemory& memory);
};

struct CUpdaterVolumeUnit final : CUnitUpdater {
    explicit CUpdaterVolumeUnit(CVirtualMemory& memory);
};

struct CUpdaterStemDiameterUnit final : CUnitUpdater {
    explicit CUpdaterStemDiameterUnit(CVirtualMemory& memory);
};
