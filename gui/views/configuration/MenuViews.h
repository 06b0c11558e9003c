#pragma once

#include "gui/views/common/MenuPage.h"

// The top of the configuration branch.
class CConfigurationView final : public CMenuPage {
public:
    explicit CConfigurationView(const ViewContext& context);
};

// Leads to the settings that change how the positioner behaves.
class CCustomView final : public CMenuPage {
public:
    explicit CCustomView(const ViewContext& context);
};

// Leads to the failure mode. The built-in navigation trees offer neither of the two.
class CWizardsView final : public CMenuPage {
public:
    explicit CWizardsView(const ViewContext& context);
};
