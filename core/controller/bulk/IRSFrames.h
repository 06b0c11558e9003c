#pragma once

#include "common/BulkData.h"
#include "common/Bytes.h"

#include <cstddef>
#include <cstdint>

struct HARTResponse;

// The data of HART command 250 is one frame: a frame id, a sequence id, a data id, and what the frame id calls for.
inline constexpr std::size_t kIrsHeaderSize = 3;
inline constexpr std::size_t kIrsMaxFrameSize = 28;
inline constexpr std::size_t kIrsMaxChunkSize = 23; // of an array, whose frames also tell its total size

Bytes CreateUploadArrayRequest(std::uint8_t sequence, BulkArray array);
// Throws when the chunk does not fit.
Bytes CreateDownloadArrayRequest(std::uint8_t sequence, BulkArray array, std::size_t totalSize, ByteSpan chunk);

// Whether an answer is one of this frame id to the request with this sequence id about this group or array: the device
// repeats the ids it was asked with, so bytes that say otherwise are not the answer to the request, whatever their
// length. An answer under another sequence id is one that the device gave before, which a channel has taken for this
// request's own.
bool IsAnswerAbout(ByteSpan answer, BulkFrame frame, std::uint8_t sequence, std::uint8_t dataId);

class CIRSAnswerFrameBase {
public:
    // Throws unless there are 3 to 28 bytes.
    explicit CIRSAnswerFrameBase(Bytes frame);

    std::uint8_t GetSequenceId() const { return m_frame[1]; }
    bool IsAbout(BulkFrame frame, std::uint8_t sequence, std::uint8_t dataId) const;
    std::uint8_t GetDataId() const { return m_frame[2]; }

protected:
    Bytes m_frame;
};

// Whether the answer to a group write or to a chunk of an array says that the device has stored the data.
bool ConfirmsWrite(ByteSpan answer);
// Whether the device's answer confirms the write of this group or array: an answer of this frame id about it whose
// write status says so. A device that refuses a request answers without data, so a response code beside that status
// only warns: the device has carried the write out, and to call it failed would have it sent again.
bool ConfirmsWriteOf(const HARTResponse& response, BulkFrame answerFrame, std::uint8_t sequence, std::uint8_t dataId);

class CIRSUploadArrayAnswerFrame : public CIRSAnswerFrameBase {
public:
    using CIRSAnswerFrameBase::CIRSAnswerFrameBase;

    // Of the whole array. Throws when the frame is too short to tell it.
    std::size_t GetDataSize() const;
    ByteSpan GetData() const;
};
