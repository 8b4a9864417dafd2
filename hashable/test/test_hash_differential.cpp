// Hashes against the table that tools/gen_hash_cases.py computes from the
// mixing rules in its own terms (Python integers modulo 2^64).
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "strata/Data/Hashable.hpp"

using namespace strata;
using namespace strata::hashable;
using bytestring::ByteString;

namespace test_hash_differential {

// Beside this file; a build that names sources relative to its own folder
// (a compiler cache's base directory) leaves only the working directory,
// which the test runner sets to this folder.
std::string casesPath() {
  std::string here = __FILE__;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which leaves just the file name.
  std::string beside = here.substr(0, here.rfind('/') + 1) + "hash_cases.txt";
  // An absolute path is returned untested, a relative one only if it opens; otherwise the working
  // directory is used.
  return here.starts_with('/') || std::ifstream(beside) ? beside : "hash_cases.txt";
}

Word64 hex64(const std::string& s) { return std::stoull(s, nullptr, 16); }
// Signed decimal only; Word64 fields go through std::stoull, since values from 2^63 up do not fit
// here.
Int dec(const std::string& s) { return std::stoll(s); }

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  // A lone dash stands for the empty list, because fields are split at whitespace and an empty one
  // would vanish.
  if (s == "-") return out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  return out;
}
String unhex(const std::string& s) {
  String out;
  if (s == "-") return out;
  // Two hex digits make one byte, so 6162 becomes ab.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(char(std::stoi(s.substr(i, 2), nullptr, 16)));
  return out;
}
List<Int> ints(const std::string& s) {
  std::vector<Int> v;
  for (const auto& f : split(s, ',')) v.push_back(dec(f));
  return List<Int>(v);
}
List<std::pair<Int, Int>> entries(const std::string& s) {
  std::vector<std::pair<Int, Int>> v;
  for (const auto& f : split(s, ',')) {
    // In -7:70 the colon is at index 2, which gives the key -7 and the value 70.
    auto c = f.find(':');
    v.emplace_back(dec(f.substr(0, c)), dec(f.substr(c + 1)));
  }
  return List<std::pair<Int, Int>>(v);
}

// One parsed line of the table: withSalt is the expected hash under salt, plain the expected
// hash(x), and line the raw text for failure messages.
struct Row {
  std::string kind;
  Int salt;
  Word64 withSalt, plain;
  std::vector<std::string> fields;
  std::string line;
};

std::vector<Row> loadRows() {
  std::ifstream in(casesPath());
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ws(line);
    Row r;
    std::string s, a, b, f;
    // The columns are kind, salt, salted hash and plain hash, then the fields of that kind. The
    // three numbers are hex, and a missing one makes std::stoull throw.
    ws >> r.kind >> s >> a >> b;
    // The salt is written as 64 raw bits, so ffffffffffffffff comes back as -1.
    r.salt = Int(hex64(s));
    r.withSalt = hex64(a);
    r.plain = hex64(b);
    while (ws >> f) r.fields.push_back(f);
    r.line = line;
    rows.push_back(r);
  }
  return rows;
}

// Both hashes of x against the row.
template <class T>
void check(const Row& r, const T& x) {
  EXPECT_EQ(Word64(hashWithSalt(r.salt, x)), r.withSalt) << r.line;
  EXPECT_EQ(Word64(hash(x)), r.plain) << r.line;
}

TEST(HashDifferential, AgreesWithTheIndependentModel) {
  std::vector<Row> rows = loadRows();
  // A table that cannot be opened yields no rows, and the loop would then pass without checking
  // anything; this floor stops the test and prints the path tried.
  ASSERT_GT(rows.size(), 500u) << casesPath();
  std::size_t seen = 0;
  for (const Row& r : rows) {
    const auto& f = r.fields;
    ++seen;
    if (r.kind == "Int") {
      check(r, dec(f[0]));
    } else if (r.kind == "Word64") {
      check(r, Word64(std::stoull(f[0])));
    } else if (r.kind == "Double") {
      // Floating values travel as bit patterns, so no decimal rounding can alter the input.
      check(r, std::bit_cast<Double>(hex64(f[0])));
    } else if (r.kind == "Float") {
      check(r, std::bit_cast<Float>(Word32(hex64(f[0]))));
    } else if (r.kind == "Integer") {
      check(r, *Integer::fromString(f[0]));
    } else if (r.kind == "String") {
      check(r, unhex(f[0]));
      check(r, List<Char>::fromRange(toChars(unhex(f[0]))));
    } else if (r.kind == "Text") {
      check(r, text::Text::pack(unhex(f[0])));
    } else if (r.kind == "ByteString") {
      check(r, ByteString::fromString(unhex(f[0])));
      check(r, bytestring::ShortByteString::toShort(ByteString::fromString(unhex(f[0]))));
    } else if (r.kind == "LazyByteString") {
      // Commas part the chunks, and a dash between them is an empty chunk. The row's hashes must
      // hold for these chunks and for all the bytes joined into one.
      std::vector<ByteString> chunks;
      String all;
      for (const auto& c : split(f[0], ',')) {
        chunks.push_back(ByteString::fromString(unhex(c)));
        all += unhex(c);
      }
      if (f[0] == "-") chunks.clear();
      check(r, bytestring::lazy::ByteString::fromChunks(chunks));
      check(r, bytestring::lazy::ByteString::fromStrict(ByteString::fromString(all)));
    } else if (r.kind == "Pair") {
      check(r, std::pair(dec(f[0]), dec(f[1])));
    } else if (r.kind == "Triple") {
      check(r, std::tuple(dec(f[0]), std::bit_cast<Double>(hex64(f[1])), Word64(std::stoull(f[2]))));
    } else if (r.kind == "Maybe") {
      check(r, f[0] == "-" ? Maybe<Int>() : Just(dec(f[0])));
    } else if (r.kind == "Either") {
      // The first field picks the side: L takes a signed decimal, any other tag a hex string.
      if (f[0] == "L") check(r, Either<Int, String>(Left(dec(f[1]))));
      else check(r, Either<Int, String>(Right(unhex(f[1]))));
    } else if (r.kind == "List") {
      check(r, ints(f[0]));
    } else if (r.kind == "NonEmpty") {
      check(r, nonempty::fromList(ints(f[0])));
    } else if (r.kind == "Seq") {
      check(r, seq::fromList(ints(f[0])));
    } else if (r.kind == "Set") {
      check(r, set::fromList(ints(f[0])));
    } else if (r.kind == "IntSet") {
      check(r, intset::fromList(ints(f[0])));
    } else if (r.kind == "Map") {
      check(r, map::fromList(entries(f[0])));
    } else if (r.kind == "IntMap") {
      check(r, intmap::fromList(entries(f[0])));
    } else {
      ADD_FAILURE() << "unknown kind in " << r.line;
      // Takes back the count made above, so an unknown kind also fails the final comparison with
      // rows.size().
      --seen;
    }
  }
  EXPECT_EQ(seen, rows.size());
}

}  // namespace test_hash_differential
