// Values written as string literals: IsString<T>::fromString(text) makes a T
// from UTF-8 text; the free fromString<T>(text) forwards to it.
//
//   String s = fromString<String>("abc");
//   List<Char> cs = fromString<List<Char>>("é!");   // two characters
//
// Implementations: String (the text itself) and List<Char> (its code points).
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata {

template <class T>
struct IsString;  // no primary: no conversion from text

template <class T>
concept IsStringType = requires(std::string_view s) {
  { IsString<T>::fromString(s) } -> std::same_as<T>;
};

template <class T>
  requires IsStringType<T>
T fromString(std::string_view s) {
  return IsString<T>::fromString(s);
}

template <>
struct IsString<String> {
  static String fromString(std::string_view s) { return String(s); }
};

// Compiled in the library (String.cpp): the character string and list it
// goes through stay out of every unit that names the conversion.
template <>
struct IsString<List<Char>> {
  static List<Char> fromString(std::string_view s);
};

}  // namespace strata
