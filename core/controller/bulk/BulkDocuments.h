#pragma once

#include "common/BulkData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a view asks of the data service.
struct IRSFrameRequest {
    BulkFrame frame = BulkFrame::ReadGroup;
    std::uint8_t dataId = 0; // the group or the array
    std::wstring data = {};  // of an array download, in hexadecimal

    // From a BulkUpDownLoadRequest document. An unknown frame id asks for a group read, and what cannot be read at all
    // for one of group 0, which does not exist.
    static IRSFrameRequest FromXml(std::wstring_view text);
};

// What the views are told of a frame that has been moved.
struct BulkResponse {
    std::uint8_t frameId = 0;
    std::uint8_t sequenceId = 0;
    std::uint8_t dataId = 0;

    // A group's values are in its parameters. Of an array: this frame's bytes in hexadecimal, and three byte counts.
    std::wstring data = L"Success";
    std::size_t dataSize = 0;
    std::size_t frameDataSize = 0;
    std::size_t frameDataProcessed = 0;

    // A BulkUpDownLoadResponse document.
    std::wstring ToXml() const;
};
