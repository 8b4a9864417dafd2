// Long and deep values hashed on a host thread's 8 MiB stack: each hash is a
// loop over the elements (a tree's walk keeps its own stack), and each result
// is checked against the mixing rule or against a differently built equal
// value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Generic.hpp"
#include "strata/Describe.hpp"
#include "strata_test/DeepCases.hpp"

namespace deepsample {
using namespace strata;
// A described type nested through a list of itself: its generic hash
// recurses once per level.
struct Rose {
  Int label;
  List<Rose> kids;
  friend bool operator==(const Rose&, const Rose&) = default;
};
STRATA_DATA_RECORD(Rose, "hashable", "DeepSample.Rose", "Rose", (label, kids))
}  // namespace deepsample

namespace strata::hashable {
template <> struct Hashable<deepsample::Rose> : HashableDefaults<Hashable<deepsample::Rose>, deepsample::Rose> {};
}  // namespace strata::hashable

using namespace strata;
using namespace strata::hashable;

namespace test_hash_deep {
constexpr Int kN = 1000000;
constexpr Int kSalt = 7;
// A nested walk, some 2 KB a level under the sanitizers.
constexpr Int kNested = 100000;

// The labels from the root down, then the child counts from the deepest up:
// a chain's hash as a tree or as a described type of its own.
Int chainHash(Int n) {
  Int r = kSalt;
  for (Int i = 0; i < n; ++i) r = hashWithSalt(r, i);
  r = hashWithSalt(r, Int(0));
  for (Int i = 1; i < n; ++i) r = hashWithSalt(r, Int(1));
  return r;
}

List<Int> upTo(Int n) {
  std::vector<Int> v(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) v[std::size_t(i)] = i;
  return List<Int>(std::move(v));
}
// Each element mixed into the salt in order, then the count.
Int elementsThenCount(Int n) {
  Int r = kSalt;
  for (Int i = 0; i < n; ++i) r = hashWithSalt(r, i);
  return hashWithSalt(r, n);
}
}  // namespace test_hash_deep
using namespace test_hash_deep;

TEST(HashDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"a million-element list",
       [] { EXPECT_EQ(hashWithSalt(kSalt, upTo(kN)), elementsThenCount(kN)); }},
      {"a million-element non-empty list: the head, then the tail as a list",
       [] {
         NonEmpty<Int> ne(Int(5), upTo(kN));
         Int r = hashWithSalt(kSalt, Int(5));
         for (Int i = 0; i < kN; ++i) r = hashWithSalt(r, i);
         EXPECT_EQ(hashWithSalt(kSalt, ne), hashWithSalt(r, kN));
       }},
      {"a million-character string hashes as its list of characters",
       [] {
         String s(std::size_t(kN), 'q');
         List<Char> cs(std::vector<Char>(std::size_t(kN), Char('q')));
         EXPECT_EQ(hashWithSalt(kSalt, s), hashWithSalt(kSalt, cs));
       }},
      {"a lazy byte string of a million one-byte chunks hashes as one chunk",
       [] {
         std::string bytes(std::size_t(kN), '\0');
         for (Int i = 0; i < kN; ++i) bytes[std::size_t(i)] = char(i * 31);
         std::vector<bytestring::ByteString> ones;
         ones.reserve(std::size_t(kN));
         for (char c : bytes) ones.push_back(bytestring::ByteString{Word8(c)});
         auto many = bytestring::lazy::ByteString::fromChunks(ones);
         auto one = bytestring::lazy::ByteString::fromChunks({bytestring::ByteString::fromString(bytes)});
         EXPECT_EQ(hashWithSalt(kSalt, many), hashWithSalt(kSalt, one));
         EXPECT_NE(hashWithSalt(kSalt, many), hashWithSalt(kSalt + 1, one));
       }},
      {"a lazy text of a million one-character chunks hashes as one chunk",
       [] {
         std::string utf8;
         std::vector<text::Text> ones;
         ones.reserve(std::size_t(kN));
         for (Int i = 0; i < kN; ++i) {
           std::string c = i % 2 ? "\xc3\xa9" : "a";
           utf8 += c;
           ones.push_back(text::Text::pack(c));
         }
         EXPECT_EQ(hashWithSalt(kSalt, text::lazy::Text::fromChunks(ones)),
                   hashWithSalt(kSalt, text::lazy::Text::fromChunks({text::Text::pack(utf8)})));
       }},
      {"a tree a million levels deep: labels down, then child counts up",
       [] {
         tree::Tree<Int> t = tree::Node(kN - 1);
         for (Int i = kN - 2; i >= 0; --i) t = tree::Node(i, List<tree::Tree<Int>>{t});
         EXPECT_EQ(hashWithSalt(kSalt, t), chainHash(kN));
       }},
      {"the generic hash of a described type nested through lists of itself",
       [] {
         using deepsample::Rose;
         Rose r{kNested - 1, {}};
         for (Int i = kNested - 2; i >= 0; --i) r = Rose{i, List<Rose>{r}};
         EXPECT_EQ(hashWithSalt(kSalt, r), chainHash(kNested));
       }},
      {"a million-element sequence and set: size first, then the elements",
       [] {
         Int r = hashWithSalt(kSalt, kN);
         for (Int i = 0; i < kN; ++i) r = hashWithSalt(r, i);
         EXPECT_EQ(hashWithSalt(kSalt, seq::fromList(upTo(kN))), r);
         EXPECT_EQ(hashWithSalt(kSalt, set::fromList(upTo(kN))), r);
       }},
  });
}
