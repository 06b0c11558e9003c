#pragma once

#include "platform/com/Ptr.h"
#include "platform/idl/Fdt.h"

#include <vector>

// Creates the collection of a DTM's channels. Its class lives in the satellite libraries, which are registered first
// if need be: those of the system folder, or else those beside `module`. Without a module nothing is registered.
com::Ptr<IFdtChannelCollection> CreateChannelDictionary(HMODULE module);

std::vector<com::Ptr<IFdtChannel>> ListChannels(IFdtChannelCollection& dictionary);
