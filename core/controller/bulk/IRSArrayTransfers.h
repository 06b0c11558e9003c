#pragma once

#include "common/BulkData.h"
#include "common/Bytes.h"
#include "core/controller/bulk/BulkDocuments.h"
#include "core/controller/bulk/IRSOperation.h"

#include <string>

// Moves an array frame by frame. Each frame goes to the views at once, and they put the pieces together.
// The sequence ids of a transfer start at 0; a frame that is repeated keeps its id.
class CIRSArrayActionBase : public CIRSServiceOperationBase {
public:
    using CIRSServiceOperationBase::CIRSServiceOperationBase;

protected:
    HARTResponse Exchange(ByteSpan request) const;
};

class CIRSUploadArray final : public CIRSArrayActionBase {
public:
    using CIRSArrayActionBase::CIRSArrayActionBase;

    BulkResult Execute(BulkArray array) const;
};

class CIRSDownloadArray final : public CIRSArrayActionBase {
public:
    using CIRSArrayActionBase::CIRSArrayActionBase;

    // Throws when the data is not hexadecimal.
    BulkResult Execute(BulkArray array, const std::wstring& hexData) const;

private:
    // Repeats the request until the device has stored the chunk, which it then reports under the ids of the answer.
    BulkResult WriteChunk(BulkArray array, ByteSpan request, const BulkResponse& chunk) const;
};
