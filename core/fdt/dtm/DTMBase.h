#pragma once

#include "core/fdt/dtm/DTMBaseImpl.h"

// The generic half of the DTM: the entry points of the frame and of the views.
class CDTMBase : public CDTMBaseImpl {};
