#pragma once

#include "platform/xml/Xml.h"

#include <filesystem>
#include <string>

// The installed layout of the parameter views. It is read once, and translated whenever it is asked for.
class CLayoutBuilder {
public:
    // Throws when the file is missing or holds no layout.
    explicit CLayoutBuilder(const std::filesystem::path& installationFolder);

    xml::Document GetLayoutDescription() const;

private:
    std::wstring m_layout; // as text, which is smaller than a document and belongs to no thread
};
