#pragma once

#include "common/Param.h"
#include "common/UpdateCode.h"
#include "core/devicemodel/parameters/BinaryBuffer.h"
#include "core/devicemodel/parameters/PrimitiveParameter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// A data set: parameters, and the one buffer that holds all their values.
//
// After BeginEdit, local edits go to a working copy until they are committed or discarded. Bytes from the device go
// to both buffers; HART requests and the stored project come from the main buffer.
class CVirtualMemory {
public:
    // Tells the views about a parameter. It runs inside the parameter lock, so it may only queue the news.
    using ViewNotifier = std::function<void(UpdateCode, Param)>;

    struct Snapshot {
        CBinaryBuffer main;
        std::optional<CBinaryBuffer> workingCopy;
    };

    explicit CVirtualMemory(std::wstring_view name, bool online = false) : m_name(name), m_online(online) {}
    CVirtualMemory(const CVirtualMemory&) = delete;
    CVirtualMemory& operator=(const CVirtualMemory&) = delete;

    std::wstring_view GetName() const { return m_name; }
    bool IsOnline() const { return m_online; }

    // Replaces, and logs, a parameter that has the same id.
    void AddParameter(std::unique_ptr<CParameterBase> parameter);

    template <class Parameter, class... Arguments>
    Parameter& Create(std::wstring_view name, Param id, Arguments&&... arguments)
    {
        auto parameter = std::make_unique<Parameter>(name, *this, id, std::forward<Arguments>(arguments)...);
        Parameter& created = *parameter;
        AddParameter(std::move(parameter));
        return created;
    }

    std::size_t GetParameterCount() const { return m_parameters.size(); }
    // Null, and a log entry, for an unknown id.
    CParameterBase* GetParameter(Param id) const;
    // For a set whose ids count from 0. Throws std::runtime_error for an index beyond the number of parameters.
    CParameterBase* GetParameterAt(std::size_t index) const;
    // These throw std::runtime_error for an unknown id or another sort of parameter. Enumerations count as numeric.
    CPrimitiveParameter& GetPrimitiveParameter(Param id) const;
    CPrimitiveParameter& GetNumericParameter(Param id) const;

    // Takes a value from the device, stamps the time and tells the views. An unknown id is only logged. False when the
    // value stays as a view chose it after the request that the answer is to was asked: the view's write of it is yet
    // to come, and would otherwise carry the device's own value.
    bool SetRawValue(Param id, std::span<const std::uint8_t> bytes);
    // The answers that come from now on are to a request asked when the views had made this many choices; none, to one
    // that no view asked. The count needs no lock.
    std::uint64_t GetLastChoice() const { return m_choices; }
    void AnswerAsAskedAt(std::optional<std::uint64_t> choices) { m_answersAsAskedAt = choices; }

    // Whether a value has neither come from the device on this line nor been chosen by a view since the line began: a
    // default, or a value that an earlier line or a loaded project brought, which may be another device's. A write must
    // not carry such a value to the device.
    bool IsUnknownToTheLine(Param id) const { return !m_knownToTheLine.contains(id); }
    void MarkChosen(Param id)
    {
        m_chosenAt[id] = ++m_choices;
        m_typedBesideAnotherUnit.erase(id);
        m_unitsInDoubt.erase(id);
        Choose(id);
    }
    // Whether a view has chosen the value on this line since the device last gave it: it was typed in the unit that
    // the DTM showed beside it.
    bool IsChosen(Param id) const { return m_chosen.contains(id); }
    // Whether a view has chosen the value since the views had made this many choices.
    bool IsChosenSince(Param id, std::uint64_t choices) const
    {
        const auto found = m_chosenAt.find(id);
        return IsChosen(id) && found != m_chosenAt.end() && found->second > choices;
    }
    // Comes before a view's choice: what the device has given of the value stays at hand, for a unit that the device
    // may not take.
    void KeepGivenBeforeChoice(Param id);
    // A write that carried a unit that a view chose has ended without the device's confirmation, refused or unanswered,
    // and the device may still hold the unit that it gave: the unit goes back to it, and the scaling and ranges of the
    // values shown in it with it. What the choice converted or reset, and what the device gives in the unit, is no
    // longer the device's: it is unknown to the line until the device gives it, and a number that a view typed beside
    // the chosen unit stands beside the device's. Without a unit that the line has given, the choice stays, unknown to
    // the line, and so do the values beside it. A unit chosen as the device gave it is the device's again, but what the
    // choices on the way reset or converted is unknown to the line all the same.
    void WithdrawChosenUnit(Param unit);
    // The device has confirmed a write that carried these bytes: a value that a view chose is the device's now, unless
    // it has been typed anew since. The answer brought nothing of it: the views hear that it is no longer changed, and
    // observers nothing.
    void ConfirmWritten(Param id, std::span<const std::uint8_t> bytes);
    // Puts a value that a view chose back over what the device gave meanwhile, as a read before a write brings it. It
    // stays chosen, and observers hear nothing of it: it is not the device's.
    void PutBackChosen(Param id, std::span<const std::uint8_t> bytes);
    // A number that a view typed beside a unit that the device turned out not to have, and that the device has not
    // given anew: it now stands beside the device's unit, though it was not typed in it, until the device gives the
    // value or a view chooses it again. No write may carry it.
    void MarkTypedBesideAnotherUnit(Param id) { m_typedBesideAnotherUnit.insert(id); }
    bool IsTypedBesideAnotherUnit(Param id) const { return m_typedBesideAnotherUnit.contains(id); }
    // A write that ended without the device's confirmation leaves open whether the device holds the value it carried.
    void MarkUnconfirmed(Param id)
    {
        m_givenBeforeChoice.erase(id);
        m_knownToTheLine.erase(id);
        m_givenSinceTheLineBegan.erase(id);
        m_chosen.erase(id);
        m_forgottenAt[id] = ++m_forgettings;
        NotifyViews(UpdateCode::ParameterChanged, id);
    }
    void BeginNewLine()
    {
        m_givenBeforeChoice.clear();
        m_knownToTheLine.clear();
        m_givenSinceTheLineBegan.clear();
        m_chosen.clear();
        m_chosenAt.clear();
        m_unitsInDoubt.clear();
        m_allForgottenAt = ++m_forgettings;
    }
    // The connection of the earlier line has closed only now: what it brought since the new line began came from the
    // device of the earlier line too. The views that show it as the device's hear of it.
    void EndEarlierLine()
    {
        const std::uint64_t now = ++m_forgettings;
        for (const Param id : std::exchange(m_givenSinceTheLineBegan, {})) {
            m_givenBeforeChoice.erase(id);
            m_knownToTheLine.erase(id);
            m_forgottenAt[id] = now;
            NotifyViews(UpdateCode::ParameterChanged, id);
        }
    }
    // The device has told that its configuration has changed, by another master or at its own display: each unit that
    // it has given may have changed since, until it gives it anew. It still shows as the device's, but a write takes
    // it from the device first, and reads it first beside a value typed in it. It counts as forgotten for the writes
    // that were queued before. One that a view chose stays as chosen.
    void DoubtGivenUnits();
    bool MayHaveChangedSinceGiven(Param id) const { return m_unitsInDoubt.contains(id); }
    // A value that was known to the line at one moment and has been forgotten since may be known again, but is no
    // longer the one of that moment: the device may have changed it, or be another one.
    std::uint64_t GetLastForgetting() const { return m_forgettings; }
    bool IsForgottenSince(Param id, std::uint64_t forgetting) const
    {
        const auto found = m_forgottenAt.find(id);
        return m_allForgottenAt > forgetting || (found != m_forgottenAt.end() && found->second > forgetting);
    }

    // Whether the bytes of a value are given in the unit that another parameter selects: by its description, or by the
    // rules of that unit. And whether a parameter selects the unit of any value.
    bool IsExpressedIn(Param value, Param unit) const;
    bool IsUnit(Param id) const;
    // The parameters that tell the unit of a value, that of its description first. Several may tell one unit, each in a
    // form of its own.
    std::vector<Param> GetUnitsOf(Param value) const;

    void SetViewNotifier(ViewNotifier notifier) { m_notifier = std::move(notifier); }
    void NotifyViews(UpdateCode code, Param id) const;

    void BeginEdit() { m_workingCopy = m_buffer; }
    // Both answer false when there is no working copy.
    bool CommitEdit();
    bool DiscardEdit();
    bool HasChanges() const { return m_workingCopy && *m_workingCopy != m_buffer; }
    // The parameters whose edits are not committed, in the order of their ids.
    std::vector<Param> GetChangedParameterIds() const;

    // Whether edits were committed since the project was last saved or loaded.
    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

    const CBinaryBuffer& GetMainBuffer() const { return m_buffer; }
    const CBinaryBuffer& GetEditBuffer() const { return m_workingCopy ? *m_workingCopy : m_buffer; }

    // To roll a transfer back. Neither observers nor views hear of values that are restored or loaded.
    Snapshot TakeSnapshot() const { return {m_buffer, m_workingCopy}; }
    void Restore(Snapshot snapshot);
    // From now on until PutBackEdits, RestoreBeneathEdits or ForgetEditsThatTheDeviceReplaced, the device's bytes
    // replace no edit for good: what they replace is kept.
    void KeepEditsThatTheDeviceReplaces() { m_editsReplacedByTheDevice.emplace(); }
    void ForgetEditsThatTheDeviceReplaced() { m_editsReplacedByTheDevice.reset(); }
    // Restores the snapshot, but what was typed since, and the edits that the device's bytes replaced, stand.
    void RestoreBeneathEdits(Snapshot snapshot);
    // Puts the edits that were under way at the snapshot, or typed since and kept as the device's bytes replaced them,
    // back over those bytes, which went to both buffers, as the answers to a download do. An edit typed after the
    // device's bytes came stands. The views hear of the values put back.
    void PutBackEdits(const Snapshot& before);
    // Stored values become the committed ones. Throws, and changes nothing, unless they have the buffer's size. They
    // are unknown to the line: whichever device the project was saved with gave them.
    void Load(const CBinaryBuffer& values);

private:
    friend class CValueWrapper;

    CBinaryBuffer& EditBuffer() { return m_workingCopy ? *m_workingCopy : m_buffer; }
    void Choose(Param id)
    {
        m_knownToTheLine.insert(id);
        m_givenSinceTheLineBegan.erase(id);
        m_chosen.insert(id);
    }
    std::size_t Reserve(std::size_t size);
    void NotifyChanged(Param id) const;

    const std::wstring_view m_name;
    const bool m_online;
    CBinaryBuffer m_buffer;
    std::optional<CBinaryBuffer> m_workingCopy;
    bool m_modified = false;
    ViewNotifier m_notifier;
    std::map<Param, std::unique_ptr<CParameterBase>> m_parameters;
    std::set<Param> m_knownToTheLine;
    // By the device, since the line began or the earlier one ended: until the connection of the earlier line closes,
    // what it gives may be the earlier device's.
    std::set<Param> m_givenSinceTheLineBegan;
    std::set<Param> m_chosen;
    std::map<Param, std::vector<std::uint8_t>> m_givenBeforeChoice;
    using Edits = std::map<Param, std::vector<std::uint8_t>>;
    std::optional<Edits> m_editsReplacedByTheDevice; // as they were typed
    std::set<Param> m_typedBesideAnotherUnit;
    std::optional<std::set<Param>> m_units; // the parameters that select a unit, once asked for
    std::set<Param> m_unitsInDoubt;
    // When each value was last chosen, counted in the choices of the views, and what the answers that come are to.
    std::atomic<std::uint64_t> m_choices = 0;
    std::map<Param, std::uint64_t> m_chosenAt;
    std::optional<std::uint64_t> m_answersAsAskedAt;
    // When values were last forgotten, counted in forgettings: all of them, or each one.
    std::uint64_t m_forgettings = 0;
    std::uint64_t m_allForgottenAt = 0;
    std::map<Param, std::uint64_t> m_forgottenAt;
};
