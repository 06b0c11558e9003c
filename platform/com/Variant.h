#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <string_view>

namespace com {

constexpr VARIANT_BOOL ToVariantBool(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Owns a VARIANT. It converts to one, so it serves as an argument.
class Variant {
public:
    Variant() = default;
    explicit Variant(bool value);
    explicit Variant(int value) : Variant(static_cast<long>(value)) {}
    explicit Variant(long value);
    explicit Variant(double value);
    explicit Variant(std::wstring_view text);
    explicit Variant(const wchar_t* text) : Variant(std::wstring_view(text)) {}
    explicit Variant(IUnknown* object);
    // Copies, following a reference.
    explicit Variant(const VARIANT& value);
    Variant(const Variant& other) : Variant(other.m_value) {}
    Variant(Variant&& other) noexcept : m_value(other.Detach()) {}
    ~Variant() { VariantClear(&m_value); }

    Variant& operator=(Variant other) noexcept;

    VARTYPE Type() const { return V_VT(&m_value); }
    bool IsEmpty() const { return Type() == VT_EMPTY; }
    const VARIANT& Get() const { return m_value; }
    operator const VARIANT&() const { return m_value; }

    // Conversions by Automation's rules, the same in every locale. They throw an Error when there is none.
    Variant To(VARTYPE type) const;
    bool ToBool() const;
    long ToLong() const;
    std::wstring ToText() const;

    // Hands the value to the caller.
    [[nodiscard]] VARIANT Detach();
    // For an out parameter.
    VARIANT* Put();

private:
    VARIANT m_value{};
};

} // namespace com
