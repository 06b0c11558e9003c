#pragma once

#include "tools/positioner/Device.h"

#include <optional>
#include <span>

namespace positioner {

// The bulk command: groups in one frame, arrays in many.
class BulkTransfers {
public:
    explicit BulkTransfers(Device& device) : m_device(device) {}

    // The group or array that a request names, else the command itself
    static Subject SubjectOf(std::span<const std::uint8_t> request);

    Bytes Serve(std::span<const std::uint8_t> request);

private:
    // Sequence 0 starts a transfer, a repeated sequence means the last frame again, any other the next frame.
    struct Transfer {
        int array = 0;
        std::uint8_t sequence = 0;
        std::size_t offset = 0; // of the frame with that sequence
        Bytes data = {};
    };

    std::string_view GroupLayout(int id) const;
    Bytes UploadFrame(int array, std::uint8_t sequence);
    void DownloadFrame(int array, std::uint8_t sequence, std::span<const std::uint8_t> payload);

    Device& m_device;
    std::optional<Transfer> m_upload;
    std::optional<Transfer> m_download;
};

} // namespace positioner
