/*
 * Starts a DTM under a given system tag, walks the channels of its dictionary and flattens each
 * channel's parameter XML into one line of text, so that the test can compare whole channels as
 * plain strings.
 */
#include "core/communication/channel/Channel.h"
#include "core/controller/DTMCore.h"
#include "core/fdt/dtm/ChannelDictionary.h"
#include "platform/xml/Xml.h"
#include "tools/frame/Dtm.h"

#include <gmock/gmock.h>

namespace {

std::vector<std::wstring> ChannelDescriptions(const wchar_t* systemTag)
{
    const com::Ptr<CDTMCore> core = com::Make<CDTMCore>();
    frame::Dtm dtm(core.Get(), systemTag);
    dtm.StartNew();

    std::vector<std::wstring> descriptions;
    for (const com::Ptr<IFdtChannel>& channel : ListChannels(*core->Implementation().GetChannelDictionary().Get())) {
        const xml::Document document =
            xml::Document::Parse(frame::Ask(channel, &IChannelConfiguration::GetParameterXML));
        std::wstring& description = descriptions.emplace_back();
        // Each value is followed by a blank, the last one too, which is why the expected texts end
        // in one.
        for (const wchar_t* path : {L"//@name", L"//@fdt:tag", L"//@fdt:id", L"//@fdt:dataType", L"//@byteLength"})
            description += document.Select(path).Text() + L' ';
    }
    return descriptions;
}

// A later DTM is given what the first one had built.
TEST(ProcessChannels, EachDescribesItsOwnParameter)
{
    const std::vector<std::wstring> descriptions = ChannelDescriptions(L"DTM-1");
    EXPECT_EQ(descriptions.size(), 9u);
    EXPECT_THAT(descriptions, testing::Contains(L"temp_value_ProcessChannel temp_value_Tag temp_value_Id float 4 "));
    EXPECT_THAT(descriptions,
                testing::Contains(L"temp_units_ProcessChannel temp_units_Tag temp_units_Id enumerator 1 "));
    // Vector equality also compares the order, so the second DTM has to list the same nine
    // channels in the same sequence.
    EXPECT_EQ(ChannelDescriptions(L"DTM-2"), descriptions);
}

} // namespace
