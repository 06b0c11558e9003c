#include "core/fdt/persistence/StorageHeader.h"

#include "core/infrastructure/StreamWrapper.h"

#include <exception>
#include <string_view>

namespace {

constexpr std::wstring_view kMarker = L"786733B6-1A38-4008-8279-35199C31106C";

bool ReadMarker(CStreamWrapper& stream)
{
    try {
        return stream.ReadString() == kMarker;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

CStorageHeader CStorageHeader::Read(CStreamWrapper& stream)
{
    stream.StoreSeekPointer();
    if (!ReadMarker(stream)) {
        stream.RestoreSeekPointer();
        return {.version = NoHeader};
    }
    return {.version = stream.ReadDWORD(), .itemCount = stream.ReadDWORD()};
}

void CStorageHeader::Write(CStreamWrapper& stream) const
{
    stream.WriteString(kMarker);
    stream.WriteDWORD(version);
    stream.WriteDWORD(itemCount);
}
