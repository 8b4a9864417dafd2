// UTF-8 over String. The platform's strings hold every code point, the
// surrogates U+D800..U+DFFF included, in its usual 1- to 4-byte form; a
// surrogate keeps its three-byte form (ED A0 80 .. ED BF BF), so every Char
// survives encode/decode. Lengths and widths count code points, never bytes.
//
// Bytes that do not start a well-formed sequence (a stray continuation byte,
// a lead byte without its continuations, an overlong form, a value above
// U+10FFFF, C0, C1, F5..FF) each decode as U+FFFD and are consumed alone;
// decoding resumes at the next byte. charLength counts the same way.
//
// One code point's encoding and decoding are in UTF8Char.hpp, for headers
// that need no more (this one includes it).
//
//   String s; encodeChar(U'λ', s);               // "\xCE\xBB"
//   for (Char c : codePoints(s)) { ... }
//   String p = padLeft("7", 3, U'0');            // "007"
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "strata/Basic.hpp"
#include "strata/Kiln/Encoding/UTF8Char.hpp"
#include "strata/Range.hpp"

namespace strata {

// The code points of a UTF-8 text, as a forward range of Char.
class CodePoints {
 public:
  class iterator {
   public:
    using value_type = Char;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    iterator() = default;
    iterator(std::string_view s, std::size_t pos) : s_(s), pos_(pos) { load(); }
    Char operator*() const { return cur_; }
    iterator& operator++() {
      pos_ = next_;
      load();
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.pos_ == b.pos_; }
    // Byte offset of the current code point.
    std::size_t position() const { return pos_; }

   private:
    void load() {
      if (pos_ < s_.size()) {
        next_ = pos_;
        cur_ = decodeChar(s_, next_);
      }
    }
    std::string_view s_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    Char cur_ = 0;
  };
  explicit CodePoints(std::string_view s) : s_(s) {}
  iterator begin() const { return iterator(s_, 0); }
  iterator end() const { return iterator(s_, s_.size()); }

 private:
  std::string_view s_;
};
inline CodePoints codePoints(std::string_view s) { return CodePoints(s); }

// The number of code points of s (see above for malformed bytes).
Int charLength(std::string_view s);

// text padded on the left (right) with fill up to width code points; text at
// least that long is returned unchanged.
String padLeft(std::string_view text, Int width, Char fill);
String padRight(std::string_view text, Int width, Char fill);

// Characters to UTF-8 and back (toChars decodes as decodeChar does).
String fromChars(std::u32string_view cs);
std::u32string toChars(std::string_view s);
// Any other range of Char, a List<Char> for one.
template <InputRange R>
  requires(std::same_as<std::remove_cvref_t<RangeReference<const R>>, Char> &&
           !std::convertible_to<const R&, std::u32string_view>)
String fromChars(const R& cs) {
  String out;
  for (Char c : cs) encodeChar(c, out);
  return out;
}

}  // namespace strata
