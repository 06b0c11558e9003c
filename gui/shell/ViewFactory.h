#pragma once

#include "gui/base/ViewContext.h"

#include <memory>

using ViewMaker = std::unique_ptr<IApplicationView> (*)(const ViewContext& context);

// Null for an id that names no built-in view.
ViewMaker FindViewMaker(ViewId viewId);
