// Parsing agrees with the system's UUID library on valid texts and on every
// single-character mutation of them. Built only where that library is
// installed; the other text tests need nothing of it.
#if STRATA_HAVE_UUID_PEER
#include <uuid/uuid.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "uuid_support.hpp"

namespace test_uuid_peer {

using namespace strata::uniqueid;
using namespace uuid_test;

strata::Maybe<UUID> peerParse(const std::string& s) {
  uuid_t out;
  if (uuid_parse(s.c_str(), out) != 0) return strata::Nothing;
  return fromBytes16(out);
}

TEST(UuidPeer, ParsingAgreesOnValidTextsAndSingleCharacterMutations) {
  Arbitrary gen(17);
  // Every byte value but NUL, which would end the peer's C string early.
  std::string alphabet;
  for (int c = 1; c < 256; ++c) alphabet += char(c);
  for (int i = 0; i < 40; ++i) {
    std::string s = toString(gen.next());
    if (i % 2) std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::toupper(c)); });
    ASSERT_EQ(fromString(s), peerParse(s)) << s;
    for (std::size_t pos = 0; pos < s.size(); ++pos) {
      for (char c : alphabet) {
        std::string m = s;
        m[pos] = c;
        ASSERT_EQ(fromString(m), peerParse(m)) << m;
      }
    }
    // One character fewer or more.
    for (std::size_t pos = 0; pos <= s.size(); ++pos) {
      if (pos < s.size()) {
        std::string m = s;
        m.erase(pos, 1);
        ASSERT_EQ(fromString(m), peerParse(m)) << m;
      }
      for (char c : std::string("0aF-x ")) {
        std::string m = s;
        m.insert(pos, 1, c);
        ASSERT_EQ(fromString(m), peerParse(m)) << m;
      }
    }
  }
}

}  // namespace test_uuid_peer
#endif
