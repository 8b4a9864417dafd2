/*
 * Encodes and decodes UTF-8 in resumable steps and converts whole buffers with a given
 * TextEncoding. A UTF-8 coder moves the in and out pointers past what it has handled and returns
 * why it stopped: input used up, output full or an invalid sequence. withEncoded and
 * peekCStringLen drive such coders and turn an invalid sequence into an IOException.
 */
#include "strata/Kiln/IO/Encoding.hpp"

#include <cstring>
#include <vector>

#include "strata/Control/Exception.hpp"
#include "../Encoding/MultiByte.hpp"

namespace strata::encoding {

TextEncoder::~TextEncoder() = default;
TextDecoder::~TextDecoder() = default;

namespace {

class Utf8Encoder final : public TextEncoder {
 public:
  CodingProgress encode(const Char*& in, const Char* inEnd, Word8*& out, Word8* outEnd) override {
    for (; in != inEnd; ++in) {
      Char c = *in;
      // Surrogates are refused here, though writeMultiByte would write them.
      if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return CodingProgress::InvalidSequence;
      Int need = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
      // Tested before any byte is written, so a character is never split and in still points at it
      // for a retry.
      if (outEnd - out < need) return CodingProgress::OutputUnderflow;
      if (need == 1)
        *out++ = Word8(c);
      else
        out += ::strata::platform::detail::writeMultiByte(c, out);
    }
    return CodingProgress::InputUnderflow;
  }
};

class Utf8Decoder final : public TextDecoder {
 public:
  CodingProgress decode(const Word8*& in, const Word8* inEnd, Char*& out, Char* outEnd) override {
    while (in != inEnd) {
      if (out == outEnd) return CodingProgress::OutputUnderflow;
      Word8 b = in[0];
      Int avail = inEnd - in;
      if (b < 0x80) {
        *out++ = b;
        ++in;
        continue;
      }
      // The well-formed sequences: the second byte's range depends on the lead.
      Int len;
      // Bounds for the second byte that exclude overlong forms after E0 and F0, surrogates after
      // ED and values above U+10FFFF after F4.
      Word8 lo = 0x80, hi = 0xBF;
      if (b >= 0xC2 && b <= 0xDF) len = 2;
      else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
      } else {
        return CodingProgress::InvalidSequence;
      }
      // A sequence cut off by the end of the input counts as invalid too. The length test comes
      // first so that in[1] is not read past the end.
      if (avail < len || in[1] < lo || in[1] > hi) return CodingProgress::InvalidSequence;
      for (Int k = 2; k < len; ++k)
        if ((in[k] & 0xC0) != 0x80) return CodingProgress::InvalidSequence;
      Char c = len == 2 ? Char(b & 0x1F) : len == 3 ? Char(b & 0x0F) : Char(b & 0x07);
      // For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC.
      for (Int k = 1; k < len; ++k) c = (c << 6) | Char(in[k] & 0x3F);
      *out++ = c;
      in += len;
    }
    return CodingProgress::InputUnderflow;
  }
};

}  // namespace

const TextEncoding& utf8() {
  static const TextEncoding e{
      "UTF-8", []() -> std::unique_ptr<TextDecoder> { return std::make_unique<Utf8Decoder>(); },
      []() -> std::unique_ptr<TextEncoder> { return std::make_unique<Utf8Encoder>(); }};
  return e;
}

}  // namespace strata::encoding
namespace strata::platform::detail::encoding {
using namespace strata::encoding;

// Calls use once, with the complete output; the bytes live only until it returns.
void withEncoded(const TextEncoding& enc, std::u32string_view cs, void (*use)(void*, const Word8*, Int), void* ctx) {
  std::unique_ptr<TextEncoder> coder = enc.mkTextEncoder();
  // The extra byte keeps the size above zero, so that doubling makes progress. In UTF-8, three
  // U+20AC need 9 bytes: the sizes tried are 4, 8 and 16.
  std::vector<Word8> buf(cs.size() + 1);
  for (;;) {
    const Char* in = cs.data();
    Word8* out = buf.data();
    CodingProgress r = coder->encode(in, cs.data() + cs.size(), out, buf.data() + buf.size());
    if (r == CodingProgress::InputUnderflow) {
      use(ctx, buf.data(), Int(out - buf.data()));
      return;
    }
    if (r == CodingProgress::InvalidSequence)
      ioError(IOException(IOErrorType::InvalidArgument, "encode",
                          "cannot encode character '\\" + std::to_string(Word32(*in)) + "'"));
    // The output did not fit: a fresh encoder over the whole input, twice the room.
    coder = enc.mkTextEncoder();
    buf.assign(buf.size() * 2, 0);
  }
}

}  // namespace strata::platform::detail::encoding
namespace strata::encoding {

std::u32string peekCStringLen(const TextEncoding& enc, const Word8* p, Int n) {
  std::vector<Word8> copy(size_t(n) + 1, 0);
  if (n > 0) std::memcpy(copy.data(), p, size_t(n));
  std::unique_ptr<TextDecoder> coder = enc.mkTextDecoder();
  // A UTF-8 character takes at least one byte, so n slots hold the result; the resize below drops
  // the unused ones.
  std::u32string out(size_t(n), U'\0');
  const Word8* in = copy.data();
  Char* o = out.data();
  CodingProgress r = coder->decode(in, copy.data() + n, o, out.data() + out.size());
  if (r == CodingProgress::InvalidSequence)
    ioError(IOException(IOErrorType::InvalidArgument, "decode", "invalid byte sequence"));
  out.resize(size_t(o - out.data()));
  return out;
}

}  // namespace strata::encoding
