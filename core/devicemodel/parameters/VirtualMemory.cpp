/*
 * Holds the parameters of a data set with their buffers, and keeps account of where each value
 * came from. Bytes of the device enter through SetRawValue, which settles the marks of the value
 * and tells the views; a view's choice is marked as chosen until the device gives or confirms it,
 * or a failed write withdraws it. Running counts of choices and forgettings order these events, so
 * that late answers and queued writes can be judged. Snapshots roll the buffers back, and every
 * such way ends in Restore, which brings scaling and ranges after the bytes.
 */
#include "core/devicemodel/parameters/VirtualMemory.h"

#include "common/ToNumber.h"
#include "core/devicemodel/parameters/CommonServices.h"

#include <algorithm>
#include <ranges>
#include <stdexcept>

namespace {

constexpr std::wstring_view kAccessViolation = L"Access violation!";

std::wstring WithId(Param id)
{
    return L" with id " + std::to_wstring(ToNumber(id));
}

} // namespace

void CVirtualMemory::AddParameter(std::unique_ptr<CParameterBase> parameter)
{
    // Read before the move, which leaves the pointer empty.
    const Param id = parameter->GetID();
    // Overwriting destroys the earlier parameter, so pointers and references to it end here.
    if (!m_parameters.insert_or_assign(id, std::move(parameter)).second) {
        CDeviceModelLogger::LogError(kAccessViolation,
                                     L"There is already a parameter" + WithId(id) + L" ! The old one was overwritten.");
    }
}

CParameterBase* CVirtualMemory::GetParameter(Param id) const
{
    if (const auto found = m_parameters.find(id); found != m_parameters.end())
        return found->second.get();
    CDeviceModelLogger::LogError(kAccessViolation, L"Parameter" + WithId(id) + L" does not exist");
    return nullptr;
}

bool CVirtualMemory::IsExpressedIn(Param value, Param unit) const
{
    // Looked up directly rather than by GetParameter, which would log each unknown id. A value is
    // not its own unit.
    const auto parameter = m_parameters.find(value);
    const auto selector = m_parameters.find(unit);
    if (parameter == m_parameters.end() || selector == m_parameters.end() || value == unit)
        return false;
    if (parameter->second->GetUnitParameter() == selector->second.get())
        return true;
    const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(selector->second.get());
    return primitive && primitive->SelectsTheUnitOf(value);
}

bool CVirtualMemory::IsUnit(Param id) const
{
    return std::ranges::any_of(m_parameters, [&](const auto& entry) { return IsExpressedIn(entry.first, id); });
}

void CVirtualMemory::DoubtGivenUnits()
{
    // A unit is named by the description of a value, or selects its unit by its own rules, which only its updaters
    // know: a look at every pair of parameters would hold the lock for long.
    if (!m_units) {
        // Built at the first call and kept, so the parameters must have been added by then.
        m_units.emplace();
        for (const auto& [id, parameter] : m_parameters) {
            if (const CPrimitiveParameter* unit = parameter->GetUnitParameter())
                m_units->insert(unit->GetID());
            const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(parameter.get());
            if (primitive && primitive->HasUpdaters() && !m_units->contains(id) && IsUnit(id))
                m_units->insert(id);
        }
    }
    // One number serves the whole call: a write queued when the count was 4 finds its units
    // forgotten at 5, and 5 > 4.
    const std::uint64_t now = ++m_forgettings;
    for (const Param id : *m_units) {
        if (IsChosen(id) || IsUnknownToTheLine(id))
            continue;
        m_unitsInDoubt.insert(id);
        m_forgottenAt[id] = now;
    }
}

// Those of the values that share a selector with it too: a hysteresis has its unit by its description alone, and the
// limits beside it have the same unit by the description and by the positioner's own unit codes.
std::vector<Param> CVirtualMemory::GetUnitsOf(Param value) const
{
    std::vector<Param> units;
    const auto addSelectorsOf = [&](Param selected) {
        const auto parameter = m_parameters.find(selected);
        if (parameter == m_parameters.end())
            return;
        if (const CPrimitiveParameter* described = parameter->second->GetUnitParameter();
            described && std::ranges::count(units, described->GetID()) == 0)
            units.push_back(described->GetID());
        for (const auto& entry : m_parameters) {
            if (IsExpressedIn(selected, entry.first) && std::ranges::count(units, entry.first) == 0)
                units.push_back(entry.first);
        }
    };
    addSelectorsOf(value);
    // By index, because the list grows while it is walked. If the value has unit U, U also tells
    // the unit of B, and B has V as well, then V joins the list and is walked in turn. The
    // duplicate checks make it end.
    for (std::size_t index = 0; index < units.size(); ++index) {
        // A copy, since adding to the list may move its elements.
        const Param unit = units[index];
        for (const auto& entry : m_parameters) {
            if (IsExpressedIn(entry.first, unit))
                addSelectorsOf(entry.first);
        }
    }
    return units;
}

CParameterBase* CVirtualMemory::GetParameterAt(std::size_t index) const
{
    // The index is used as the id. With the ids 0, 1 and 5 the count is 3: index 2 gives null and
    // index 5 throws, although that id exists.
    if (index >= m_parameters.size())
        throw std::runtime_error("Invalid index at CBinaryData::operator[]");
    const auto found = m_parameters.find(static_cast<Param>(index));
    return found != m_parameters.end() ? found->second.get() : nullptr;
}

CPrimitiveParameter& CVirtualMemory::GetPrimitiveParameter(Param id) const
{
    const auto found = m_parameters.find(id);
    if (found == m_parameters.end()) {
        CDeviceModelLogger::LogError(kAccessViolation, L"Variable" + WithId(id) + L" does not exist");
        throw std::runtime_error("Parameter is unknown");
    }
    // The static_cast at the end relies on this check.
    if (found->second->GetKind() != ParameterKind::Primitive) {
        CDeviceModelLogger::LogError(L"Type violation!", L"Variable" + WithId(id) + L" is not a primitive one");
        throw std::runtime_error("Parameter is not of type primitive");
    }
    return static_cast<CPrimitiveParameter&>(*found->second);
}

CPrimitiveParameter& CVirtualMemory::GetNumericParameter(Param id) const
{
    CPrimitiveParameter& parameter = GetPrimitiveParameter(id);
    // Depends on the order of the enumerators: whatever stands from PackedAscii on counts as not
    // numeric.
    if (parameter.GetValueType() >= ValueType::PackedAscii)
        throw std::runtime_error("Parameter is not numeric");
    return parameter;
}

bool CVirtualMemory::SetRawValue(Param id, std::span<const std::uint8_t> bytes)
{
    CParameterBase* parameter = GetParameter(id);
    if (!parameter)
        return false;
    // The views still hear of it: one that waits for the read learns that it has ended.
    if (const auto chosen = m_chosenAt.find(id);
        IsChosen(id) && m_answersAsAskedAt && chosen != m_chosenAt.end() && chosen->second > *m_answersAsAskedAt) {
        NotifyViews(UpdateCode::ParameterChanged, id);
        // If the request was asked at 5 choices and this value was chosen as the 6th, 6 > 5 and
        // the bytes are dropped. A value chosen as the 5th or earlier takes them.
        return false;
    }
    if (const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(parameter);
        m_editsReplacedByTheDevice && primitive && !primitive->GetValueWrapper().IsUnchanged()) {
        // Copied before SetRawData, which overwrites the edit in both buffers. A later replacement
        // of the same value takes the place of an earlier one.
        const std::span<const std::uint8_t> typed = primitive->GetValueWrapper().GetBytes();
        m_editsReplacedByTheDevice->insert_or_assign(id, std::vector(typed.begin(), typed.end()));
    }
    parameter->SetRawData(bytes);
    parameter->SetTimeStamp(CParameterBase::Clock::now());
    m_givenBeforeChoice.erase(id);
    m_knownToTheLine.insert(id);
    m_givenSinceTheLineBegan.insert(id);
    m_chosen.erase(id);
    m_typedBesideAnotherUnit.erase(id);
    m_unitsInDoubt.erase(id);
    NotifyViews(UpdateCode::ParameterChanged, id);
    // Dependents are only announced; their own marks stay as they were.
    for (const Param dependent : parameter->GetDependentParameters())
        NotifyViews(UpdateCode::ParameterChanged, dependent);
    return true;
}

void CVirtualMemory::ConfirmWritten(Param id, std::span<const std::uint8_t> bytes)
{
    // If 5 was written and 7 chosen since, the confirmation of 5 does not match the bytes at hand,
    // and the value stays chosen. No mark as known is needed, since a chosen value already has it.
    const auto found = m_parameters.find(id);
    if (found == m_parameters.end() || !IsChosen(id) || !std::ranges::equal(found->second->GetRawData(), bytes))
        return;
    found->second->SetTimeStamp(CParameterBase::Clock::now());
    m_givenBeforeChoice.erase(id);
    m_chosen.erase(id);
    m_givenSinceTheLineBegan.insert(id);
    NotifyViews(UpdateCode::ParameterChanged, id);
}

// Has to run before MarkChosen, or the value already counts as chosen and nothing is kept. For the
// same reason a second choice in a row leaves the bytes kept at the first one alone.
void CVirtualMemory::KeepGivenBeforeChoice(Param id)
{
    const auto found = m_parameters.find(id);
    const auto* primitive =
        found != m_parameters.end() ? dynamic_cast<const CPrimitiveParameter*>(found->second.get()) : nullptr;
    if (!primitive || IsChosen(id) || IsUnknownToTheLine(id))
        return; // what is at hand, if anything, is still what the device gave
    const std::span<const std::uint8_t> given = primitive->GetRawData();
    m_givenBeforeChoice.insert_or_assign(id, std::vector(given.begin(), given.end()));
}

void CVirtualMemory::WithdrawChosenUnit(Param unit)
{
    CPrimitiveParameter& parameter = GetPrimitiveParameter(unit);
    if (!IsChosen(unit) || !(parameter.HasUpdaters() || IsUnit(unit)))
        return;
    // Say the device gave 7. Chosen as 12, the unit is restored to 7; chosen as 12 and then 7
    // again, it is chosen back; with nothing kept, it is neither, and its bytes stay as chosen.
    const auto given = m_givenBeforeChoice.find(unit);
    // Chosen away and back, the unit is the device's again, and so is the scaling of the values shown in it. Each
    // choice has reset or converted what depends on it all the same.
    const bool chosenBack =
        given != m_givenBeforeChoice.end() && std::ranges::equal(parameter.GetRawData(), given->second);
    const bool restored = given != m_givenBeforeChoice.end() && !chosenBack;
    if (restored) {
        parameter.GetValueWrapper().SetRawData(given->second);
        parameter.NotifyValueReceived(); // the scaling and ranges of the device's unit, and the views hear of them
    }
    for (const auto& [id, value] : m_parameters) {
        // Values that merely show in the unit are passed over when it was chosen back, but those
        // whose value the unit changes are not.
        if (id == unit || !(parameter.ChangesTheValueOf(id) || (IsExpressedIn(id, unit) && !chosenBack)))
            continue;
        // Chosen numbers stay chosen. They are marked only if the unit beside them has really
        // moved.
        if (!IsChosen(id))
            MarkUnconfirmed(id);
        else if (restored)
            MarkTypedBesideAnotherUnit(id);
    }
    if (!chosenBack)
        return MarkUnconfirmed(unit);
    // Only the mark as chosen goes; the unit remains known to the line.
    m_givenBeforeChoice.erase(unit);
    m_chosen.erase(unit);
    NotifyViews(UpdateCode::ParameterChanged, unit);
}

void CVirtualMemory::PutBackChosen(Param id, std::span<const std::uint8_t> bytes)
{
    CPrimitiveParameter& parameter = GetPrimitiveParameter(id);
    parameter.GetValueWrapper().SetRawData(bytes);
    parameter.NotifyValueRestored();
    // Unlike MarkChosen, this leaves the count of choices alone, so the value keeps the number of
    // its earlier choice.
    Choose(id); // as it was chosen then
    NotifyViews(UpdateCode::ParameterChanged, id);
}

void CVirtualMemory::NotifyViews(UpdateCode code, Param id) const
{
    if (m_notifier)
        m_notifier(code, id);
}

std::vector<Param> CVirtualMemory::GetChangedParameterIds() const
{
    std::vector<Param> ids;
    for (const auto& [id, parameter] : m_parameters) {
        const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(parameter.get());
        if (primitive && !primitive->GetValueWrapper().IsUnchanged())
            ids.push_back(id);
    }
    return ids;
}

bool CVirtualMemory::CommitEdit()
{
    if (!m_workingCopy)
        return false;
    // The working copy stays, now equal to the main buffer, so editing can go on without another
    // BeginEdit.
    m_buffer = *m_workingCopy;
    m_modified = true;
    return true;
}

bool CVirtualMemory::DiscardEdit()
{
    if (!m_workingCopy)
        return false;
    // Goes through Restore, not a plain copy, so that scaling and ranges follow the discarded
    // units. A working copy remains afterwards.
    Restore({m_buffer, m_buffer});
    return true;
}

void CVirtualMemory::Restore(Snapshot snapshot)
{
    // A copy, not a reference: the buffer it comes from is replaced next, and the loop needs the
    // old bytes to find what changed.
    const CBinaryBuffer before = GetEditBuffer();
    m_buffer = std::move(snapshot.main);
    m_workingCopy = std::move(snapshot.workingCopy);

    // Scaling and ranges are not in the buffer: they must follow the units that came back.
    for (const auto& [id, parameter] : m_parameters) {
        auto* primitive = dynamic_cast<CPrimitiveParameter*>(parameter.get());
        if (primitive && !primitive->GetValueWrapper().EqualsBuffer(before))
            primitive->NotifyValueRestored();
    }
}

void CVirtualMemory::RestoreBeneathEdits(Snapshot snapshot)
{
    // The exchange also ends the keeping of replaced edits, whatever follows.
    const Edits replaced = std::exchange(m_editsReplacedByTheDevice, std::nullopt).value_or(Edits{});
    if (m_workingCopy && snapshot.workingCopy) {
        for (const auto& [id, parameter] : m_parameters) {
            const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(parameter.get());
            if (!primitive)
                continue;
            const CValueWrapper& value = primitive->GetValueWrapper();
            // A current edit goes before a kept one. If 15 was typed and the device's 20 replaced
            // it, 15 is written over the snapshot's edit; if 17 was typed after that, 17 is.
            if (!value.IsUnchanged())
                value.WriteIn(*snapshot.workingCopy, value.GetBytes());
            else if (const auto kept = replaced.find(id); kept != replaced.end())
                value.WriteIn(*snapshot.workingCopy, kept->second);
        }
    }
    Restore(std::move(snapshot));
}

void CVirtualMemory::PutBackEdits(const Snapshot& before)
{
    const Edits replaced = std::exchange(m_editsReplacedByTheDevice, std::nullopt).value_or(Edits{});
    if (!m_workingCopy || !before.workingCopy)
        return;
    // Gathered in a copy, because Restore finds the values whose scaling must follow by comparing
    // with the edit buffer as it still is.
    CBinaryBuffer edits = *m_workingCopy;
    std::vector<Param> putBack;
    for (const auto& [id, parameter] : m_parameters) {
        const auto* primitive = dynamic_cast<const CPrimitiveParameter*>(parameter.get());
        if (!primitive)
            continue;
        const CValueWrapper& value = primitive->GetValueWrapper();
        // With 10 committed and 15 typed at the snapshot, and 20 from the device since, 15 returns
        // to the working copy while the main buffer keeps 20. A value with no edit at the snapshot
        // and none kept is left alone.
        std::span<const std::uint8_t> typed = value.BytesIn(*before.workingCopy);
        if (const auto kept = replaced.find(id); kept != replaced.end())
            typed = kept->second;
        else if (std::ranges::equal(typed, value.BytesIn(before.main)))
            continue;
        if (!value.IsUnchanged() || std::ranges::equal(typed, value.GetBytes()))
            continue;
        value.WriteIn(edits, typed);
        putBack.push_back(id);
    }
    Restore({m_buffer, std::move(edits)});
    // Told last, when all the edits are back in the buffers.
    for (const Param id : putBack)
        NotifyViews(UpdateCode::ParameterChanged, id);
}

void CVirtualMemory::Load(const CBinaryBuffer& values)
{
    // Values are found by their offsets, so another size would mean another layout. Checked before
    // anything changes.
    if (values.GetSize() != m_buffer.GetSize())
        throw std::runtime_error("The stored values do not fit the data set");
    Restore({values, m_workingCopy ? std::optional(values) : std::nullopt});
    ClearModified();
    // BeginNewLine leaves these marks alone, so they are cleared here.
    m_typedBesideAnotherUnit.clear();
    BeginNewLine();
}

std::size_t CVirtualMemory::Reserve(std::size_t size)
{
    // Both buffers grow alike, which keeps one offset valid in either.
    if (m_workingCopy)
        m_workingCopy->Reserve(size);
    return m_buffer.Reserve(size);
}

void CVirtualMemory::NotifyChanged(Param id) const
{
    // An unknown id gives null, which the cast passes on, so it is logged and otherwise ignored. A
    // parameter that is not primitive is passed over too.
    if (auto* parameter = dynamic_cast<CPrimitiveParameter*>(GetParameter(id)))
        parameter->NotifyValueChanged();
}
