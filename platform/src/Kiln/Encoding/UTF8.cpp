/*
 * Converts between code points and UTF-8 bytes, and measures and pads text by characters. Decoding
 * never fails: a byte that starts no valid sequence yields replacementChar and is stepped over
 * alone, so charLength counts it as one character. The padding functions build on that count, so
 * width means characters, not bytes.
 */
#include "strata/Kiln/Encoding/UTF8.hpp"

#include "MultiByte.hpp"

namespace strata {

namespace platform::detail {

void encodeMultiByte(Char c, String& out) {
  if (c > 0x10FFFF) c = replacementChar;
  unsigned char buf[4];
  // buf is filled while the arguments are evaluated, so the bytes are there before append reads
  // them.
  out.append(reinterpret_cast<const char*>(buf), writeMultiByte(c, buf));
}

// p[0] >= 0x80. Surrogates are accepted: ED A0..BF is a valid second byte.
Char decodeMultiByte(const unsigned char* p, std::size_t avail, std::size_t& used) {
  // Holds for every failure return below: the caller resumes at the next byte. E2 82 41 gives two
  // replacements and then 'A'.
  used = 1;
  unsigned b0 = p[0];
  std::size_t n;
  Char c;
  Char min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return replacementChar;
  }
  if (avail < n) return replacementChar;
  for (std::size_t i = 1; i < n; ++i) {
    unsigned b = p[i];
    if ((b & 0xC0) != 0x80) return replacementChar;
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms and values past the last code point: E0 80 80 decodes to 0, below
  // 0x800, and F4 90 80 80 to 0x110000.
  if (c < min || c > 0x10FFFF) return replacementChar;
  used = n;
  return c;
}

}  // namespace platform::detail

Int charLength(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  Int count = 0;
  while (i < n) {
    // Eight ASCII bytes at a time.
    if (i + 8 <= n) {
      Word64 w;
      std::memcpy(&w, p + i, 8);
      // No byte has its top bit set, so the block is eight characters; otherwise one character is
      // stepped over and the test repeats from there.
      if ((w & 0x8080808080808080ULL) == 0) {
        i += 8;
        count += 8;
        continue;
      }
    }
    if (p[i] < 0x80) {
      ++i;
    } else {
      std::size_t used;
      platform::detail::decodeMultiByte(p + i, n - i, used);
      i += used;
    }
    ++count;
  }
  return count;
}

namespace {
void appendFill(String& out, Int count, Char fill) {
  if (fill < 0x80) {
    out.append(static_cast<std::size_t>(count), static_cast<char>(fill));
  } else {
    for (Int k = 0; k < count; ++k) encodeChar(fill, out);
  }
}
}  // namespace

String padLeft(std::string_view text, Int width, Char fill) {
  Int len = charLength(text);
  String out;
  if (len < width) {
    out.reserve(text.size() + static_cast<std::size_t>((width - len) * encodedLength(fill)));
    appendFill(out, width - len, fill);
  }
  out.append(text);
  return out;
}

String padRight(std::string_view text, Int width, Char fill) {
  Int len = charLength(text);
  String out(text);
  if (len < width) appendFill(out, width - len, fill);
  return out;
}

String fromChars(std::u32string_view cs) {
  String out;
  // A lower bound: characters from U+0080 up take more bytes.
  out.reserve(cs.size());
  for (Char c : cs) encodeChar(c, out);
  return out;
}

std::u32string toChars(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(decodeChar(s, i));
  return out;
}

}  // namespace strata
