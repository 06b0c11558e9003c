#pragma once

#include "platform/xml/Xml.h"

// Compares two documents or elements by the attributes of each element and the places of these elements. The order of
// siblings and of attributes, texts, comments, namespace declarations and elements without attributes do not count.
class CXMLComparer {
public:
    static bool Compare(const xml::Node& a, const xml::Node& b);
};
