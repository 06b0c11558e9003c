/*
 * Sends commands through CHARTBuiltIns to a simulated positioner and checks what a method gets
 * back. A test injects answers for a command number, sends, and compares the reason of the abort,
 * the status bytes and the command numbers that the channel saw. An abort is caught inside the
 * other apartment and comes back as a value; an empty one means that the call returned normally.
 */
#include "core/methods/builtins/HARTBuiltIns.h"
#include "tests/core/communication/ServiceFixture.h"
#include "tests/core/methods/MethodFixture.h"

using namespace testing;
using positioner::Command;
namespace fault = positioner::fault;

namespace {

using Reason = CBuiltInAbortException::Reason;
using Traffic = std::vector<std::string>;

constexpr wchar_t kFailure[] = L"Error during communication with synchronizer!";
// No answer in these tests has a 9 in its status, so three nines show that a send left the buffer
// alone.
constexpr StatusBytes kUntouched{9, 9, 9};
const CommandIdentifier kRead{CommandNumber::ReadFinalAssemblyNumber}; // 16

std::optional<CBuiltInAbortException> AbortOf(const std::function<void()>& work)
{
    std::optional<CBuiltInAbortException> abort;
    InOtherApartment([&] {
        try {
            work();
        } catch (const CBuiltInAbortException& caught) {
            abort = caught;
        }
    });
    return abort;
}

// Without a text this demands an empty one, so Aborts(Reason::MaskMatched) fails on an abort that
// carries a message.
auto Aborts(Reason reason, const std::wstring& text = {})
{
    return Optional(AllOf(Field(&CBuiltInAbortException::reason, reason), Field(&CBuiltInAbortException::text, text)));
}

positioner::Fault Status(std::uint8_t responseCode, std::uint8_t deviceStatus)
{
    return [=](const auto&) { return positioner::Reply{.status = responseCode, .deviceStatus = deviceStatus}; };
}

class MethodExchanges : public MethodFixture {
protected:
    MethodExchanges()
    {
        InOtherApartment([&] { EXPECT_TRUE(Environment().identification.Identify()); });
        channel->TakeTraffic();
    }

    std::optional<CBuiltInAbortException> Send()
    {
        return AbortOf([&] { builtIns.Send(kRead, &status); });
    }

    CHARTBuiltIns builtIns{Environment().communication, Environment().identification};
    StatusBytes status = kUntouched;
};

TEST_F(MethodExchanges, TheInitialMasksAbortAtOnceOrLetTheMethodJudge)
{
    // Each answer is injected for one use and matches an abort mask as initially set. The traffic
    // shows a single attempt, command 0 and then 16.
    for (const auto& answer : {Status(16, 0), Status(64, 0), fault::DeviceStatus(0x80), fault::CommunicationStatus()}) {
        device.Inject(answer, Command(16), {.times = 1});
        EXPECT_THAT(Send(), Aborts(Reason::MaskMatched));
        EXPECT_EQ(status, kUntouched);
        EXPECT_EQ(channel->TakeTraffic(), (Traffic{"0", "16"}));
    }

    // Neither 7 nor 0x40 matches a mask, so Send returns and the method sees both: the response
    // code in the first two bytes, the device status in the third.
    device.Inject(Status(7, 0x40), Command(16), {.times = 1});
    EXPECT_FALSE(Send());
    EXPECT_EQ(status, (StatusBytes{7, 7, 0x40}));
}

TEST_F(MethodExchanges, TheStatusIsThatOfTheRetry)
{
    builtIns.masks.responseCode.retry = 0x20;
    builtIns.masks.deviceStatus.retry = 0x20;
    builtIns.masks.communicationStatus.abort = 0;
    for (const auto& first : {Status(32, 0), Status(8, 0x20), Status(32, 0x20), fault::CommunicationStatus()}) {
        device.Inject(first, Command(16), {.times = 1});
        // Injected second, so it answers the retry; its 0x40 in the result proves that the first
        // attempt's status was replaced.
        device.Inject(fault::DeviceStatus(0x40), Command(16), {.times = 1});
        status = kUntouched;
        EXPECT_FALSE(Send());
        EXPECT_EQ(status, (StatusBytes{0, 0, 0x40}));
        EXPECT_EQ(channel->TakeTraffic(), (Traffic{"0", "16", "0", "16"}));
    }

    device.Inject(Status(16, 0x20), Command(16), {.times = 1}); // one byte asks for a retry, the other aborts
    EXPECT_THAT(Send(), Aborts(Reason::MaskMatched));
}

TEST_F(MethodExchanges, ACommandIsSentFourTimesAtMost)
{
    // Assigns the whole mask, not just retry: response code 16 would otherwise still match the
    // initial abort mask, which wins over a retry.
    builtIns.masks.responseCode = {.retry = CBuiltInMasks::kAll};
    // Without a count the fault stays, so command 16 goes out 1 + 3 = 4 times.
    device.Inject(fault::ResponseCode(16), Command(16));
    EXPECT_THAT(Send(), Aborts(Reason::RetriesExhausted, L"The number of retries is 3, it is exceeded"));
    EXPECT_THAT(channel->Traffic(), Contains("16").Times(4));
}

TEST_F(MethodExchanges, NothingIsSentToAnotherDeviceAndAFailedExchangeAborts)
{
    device.Inject(fault::GarbledAnswer(), Command(0), {.times = 1});
    EXPECT_THAT(Send(), Aborts(Reason::WrongDevice, L"Wrong device or no device available"));
    EXPECT_EQ(channel->TakeTraffic(), Traffic{"0"});

    device.Inject(fault::ShortAnswer(), Command(16));
    EXPECT_THAT(Send(), Aborts(Reason::ExchangeFailed, kFailure));
}

TEST_F(MethodExchanges, MoreStatusIsReadAndJudgedWhenTheDeviceOffersIt)
{
    device.Inject(fault::DeviceStatus(0x10), Command(16));
    EXPECT_FALSE(AbortOf([&] { builtIns.Send(kRead, nullptr); }));
    EXPECT_EQ(channel->TakeTraffic(), (Traffic{"0", "16"}));
    EXPECT_FALSE(AbortOf([&] { builtIns.SendCommand(kRead); }));
    EXPECT_EQ(channel->TakeTraffic(), (Traffic{"0", "16", "48"}));

    builtIns.masks.moreStatusDevice.retry = 0x01;
    // The first answer to 48 matches the new retry mask, and the attempt starts again from command
    // 0; the second aborts. The status bytes keep what command 16 answered, since they were filled
    // before 48 was judged.
    device.Inject(fault::DeviceStatus(0x01), Command(48), {.times = 1});
    device.Inject(fault::DeviceStatus(0x80), Command(48), {.times = 1});
    EXPECT_THAT(Send(), Aborts(Reason::MaskMatched));
    EXPECT_EQ(status, (StatusBytes{0, 0, 0x10}));
    EXPECT_EQ(channel->TakeTraffic(), (Traffic{"0", "16", "48", "0", "16", "48"}));
}

TEST_F(MethodExchanges, MoreStatusFillsItsBufferWhateverTheLengthOfTheAnswer)
{
    MoreStatusBytes more;
    const auto read = [&](const positioner::Fault& answer) {
        device.Inject(answer, Command(48), {.times = 1});
        return AbortOf([&] { builtIns.GetMoreStatus(&status, &more); });
    };

    EXPECT_FALSE(read(fault::Answer(positioner::Bytes(40, 0xAA))));
    EXPECT_THAT(more, Each(0xAA));
    // Two bytes are followed by zeros, not by the 0xAA that the previous read left in the buffer.
    EXPECT_FALSE(read(fault::Answer({1, 2})));
    EXPECT_EQ(more, (MoreStatusBytes{1, 2}));

    EXPECT_FALSE(read(Status(16, 0x40))); // the mask for response codes doesn't apply
    EXPECT_EQ(status, (StatusBytes{16, 16, 0x40}));
    EXPECT_THAT(read(Status(0, 0x80)), Aborts(Reason::MaskMatched));
}

using MethodExchangesWithoutAccess = communication_test::ServiceFixture;

TEST_F(MethodExchangesWithoutAccess, ACommandThatWasNeverSentAborts)
{
    // Claims a device without sending anything, so that the abort comes from the exchange and not
    // from a wrong device.
    struct : IIdentificationService {
        bool Identify() override { return true; }
    } identified;
    CHARTBuiltIns builtIns(service, identified);

    const CAutoHARTAccessRelease taken(access);
    EXPECT_THAT(AbortOf([&] { builtIns.SendCommand({kWrite}); }), Aborts(Reason::ExchangeFailed, kFailure));
    EXPECT_THAT(channel->Traffic(), IsEmpty());
}

} // namespace
