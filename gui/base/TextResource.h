#pragma once

#include <string>
#include <string_view>

// Texts in the user's language. A key without a text gives "##" and the key.
class ITextResource {
public:
    virtual ~ITextResource() = default;

    virtual std::wstring GetText(std::wstring_view key) const = 0;
    virtual std::wstring GetText(int number) const = 0;
};
