// What the frame and the user hand to a DTM that is offline.

#include "common/DataSet.h"
#include "common/ToNumber.h"
#include "platform/idl/Dtm.h"
#include "tools/frame/Dtm.h"
#include "tools/soak/Damage.h"
#include "tools/soak/Description.h"
#include "tools/soak/Trials.h"

#include <ocidl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace soak {
namespace {

// The function calls below draw their ids from 0 up to, but not including, this number.
constexpr int kFunctionIds = 8;

// Damages one of the stored texts and mends the length before it, so that the harm gets past the reader.
void DamageStoredText(Run& run, frame::ProjectData& project)
{
    // The offset of each text found, and its size in bytes.
    std::vector<std::pair<std::size_t, std::uint32_t>> texts;
    std::uint32_t size = 0;
    // Goes byte by byte, not in steps of two, and starts at 4 to leave room for the length that
    // precedes a text.
    for (std::size_t at = sizeof size; at + 1 < project.size(); ++at) {
        std::memcpy(&size, &project[at - sizeof size], sizeof size);
        // Takes a spot for a text when a "<" in UTF-16 follows a length that is even, above zero
        // and no greater than what is left of the project.
        if (project[at] == '<' && project[at + 1] == 0 && size % 2 == 0 && size > 0 && size <= project.size() - at) {
            texts.emplace_back(at, size);
            // Skips the text, so that markup inside it isn't taken for another one. A text of 20
            // bytes at 100 moves the offset to 119, and the loop goes on at 120.
            at += size - 1;
        }
    }
    run.Require(!texts.empty(), "the project holds no document");

    const auto [at, oldSize] = run.Pick(texts);
    std::wstring text(oldSize / sizeof(wchar_t), L' ');
    std::memcpy(text.data(), &project[at], oldSize);
    Damage(run, text);
    size = static_cast<std::uint32_t>(text.size() * sizeof(wchar_t));
    // The length lies before the text, so its offset holds whatever the new size is. Size now
    // counts the damaged text, which the insertion below relies on.
    std::memcpy(&project[at - sizeof size], &size, sizeof size);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    project.insert(project.erase(project.begin() + at, project.begin() + at + oldSize), bytes, bytes + size);
}

// Where two saved projects part, with the text that follows in each. A stored text may begin at an odd byte.
std::string Difference(const frame::ProjectData& expected, const frame::ProjectData& actual)
{
    constexpr std::size_t kBefore = 40;
    constexpr std::size_t kShown = 160;
    // The comparison ends with the shorter project. When one is the beginning of the other, this
    // is the shorter one's size.
    const std::size_t at = std::ranges::mismatch(expected, actual).in1 - expected.begin();
    const auto part = [&](const frame::ProjectData& project, std::size_t from) {
        // The start may lie beyond the end of the shorter project, which then gives an empty text.
        from = std::min(from, project.size());
        std::wstring text(std::min(kShown, (project.size() - from) / sizeof(wchar_t)), L' ');
        std::memcpy(text.data(), project.data() + from, text.size() * sizeof(wchar_t));
        return text;
    };
    const auto printableUnits = [](const std::wstring& text) {
        return std::ranges::count_if(text, [](wchar_t unit) { return unit >= L' ' && unit <= L'~'; });
    };
    // Begins up to 40 bytes before the difference: at 60 for a difference at 100, at 0 for one at
    // 25.
    std::size_t from = at - std::min(at, kBefore);
    // Tries both alignments and keeps the one that reads better. Read one byte off, the bytes 3C
    // 00 44 00 no longer give "<" but 0x4400, which isn't printable here.
    if (printableUnits(part(expected, from + 1)) > printableUnits(part(expected, from)))
        ++from;
    return "from byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + " against " +
           std::to_string(actual.size()) + ":\n    " + Printable(part(expected, from)) + "\n    " +
           Printable(part(actual, from));
}

// A call may fail as well as answer no.
bool Accepts(const std::function<bool()>& call)
{
    // Only a COM error counts as a refusal; any other exception goes on to the caller.
    try {
        return call();
    } catch (const com::Error&) {
        return false;
    }
}

std::wstring ParametersOf(const frame::Dtm& dtm)
{
    return dtm.Ask(&IDtmParameter::GetParameters, L"FDT");
}

// The result includes the attribute's name, so a parameter whose value is an empty text still
// differs from one without a value.
std::wstring ValueOf(const frame::Dtm& dtm, DataSet dataSet, long parameter)
{
    long kind = 0;
    return ValueIn(dtm.Ask(&IDTMParameterAccess::GetParameterControlData, ToNumber(dataSet), parameter, &kind));
}

// The ids come in runs, which begin at a round number or just after it.
std::vector<long> ParameterIds(const frame::Dtm& dtm)
{
    constexpr long kLastId = 61000;
    constexpr long kRound = 100;
    constexpr long kLongestGap = 3;
    std::vector<long> ids;
    for (long id = 0, gap = 0; id < kLastId; ++id) {
        if (Accepts([&] { return !ValueOf(dtm, DataSet::Online, id).empty(); })) {
            ids.push_back(id);
            gap = 0;
        } else if (++gap == kLongestGap) {
            // After three misses in a row, jumps to the last id of the hundred, and the loop's
            // increment reaches the next round number: 517 becomes 599, then 600. A run that began
            // at 603 would be missed, as only 600 to 602 are tried.
            id += kRound - 1 - id % kRound;
            gap = 0;
        }
    }
    return ids;
}

} // namespace

void DamageStreams(Run& run)
{
    std::optional<frame::Dtm> dtm(std::in_place);
    dtm->StartNew();
    const frame::ProjectData project = dtm->Save();
    dtm.emplace();
    dtm->StartFrom(project);
    // A project saved after loading may differ from the one first saved, so refused streams are
    // judged against this second save.
    const frame::ProjectData reloaded = dtm->Save();

    // One object takes all refusals up to the next stream that loads.
    dtm.emplace();
    while (run.Next()) {
        frame::ProjectData damaged = project;
        // One stream in five gets harm inside a document with a matching length; the others are
        // damaged anywhere, lengths included.
        run.OneIn(5) ? DamageStoredText(run, damaged) : Damage(run, damaged);
        run.Doing("loading " + std::to_string(damaged.size()) + " bytes");
        const bool loaded =
            SUCCEEDED(dtm->Object().Query<IPersistStreamInit>()->Load(frame::MakeStream(damaged).Get()));
        run.Count(loaded ? "loaded" : "refused");
        if (loaded) {
            dtm->GiveEnvironment();
            run.Require(dtm->Ask(&IDtm::Config, frame::UserDocument()), "the loaded DTM can't be configured");
            // The answer doesn't matter here, and a refusal is allowed.
            Accepts([&] { return !ParametersOf(*dtm).empty(); });
            dtm->Save();
            // A loaded object is used up, so the next stream meets a new one.
            dtm.emplace();
        } else if (run.OneIn(20)) {
            // Now and then, the object that has refused one or more streams must load the sound
            // project and save it just as an untouched object did. This uses the object up as
            // well.
            dtm->StartFrom(project);
            const frame::ProjectData saved = dtm->Save();
            run.Require(saved == reloaded,
                        "a refused stream has left something behind, " + Difference(reloaded, saved));
            dtm.emplace();
        }
    }
}

void DamageFrameDocuments(Run& run)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const std::wstring parameters = ParametersOf(dtm);
    const std::wstring deviceType = frame::DeviceTypeDocument(dtm.Ask(&IDtmInformation::GetInformation));
    frame::ProjectData project = dtm.Save();

    // Takes its document by value, so the harm stays out of the sound texts that later steps start
    // from.
    const auto send = [&](std::wstring document, const auto& call) {
        Damage(run, document);
        run.Doing(Printable(document));
        const bool accepted = Accepts([&] { return call(document); });
        run.Count(accepted ? "accepted" : "refused");
        return accepted;
    };
    // An empty answer counts as a refusal, like a COM error.
    const auto ask = [&](std::wstring document, auto method) {
        send(std::move(document), [&](const std::wstring& text) { return !dtm.Ask(method, text).empty(); });
    };
    const auto functionCall = [&] { return frame::FunctionCallDocument(static_cast<int>(run.Below(kFunctionIds))); };

    std::optional<frame::Dtm> fresh;
    const auto start = [&] {
        // The object outlives refusals, so one DTM may meet several damaged documents before it
        // accepts one. Only after that is it dropped and replaced.
        if (!fresh) {
            com::Check(fresh.emplace().Object().Query<IPersistStreamInit>()->InitNew());
            fresh->GiveEnvironment();
        }
        if (!send(deviceType, [&](const std::wstring& text) { return fresh->Ask(&IDtm::InitNew, text); }))
            return;
        run.Require(fresh->Ask(&IDtm::Config, frame::UserDocument()), "the new DTM can't be configured");
        fresh->Save();
        fresh.reset();
    };
    const auto configure = [&] {
        // A damaged user document that was accepted is replaced by the sound one at once, so later
        // steps don't run under it.
        if (send(frame::UserDocument(), [&](const std::wstring& text) { return dtm.Ask(&IDtm::Config, text); }))
            dtm.Ask(&IDtm::Config, frame::UserDocument());
    };
    const auto setParameters = [&] {
        if (send(parameters,
                 [&](const std::wstring& text) { return dtm.Ask(&IDtmParameter::SetParameters, L"FDT", text); })) {
            ParametersOf(dtm);
            // Accepted parameters may change the data set, so the baseline of the loop's check
            // moves with them. A refusal leaves it as it was.
            project = dtm.Save();
        }
    };
    // One entry is drawn per step. Setting parameters stands here twice and so comes up in two of
    // eight draws.
    const std::function<void()> kinds[] = {
        start,
        configure,
        setParameters,
        setParameters,
        [&] { ask(frame::OperationPhaseDocument(), &IDtm::GetFunctions); },
        [&] { ask(functionCall(), &IDtmActiveXInformation::GetActiveXProgId); },
        [&] { ask(functionCall(), &IDtmActiveXInformation::GetActiveXGuid); },
        [&] { ask(functionCall(), &IDtmDocumentation::GetDocumentation); },
    };

    while (run.Next()) {
        kinds[run.Below(std::size(kinds))]();
        // Holds for every kind, including a start, which works on another DTM and must leave this
        // one alone.
        run.Require(dtm.Save() == project, "the data set has changed");
        // The frame records the calls it gets; without this the list would grow with the run.
        dtm.Frame().calls.clear();
    }
}

void DamageValues(Run& run)
{
    frame::Dtm dtm;
    dtm.StartNew();
    const std::vector<long> ids = ParameterIds(dtm);
    run.Require(!ids.empty(), "the DTM describes no parameter");

    bool anyAccepted = false;
    while (run.Next()) {
        const long id = run.Pick(ids);
        const DataSet dataSet = run.OneIn(4) ? DataSet::Offline : DataSet::Online;
        std::wstring value = HostileValue(run);
        if (run.OneIn(4))
            Damage(run, value);
        run.Doing("parameter " + std::to_string(id) + " = " + Printable(value));

        const auto read = [&] {
            std::wstring shown;
            // When the call fails, shown stays empty, so an unreadable parameter and one without a
            // value look alike.
            Accepts([&] { return (shown = ValueOf(dtm, dataSet, id)).empty(); });
            return shown;
        };
        const std::wstring before = read();
        // The DTM answers with the text of its refusal, so an empty answer means that the value
        // was taken.
        const bool accepted = Accepts(
            [&] { return dtm.Ask(&IDTMParameterAccess::SetParameterValue, ToNumber(dataSet), id, value).empty(); });
        const std::wstring after = read();
        run.Count(accepted ? "accepted" : "refused");
        anyAccepted |= accepted;
        run.Require(accepted || after == before, "refused, but now " + Printable(after));
        // A parameter that had no value to begin with is let off, as the ids were found in the
        // online data set and may lack a value in the offline one.
        run.Require(before.empty() || !after.empty(), "the parameter can't be described any more");
        dtm.Frame().calls.clear();
    }

    run.Require(anyAccepted, "no value was accepted, so none has been tried in earnest");
    run.Doing("loading what was typed");
    // All the accepted values together must make a project that a second DTM can load.
    frame::Dtm(L"DTM-2").StartFrom(dtm.Save());
}

} // namespace soak
