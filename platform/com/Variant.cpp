#include "platform/com/Variant.h"

#include "platform/com/Bstr.h"
#include "platform/com/Ptr.h"

namespace com {

Variant::Variant(bool value)
{
    V_BOOL(&m_value) = ToVariantBool(value);
    V_VT(&m_value) = VT_BOOL;
}

Variant::Variant(long value)
{
    V_I4(&m_value) = value;
    V_VT(&m_value) = VT_I4;
}

Variant::Variant(double value)
{
    V_R8(&m_value) = value;
    V_VT(&m_value) = VT_R8;
}

Variant::Variant(std::wstring_view text)
{
    V_BSTR(&m_value) = Bstr(text).Detach();
    V_VT(&m_value) = VT_BSTR;
}

Variant::Variant(IUnknown* object)
{
    V_UNKNOWN(&m_value) = Ptr<IUnknown>(object).Detach();
    V_VT(&m_value) = VT_UNKNOWN;
}

Variant::Variant(const VARIANT& value)
{
    Check(VariantCopyInd(&m_value, const_cast<VARIANT*>(&value)));
}

Variant& Variant::operator=(Variant other) noexcept
{
    std::swap(m_value, other.m_value);
    return *this;
}

Variant Variant::To(VARTYPE type) const
{
    constexpr LCID kEnglish = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    Variant result;
    Check(VariantChangeTypeEx(result.Put(), const_cast<VARIANT*>(&m_value), kEnglish, VARIANT_NOUSEROVERRIDE, type));
    return result;
}

bool Variant::ToBool() const
{
    return To(VT_BOOL).m_value.boolVal != VARIANT_FALSE;
}

long Variant::ToLong() const
{
    return To(VT_I4).m_value.lVal;
}

std::wstring Variant::ToText() const
{
    return Text(To(VT_BSTR).m_value.bstrVal);
}

VARIANT Variant::Detach()
{
    return std::exchange(m_value, VARIANT{});
}

VARIANT* Variant::Put()
{
    VariantClear(&m_value);
    return &m_value;
}

} // namespace com
