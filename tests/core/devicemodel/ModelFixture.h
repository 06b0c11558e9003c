/*
 * Gives model tests a CParameters object whose offline and online data sets are both initialized,
 * with the offline one already in edit mode. Texts are loaded first. Enter goes through text entry
 * and expects no refusal, whereas Receive writes raw bytes as if they came from a device.
 */
#pragma once

#include "common/Conversions.h"
#include "core/devicemodel/parameters/Parameters.h"
#include "core/generated/Initializers.h"
#include "platform/xml/Xml.h"
#include "tests/core/devicemodel/InstalledTexts.h"

#include <gmock/gmock.h>

// Both data sets as a new DTM has them.
class ModelFixture : public testing::Test {
protected:
    ModelFixture()
    {
        LoadInstalledTexts();
        CParameterInitializerCustom::Initialize(online);
        CParameterInitializerCustom::Initialize(offline);
        offline.BeginEdit();
    }

    static std::wstring Shown(const CVirtualMemory& dataSet, Param id)
    {
        return dataSet.GetPrimitiveParameter(id).GetDisplayValue();
    }

    static void Enter(CVirtualMemory& dataSet, Param id, const std::wstring& text)
    {
        EXPECT_EQ(dataSet.GetPrimitiveParameter(id).SetFromText(text).refusal, L"");
    }

    static void Receive(CVirtualMemory& dataSet, Param id, const std::wstring& hex)
    {
        dataSet.SetRawValue(id, CConversions::to_byte_array(hex));
    }

    static std::wstring Unindented(const xml::Node& element)
    {
        std::wstring text = element.Xml();
        // Drops line breaks and tabs but keeps spaces, so those within attribute values survive.
        std::erase_if(text, [](wchar_t character) { return character < L' '; });
        return text;
    }

    // Has to stay above the two references, which are bound to its data sets during construction.
    CParameters parameters;
    CVirtualMemory& offline = parameters.GetDataSet(DataSet::Offline);
    CVirtualMemory& online = parameters.GetDataSet(DataSet::Online);
};
