#include "common/ToNumber.h"
#include "platform/xml/Xml.h"
#include "tests/system/OnlineDtm.h"

#include <algorithm>
#include <functional>
#include <optional>

using namespace testing;
using namespace std::chrono_literals;
namespace fault = positioner::fault;

namespace {

// Two positioners on one line, at polling addresses 0 and 3, each with its DTM: the test's own and `other`.
class SharedLine : public OnlineDtm {
protected:
    SharedLine()
    {
        channel->PlaceDevice(0);
        other.device.Set("DeviceId", device.Get("DeviceId") + 1);
    }

    // The requests of the line at that address
    std::vector<std::string> TrafficAt(std::uint8_t address) const
    {
        const std::string prefix = std::to_string(address) + " ";
        std::vector<std::string> traffic;
        for (const std::string& request : channel->TrafficByAddress()) {
            if (request.starts_with(prefix))
                traffic.push_back(request.substr(prefix.size()));
        }
        return traffic;
    }

    static bool IsTagAnswer(const std::wstring& document)
    {
        return document.find(L"commandNumber='13'") != std::wstring::npos;
    }

    // The answer of the other DTM's positioner to a read of its tag, as the channel hands it over.
    std::wstring OthersTagAnswer()
    {
        std::wstring answer;
        channel->tamper = [&](const std::wstring& document) {
            if (IsTagAnswer(document))
                answer = document;
        };
        other.Read(Param::Tag);
        other.Settle();
        channel->tamper = nullptr;
        return answer;
    }

    OtherDtm other{channel, 3};
};

TEST_F(SharedLine, EachDtmHearsOnlyItsOwnPositioner)
{
    device.SetText("Tag", "VALVE-A");
    other.device.SetText("Tag", "VALVE-B");
    Read(Param::Tag);
    other.Read(Param::Tag);
    Write(Param::CutOffLow, L"1");
    other.Write(Param::CutOffLow, L"2");
    Settle();
    other.Settle();

    EXPECT_THAT(Value(Param::Tag), StartsWith(L"VALVE-A"));
    EXPECT_THAT(other.Value(Param::Tag), StartsWith(L"VALVE-B"));
    EXPECT_EQ(device.Get("CutOffLow"), 1);
    EXPECT_EQ(other.device.Get("CutOffLow"), 2);
    EXPECT_THAT(TrafficAt(0), UnorderedElementsAre("connect", "0", "13", StartsWith("186 ")));
    EXPECT_THAT(TrafficAt(3), UnorderedElementsAre("connect", "0", "13", StartsWith("186 ")));
    const auto changedTo = [](const frame::Dtm& owner) {
        std::vector<std::wstring> values;
        for (const auto& arguments : owner.Frame().CallsTo(L"OnAuditTrailEvent"))
            values.push_back(
                xml::Document::Parse(arguments.back()).Select(L"//ChangedTo/AuditTrailVariable/@fdt:display").Text());
        return values;
    };
    EXPECT_THAT(changedTo(dtm), ElementsAre(StartsWith(L"1")));
    EXPECT_THAT(changedTo(other.dtm), ElementsAre(StartsWith(L"2")));
}

// The end of one DTM's connection, whatever ends it, is none of the other's: that one goes on without connecting
// again.
TEST_F(SharedLine, TheEndOfOneConnectionLeavesTheOtherOpen)
{
    const struct {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"release", [&] { dtm.Disconnect(), dtm.Connect(channel.Get()); }},
        {"abort", [&] { device.Inject(fault::Abort(), positioner::kEverything, {.times = 1}), Read(Param::Tag); }},
        {"time-out",
         [&] {
             ShortenTheWait();
             device.Inject(fault::Silence(), positioner::kEverything, {.times = 3});
             Read(Param::Tag);
         }},
        {"move", [&] { MoveTo(L"7"); }},
    };
    for (const auto& [name, end] : cases) {
        SCOPED_TRACE(name);
        GoOnline();
        other.GoOnline();
        end();
        Settle();
        channel->TakeTraffic();
        other.Read(Param::Tag);
        other.Settle();
        EXPECT_THAT(TrafficAt(3), ElementsAre("13"));
        device.ClearFaults();
        MoveTo(L"0");
    }
}

// A channel that mixes its connections up may hand one DTM the answer that the other DTM's positioner gave. It names
// the other connection, and brings nothing of the other positioner to this DTM.
TEST_F(SharedLine, AnAnswerThatNamesTheOtherConnectionIsNoneToTheRequest)
{
    device.SetText("Tag", "VALVE-A");
    other.device.SetText("Tag", "VALVE-B");
    GoOnline();
    other.GoOnline();
    const std::wstring othersAnswer = OthersTagAnswer();
    ASSERT_THAT(othersAnswer, HasSubstr(L"commandNumber='13'"));

    channel->tamper = [&](std::wstring& document) {
        if (IsTagAnswer(document))
            document = othersAnswer;
    };
    Read(Param::Tag);
    Settle();
    channel->tamper = nullptr;
    EXPECT_THAT(Value(Param::Tag), Not(HasSubstr(L"VALVE-B")));

    Read(Param::Tag);
    Settle();
    EXPECT_THAT(Value(Param::Tag), StartsWith(L"VALVE-A"));
}

// Nor does such an answer tell of the other positioner's restart when it comes after the request has stopped waiting.
TEST_F(SharedLine, ALateAnswerThatNamesTheOtherConnectionTellsNothingOfTheOtherPositioner)
{
    GoOnline();
    other.GoOnline();
    other.device.Restart();
    const std::wstring othersAnswer = OthersTagAnswer();
    const auto deviceStatus = xml::Document::Parse(othersAnswer).Select(L"//@deviceStatus").Text();
    ASSERT_NE(std::stoi(deviceStatus) & 0x20, 0) << "the cold start bit";

    ShortenTheWait();
    device.Inject(fault::Delay(1s), positioner::Command(13), {.times = 1});
    int handedOver = 0;
    channel->tamper = [&](std::wstring& document) {
        if (IsTagAnswer(document))
            document = othersAnswer, ++handedOver;
    };
    Read(Param::Tag);
    Settle();
    ASSERT_TRUE(WaitUntil([&] { return handedOver == std::ranges::count(TrafficAt(0), "13"); }));
    channel->tamper = nullptr;
    Read(Param::Tag); // its answer is handed on behind the late one
    Settle();

    EXPECT_EQ(std::ranges::count(view->updates, ToNumber(UpdateCode::DeviceRestarted), &RecordingView::Update::code),
              0);
}

// A positioner that the DTM gives another polling address answers there from then on, before the frame moves the DTM,
// and another positioner may be given the address that it leaves, as when two swap theirs: the DTM takes nothing of
// that one for its own positioner's. So too when the answer to the write was lost or could not be read, for the
// positioner may have carried it out.
TEST_F(SharedLine, TakesNothingFromAPositionerGivenTheAddressThatItsOwnHasLeft)
{
    const struct {
        const char* name;
        std::optional<positioner::Fault> fault;
    } cases[] = {{"answered", std::nullopt}, {"lost", fault::LostAnswer()}, {"garbled", fault::GarbledAnswer()}};
    device.SetText("Tag", "VALVE-A");
    other.device.SetText("Tag", "VALVE-B");
    for (const auto& [name, trouble] : cases) {
        SCOPED_TRACE(name);
        GoOnline();
        ShortenTheWait();
        if (trouble)
            device.Inject(*trouble, positioner::Command(6), {.times = 1});
        Write(Param::PollingAddress, L"9");
        Settle();
        ASSERT_EQ(device.Get("PollingAddress"), 9);
        channel->PlaceDevice(9);
        channel->AddDevice(0, [&](std::uint8_t command, std::span<const std::uint8_t> request) {
            return other.device.Exchange(command, request);
        });
        channel->TakeTraffic();

        Read(Param::Tag);
        Settle();
        EXPECT_THAT(Value(Param::Tag), Not(HasSubstr(L"VALVE-B")));
        EXPECT_THAT(TrafficAt(0), Each("0"));
        channel->RemoveDevice(0);
        device.ClearFaults();
        device.Set("PollingAddress", 0);
        channel->PlaceDevice(0);
    }
}

} // namespace
