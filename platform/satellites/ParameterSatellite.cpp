#include "platform/com/Exports.h"

// This server has no class: it only registers its type library.
constexpr com::Server kServer{.name = L"TessalySatellite_02"};

COM_SERVER_EXPORTS(kServer)
