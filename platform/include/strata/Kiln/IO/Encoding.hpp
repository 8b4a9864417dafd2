// Text encodings: a named pair of factories, one making an encoder
// (characters to bytes) and one a decoder (bytes to characters), and the
// facility that runs a fresh coder over a whole buffer and releases it on
// every exit. utf8() is the standard UTF-8 encoding: its encoder refuses the
// surrogate code points, its decoder every ill-formed sequence.
//
//   encoding::withCStringLen(encoding::utf8(), U"h\u00e9",
//                            [](const Word8* p, Int n) { use(p, n); });  // 68 C3 A9
//   std::u32string cs = encoding::peekCStringLen(encoding::utf8(), p, n);
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"

namespace strata::encoding {

// Where a coding step stopped: all input consumed, no room left in the
// output, or at an input element the coding refuses.
enum class CodingProgress { InputUnderflow, OutputUnderflow, InvalidSequence };

class TextEncoder {
 public:
  virtual ~TextEncoder();
  // Encodes from `in` up to inEnd into `out` up to outEnd, moving both.
  virtual CodingProgress encode(const Char*& in, const Char* inEnd, Word8*& out, Word8* outEnd) = 0;
};

class TextDecoder {
 public:
  virtual ~TextDecoder();
  // Decodes from `in` up to inEnd into `out` up to outEnd, moving both.
  virtual CodingProgress decode(const Word8*& in, const Word8* inEnd, Char*& out, Char* outEnd) = 0;
};

struct TextEncoding {
  String textEncodingName;
  std::unique_ptr<TextDecoder> (*mkTextDecoder)();
  std::unique_ptr<TextEncoder> (*mkTextEncoder)();
};

// "UTF-8".
const TextEncoding& utf8();

}  // namespace strata::encoding
namespace strata::platform::detail::encoding {
using namespace strata::encoding;
void withEncoded(const TextEncoding& enc, std::u32string_view cs, void (*use)(void*, const Word8*, Int), void* ctx);
}  // namespace strata::platform::detail::encoding
namespace strata::encoding {

// Encodes cs into a buffer of (number of characters + 1) bytes, encoding
// again into twice the size while the output does not fit, and calls
// use(bytes, length) with the result (valid during the call only). A
// character the encoding refuses raises IOException (InvalidArgument,
// "cannot encode character '\N'", N its decimal value).
template <class F>
void withCStringLen(const TextEncoding& enc, std::u32string_view cs, F&& use) {
  platform::detail::encoding::withEncoded(
      enc, cs,
      [](void* c, const Word8* p, Int n) { (*static_cast<std::remove_reference_t<F>*>(c))(p, n); },
      const_cast<void*>(static_cast<const void*>(std::addressof(use))));
}

// The characters of n bytes at p under enc, decoded from a NUL-terminated
// copy of them. A sequence the encoding refuses raises IOException
// (InvalidArgument, "invalid byte sequence").
std::u32string peekCStringLen(const TextEncoding& enc, const Word8* p, Int n);

}  // namespace strata::encoding
