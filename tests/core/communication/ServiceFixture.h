/*
 * Builds a small set of parameters in the offline and the online data set, and a communication
 * service with four commands that read and write some of them. Tests derive from the fixture, put
 * raw bytes in with Set, let the service talk over the connection and compare with Get. The
 * constructor leaves the online data set selected, and a test may replace a command later through
 * Define.
 */
#pragma once

#include "core/communication/services/HARTCommunicationService.h"
#include "core/devicemodel/parameters/CommonServices.h"
#include "core/devicemodel/parameters/ParameterFactory.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/fdt/views/UIManager.h"
#include "tests/core/communication/CommunicationFixture.h"

namespace communication_test {

// A small device model of its own, on a real connection.
class ServiceFixture : public ConnectionFixture {
protected:
    using Item = CTransactionItem;

    static constexpr Param kByte{1}, kOtherByte{2}, kWord{3}, kTriple{4}, kFloat{5}, kEnum{6};
    static constexpr Param kIndex{7}, kCollection{8}, kArray{9};

    // Each pair reads and writes kByte with kWord, and kFloat.
    static constexpr CommandNumber kRead{130}, kWrite{131}, kReadFloat{132}, kWriteFloat{133};

    ServiceFixture()
    {
        for (const DataSet dataSet : {DataSet::Offline, DataSet::Online}) {
            CParameterFactory factory(parameters.GetDataSet(dataSet));
            for (const Param id : {kByte, kOtherByte, kIndex, Param::DeviceStatus})
                factory.CreateNumericParameter(id, L"byte", ValueType::UInt8);
            factory.CreateNumericParameter(kWord, L"word", ValueType::UInt16);
            factory.CreateNumericParameter(kTriple, L"triple", ValueType::UInt24);
            factory.CreateNumericParameter(kFloat, L"float", ValueType::Float);
            factory.CreateEnumParameter(kEnum, L"enum", ValueType::Enum16);
            factory.CreateCollectionParameter(kCollection, L"collection").AddMember(0, kWord);
            auto& array = factory.CreateIndexArray(kArray, L"array");
            array.AddParameter(0, kOtherByte);
            // Indices 1 and 2 stay empty, and index 3 leads through the collection to kWord.
            array.AddParameter(3, kCollection);
        }
        // With an edit open, a value set through a parameter's wrapper stays apart from its raw
        // bytes until it is committed.
        parameters.GetDataSet(DataSet::Offline).BeginEdit();
        parameters.SelectDataSet(DataSet::Online);
        names.AddEntry(kByte, L"byte");

        Define(kRead, {}, {kByte, kWord});
        Define(kWrite, {kByte, kWord}, {kByte, kWord});
        Define(kReadFloat, {}, {kFloat});
        Define(kWriteFloat, {kFloat}, {kFloat});
        for (const Param id : {kByte, kWord, kFloat}) {
            // kByte and kWord share one command in each direction, so a transfer of kByte alone
            // also carries kWord.
            selector.AddMapping(id, {id == kFloat ? kReadFloat : kRead}, Direction::Read);
            selector.AddMapping(id, {id == kFloat ? kWriteFloat : kWrite}, Direction::Write);
        }
    }

    CommandIdentifier Define(CommandNumber number, std::vector<Item> request, std::vector<Item> response)
    {
        CHARTCommand command(number);
        command.GetTransaction(0) = {std::move(request), std::move(response)};
        command.AddResponseCode({0, ResponseCodeType::Success, L"fine"});
        command.AddResponseCode({7, ResponseCodeType::ModeError, L"protected"});
        command.AddResponseCode({8, ResponseCodeType::MiscWarning, L"stale"});
        // The number is freed first, so that a test can give one of the constructor's commands
        // another layout.
        assembler.RemoveCommand(number);
        assembler.RegisterCommand(std::move(command));
        return {number};
    }

    // In the data set's byte order.
    void Set(Param id, std::wstring_view hex, DataSet dataSet = DataSet::Online)
    {
        // Low byte first: 1.0 is given as 0000803F and leaves in command 133 as 3F800000.
        parameters.GetDataSet(dataSet).SetRawValue(id, Hex(hex));
    }

    std::wstring Get(Param id, DataSet dataSet = DataSet::Online)
    {
        return CConversions::to_hex_string(parameters.GetDataSet(dataSet).GetPrimitiveParameter(id).GetRawData());
    }

    // The order of these members counts: the service takes the parameters, names and views, and
    // the references after it come from the service.
    CParameters parameters;
    CLookupService names;
    CUIManager views{dtm, dtm};
    CHARTCommunicationService service{parameters, names, access, &views};
    CCommandAssembler& assembler = service.GetCommandAssembler();
    CCommandSelector& selector = service.GetCommandSelector();
    CCommunicationOptimizer& optimizer = service.GetOptimizer();
};

} // namespace communication_test
