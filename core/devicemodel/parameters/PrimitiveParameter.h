#pragma once

#include "core/devicemodel/parameters/ParameterBase.h"
#include "core/devicemodel/parameters/ValueWrapper.h"

#include <memory>
#include <vector>

// Called on the thread that changed the value, inside the parameter lock: an observer must not block.
class IParameterObserver {
public:
    virtual void OnParameterChanged(Param id) = 0;
    virtual void OnParameterReceived(Param id) = 0;

protected:
    ~IParameterObserver() = default;
};

// Keeps other parameters in step with the one that owns it.
class CUpdaterBase {
public:
    virtual ~CUpdaterBase() = default;

    virtual void OnValueChanged() = 0;
    virtual void OnValueReceived() = 0;
    // The whole buffer was replaced (loaded or rolled back), so the other values already fit the new one.
    virtual void OnValueRestored() = 0;
    // Whether the parameter that owns it selects the unit in which another one's bytes are given. Bytes that the unit
    // only scales for the views stay in a unit of their own.
    virtual bool SelectsTheUnitOf(Param) const { return false; }
    // Whether a change of the value of the parameter that owns it converts another one's value, or resets it.
    virtual bool ChangesTheValueOf(Param) const { return false; }
    // Why the parameter that owns it must not take that value, as the other values could not follow it; empty when
    // it may.
    virtual std::wstring RefusalOf(double /*raw*/) const { return {}; }
};

// A check of a parameter beyond its ranges.
class CValidatorBase {
public:
    virtual ~CValidatorBase() = default;

    virtual bool Validate(const CPrimitiveParameter& parameter) = 0;
    // The reaction to a failed check; true when the value may stand all the same.
    virtual bool OnInvalid(const CPrimitiveParameter& parameter) = 0;
};

// The ids of the methods that belong to a parameter; 0 stands for none.
struct ParameterActions {
    std::int32_t action = 0;
    std::int32_t read = 0;
    std::int32_t write = 0;
};

// A parameter that has a value of its own.
class CPrimitiveParameter : public CParameterBase {
public:
    ValueType GetValueType() const { return m_valueType; }
    CValueWrapper& GetValueWrapper() { return m_value; }
    const CValueWrapper& GetValueWrapper() const { return m_value; }

    std::size_t GetRawSize() const override { return m_value.GetSize(); }
    std::span<const std::uint8_t> GetRawData() const override { return m_value.GetRawData(); }
    void SetRawData(std::span<const std::uint8_t> bytes) override;

    // The observer must outlive the last change of the value.
    void AddObserver(IParameterObserver& observer) { m_observers.push_back(&observer); }
    void AddUpdater(std::unique_ptr<CUpdaterBase> updater) { m_updaters.push_back(std::move(updater)); }
    void RunUpdaters();
    bool HasUpdaters() const { return !m_updaters.empty(); }
    bool SelectsTheUnitOf(Param id) const;
    bool ChangesTheValueOf(Param id) const;
    // The first refusal of an updater, or empty.
    std::wstring UpdatersRefusalOf(double raw) const;

    void SetValidator(std::unique_ptr<CValidatorBase> validator) { m_validator = std::move(validator); }
    bool Validate() const;

    void NotifyValueChanged();
    void NotifyValueReceived();
    void NotifyValueRestored();

    ParameterActions actions;

protected:
    CPrimitiveParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id, std::size_t size);
    // A value as wide as its type.
    CPrimitiveParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id)
        : CPrimitiveParameter(type, name, memory, id, GetValueTypeSize(type))
    {}

private:
    const ValueType m_valueType;
    CValueWrapper m_value;
    std::vector<IParameterObserver*> m_observers;
    std::vector<std::unique_ptr<CUpdaterBase>> m_updaters;
    std::unique_ptr<CValidatorBase> m_validator;
};

// One width of a family of parameters that share all their logic.
template <class Family, ValueType kType>
class TypedParameter final : public Family {
public:
    TypedParameter(std::wstring_view name, CVirtualMemory& memory, Param id) : Family(kType, name, memory, id) {}
};
