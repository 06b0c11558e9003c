/*
 * Packs parameter values into command requests and unpacks answers into them again, with literal
 * bytes as the expected result. Two tests distribute an answer and then build the same command's
 * request, so a value must survive the way in and out, including the change of byte order. One
 * test goes through the service instead, to show that a request that cannot be packed causes no
 * traffic. The others cover captured values, command registration and the XML form of an
 * identifier.
 */
#include "tests/core/communication/ServiceFixture.h"

namespace communication_test {
namespace {

class CommandAssembler : public ServiceFixture {
protected:
    static constexpr AddressIdentifier kFirstMember{.kind = AddressIdentifier::Kind::CollectionMember};
    static constexpr AddressIdentifier kIndexed{.kind = AddressIdentifier::Kind::ArrayElement,
                                                .container = kArray,
                                                .indexParameter = kIndex,
                                                .next = &kFirstMember};

    CommandIdentifier Echo(const std::vector<Item>& items) { return Define(CommandNumber{200}, items, items); }
};

TEST_F(CommandAssembler, NumbersTravelHighByteFirstAndAllElseAsStored)
{
    const auto command =
        Echo({Item::Constant(1), kWord, kTriple, kFloat, kEnum, Item(kByte, 0xF8), Item(kOtherByte, 0x07), kIndex});

    // The byte 2B fills two masked items at once: 2B & F8 is 28, shifted down by three it gives
    // 05, and 2B & 07 gives 03. The trailing EEEE belongs to no item and is ignored.
    assembler.DistributeResponse(Hex(L"FE 1234 0A0B0C 3F800000 5678 2B 09 EEEE"), command);

    EXPECT_EQ(Get(kWord), L"3412");
    EXPECT_EQ(Get(kTriple), L"0C0B0A");
    EXPECT_EQ(Get(kFloat), L"0000803F");
    EXPECT_EQ(Get(kEnum), L"5678");
    EXPECT_EQ(Get(kByte), L"05");
    EXPECT_EQ(Get(kOtherByte), L"03");
    // A received constant is kept on the response side alone; the request still sends its own 01.
    EXPECT_EQ(assembler.FindTransaction(command)->response.front().constant, 0xFE);
    EXPECT_EQ(assembler.BuildRequest(command), Hex(L"01 1234 0A0B0C 3F800000 5678 2B 09"));
}

TEST_F(CommandAssembler, AnAddressFollowsTheIndexOfItsOwnMessage)
{
    const auto command = Echo({kIndex, Item::Address(kIndexed)});
    Set(kOtherByte, L"77");
    EXPECT_EQ(assembler.BuildRequest(command), Hex(L"00 77"));
    // The address adds nothing to the size, as its width depends on the index: element 0 leads to
    // a one-byte value, element 3 to a two-byte one.
    EXPECT_EQ(assembler.GetResponseSize(command), 1u);

    assembler.DistributeResponse(Hex(L"03 1234"), command);

    EXPECT_EQ(Get(kWord), L"3412");
    EXPECT_EQ(Get(kOtherByte), L"77");
    EXPECT_EQ(assembler.BuildRequest(command), Hex(L"03 1234"));
}

TEST_F(CommandAssembler, AResponseThatDoesNotFitStoresNothing)
{
    const auto command = Echo({Item::Constant(0), kByte, kIndex, Item::Address(kIndexed)});

    // Index 3 needs two bytes and finds one, and index 2 leads to no value. Both come to light
    // after 01 and 11 have found their items, so nothing may be stored until the whole answer
    // fits.
    for (const wchar_t* response : {L"", L"01 11", L"01 11 03 12", L"01 11 02 1234"}) {
        EXPECT_TRUE(ErrorOf([&] { assembler.DistributeResponse(Hex(response), command); })) << response;
        EXPECT_EQ(Get(kByte), L"00");
        EXPECT_EQ(assembler.FindTransaction(command)->response.front().constant, 0);
    }
}

TEST_F(CommandAssembler, ARequestThatCannotBePackedIsNotSent)
{
    Set(kIndex, L"02");
    for (const Item& item : {Item::Address(kIndexed), Item(kCollection), Item(Param{99})})
        EXPECT_TRUE(OnWorker([&] { service.DataExchange(Echo({kByte, item})); }));
    EXPECT_TRUE(OnWorker([&] { service.ExecuteRawCommand({kWrite, 1}); }));

    // Not even a connect is seen, so packing fails before the line is opened.
    EXPECT_THAT(channel->Traffic(), testing::IsEmpty());
}

TEST_F(CommandAssembler, CapturedValuesOutliveLaterEdits)
{
    Set(kByte, L"01");
    const ParameterValues all = assembler.CaptureValues({kWrite});
    const ParameterValues one = assembler.CaptureValue(kByte);
    Set(kByte, L"02");
    Set(kWord, L"3412");

    // The first capture holds both values of the command, the second kByte alone, so there kWord
    // comes from the live data.
    EXPECT_EQ(assembler.BuildRequest({kWrite}, all), Hex(L"01 0000"));
    EXPECT_EQ(assembler.BuildRequest({kWrite}, one), Hex(L"01 1234"));
}

TEST_F(CommandAssembler, TheFirstCommandAndTheMostSpecificResponseCodeWin)
{
    // This second registration carries no codes. Had it replaced the first, code 7 of transaction
    // 0 would be gone.
    assembler.RegisterCommand(CHARTCommand(kWrite));
    CHARTCommand& command = *assembler.GetCommand(kWrite);
    const int second = command.AddTransaction({.responseCodes = {{7, ResponseCodeType::MiscError, L"own"}}});

    EXPECT_EQ(command.FindResponseCode(7, 0)->description, L"protected");
    EXPECT_EQ(command.FindResponseCode(7, second)->description, L"own");
    // The second transaction declares 7 alone, so 8 falls back to a code kept outside it.
    EXPECT_EQ(command.FindResponseCode(8, second)->description, L"stale");
    EXPECT_EQ(command.FindResponseCode(9, second), nullptr);
}

TEST(CommandIdentifierText, HoldsTwoBytes)
{
    const CommandIdentifier identifier{CommandNumber{255}, 2};
    EXPECT_EQ(CommandIdentifier::FromXml(identifier.ToXml()), identifier);

    for (const std::wstring number : {L"300", L"", L"-1", L"1x"}) {
        const std::wstring text = L"<CommandIdentifier commandNumber='" + number + L"' commandTransaction='0'/>";
        EXPECT_TRUE(ErrorOf([&] { CommandIdentifier::FromXml(text); })) << number;
    }
    EXPECT_TRUE(ErrorOf([] { CommandIdentifier::FromXml(L"<Other/>"); }));
}

} // namespace
} // namespace communication_test
