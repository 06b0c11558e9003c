/*
 * Checks the generated parameter, command and lookup tables against fixed expectations, the
 * language file and a simulated positioner. The fixture fills a data set with parameters, then an
 * assembler and a selector with commands; the assembler builds requests from that data set and
 * distributes responses into it. Some tests pin single rows and totals, others walk through the
 * tables and look for a row that does not fit. A deliberate change to a table can therefore call
 * for new totals here.
 */
#include "common/Bytes.h"
#include "core/communication/commands/CommandAssembler.h"
#include "core/communication/commands/CommandSelector.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/devicemodel/parameters/types/EnumParameter.h"
#include "core/generated/Initializers.h"
#include "core/infrastructure/LanguageSupport.h"
#include "platform/system/Module.h"
#include "tools/positioner/Positioner.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TablesTest : public testing::Test {
protected:
    TablesTest()
    {
        CParameterInitializerCustom::Initialize(m_dataSet);
        CCommandInitializer::Initialize(m_assembler, m_selector);
    }

    std::wstring Value(Param id) const { return m_dataSet.GetPrimitiveParameter(id).GetDisplayValue(); }
    bool Set(Param id, std::wstring_view text)
    {
        return m_dataSet.GetPrimitiveParameter(id).SetFromText(text).accepted;
    }

    std::vector<const CParameterBase*> AllParameters() const
    {
        std::vector<const CParameterBase*> all;
        // Ids without a parameter yield null and are skipped. The walk ends at SpareBits, so a
        // parameter with a higher id is not covered until this bound is raised.
        for (int id = 0; id <= static_cast<int>(Param::SpareBits); ++id) {
            if (const CParameterBase* parameter = m_dataSet.GetParameter(Param{id}))
                all.push_back(parameter);
        }
        return all;
    }

    std::vector<const CHARTCommand*> AllCommands() const
    {
        std::vector<const CHARTCommand*> all;
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the
        // loop.
        for (int number = 0; number <= 255; ++number) {
            if (const CHARTCommand* command = m_assembler.GetCommand(CommandNumber{number}))
                all.push_back(command);
        }
        return all;
    }

    // The order matters: m_dataSet refers into m_parameters and m_assembler is built from it, so
    // m_parameters has to come first.
    CParameters m_parameters;
    CVirtualMemory& m_dataSet = m_parameters.GetActiveDataSet();
    CCommandAssembler m_assembler{m_parameters};
    CCommandSelector m_selector;
};

// Stored projects are these bytes: a row that moves or changes its width makes them unreadable.
TEST_F(TablesTest, TheStoredFormStaysAsItIs)
{
    // Offsets are counted from the data of SetpointUnitCode, which takes for granted that the
    // primitive values lie in one block.
    const std::uint8_t* const start = m_dataSet.GetPrimitiveParameter(Param::SetpointUnitCode).GetRawData().data();
    std::size_t size = 0;
    std::uint32_t checksum = 0;
    for (const CParameterBase* parameter : AllParameters()) {
        if (parameter->GetKind() != ParameterKind::Primitive)
            continue;
        size += parameter->GetRawSize();
        // Multiplying by 31 makes the sum depend on the order as well as on the offsets: offsets
        // 0, 1, 3 give 34, while 0, 3, 1 give 94. Unsigned arithmetic wraps on overflow, so the
        // result is well defined.
        checksum = checksum * 31 + static_cast<std::uint32_t>(parameter->GetRawData().data() - start);
    }

    EXPECT_EQ(m_dataSet.GetParameterCount(), 498u);
    EXPECT_EQ(size, 1014u);
    EXPECT_EQ(checksum, 114573033u);
    EXPECT_THAT(Bytes(start, start + 10), ElementsAre(0x39, 0x20, 0x0C, 0x39, 0x39, 0x39, 0x00, 0x00, 0x80, 0x3F));
}

TEST_F(TablesTest, ParametersStartAtTheirDefaults)
{
    const std::pair<Param, std::wstring_view> cases[] = {
        {Param::UnitsCode, L"32"}, // the first entry, not the smallest
        {Param::DeviceFailures, L"0"},
        {Param::TemperatureValue, L"0.0"}, // its range refuses its default
        {Param::RequestPreambles, L"0"},   // the same
        {Param::PstSetpointChange, L"-300"},
        {Param::PidD, L"0.50"},
        {Param::CutOffHigh, L"99.5"},
        {Param::TemperatureAlarmMin, L"-30.0"},
        {Param::SupplyCalibrationUpper, L"7.0"},
    };
    for (const auto& [id, value] : cases)
        EXPECT_EQ(Value(id), value) << static_cast<int>(id);
}

TEST_F(TablesTest, RangesEndWhereTheChoicesEnd)
{
    // Each row holds the last value accepted and the next one refused. AlarmCategory ends
    // downwards, at -2; CutOffLow is tried to one decimal, 99.5 against 99.6.
    const std::tuple<Param, std::wstring_view, std::wstring_view> cases[] = {
        {Param::AlarmCategory, L"-2", L"-3"}, {Param::PressureClass, L"16", L"17"}, {Param::LeakClass, L"13", L"14"},
        {Param::CutOffLow, L"99.5", L"99.6"}, {Param::ServiceMode, L"241", L"242"},
    };
    for (const auto& [id, last, beyond] : cases) {
        EXPECT_TRUE(Set(id, last)) << static_cast<int>(id);
        EXPECT_FALSE(Set(id, beyond)) << static_cast<int>(id);
    }
}

TEST_F(TablesTest, CalibrationPointsFollowThePressureUnit)
{
    ASSERT_TRUE(Set(Param::PressureUnit, L"1"));
    // The supply point starts at 7.0, as the defaults above show; once the unit is 1 it must read
    // 101.5 without having been set itself.
    for (const Param id : {Param::SupplyCalibrationUpper, Param::CPlusCalibrationUpper, Param::CMinusCalibrationUpper})
        EXPECT_EQ(Value(id), L"101.5");
}

TEST_F(TablesTest, EveryKeyHasAnEnglishText)
{
    std::set<std::wstring> keys;
    for (const CParameterBase* parameter : AllParameters()) {
        for (const std::wstring_view key : {parameter->GetLabelKey(), parameter->GetHelpKey(), parameter->GetUnit()})
            keys.emplace(key);
        if (const auto* coded = dynamic_cast<const CCodedParameter*>(parameter)) {
            for (const CPossibleEnumValue& entry : coded->GetPossibleValues())
                keys.insert({std::wstring(entry.label), std::wstring(entry.help)});
        }
    }
    for (const CHARTCommand* command : AllCommands()) {
        for (std::uint8_t code = 0; code < 128; ++code) {
            if (const CHARTResponseCode* meaning = command->FindResponseCode(code))
                keys.emplace(meaning->description);
        }
    }

    // 1033 is the locale id of US English. The file is found relative to the running module, so
    // the XML folder must lie beside it.
    CLanguageSupport language;
    language.SetLanguageFromFile((sys::ModulePath().parent_path() / L"XML/Language.xml").wstring(), L"1033");
    // What has a text is removed, so a failure prints the very keys that lack one.
    std::erase_if(keys, [&](const std::wstring& key) { return language.HasText(key); });
    EXPECT_THAT(keys, IsEmpty());
}

TEST_F(TablesTest, TheLastCommandThatCarriesAParameterIsSelected)
{
    using enum CommandNumber;
    // The second member of an identifier is the transaction, the last one the presets.
    // PositionUnitCode and AuxUnitCode share WriteVariableUnits and differ just in the preset
    // variable code, 0 against 5; TravelEnd is read by transaction 1 of ReadLimit.
    const std::tuple<Param, Direction, CommandIdentifier> cases[] = {
        {Param::PositionUnitCode, Direction::Read, {ReadTransmitterVariables}},
        {Param::PositionUnitCode, Direction::Write, {WriteVariableUnits, 0, {}, {{Param::TransmitterVariableCode, 0}}}},
        {Param::AuxUnitCode, Direction::Write, {WriteVariableUnits, 0, {}, {{Param::TransmitterVariableCode, 5}}}},
        {Param::ResetPassword, Direction::Write, {ResetWithPassword}},
        {Param::TravelEnd, Direction::Read, {ReadLimit, 1}},
        {Param::LimitHigh, Direction::Write, {WriteLimit, 1}},
        {Param::CMinusCalibrationLower, Direction::Write, {CalibratePressureLower, 2}},
        {Param::ManufacturerId, Direction::Read, {ReadUniqueIdentifier}},
    };
    for (const auto& [id, direction, command] : cases)
        EXPECT_THAT(m_selector.Find(id, direction), testing::Pointee(command)) << static_cast<int>(id);
    EXPECT_EQ(m_selector.GetCount(Direction::Read), 134u);
    EXPECT_EQ(m_selector.GetCount(Direction::Write), 109u);
}

// A parameter goes out in the request of the command that writes it and comes back in the response of the one that
// reads it; through a preset, the address of a request leads to it.
TEST_F(TablesTest, EveryMappedCommandCarriesItsParameter)
{
    using Kind = CTransactionItem::Kind;
    for (const CParameterBase* parameter : AllParameters()) {
        for (const Direction direction : {Direction::Read, Direction::Write}) {
            const CommandIdentifier* command = m_selector.Find(parameter->GetID(), direction);
            if (!command)
                continue;
            const CHARTTransaction& transaction = *m_assembler.FindTransaction(*command);
            const bool carried = std::ranges::any_of(
                direction == Direction::Read ? transaction.response : transaction.request, [&](const auto& item) {
                    // An Address item counts only for a command with presets, as when AuxUnitCode
                    // is written with TransmitterVariableCode preset to 5; without presets the
                    // transaction must name the parameter itself.
                    return item.kind == Kind::Parameter ? item.parameter == parameter->GetID()
                                                        : item.kind == Kind::Address && !command->writePresets.empty();
                });
            EXPECT_TRUE(carried) << static_cast<int>(parameter->GetID()) << " by command "
                                 << static_cast<int>(command->command);
        }
    }
}

// The simulator has layouts of its own, so a slip on either side shows here.
TEST_F(TablesTest, ThePositionerUnderstandsEveryCommand)
{
    positioner::Positioner device;
    ASSERT_EQ(AllCommands().size(), 109u);
    for (const CHARTCommand* command : AllCommands()) {
        const auto number = static_cast<std::uint8_t>(command->GetCommandNumber());
        for (int transaction = 0; transaction < static_cast<int>(command->GetTransactionCount()); ++transaction) {
            SCOPED_TRACE(testing::Message() << "command " << int{number} << ", transaction " << transaction);
            const CommandIdentifier identifier{command->GetCommandNumber(), transaction};
            // Responses of earlier commands go into the same data set, so the tag is set right
            // before the request that needs it.
            if (identifier.command == CommandNumber::ReadUniqueIdentifierByTag)
                Set(Param::Tag, L"FV-101");
            // The positioner takes a calibration point only near the pressure that it senses.
            for (const char* sensor : {"SupplyKpa", "CPlusKpa", "CMinusKpa"})
                device.Set(sensor, identifier.command == CommandNumber::CalibratePressureLower ? 0 : 700);

            positioner::Reply reply = device.Exchange(number, m_assembler.BuildRequest(identifier));
            EXPECT_EQ(reply.status, 0);
            EXPECT_NO_THROW(m_assembler.DistributeResponse(reply.data, identifier));
            // A response cut by one byte must be refused, which shows that the layout uses the
            // response to its last byte. An empty response has nothing to cut.
            if (!reply.data.empty()) {
                reply.data.pop_back();
                EXPECT_ANY_THROW(m_assembler.DistributeResponse(reply.data, identifier));
            }
        }
    }
    // The loop has left the device's answers in the data set; these values show that they ended up
    // in the right parameters, not merely that nothing threw.
    EXPECT_EQ(Value(Param::DeviceType), L"211");
    EXPECT_EQ(Value(Param::HardwareRevision), L"2");
    EXPECT_EQ(Value(Param::PositionValue), L"49.8");
    EXPECT_EQ(Value(Param::CycleCount), L"12840");
    EXPECT_THAT(Value(Param::Descriptor), testing::StartsWith(L"FEED WATER"));
}

TEST(LookupTableTest, KnowsTheHartParametersAndTheMethods)
{
    CLookupService lookup;
    CLookupServiceInitializer::Initialize(lookup);
    EXPECT_EQ(lookup.GetId(L"P"), Param::BasicPidP);
    EXPECT_EQ(lookup.GetName(Param::BurstCommandNumber), L"burst_command_number");
    // Ids such as 20041 name methods rather than parameters; an unknown id gets a substitute text
    // and no error.
    EXPECT_EQ(lookup.GetName(Param{20041}), L"burn_eeprom");
    EXPECT_EQ(lookup.GetName(Param{20042}), L"No name for 20042");
}

} // namespace
