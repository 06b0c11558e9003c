#include "core/devicemodel/parameters/types/NumericParameter.h"
#include "core/infrastructure/LanguageSupport.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/devicemodel/ModelFixture.h"

namespace {

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

struct Observer : IParameterObserver {
    MOCK_METHOD(void, OnParameterChanged, (Param), (override));
    MOCK_METHOD(void, OnParameterReceived, (Param), (override));
};

class DataSets : public ModelFixture {
protected:
    DataSets()
    {
        online.SetViewNotifier([this](UpdateCode code, Param id) { news.emplace_back(code, id); });
    }

    double Raw(Param id) const
    {
        return dynamic_cast<CNumericParameter&>(online.GetPrimitiveParameter(id)).GetDouble();
    }

    // As a view chooses a unit or a value online: the value that the device gave is kept until the write ends.
    void Choose(Param id, const wchar_t* text)
    {
        online.KeepGivenBeforeChoice(id);
        Enter(online, id, text);
        online.MarkChosen(id);
    }

    std::vector<std::pair<UpdateCode, Param>> news;
};

TEST_F(DataSets, OfflineEditsReachTheDeviceBytesOnlyWhenCommitted)
{
    const CPrimitiveParameter& address = offline.GetPrimitiveParameter(Param::PollingAddress);
    Enter(offline, Param::PollingAddress, L"7");
    EXPECT_TRUE(offline.HasChanges());
    EXPECT_THAT(offline.GetChangedParameterIds(), ElementsAre(Param::PollingAddress));
    EXPECT_THAT(address.GetRawData(), ElementsAre(1));
    offline.DiscardEdit();
    EXPECT_EQ(address.GetDisplayValue(), L"1");

    Enter(offline, Param::PollingAddress, L"8");
    EXPECT_FALSE(offline.IsModified());
    offline.CommitEdit();
    EXPECT_THAT(address.GetRawData(), ElementsAre(8));
    EXPECT_TRUE(offline.IsModified());

    Enter(offline, Param::PollingAddress, L"9");
    const CVirtualMemory::Snapshot snapshot = offline.TakeSnapshot();
    Receive(offline, Param::PollingAddress, L"03");
    EXPECT_FALSE(offline.HasChanges());
    offline.Restore(snapshot);
    EXPECT_EQ(address.GetDisplayValue(), L"9");
    EXPECT_THAT(address.GetRawData(), ElementsAre(8));

    EXPECT_EQ(Shown(online, Param::PollingAddress), L"1");
}

// The device's answers to a download reach both buffers: what was typed before them goes back over them, with the
// scaling of its unit, and what was typed after them stands.
TEST_F(DataSets, EditsGoBackOverTheBytesThatADownloadBrought)
{
    Enter(offline, Param::PollingAddress, L"9");
    Enter(offline, Param::PressureUnit, L"1");
    Enter(offline, Param::CutOffLow, L"1");
    const CVirtualMemory::Snapshot before = offline.TakeSnapshot();
    for (const Param id : {Param::PollingAddress, Param::PressureUnit, Param::Descriptor, Param::CutOffLow})
        Receive(offline, id, std::wstring(2 * offline.GetPrimitiveParameter(id).GetRawSize(), L'0'));
    Enter(offline, Param::CutOffLow, L"2");
    offline.PutBackEdits(before);

    EXPECT_TRUE(offline.GetPrimitiveParameter(Param::Descriptor).GetValueWrapper().IsUnchanged());
    EXPECT_EQ(Shown(offline, Param::PollingAddress), L"9");
    EXPECT_EQ(Shown(offline, Param::SupplyCalibrationUpper), L"101.5");
    EXPECT_EQ(Shown(offline, Param::CutOffLow), L"2.0");
    EXPECT_THAT(offline.GetPrimitiveParameter(Param::PollingAddress).GetRawData(), ElementsAre(0));
}

TEST_F(DataSets, ObserversHearOfRealChangesAndViewsOfDeviceValues)
{
    testing::StrictMock<Observer> observer;
    online.GetPrimitiveParameter(Param::Tag).AddObserver(observer);
    online.GetPrimitiveParameter(Param::Tag).AddDependentParameter(Param::Date);

    EXPECT_CALL(observer, OnParameterChanged(Param::Tag));
    Enter(online, Param::Tag, L"FV1");
    Enter(online, Param::Tag, L"fv1 ");

    EXPECT_CALL(observer, OnParameterReceived(Param::Tag));
    Receive(online, Param::Tag, L"042820820820");
    EXPECT_THAT(news, ElementsAre(Pair(UpdateCode::ParameterChanged, Param::Tag),
                                  Pair(UpdateCode::ParameterChanged, Param::Date)));
}

TEST_F(DataSets, WhatDoesNotFitChangesNothing)
{
    CapturedLog log;
    const CBinaryBuffer before = online.GetMainBuffer();
    EXPECT_THROW(Receive(online, Param::Tag, L"0428"), std::runtime_error);
    EXPECT_THROW(online.Load(CBinaryBuffer::FromHexString(L"00")), std::runtime_error);
    EXPECT_THROW(parameters.SelectDataSet(DataSet{3}), std::invalid_argument);
    EXPECT_EQ(online.GetParameterAt(497), nullptr);
    EXPECT_THROW(online.GetParameterAt(498), std::runtime_error);
    Receive(online, Param{777}, L"00");
    EXPECT_THAT(log.Take(), AllOf(HasSubstr(">>DeviceModel<<"), HasSubstr("Parameter with id 777 does not exist")));
    EXPECT_EQ(online.GetMainBuffer(), before);
    EXPECT_EQ(parameters.GetActiveDataSetId(), DataSet::Online);
}

TEST_F(DataSets, PressureUnitGivesAllThreeCalibrationPointsTheSameDefault)
{
    const struct {
        Param unit;
        const wchar_t *code, *shown;
    } cases[] = {{Param::PressureUnit, L"0", L"7.0"},
                 {Param::PressureUnit, L"1", L"101.5"},
                 {Param::UnitBits, L"129", L"700.0"},
                 {Param::UnitBits, L"192", L"700.0"}};
    for (const auto& [unit, code, shown] : cases) {
        Enter(online, unit, code);
        for (const Param point :
             {Param::SupplyCalibrationUpper, Param::CPlusCalibrationUpper, Param::CMinusCalibrationUpper}) {
            EXPECT_EQ(Shown(online, point), shown);
            EXPECT_NEAR(Raw(point), 700, 0.5);
        }
    }
    EXPECT_THAT(news, AllOf(testing::SizeIs(3), Each(Pair(UpdateCode::UnitChanged, Param::SupplyCalibrationUpper))));
}

// A unit that the user chooses brings the defaults of the limits in it. One that the device reports brings the ranges
// alone: the device's limits are its own, and a read of the units must not put defaults in their place.
TEST_F(DataSets, TemperatureLimitsFollowEveryChangeOfUnit)
{
    const auto limits = [&] {
        return Shown(online, Param::TemperatureAlarmMin) + L' ' + Shown(online, Param::TemperatureAlarmMax);
    };
    for (const auto& [code, shown] : {std::pair{L"1", L"-22.0 176.0"}, {L"2", L"243.2 353.2"}, {L"0", L"-30.0 80.0"}}) {
        Enter(online, Param::TemperatureUnit, code);
        EXPECT_EQ(limits(), shown);
    }
    Enter(online, Param::TemperatureAlarmMin, L"5");
    Receive(online, Param::TemperatureUnit, L"01");
    EXPECT_EQ(limits(), L"5.0 80.0");
    EXPECT_TRUE(online.GetParameter(Param::TemperatureAlarmMax)->SetFromText(L"248")); // in degrees Fahrenheit
}

TEST_F(DataSets, StoredSizesAreConvertedOnlyWhenTheUserChangesTheUnit)
{
    const struct {
        Param unit, size;
        double imperial, metric;
    } cases[] = {{Param::AreaUnit, Param::ActuatorArea, 10, 65},
                 {Param::VolumeUnit, Param::DeadVolume, 4, 113},
                 {Param::StemDiameterUnit, Param::StemDiameter, 2, 51},
                 // At the ends of the ranges, where a factor that is a little off no longer rounds away
                 {Param::AreaUnit, Param::ActuatorArea, 7750, 50000},
                 {Param::VolumeUnit, Param::DeadVolume, 353, 9990},
                 {Param::StemDiameterUnit, Param::StemDiameter, 39, 991}};
    for (const auto& [unit, size, imperial, metric] : cases) {
        Receive(online, unit, L"00");
        Enter(online, size, std::to_wstring(metric));
        Enter(online, unit, L"1");
        EXPECT_EQ(Raw(size), imperial);
        Enter(online, unit, L"0");
        EXPECT_EQ(Raw(size), metric);
        Receive(online, unit, L"01");
        EXPECT_EQ(Raw(size), metric);
    }
    EXPECT_FALSE(online.GetParameter(Param::StemDiameter)->SetFromText(L"41"));
}

// A size that the device holds beyond its range, as another tool may have left it, would wrap around in 16 bits once
// converted: 12000 square inches would become 11883 square centimetres, and be written so. Nor may a size go beyond
// the range of its new unit: the largest stem in inches, 40 of them, is 1016 millimetres, and 1000 are the most.
TEST_F(DataSets, AUnitInWhichASizeWouldNotFitIsRefused)
{
    const struct {
        Param unit, size;
        const wchar_t* imperial;
    } cases[] = {{Param::AreaUnit, Param::ActuatorArea, L"E02E"},          // 12000 x 6.4516
                 {Param::VolumeUnit, Param::DeadVolume, L"6009"},          // 2400 x 28.3
                 {Param::StemDiameterUnit, Param::StemDiameter, L"280A"},  // 2600 x 25.4
                 {Param::StemDiameterUnit, Param::StemDiameter, L"2800"}}; // 40 x 25.4
    for (const auto& [unit, size, imperial] : cases) {
        Receive(online, unit, L"01");
        Receive(online, size, imperial);
        const double held = Raw(size);
        EXPECT_EQ(online.GetPrimitiveParameter(unit).SetFromText(L"0").refusal,
                  LanguageText(L"UNITUPDATER_CONVERTED_VALUE_TOO_LARGE"));
        EXPECT_EQ(Raw(unit), 1);
        EXPECT_EQ(Raw(size), held);
        Enter(online, unit, L"1"); // the unit in force converts nothing
    }
}

// A unit that a view chose and that the device did not take goes back to the one that the device gave. What the choice
// reset or converted is unknown to the line until the device gives it, and a size typed beside the chosen unit stands
// beside the device's. A unit that the line never gave stays as chosen, unknown to the line.
TEST_F(DataSets, AUnitThatTheDeviceDidNotTakeGoesBackToTheOneThatItGave)
{
    Receive(online, Param::PressureUnit, L"00");
    Receive(online, Param::SupplyCalibrationUpper, L"00802244");
    ASSERT_EQ(Shown(online, Param::SupplyCalibrationUpper), L"6.5");
    Choose(Param::PressureUnit, L"1");
    online.WithdrawChosenUnit(Param::PressureUnit);
    EXPECT_EQ(Raw(Param::PressureUnit), 0);
    EXPECT_TRUE(online.IsUnknownToTheLine(Param::PressureUnit));
    EXPECT_TRUE(online.IsUnknownToTheLine(Param::SupplyCalibrationUpper));
    EXPECT_EQ(Shown(online, Param::SupplyCalibrationUpper), L"7.0"); // the default in psi, scaled back to bar

    Receive(online, Param::AreaUnit, L"00");
    Receive(online, Param::ActuatorArea, L"0041");
    Choose(Param::AreaUnit, L"1");
    Choose(Param::ActuatorArea, L"12");
    online.WithdrawChosenUnit(Param::AreaUnit);
    EXPECT_EQ(Raw(Param::AreaUnit), 0);
    EXPECT_TRUE(online.IsTypedBesideAnotherUnit(Param::ActuatorArea));

    Receive(online, Param::TemperatureUnit, L"00");
    Choose(Param::TemperatureUnit, L"0");
    online.WithdrawChosenUnit(Param::TemperatureUnit);
    EXPECT_FALSE(online.IsChosen(Param::TemperatureUnit));
    EXPECT_FALSE(online.IsUnknownToTheLine(Param::TemperatureUnit));

    // Chosen away and back before the write, the unit is the device's again, but each choice reset what depends on it.
    Receive(online, Param::PressureUnit, L"00");
    Receive(online, Param::SupplyCalibrationUpper, L"00802244");
    Choose(Param::PressureUnit, L"1");
    Choose(Param::PressureUnit, L"0");
    online.WithdrawChosenUnit(Param::PressureUnit);
    EXPECT_FALSE(online.IsUnknownToTheLine(Param::PressureUnit));
    EXPECT_TRUE(online.IsUnknownToTheLine(Param::SupplyCalibrationUpper));

    online.BeginNewLine();
    Choose(Param::PressureUnit, L"1");
    online.WithdrawChosenUnit(Param::PressureUnit);
    EXPECT_EQ(Raw(Param::PressureUnit), 1);
    EXPECT_TRUE(online.IsUnknownToTheLine(Param::PressureUnit));
}

// The bits that sum up the positioner's units change only once it has taken a unit that a view chose: until then, a
// read that brings them would scale the values beside the chosen unit by the old one, and 100 typed as kilopascals
// would go to the device as 100 psi.
TEST_F(DataSets, TheSummaryOfTheUnitsLeavesAChosenUnitInForce)
{
    Receive(online, Param::PressureUnit, L"01");
    Receive(online, Param::UnitBits, L"40"); // psi
    Choose(Param::PressureUnit, L"2");
    Receive(online, Param::UnitBits, L"40");
    EXPECT_EQ(Shown(online, Param::SupplyCalibrationUpper), L"700.0");
    Enter(online, Param::SupplyCalibrationUpper, L"100");
    EXPECT_NEAR(Raw(Param::SupplyCalibrationUpper), 100, 1e-3);

    Receive(online, Param::TemperatureUnit, L"00");
    Receive(online, Param::OptionBits, L"00"); // degrees Celsius
    Choose(Param::TemperatureUnit, L"2");
    Receive(online, Param::OptionBits, L"00");
    Enter(online, Param::TemperatureAlarmMax, L"373.15");

    // The device's own unit, once it has given it, is summed up by the bits again.
    Receive(online, Param::PressureUnit, L"02");
    Receive(online, Param::UnitBits, L"40");
    EXPECT_EQ(Shown(online, Param::SupplyCalibrationUpper), L"14.5");
}

TEST_F(DataSets, ScalingFollowsAUnitThatIsLoadedOrRolledBack)
{
    Enter(offline, Param::PressureUnit, L"1");
    Enter(offline, Param::SupplyCalibrationUpper, L"58");
    online.Load(offline.GetEditBuffer());
    EXPECT_EQ(Shown(online, Param::SupplyCalibrationUpper), L"58.0");

    // A project in which the bits that sum up the units still hold the one that the user changed: the choice counts.
    Receive(online, Param::UnitBits, L"80"); // kilopascals
    Receive(online, Param::PressureUnit, L"02");
    Enter(online, Param::PressureUnit, L"1");
    Enter(online, Param::SupplyCalibrationUpper, L"58");
    CVirtualMemory loaded(online.GetName(), true);
    CParameterInitializerCustom::Initialize(loaded);
    loaded.Load(online.GetMainBuffer());
    EXPECT_EQ(Shown(loaded, Param::SupplyCalibrationUpper), L"58.0");

    offline.DiscardEdit();
    EXPECT_EQ(Shown(offline, Param::SupplyCalibrationUpper), L"7.0");
}

} // namespace
