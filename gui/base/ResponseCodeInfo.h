#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The response code of a HART answer, as the core reports it to the views.
struct CResponseCodeInfo {
    std::uint8_t commandNumber = 0;
    std::uint8_t commandTransaction = 0;
    std::uint8_t responseCode = 0;
    int responseCodeType = 0;
    std::wstring description;
    std::wstring help;

    // Reads a ResponseCodeInfo document up to its first defect, and tells whether there was none. Never throws.
    bool Read(std::wstring_view document);
};
