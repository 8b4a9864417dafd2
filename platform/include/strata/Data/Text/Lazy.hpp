// Lazy Unicode text: a sequence of non-empty strict Text chunks held in a
// platform List, so chunks may be produced on demand (the list's cells are
// memoised and thread-safe) and a text may be longer than memory allows to
// hold at once. Whole-text operations (==, length, unpack) walk every chunk.
// The operations that run the list's producers are compiled in the library.
//
//   lazy::Text t = lazy::Text::fromChunks({Text::pack("ab"), Text::pack("c")});
//   for (const Text& c : t.chunks()) use(c);
//   lazy::Text u = lazy::Text::pack("hello", 2);   // chunks "he", "ll", "o"
#pragma once

#include <compare>
#include <string_view>
#include <vector>

#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Text.hpp"

namespace strata::text::lazy {

class Text {
 public:
  using Strict = text::Text;

  Text() = default;
  // Empty chunks are left out, on demand for a deferred list.
  explicit Text(List<Strict> chunks);
  static Text fromStrict(const Strict& s);
  static Text fromChunks(const std::vector<Strict>& chunks);
  // The text in one chunk, or in chunks of chunkChars characters when > 0.
  static Text pack(std::string_view utf8, Int chunkChars = 0);

  // The chunks, none empty, each forced when reached.
  const List<Strict>& chunks() const { return chunks_; }
  std::vector<Strict> toChunks() const;
  Strict toStrict() const;
  String unpack() const;
  bool null() const { return chunks_.null(); }
  Int length() const;  // characters

  friend bool operator==(const Text& a, const Text& b);
  friend std::strong_ordering operator<=>(const Text& a, const Text& b);

 private:
  // Chunks known to be non-empty, kept as given (one packed segment).
  struct NonEmptyChunks {};
  Text(NonEmptyChunks, std::vector<Strict>&& chunks);
  List<Strict> chunks_;
};

// Each chunk's bytes, sharing the chunks' arrays.
bytestring::lazy::ByteString encodeUtf8(const Text& t);

}  // namespace strata::text::lazy

namespace strata {
template <>
struct Show<text::lazy::Text> : ShowDefaults<Show<text::lazy::Text>, text::lazy::Text> {
  static void showsPrec(Int d, const text::lazy::Text& x, String& out) {
    Show<text::Text>::showsPrec(d, x.toStrict(), out);
  }
};
}  // namespace strata
