#pragma once

#include "platform/xml/Xml.h"

#include <filesystem>
#include <string>

// Our own templates, with each attribute value "{KEY}" in the current language. Never for an outside document, whose
// braces are data.
xml::Document LoadTranslated(const std::wstring& text);
xml::Document LoadTranslatedFile(const std::filesystem::path& file);
