// Strict Unicode text: an immutable run of UTF-8 code units over shared
// storage, held as (array, offset, length) with both counted in bytes. Slices
// share the array, so take/drop never copy; lengths that users see count
// characters (code points). Text always holds well-formed UTF-8: building one
// from bytes replaces each ill-formed sequence, and each surrogate, by U+FFFD.
//
//   Text t = Text::pack("abcde");
//   Text cd = t.drop(2).take(2);          // "cd", sharing t's array
//   ByteString b = encodeUtf8(cd);        // the bytes 63 64, no copy
#pragma once

#include <compare>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::text {

class Text {
 public:
  Text() = default;

  // The characters of UTF-8 text; see above for ill-formed input.
  static Text pack(std::string_view utf8);
  // The characters of any range of Char (a surrogate becomes U+FFFD).
  static Text fromChars(std::u32string_view cs);
  // Bytes the caller guarantees to be well-formed UTF-8 without surrogates,
  // shared with `storage` (no check, no copy).
  static Text unsafeFromUtf8(std::shared_ptr<const void> storage, const Word8* data, Int length);

  // The text as a String (UTF-8), and as characters.
  String unpack() const { return String(view()); }
  std::u32string toChars() const;

  // The code units: the array's first byte, the offset of the text in it and
  // its length in bytes. units() is arrayData() + offset().
  const Word8* arrayData() const { return base_; }
  Int offset() const { return off_; }
  Int lengthWord8() const { return len_; }
  const Word8* units() const { return base_ + off_; }
  std::string_view view() const { return {reinterpret_cast<const char*>(base_) + off_, size_t(len_)}; }
  const std::shared_ptr<const void>& storage() const { return storage_; }
  // The bytes of the array known from arrayData(): the whole text this one
  // was cut from (at least offset() + lengthWord8()).
  Int arrayLength() const { return arr_; }

  bool null() const { return len_ == 0; }
  // The number of characters (one pass over the bytes).
  Int length() const;

  // The first n characters / all but the first n; n <= 0 and n past the end
  // behave as for lists. Both share the array.
  Text take(Int n) const;
  Text drop(Int n) const;
  std::pair<Text, Text> splitAt(Int n) const;

  // Code-point order, which is the byte order of UTF-8.
  friend bool operator==(const Text& a, const Text& b) {
    return a.len_ == b.len_ && (a.len_ == 0 || std::memcmp(a.units(), b.units(), size_t(a.len_)) == 0);
  }
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
    int c = a.view().compare(b.view());
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

 private:
  Text(std::shared_ptr<const void> storage, const Word8* base, Int off, Int len, Int arr)
      : storage_(std::move(storage)), base_(base), off_(off), len_(len), arr_(arr) {}
  Text slice(Int off, Int len) const { return len <= 0 ? Text() : Text(storage_, base_, off_ + off, len, arr_); }
  std::shared_ptr<const void> storage_;
  const Word8* base_ = nullptr;
  Int off_ = 0;
  Int len_ = 0;
  Int arr_ = 0;
};

// The text's bytes as a strict byte string sharing its array.
bytestring::ByteString encodeUtf8(const Text& t);
// The bytes as text; ill-formed sequences become U+FFFD (a copy unless the
// bytes are already well-formed, in which case the storage is shared).
Text decodeUtf8Lenient(const bytestring::ByteString& b);
Text append(const Text& a, const Text& b);

}  // namespace strata::text

namespace strata {
// The text as a string literal, as a list of characters shows.
template <>
struct Show<text::Text> : ShowDefaults<Show<text::Text>, text::Text> {
  static void showsPrec(Int d, const text::Text& x, String& out) { Show<std::string_view>::showsPrec(d, x.view(), out); }
};
}  // namespace strata
