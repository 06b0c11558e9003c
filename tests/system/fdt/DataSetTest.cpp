/*
 * Checks how a DTM stores its data set and takes it back, through streams and through parameter
 * documents, and which lock and save calls reach the frame meanwhile. The fixture answers each
 * SaveRequest by saving the DTM into project, so a test can change parameters and then load
 * project into a second DTM to see what was stored. Tests that take this hook away leave their
 * changes unsaved. Streams of other versions, and broken ones, are put together by hand with
 * Stored.
 */
#include "platform/idl/Dtm.h"
#include "platform/xml/Xml.h"
#include "tests/support/FullStream.h"
#include "tests/support/ProcessorTime.h"
#include "tools/frame/Dtm.h"
#include "tools/frame/HartChannel.h"
#include "tools/positioner/Positioner.h"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <ocidl.h>

using namespace testing;
using frame::ProjectData;

namespace {

constexpr std::wstring_view kMarker = L"786733B6-1A38-4008-8279-35199C31106C";
constexpr std::wstring_view kDeviceType = L"<fdt:DtmDeviceType xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>"
                                          L"<fdt:VersionInformation name='Zarn HART'/></fdt:DtmDeviceType>";
constexpr std::wstring_view kAddress7 = L"<BusInformation><SlaveAddress slaveAddress='7'/></BusInformation>";

// Builds a stored data set byte by byte.
struct Stored {
    // The builder methods return a reference to the object itself, so a chain on a temporary must
    // be copied, or its bytes taken, within the same expression.
    ProjectData bytes;

    // Writes the low byte first: Number(0x1234, 2) appends 34 12. The size may be 4 at most, as a
    // shift by 32 bits is undefined.
    Stored& Number(std::uint32_t value, int size = 4)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> 8 * i));
        return *this;
    }

    // The prefix counts bytes, not characters, and no terminator follows: "FV-1" becomes the
    // number 8 and then 8 bytes.
    Stored& Text(std::wstring_view text)
    {
        Number(static_cast<std::uint32_t>(2 * text.size()));
        for (const wchar_t unit : text)
            Number(unit, 2);
        return *this;
    }

    // The marker takes 4 + 72 bytes and the two numbers 4 each, so a header is 84 bytes long.
    Stored& Header(std::uint32_t version, std::uint32_t items) { return Text(kMarker).Number(version).Number(items); }
};

// The texts of the items after the tag and the address, in a data set without channel properties.
ProjectData LaterItems(const ProjectData& project)
{
    const ProjectData address = Stored().Text(L"</BusInformation>").bytes;
    // Skips the 4 bytes of the length prefix, since the closing tag stands at the end of a longer
    // stored text. Without a match, end is the end of the project and the result is empty.
    const auto end = std::ranges::search(project, std::span(address).subspan(4)).end();
    return {end, project.end()};
}

// Hands back the plain result, so that a test can look at a refusal.
HRESULT Load(const frame::Dtm& dtm, std::span<const std::uint8_t> project)
{
    return dtm.Object().Query<IPersistStreamInit>()->Load(frame::MakeStream(project).Get());
}

bool IsDirty(const frame::Dtm& dtm)
{
    // IsDirty answers S_FALSE for an unchanged object, which is a success code too, so the
    // comparison must be with S_OK itself.
    return dtm.Object().Query<IPersistStreamInit>()->IsDirty() == S_OK;
}

xml::Document Parameters(const frame::Dtm& dtm)
{
    return xml::Document::Parse(dtm.Ask(&IDtmParameter::GetParameters, L"FDT"));
}

// Joins both into one text, such as "FV-1@7", so that one comparison covers them.
std::wstring TagAndAddress(const frame::Dtm& dtm)
{
    const xml::Document parameters = Parameters(dtm);
    return parameters.Select(L"//DtmDevice").AttributeOr(L"fdt:tag") + L"@" +
           parameters.Select(L"//SlaveAddress").AttributeOr(L"slaveAddress");
}

// Starts from the DTM's current document, so that everything but the tag and the address is as the
// DTM gave it.
xml::Document WithTagAndAddress(const frame::Dtm& dtm, std::wstring_view tag, std::wstring_view address)
{
    const xml::Document parameters = Parameters(dtm);
    parameters.Select(L"//DtmDevice").SetAttribute(L"fdt:tag", tag);
    parameters.Select(L"//SlaveAddress").SetAttribute(L"slaveAddress", address);
    return parameters;
}

bool Set(const frame::Dtm& dtm, const xml::Document& parameters)
{
    return dtm.Ask(&IDtmParameter::SetParameters, L"FDT", parameters.Xml());
}

// The names of the calls that concern the data set, since the last time.
std::vector<std::wstring> TakeDataSetCalls(const frame::Dtm& dtm)
{
    std::vector<std::wstring> names;
    // Empties the whole record, including calls with other names. Error messages therefore have to
    // be checked before this is called.
    for (const frame::Call& call : std::exchange(dtm.Frame().calls, {})) {
        if (call.name.ends_with(L"DataSet") || call.name == L"SaveRequest")
            names.push_back(call.name);
    }
    return names;
}

class DataSet : public Test {
protected:
    DataSet()
    {
        dtm.StartNew();
        // The first save comes before the hook is set, so project holds a complete stream even in
        // tests that change nothing.
        project = dtm.Save();
        dtm.Frame().onCall = [this](const frame::Call& call) {
            if (call.name == L"SaveRequest")
                project = dtm.Save();
        };
    }

    bool Lock() const { return dtm.Ask(&IDTMBaseServices::LockDataSet); }
    bool Unlock() const { return dtm.Ask(&IDTMBaseServices::UnlockDataSet); }

    // Declared before dtm and so destroyed after it: the hook can still write here as long as the
    // DTM lives.
    ProjectData project; // Saved again whenever the DTM asks for it.
    frame::Dtm dtm;
};

TEST_F(DataSet, IsSavedBehindItsHeaderAndLoadsIntoANewObject)
{
    ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"{A} <\u00C4&'>", L"12")));

    // The marker has 36 characters, which makes 72 bytes, or 0x48.
    EXPECT_THAT(std::span(project).first(4), ElementsAre(0x48, 0, 0, 0));
    // These 80 bytes are the length prefix, the 72 bytes of the marker and the version 4; the item
    // count behind them is not compared.
    EXPECT_THAT(std::span(project).first(80), ElementsAreArray(Stored().Text(kMarker).Number(4).bytes));
    ULARGE_INTEGER size{};
    EXPECT_EQ(dtm.Object().Query<IPersistStreamInit>()->GetSizeMax(&size), S_OK);
    // The size given is expected to be exact and not merely an upper bound.
    EXPECT_EQ(size.QuadPart, project.size());

    frame::Dtm restored;
    restored.StartFrom(project);
    EXPECT_FALSE(IsDirty(restored));
    EXPECT_EQ(TagAndAddress(restored), L"{A} <\u00C4&'>@12");
    // The state is stored with the data set: it reads as modified although the loaded object is
    // not dirty.
    EXPECT_THAT(restored.Ask(&IDTMBaseServices::GetDTMInfo), HasSubstr(L"validModified"));
}

// The tag is stored bare, and a stored text in the element StringObject is read as that element's content: a tag that
// reads as such a document must still come back as it was.
TEST_F(DataSet, EveryTagComesBackAsItWasSaved)
{
    for (const wchar_t* tag : {L"<StringObject>FV-1</StringObject>", L"<a><StringObject> &amp; </StringObject></a>",
                               L"<StringObject/>", L" <StringObject>FV-2</StringObject>\t", L"<b>FV-3</b>"}) {
        ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, tag, L"3"))) << tag;
        frame::Dtm restored;
        restored.StartFrom(project);
        EXPECT_EQ(TagAndAddress(restored), std::wstring(tag) + L"@3");
        // Saving the loaded object must give the same bytes, so a tag that was wrapped or
        // unwrapped on the way would show here as well.
        EXPECT_TRUE(restored.Save() == project) << tag;
    }
}

TEST_F(DataSet, StreamsOfEveryVersionLoad)
{
    // This form has no marker, version or item count and begins with the device type at once.
    Stored headless = Stored().Text(kDeviceType).Text(L"FV-1").Text(kAddress7);
    std::ranges::copy(LaterItems(project), std::back_inserter(headless.bytes));
    // One named value: the count 1, the name, the type in two bytes and the value 5. The return
    // type is Stored and not a reference, so the result is copied before the parameter goes.
    const auto block = [](Stored stored) { return stored.Number(1).Text(L"Name").Number(VT_I4, 2).Number(5); };

    // What stands between the device type and the tag grows with the version: nothing in 1, the
    // state in 2, the state and the modified mark in 3, and the named values as well in 4. A
    // stream of version 9 is read like one of version 4. Without a stored address the DTM reports
    // 0.
    const struct {
        Stored stored;
        const wchar_t* tagAndAddress;
        const wchar_t* dataSetState;
        const wchar_t* modifiedInDevice;
    } cases[] = {
        {headless, L"FV-1@7", L"default", L"0"},
        {Stored().Header(1, 1).Text(kDeviceType).Text(L"<StringObject>FV-1</StringObject>"), L"FV-1@0", L"default",
         L"0"},
        {Stored().Header(2, 2).Text(kDeviceType).Number(3).Text(L"FV-1").Text(kAddress7), L"FV-1@7", L"allDataLoaded",
         L"0"},
        {Stored().Header(3, 1).Text(kDeviceType).Number(2).Number(1).Text(L"FV-1"), L"FV-1@0", L"invalidModified",
         L"1"},
        {block(Stored().Header(4, 1).Text(kDeviceType).Number(1).Number(1)).Text(L"FV-1"), L"FV-1@0", L"validModified",
         L"1"},
        {block(Stored().Header(9, 1).Text(kDeviceType).Number(1).Number(0)).Text(L"FV-1"), L"FV-1@0", L"validModified",
         L"0"},
    };
    for (const auto& expected : cases) {
        // expected refers into the array, so the difference is the index of the case: 2 for the
        // third.
        SCOPED_TRACE(&expected - cases);
        frame::Dtm restored;
        restored.StartFrom(expected.stored.bytes);
        EXPECT_EQ(TagAndAddress(restored), expected.tagAndAddress);
        const xml::Node info = xml::Document::Parse(restored.Ask(&IDTMBaseServices::GetDTMInfo)).Root();
        EXPECT_EQ(info.Attribute(L"dataSetState"), expected.dataSetState);
        EXPECT_EQ(info.Attribute(L"modifiedInDevice"), expected.modifiedInDevice);
    }
}

// Every byte of the header, then some hundreds spread over the rest.
std::vector<std::size_t> SamplePositions(const ProjectData& project, std::size_t samples)
{
    std::vector<std::size_t> positions;
    // Setting the lowest bit keeps the step odd, so it is never zero and falls on both low and
    // high bytes of the two-byte characters. With 10,000 bytes and 200 samples the step is 50 | 1
    // = 51.
    for (std::size_t at = 0; at < project.size(); at += at < 92 ? 1 : (project.size() / samples) | 1)
        positions.push_back(at);
    // The last byte is included wherever the steps end, and may be listed twice. The project must
    // not be empty, or the subtraction would wrap round.
    positions.push_back(project.size() - 1);
    return positions;
}

TEST_F(DataSet, ACutStreamIsRefusedAndTheObjectCanStillStartAnew)
{
    // One object takes all the refusals, so anything that they left behind would still be there at
    // the start below.
    frame::Dtm other;
    // Each position serves as a length, from 0 for an empty stream to one byte less than the
    // whole.
    for (const std::size_t length : SamplePositions(project, 200))
        ASSERT_EQ(Load(other, std::span(project).first(length)), E_FAIL) << length;

    other.StartNew();
    EXPECT_EQ(other.Save().size(), project.size());
}

// The refused stream's device type differs from that of a new DTM, and the object is started anew or loaded.
TEST_F(DataSet, AStreamThatIsRefusedLateLeavesNothingBehind)
{
    frame::Dtm loaded;
    loaded.StartFrom(project);
    // What a loaded DTM saves is taken from an object that has seen no refusal, as the measure for
    // the loaded case below.
    const ProjectData reloaded = loaded.Save();

    // The header announces two items, but only the tag follows.
    Stored start = Stored().Header(4, 2).Text(kDeviceType).Number(3).Number(1);
    start.Number(1).Text(L"Name").Number(VT_I4, 2).Number(5).Text(L"FV-1");
    // The first stream ends where the address should begin; the second has an address whose XML
    // breaks off. Both fail after the device type, the named value and the tag have been read.
    for (const Stored& stored : {start, Stored(start).Text(L"<BusInformation")}) {
        for (const bool isStartedAnew : {true, false}) {
            frame::Dtm other;
            ASSERT_EQ(Load(other, stored.bytes), E_FAIL);
            isStartedAnew ? other.StartNew() : other.StartFrom(project);
            EXPECT_TRUE(other.Save() == (isStartedAnew ? project : reloaded))
                << TagAndAddress(other) << (isStartedAnew ? " started anew" : " loaded");
        }
    }
}

TEST_F(DataSet, ADamagedStreamIsRefusedOrLoads)
{
    // An object that has loaded a stream is replaced by a new one, while one that has refused goes
    // on to the next stream.
    std::optional<frame::Dtm> other(std::in_place);
    for (const std::size_t at : SamplePositions(project, 60)) {
        ProjectData damaged = project;
        // Inverts all eight bits, so the byte is sure to differ: 0x48 becomes 0xB7.
        damaged[at] ^= 0xFF;
        const HRESULT result = Load(*other, damaged);
        ASSERT_THAT(result, AnyOf(S_OK, E_FAIL)) << at;
        if (result == S_OK) {
            // Damage may go unnoticed, for instance inside a text. The object must then still pass
            // through the frame's next steps.
            ASSERT_TRUE(other->Ask(&IDtm::Environment, L"DTM-2", &other->Frame()));
            ASSERT_TRUE(other->Ask(&IDtm::Config, frame::UserDocument()));
            other.emplace();
        }
    }
    // The object may have several refusals behind it by now and must still take the intact stream.
    other->StartFrom(project);
}

TEST_F(DataSet, HostileStreamsAreRefused)
{
    // A valid beginning of version 4 without items, which stops just before the count of the named
    // values. Each case goes on from there in its own way.
    const auto block = [] { return Stored().Header(4, 0).Text(kDeviceType).Number(0).Number(0); };
    // The large numbers stand where a text's length or the count of values is read, and announce
    // far more than the stream holds. The second case is well formed but names another device
    // type.
    const Stored cases[] = {
        Stored().Header(4, 0).Number(0xFFFFFFFE),
        Stored().Header(1, 0).Text(L"<fdt:DtmDeviceType xmlns:fdt='x-schema:FDTDataTypesSchema.xml'>"
                                   L"<fdt:VersionInformation name='Other'/></fdt:DtmDeviceType>"),
        block().Number(0xFFFFFFFF),
        block().Number(1).Text(L"Text").Number(VT_BSTR, 2).Number(0x7FFFFFFE),
        // An object of the class StdFont, which a reader would have to create.
        block()
            .Number(1)
            .Text(L"Object")
            .Number(VT_UNKNOWN, 2)
            .Number(0x0BE35203)
            .Number(0x11CE8F91)
            .Number(0xAA00E39D)
            .Number(0x51B84B00)
            .Text(L"of the stream's choice"),
    };
    frame::Dtm other;
    for (const Stored& stored : cases)
        EXPECT_EQ(Load(other, stored.bytes), E_FAIL) << &stored - cases;
    EXPECT_EQ(other.Object().Query<IPersistStreamInit>()->Load(nullptr), E_FAIL);
    // The same beginning loads when the count is zero, so the refusals above come from what was
    // put behind it.
    other.StartFrom(block().Number(0).bytes);
}

TEST_F(DataSet, StaysDirtyUntilASaveWithClearingHasSucceeded)
{
    // The second change leaves the state of the data set as it is: only the items carry a mark.
    ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"FV-1", L"0")));
    // From here on a save request no longer saves anything, so the next change stays unsaved.
    dtm.Frame().onCall = nullptr;
    const xml::Document onlyTheTag = WithTagAndAddress(dtm, L"FV-2", L"0");
    onlyTheTag.Select(L"//BusInformation").Remove();
    ASSERT_TRUE(Set(dtm, onlyTheTag));
    dtm.Frame().calls.clear();

    const auto persist = dtm.Object().Query<IPersistStreamInit>();
    for (const bool takesWhatFits : {false, true}) {
        // One byte too few for the data set. FV-1 and FV-2 are equally long, so the size of
        // project, which was saved with FV-1, still applies. Both ways of running full must count
        // as a failed save.
        EXPECT_EQ(persist->Save(com::Make<FullStream>(project.size() - 1, takesWhatFits).Get(), TRUE), E_FAIL);
        EXPECT_TRUE(IsDirty(dtm));
    }
    // With FALSE the save is a mere copy: it succeeds, leaves the mark and tells the frame
    // nothing.
    EXPECT_EQ(persist->Save(frame::MakeStream().Get(), FALSE), S_OK);
    EXPECT_TRUE(IsDirty(dtm));
    EXPECT_THAT(dtm.Frame().calls, IsEmpty());

    // This stream holds exactly as many bytes as are needed, so the save succeeds and clears the
    // mark.
    EXPECT_EQ(persist->Save(com::Make<FullStream>(project.size()).Get(), TRUE), S_OK);
    EXPECT_FALSE(IsDirty(dtm));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnParameterChanged"), ElementsAre(ElementsAre(L"DTM-1", L"")));

    // A save of what was saved already has changed nothing that the frame would have to hear of.
    EXPECT_EQ(persist->Save(frame::MakeStream().Get(), TRUE), S_OK);
    EXPECT_EQ(dtm.Frame().Count(L"OnParameterChanged"), 1u);
}

// A frame may take the data set inside its save request and still fail to store it, as when its project can't be
// written: it then answers false, and must find the DTM dirty when it tries again.
TEST_F(DataSet, StaysDirtyWhenTheFrameRefusesTheSaveItHasTaken)
{
    // The hook still saves into project during the request; it is the answer afterwards that is
    // false.
    dtm.Frame().answers.saveRequest = false;
    ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"FV-1", L"3")));
    ASSERT_GE(dtm.Frame().Count(L"SaveRequest"), 1U);
    EXPECT_TRUE(IsDirty(dtm));

    dtm.Frame().answers.saveRequest = true;
    ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"FV-2", L"3")));
    EXPECT_FALSE(IsDirty(dtm));
    frame::Dtm restored;
    restored.StartFrom(project);
    EXPECT_EQ(TagAndAddress(restored), L"FV-2@3");
}

TEST_F(DataSet, UnsavedChangesAreSavedAtTheRelease)
{
    // Without the hook the request made by Set saves nothing, which leaves a change for the
    // release to save.
    const auto save = std::exchange(dtm.Frame().onCall, nullptr);
    ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"FV-1", L"3")));
    // Drops the calls made by Set, so that the list below holds those of the release alone.
    TakeDataSetCalls(dtm);

    dtm.Frame().onCall = save;
    EXPECT_TRUE(dtm.Ask(&IDtm::PrepareToRelease));
    // The order matters: the save must happen while the data set is locked.
    EXPECT_THAT(TakeDataSetCalls(dtm), ElementsAre(L"LockDataSet", L"SaveRequest", L"UnlockDataSet"));

    frame::Dtm restored;
    restored.StartFrom(project);
    EXPECT_EQ(TagAndAddress(restored), L"FV-1@3");
}

TEST_F(DataSet, NestedLocksReachTheFrameAsOne)
{
    // Two locks and one unlock leave a count of one, so the frame has heard of the first lock
    // only.
    EXPECT_TRUE(Lock() && Lock() && Unlock());
    EXPECT_THAT(TakeDataSetCalls(dtm), ElementsAre(L"LockDataSet"));
    EXPECT_TRUE(Unlock());
    // The count is back at zero, so a further unlock is refused without a call to the frame.
    EXPECT_FALSE(Unlock());
    EXPECT_THAT(TakeDataSetCalls(dtm), ElementsAre(L"UnlockDataSet"));
}

TEST_F(DataSet, WhatTheFrameRefusesIsNotCounted)
{
    dtm.Frame().answers.lockDataSet = false;
    EXPECT_FALSE(Lock());
    dtm.Frame().answers.lockDataSet = true;
    // The refused lock left the count at zero, so this one must ask the frame again, hence the two
    // LockDataSet calls below.
    EXPECT_TRUE(Lock());

    dtm.Frame().answers.unlockDataSet = false;
    EXPECT_FALSE(Unlock());
    dtm.Frame().answers.unlockDataSet = true;
    // The refused unlock left the lock in place, so this second attempt has to reach the frame as
    // well.
    EXPECT_TRUE(Unlock());
    EXPECT_THAT(TakeDataSetCalls(dtm), ElementsAre(L"LockDataSet", L"LockDataSet", L"UnlockDataSet", L"UnlockDataSet"));
}

TEST_F(DataSet, AnotherInstancesLockShutsThisOneOut)
{
    // Reports a lock through the event interface, as the frame does when another instance takes
    // it.
    ASSERT_EQ(dtm.Object().Query<IFdtEvents>()->OnLockDataSet(nullptr, nullptr), S_OK);
    EXPECT_FALSE(Lock());
    EXPECT_FALSE(Set(dtm, WithTagAndAddress(dtm, L"FV-1", L"3")));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(ElementsAre(L"DTM-1", L"Locking data set failed. SetParameters not accepted.")));
    // The DTM refuses by itself, without asking the frame. This check comes after the one for
    // error messages because it empties the record.
    EXPECT_THAT(TakeDataSetCalls(dtm), IsEmpty());
    EXPECT_EQ(TagAndAddress(dtm), L"Zarn HART@0");

    EXPECT_FALSE(dtm.Ask(&IFdtEvents::OnUnlockDataSet, L"DTM-1", L"somebody"));
    // After the unlock event the data set can be locked again, although the event itself was
    // answered with false.
    EXPECT_TRUE(Lock() && Unlock());
}

TEST_F(DataSet, ARefusedParameterDocumentChangesNothing)
{
    ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"FV-1", L"3")));
    const ProjectData before = project;
    TakeDataSetCalls(dtm);

    // A polling address is written in decimal digits alone, without blanks or a sign.
    for (const wchar_t* address : {L"three", L"4 ", L" 4", L"+4", L"-4"}) {
        EXPECT_FALSE(Set(dtm, WithTagAndAddress(dtm, L"FV-2", address))) << address;
        EXPECT_THAT(
            dtm.Frame().CallsTo(L"OnErrorMessage"),
            ElementsAre(ElementsAre(L"DTM-1", StartsWith(L"New parameter document is not accepted by user: \r\n"))))
            << address;
        // The data set is locked and unlocked but not saved in between. Emptying the record here
        // also lets each round find just its own error message.
        EXPECT_THAT(TakeDataSetCalls(dtm), ElementsAre(L"LockDataSet", L"UnlockDataSet"));
    }

    const std::wstring namespaces =
        L" xmlns='x-schema:DTMParameterSchema.xml' xmlns:fdt='x-schema:FDTDataTypesSchema.xml'";
    // In order: an empty text, a cut one, names outside the parameter schema's namespace, an
    // unknown variable with an apostrophe in its name, a good document followed by a null
    // character and more text, and an unknown variable under another prefix. The null is part of
    // the string, so a reader that stopped there would find the document good.
    for (const std::wstring& document : std::vector<std::wstring>{
             L"", L"<FDT", L"<FDT xmlns:fdt='x-schema:FDTDataTypesSchema.xml'><DtmDevice fdt:tag='FV-2'/></FDT>",
             L"<FDT" + namespaces +
                 L"><DtmDevice fdt:tag='FV-2'><ExportedVariables><fdt:DtmVariables><fdt:DtmVariable name=\"it's\"/>"
                 L"</fdt:DtmVariables></ExportedVariables></DtmDevice></FDT>",
             WithTagAndAddress(dtm, L"FV-2", L"4").Xml() + L'\0' + L"<junk>",
             L"<FDT xmlns='x-schema:DTMParameterSchema.xml' xmlns:dt='x-schema:FDTDataTypesSchema.xml'>"
             L"<DtmDevice dt:tag='FV-2'><ExportedVariables><dt:DtmVariables><dt:DtmVariable name='reset_ps'/>"
             L"</dt:DtmVariables></ExportedVariables></DtmDevice></FDT>"})
        EXPECT_FALSE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", document)) << document;
    // The frame hears of each refusal.
    const auto unreadable = ElementsAre(L"DTM-1", L"SetParameters not accepted: Invalid XML format");
    const auto unknown = ElementsAre(L"DTM-1", HasSubstr(L"Unknown exported variable"));
    // The order follows the documents above, which tells the unreadable ones from those that fail
    // on a variable.
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(unreadable, unreadable, unreadable, unknown, unreadable, unknown));

    // Asked before the save below, which might clear the mark itself.
    EXPECT_FALSE(IsDirty(dtm));
    EXPECT_EQ(dtm.Save(), before);

    // Built while the DTM still answers normally, so that its state is the one reason left for a
    // refusal.
    const xml::Document good = WithTagAndAddress(dtm, L"FV-2", L"4");
    dtm.Frame().calls.clear();
    ASSERT_TRUE(dtm.Ask(&IDtm::PrepareToDelete));
    EXPECT_FALSE(Set(dtm, good));
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(ElementsAre(L"DTM-1", L"SetParameters not accepted: Operation rejected by the state "
                                                  L"machine")));
}

// What a document does not name stays as it was: a tag is left out by no more than an address is.
TEST_F(DataSet, ADocumentKeepsTheTagAndTheAddressThatItDoesNotName)
{
    // Each case takes something out of a document that says FV-2@4, and names what must result
    // from a DTM at FV-1@3. Without the address, for example, the tag changes and the 3 stays:
    // FV-2@3.
    const std::pair<std::function<void(const xml::Document&)>, const wchar_t*> cases[] = {
        {[](const xml::Document& parameters) { parameters.Select(L"//BusInformation").Remove(); }, L"FV-2@3"},
        {[](const xml::Document& parameters) { parameters.Select(L"//DtmDevice").RemoveAttribute(L"fdt:tag"); },
         L"FV-1@4"},
        {[](const xml::Document& parameters) { parameters.Select(L"//DtmDevice").Remove(); }, L"FV-1@3"},
    };
    for (const auto& [leaveOut, expected] : cases) {
        // Sets the same starting point again, so that no case builds on the one before.
        ASSERT_TRUE(Set(dtm, WithTagAndAddress(dtm, L"FV-1", L"3")));
        const xml::Document parameters = WithTagAndAddress(dtm, L"FV-2", L"4");
        leaveOut(parameters);
        ASSERT_TRUE(Set(dtm, parameters));
        EXPECT_EQ(TagAndAddress(dtm), expected);

        frame::Dtm restored;
        restored.StartFrom(project);
        EXPECT_EQ(TagAndAddress(restored), expected);
    }
}

// Another make's stream may hold a polling address beyond a byte. It loads, and the DTM stays off the line until the
// frame has given it another address; the line that was refused in between leaves nothing behind.
TEST_F(DataSet, AStoredAddressBeyondAByteKeepsTheDtmOffTheLineUntilTheFrameSetsAnother)
{
    // The address 256 is one more than a byte can hold. The stream has the form without a header,
    // and its later items are borrowed from project.
    Stored stored = Stored()
                        .Text(kDeviceType)
                        .Text(L"FV-1")
                        .Text(L"<BusInformation><SlaveAddress slaveAddress='256'/></BusInformation>");
    std::ranges::copy(LaterItems(project), std::back_inserter(stored.bytes));
    frame::Dtm restored;
    restored.StartFrom(stored.bytes);
    positioner::Positioner device;
    const auto channel = com::Make<frame::HartChannel>(device);

    // The channel is refused and the state stays Configured, although the load itself went well.
    EXPECT_FALSE(restored.Ask(&IDtm::SetCommunication, channel.Get()));
    EXPECT_EQ(xml::Document::Parse(restored.Ask(&IDTMBaseServices::GetDTMInfo)).Root().Attribute(L"state"),
              L"Configured");
    // A document that repeats the stored address is still accepted, so the tag can be changed
    // without correcting the address.
    EXPECT_TRUE(Set(restored, WithTagAndAddress(restored, L"FV-2", L"256")));
    EXPECT_EQ(TagAndAddress(restored), L"FV-2@256");

    ASSERT_TRUE(Set(restored, WithTagAndAddress(restored, L"FV-2", L"5")));
    restored.Connect(channel.Get());
    EXPECT_EQ(TagAndAddress(restored), L"FV-2@5");
}

// The prefixes are the frame's choice: a frame may bind another one to either schema, or none to the parameters'.
TEST_F(DataSet, ADocumentIsTakenWhateverPrefixesItsNamesHave)
{
    // The first document leaves the parameter schema without a prefix and binds dt to the data
    // types. The second begins with a byte order mark and an XML declaration, puts p before the
    // parameter names and binds fdt only at the device element.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<FDT xmlns='x-schema:DTMParameterSchema.xml' xmlns:dt='x-schema:FDTDataTypesSchema.xml'>"
         L"<DtmDevice dt:tag='FV-1'><BusInformation><SlaveAddress "
         L"slaveAddress='3'/></BusInformation></DtmDevice></FDT>",
         L"FV-1@3"},
        {L"\xFEFF<?xml version='1.0' encoding='UTF-8'?><p:FDT xmlns:p='x-schema:DTMParameterSchema.xml'>"
         L"<!-- from another frame --><p:DtmDevice xmlns:fdt='x-schema:FDTDataTypesSchema.xml' fdt:tag='FV-2'>"
         L"<p:BusInformation><p:SlaveAddress slaveAddress='4'/></p:BusInformation></p:DtmDevice></p:FDT>",
         L"FV-2@4"},
    };
    for (const auto& [document, expected] : cases) {
        EXPECT_TRUE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", document)) << document;
        EXPECT_EQ(TagAndAddress(dtm), expected);
        frame::Dtm restored;
        restored.StartFrom(project);
        EXPECT_EQ(TagAndAddress(restored), expected);
    }
    EXPECT_THAT(dtm.Frame().CallsTo(L"OnErrorMessage"), IsEmpty());
}

TEST_F(DataSet, AnObserverMayNotSetParameters)
{
    frame::Dtm observed;
    observed.StartFrom(project, L"observer");
    EXPECT_FALSE(Set(observed, WithTagAndAddress(observed, L"FV-1", L"3")));
    EXPECT_EQ(TagAndAddress(observed), L"Zarn HART@0");
    EXPECT_THAT(observed.Frame().CallsTo(L"OnErrorMessage"),
                ElementsAre(ElementsAre(L"DTM-1", L"SetParameters not accepted. (User level = observer)")));
    // The user level is checked before any lock, so the frame hears of the error alone.
    EXPECT_THAT(TakeDataSetCalls(observed), IsEmpty());
}

// The frame's thread waits for the answer, and with it the whole frame.
TEST_F(DataSet, AHugeParameterDocumentIsTakenInTime)
{
    // The frame hands back what it got, with its exported variables 400 times over: 3,200 of them, in 4.7 million
    // characters.
    std::wstring text = Parameters(dtm).Xml();
    const std::size_t first = text.find(L"<fdt:DtmVariable ");
    const std::size_t end = text.rfind(L"</fdt:DtmVariables>");
    ASSERT_NE(first, text.npos);
    // Runs from the first variable up to the last closing tag, so it holds all the variables and
    // nothing of the element around them.
    const std::wstring variables = text.substr(first, end - first);
    std::wstring copies;
    for (int copy = 0; copy < 400; ++copy)
        copies += variables;
    // Inserted before the closing tag, so the copies are further children of the same element. The
    // text is unchanged until here, which keeps end valid.
    text.insert(end, copies);

    // Measures this thread's processor time and not the time elapsed, so that other load on the
    // machine doesn't count.
    const auto start = ThreadProcessorTime();
    EXPECT_TRUE(dtm.Ask(&IDtmParameter::SetParameters, L"FDT", text));
    EXPECT_LT(ThreadProcessorTime() - start, std::chrono::seconds(10));
}

} // namespace
