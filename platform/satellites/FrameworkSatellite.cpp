/*
 * Exports a COM server with one class, so that clients can create a CChannelDictionary by its
 * class id or its ProgID.
 */
#include "platform/com/Exports.h"
#include "platform/satellites/ChannelDictionary.h"

namespace {

constexpr com::Class kClasses[] = {{
    .id = CLSID_ChannelDictionary,
    .construct = com::Construct<CChannelDictionary>,
    .description = L"ChannelDictionary Class",
    .progId = L"TessalySatellite.ChannelDictionary",
}};

constexpr com::Server kServer{.name = L"TessalySatellite_01", .classes = kClasses};

} // namespace

COM_SERVER_EXPORTS(kServer)
