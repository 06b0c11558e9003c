#pragma once

#include <type_traits>

// The number behind an id, for a COM call, a document or the wire.
template <typename Enum>
requires std::is_enum_v<Enum>
constexpr std::underlying_type_t<Enum> ToNumber(Enum id)
{
    return static_cast<std::underlying_type_t<Enum>>(id);
}
