// Parsing agrees with a plain model of the text form (36 characters, hyphens
// at 8, 13, 18 and 23, hexadecimal digits of either case elsewhere) on valid
// texts and on every single-character mutation of them.
#include <gtest/gtest.h>

#include <algorithm>

#include "uuid_support.hpp"

namespace test_uuid_text_model {

using namespace strata::uniqueid;
using namespace uuid_test;

// -1 marks a character that is no hexadecimal digit, so the caller can test for a negative value;
// both letter cases give the same number: 'f' and 'F' are each 5 + 10 = 15.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length check comes first and keeps s[i + 1] in range. The runs between hyphens have even
// lengths (8, 4, 4, 4, 12), so a digit pair stays inside one run, and the 32 digits fill out
// exactly; "1f" becomes 1 * 16 + 15 = 31.
strata::Maybe<UUID> modelParse(const std::string& s) {
  if (s.size() != 36) return strata::Nothing;
  unsigned char out[16];
  int n = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (s[i] != '-') return strata::Nothing;
      ++i;
      continue;
    }
    int hi = hexValue(s[i]), lo = hexValue(s[i + 1]);
    if (hi < 0 || lo < 0) return strata::Nothing;
    out[n++] = static_cast<unsigned char>(hi * 16 + lo);
    i += 2;
  }
  return fromBytes16(out);
}

TEST(UuidTextModel, ParsingAgreesOnValidTextsAndSingleCharacterMutations) {
  Arbitrary gen(17);
  std::string alphabet;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) alphabet += char(c);
  for (int i = 0; i < 40; ++i) {
    std::string s = toString(gen.next());
    if (i % 2) std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::toupper(c)); });
    ASSERT_EQ(fromString(s), modelParse(s)) << s;
    for (std::size_t pos = 0; pos < s.size(); ++pos) {
      for (char c : alphabet) {
        std::string m = s;
        m[pos] = c;
        ASSERT_EQ(fromString(m), modelParse(m)) << m;
      }
    }
    // One character fewer or more.
    for (std::size_t pos = 0; pos <= s.size(); ++pos) {
      // At pos == s.size() there is nothing to erase, but the insertions below still run and
      // append.
      if (pos < s.size()) {
        std::string m = s;
        m.erase(pos, 1);
        ASSERT_EQ(fromString(m), modelParse(m)) << m;
      }
      for (char c : std::string("0aF-x ")) {
        std::string m = s;
        m.insert(pos, 1, c);
        ASSERT_EQ(fromString(m), modelParse(m)) << m;
      }
    }
  }
}

}  // namespace test_uuid_text_model
