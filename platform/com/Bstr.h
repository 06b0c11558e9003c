#pragma once

#include <windows.h>

#include <oleauto.h>

#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace com {

// The text of a BSTR that somebody else owns. A null BSTR is the empty text.
inline std::wstring Text(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

// Owns a BSTR. It converts to one, so a temporary serves as an argument: `dtm->Config(com::Bstr(text), &result)`.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
        if (!m_text)
            throw std::bad_alloc();
    }
    Bstr(Bstr&& other) noexcept : m_text(other.Detach()) {}
    ~Bstr() { SysFreeString(m_text); }

    Bstr& operator=(Bstr other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }

    BSTR Get() const { return m_text; }
    operator BSTR() const { return m_text; }
    std::wstring Text() const { return com::Text(m_text); }

    // Hands the BSTR to the caller: `*result = com::Bstr(text).Detach()`.
    [[nodiscard]] BSTR Detach() { return std::exchange(m_text, nullptr); }

    // For an out parameter.
    BSTR* Put()
    {
        SysFreeString(Detach());
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};

} // namespace com
