#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

// One row of a constant table that gives the values of an enumeration their names or texts.
template <typename Key>
struct NamedValue {
    Key key;
    std::wstring_view name;
};

// The name of `key`, or nothing when the table does not list it.
template <typename Key, std::size_t N>
constexpr std::optional<std::wstring_view> FindName(const NamedValue<Key> (&table)[N], Key key)
{
    const auto row = std::ranges::find(table, key, &NamedValue<Key>::key);
    return row != std::end(table) ? std::optional(row->name) : std::nullopt;
}

template <typename Key, std::size_t N>
constexpr std::wstring_view NameOf(const NamedValue<Key> (&table)[N], Key key, std::wstring_view otherwise)
{
    return FindName(table, key).value_or(otherwise);
}
