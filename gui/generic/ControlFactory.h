#pragma once

#include "gui/generic/controls/FdtValueControl.h"
#include "platform/xml/Xml.h"

#include <memory>

// The control that an element of a layout description asks for, created in the site's view. Null for an unknown
// element and for an image that can't be loaded. Throws when a size, string length or group type is no number.
std::unique_ptr<CFdtControlBase> CreateControl(const xml::Node& element, const ControlSite& site,
                                               int labelWidth = CFdtValueControl::kDefaultLabelWidth);

// Ids and coordinates are read leniently: up to the first character that is no digit.
int ReadLayoutNumber(const xml::Node& element, std::wstring_view attribute, int fallback = 0);
