#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// printf for formats that can't be trusted, such as language texts. Each d, i, u, e, f or g placeholder takes the
// next number, cut to an integer where it asks for one. Any other placeholder, and any beyond the last number, stays
// in the text as it is.
std::wstring FormatNumbers(std::wstring_view format, std::initializer_list<double> numbers);
