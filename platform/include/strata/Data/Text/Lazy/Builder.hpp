// The text builder: an immutable description of text, run on demand into
// lazy text one chunk at a time. It is the byte builder writing UTF-8 under
// one rule: no write splits a character, so every output chunk is whole
// text. Appending is cheap and a run keeps its own stack, so neither long
// nor deeply nested builders recurse.
//
//   Builder b = fromText(Text::pack("key")) + singleton(U':') + fromString(" 1");
//   lazy::Text t = toLazyText(b);                          // "key: 1"
//   bytestring::lazy::ByteString u = lazy::encodeUtf8(t);
#pragma once

#include <string_view>

#include "strata/Data/ByteString/Builder.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Text.hpp"
#include "strata/Data/Text/Lazy.hpp"

namespace strata::text::lazy {

class Builder {
 public:
  Builder() = default;
  // The byte builder b, which must write well-formed UTF-8 and keep each
  // character within one write.
  static Builder unsafeFromBytes(bytestring::Builder b) { return Builder(std::move(b)); }
  const bytestring::Builder& bytes() const { return b_; }

 private:
  explicit Builder(bytestring::Builder b) : b_(std::move(b)) {}
  bytestring::Builder b_;
};

Builder fromText(const text::Text& t);
// The characters of UTF-8 text (ill-formed bytes become U+FFFD).
Builder fromString(std::string_view s);
Builder fromLazyText(const Text& t);
Builder singleton(Char c);
Builder append(const Builder& a, const Builder& b);
inline Builder operator+(const Builder& a, const Builder& b) { return append(a, b); }
// Ends the current chunk.
Builder flush();

// The text, produced as it is consumed, in chunks of the byte builder's sizes.
Text toLazyText(const Builder& b);

}  // namespace strata::text::lazy

namespace strata {
template <>
struct Semigroup<text::lazy::Builder> : SemigroupDefaults<Semigroup<text::lazy::Builder>, text::lazy::Builder> {
  static text::lazy::Builder sappend(const text::lazy::Builder& a, const text::lazy::Builder& b) {
    return text::lazy::append(a, b);
  }
};
template <>
struct Monoid<text::lazy::Builder> : MonoidDefaults<Monoid<text::lazy::Builder>, text::lazy::Builder> {
  static text::lazy::Builder mempty() { return {}; }
};
}  // namespace strata
