// Helpers of the short-text tests: texts from raw bytes and code points,
// their bytes back, and random texts of 1- to 4-byte characters.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "strata/Data/Compactstring.hpp"

namespace cstest {

using namespace strata;
using strata::compactstring::ShortText;

inline ShortText raw(std::vector<Word8> bytes) {
  return compactstring::fromShortByteStringUnsafe(bytestring::ShortByteString::pack(bytes));
}
inline ShortText txt(std::u32string_view cs) { return compactstring::fromString(cs); }
inline std::vector<Word8> bytesOf(const ShortText& t) { return t.bytes().unpack(); }
inline std::u32string charsOf(const ShortText& t) {
  std::u32string out;
  for (Char c : compactstring::toString(t)) out.push_back(c);
  return out;
}
// The two halves of a split, each read out.
inline std::pair<std::u32string, std::u32string> forced(const compactstring::Halves& h) {
  return {charsOf(*h.first), charsOf(*h.second)};
}

// A character of 1 to 4 bytes, never a surrogate; small alphabets so that
// searches and splits meet their characters.
inline Char randomChar(std::mt19937_64& g) {
  static const Char pool[] = {U'a', U'b', U',', U' ', 0x7F, 0xE9, 0x80, 0x7FF, 0x800, 0x20AC, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  return pool[g() % (sizeof(pool) / sizeof(pool[0]))];
}
inline std::u32string randomChars(std::mt19937_64& g, size_t maxLen = 12) {
  std::u32string s;
  size_t n = g() % (maxLen + 1);
  for (size_t i = 0; i < n; ++i) s.push_back(randomChar(g));
  return s;
}

// An ErrorCall with this message and a call-site record of this module.
template <class F>
void expectError(F&& f, const std::string& message, const std::string& module = "") {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), message);
    if (!module.empty()) {
      ASSERT_TRUE(e.callStack().has_value()) << message;
      ASSERT_EQ(e.callStack()->size(), 1u);
      const auto& [fn, loc] = e.callStack()->front();
      EXPECT_EQ(fn, "error");
      EXPECT_EQ(loc.srcLocPackage, "compactstring");
      EXPECT_EQ(loc.srcLocModule, module);
      std::string file = "src/" + module;
      for (char& c : file) if (c == '.') c = '/';
      EXPECT_EQ(loc.srcLocFile, file);
    }
  }
}

}  // namespace cstest
