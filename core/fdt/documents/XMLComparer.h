#pragma once

#include "platform/xml/Xml.h"

// Compares two documents or elements by their attributes and the places of these. The order of siblings, texts,
// comments and namespace declarations do not count.
class CXMLComparer {
public:
    static bool Compare(const xml::Node& a, const xml::Node& b);
};
