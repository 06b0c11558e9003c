/*
 * Stores a parameter's bytes and passes the news on in a fixed order: updaters adjust the
 * dependent parameters, the validator checks, then the observers are told. Changed, received and
 * restored values take separate paths, and a restored one reaches the updaters alone.
 */
#include "core/devicemodel/parameters/PrimitiveParameter.h"

#include <algorithm>

CPrimitiveParameter::CPrimitiveParameter(ValueType type, std::wstring_view name, CVirtualMemory& memory, Param id,
                                         std::size_t size)
    : CParameterBase(ParameterKind::Primitive, name, memory, id), m_valueType(type), m_value(memory, id, size)
{}

void CPrimitiveParameter::SetRawData(std::span<const std::uint8_t> bytes)
{
    // Stored before the notification, since an updater may read the new value back from the data
    // set.
    m_value.SetRawData(bytes);
    NotifyValueReceived();
}

void CPrimitiveParameter::RunUpdaters()
{
    for (const auto& updater : m_updaters)
        updater->OnValueChanged();
}

bool CPrimitiveParameter::SelectsTheUnitOf(Param id) const
{
    return std::ranges::any_of(m_updaters, [id](const auto& updater) { return updater->SelectsTheUnitOf(id); });
}

bool CPrimitiveParameter::ChangesTheValueOf(Param id) const
{
    return std::ranges::any_of(m_updaters, [id](const auto& updater) { return updater->ChangesTheValueOf(id); });
}

std::wstring CPrimitiveParameter::UpdatersRefusalOf(double raw) const
{
    for (const auto& updater : m_updaters) {
        if (std::wstring refusal = updater->RefusalOf(raw); !refusal.empty())
            return refusal;
    }
    return {};
}

bool CPrimitiveParameter::Validate() const
{
    // OnInvalid runs only after a failed check and may still let the value stand; without a
    // validator every value passes.
    return !m_validator || m_validator->Validate(*this) || m_validator->OnInvalid(*this);
}

void CPrimitiveParameter::NotifyValueChanged()
{
    RunUpdaters();
    // The result is not used: the call serves OnInvalid, and the observers are told even after a
    // failed check.
    Validate();
    for (IParameterObserver* observer : m_observers)
        observer->OnParameterChanged(GetID());
}

void CPrimitiveParameter::NotifyValueReceived()
{
    for (const auto& updater : m_updaters)
        updater->OnValueReceived();
    Validate();
    for (IParameterObserver* observer : m_observers)
        observer->OnParameterReceived(GetID());
}

void CPrimitiveParameter::NotifyValueRestored()
{
    for (const auto& updater : m_updaters)
        updater->OnValueRestored();
}
