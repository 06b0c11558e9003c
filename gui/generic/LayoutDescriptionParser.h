#pragma once

#include "gui/base/TextResource.h"
#include "gui/base/UIController.h"
#include "platform/xml/Xml.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Builds the navigation tree and the generic views that a layout description lists.
class CLayoutDescriptionParser {
public:
    CLayoutDescriptionParser(IUIController& controller, const ITextResource& texts)
        : m_controller(controller), m_texts(texts)
    {}

    // A text that is no XML changes nothing. A malformed flag or size throws, and changes nothing either.
    void Parse(std::wstring_view layoutDescription);

private:
    bool ParseNavigationArea(const xml::Document& document);
    void AddNavigationEntry(const NavigationItem* parent, const xml::Node& entry);
    std::pair<ViewId, std::unique_ptr<IApplicationView>> BuildGenericView(const xml::Node& element) const;

    IUIController& m_controller;
    const ITextResource& m_texts;
};
