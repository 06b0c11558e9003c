#pragma once

#include <compare>
#include <string>

// The schemaVersion of an FDT document, in which "1.21" stands for 1.2.1.0.
struct SchemaVersion {
    long major = 0;
    long minor = 0;
    long release = 0;
    long build = 0;

    // Reads the number before the first dot and a digit each after the last one. A malformed text is logged and
    // gives 0.0.0.0.
    static SchemaVersion Parse(const std::wstring& text);

    auto operator<=>(const SchemaVersion&) const = default;
};
