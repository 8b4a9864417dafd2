// Decoders must not depend on where the input is cut into chunks. The first
// byte picks a decoder program, the next bytes give chunk sizes; the rest is
// decoded once as a single chunk, once as those chunks through runGetOrFail,
// and once pushed chunk by chunk (with empty chunks in between). Value, offset,
// unconsumed bytes and failure message must agree, or the target traps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "strata/Data/Binary/Get.hpp"

namespace {

using namespace strata;
using namespace strata::binary;

// A decoder's value, flattened so that every program has one result type.
using Out = std::vector<Word64>;

Get<Out> one(Get<Word64> g) {
  return fmapG([](Word64 w) { return Out{w}; }, std::move(g));
}

template <class W>
Get<Word64> widen(Get<W> g) {
  return fmapG([](W w) { return Word64(w); }, std::move(g));
}

Get<Word64> bytesSum(Get<ByteString> g) {
  return fmapG(
      [](const ByteString& b) {
        Word64 h = Word64(b.length()) << 32;
        for (Int i = 0; i < b.length(); ++i) h = h * 131u + b.data()[i];
        return h;
      },
      std::move(g));
}

Get<Out> cat(Get<Out> a, Get<Out> b) {
  return liftA2G(
      [](Out x, Out y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
      },
      std::move(a), std::move(b));
}

Get<Out> flat(Get<std::vector<Word64>> g) { return g; }

Get<Out> program(Word8 which) {
  switch (which % 10) {
    case 0:
      return flat(many(widen(getWord16be())));
    case 1:
      // Length-prefixed string, then eight-byte words until the end.
      return cat(one(bytesSum(bindG(getWord8(), [](Word8 n) { return getByteString(n); }))),
                 flat(many(getWord64le())));
    case 2:
      // An isolated region whose length comes from the input.
      return bindG(getWord8(), [](Word8 n) {
        return cat(flat(isolate(n % 24, many(widen(getWord8())))), one(widen(getWord32be())));
      });
    case 3:
      return cat(cat(one(lookAhead(getWord64le())), one(widen(getWord16le()))),
                 one(alt(widen(getWord32be()), widen(getWord8()))));
    case 4: {
      Get<Word64> chunk = bindG(getWord8(), [](Word8 b) {
        return b < 0x80 ? bytesSum(getByteString(b % 9)) : fail<Word64>("high tag");
      });
      return cat(flat(many(chunk)), one(fmapG([](Int64 r) { return Word64(r); }, remaining())));
    }
    case 5:
      return cat(one(fmapG([](const lazy::ByteString& l) { return Word64(l.length()); }, getLazyByteStringNul())),
                 seqRight(skip(3), one(getWord64be())));
    case 6:
      // Nested isolation, a label, and a choice after a failed branch.
      return label("outer", isolate(12, cat(isolate(4, one(widen(getWord32le()))),
                                            one(alt(seqRight(getWord8(), fail<Word64>("no")),
                                                    widen(getWord16be()))))));
    case 7:
      return bindG(getWord8(), [](Word8 n) {
        return cat(flat(replicateM(n % 6, widen(getInt32be()))),
                   cat(one(fmapG([](Int64 r) { return Word64(r); }, bytesRead())),
                       one(widen(fmapG([](Bool e) { return Word8(e); }, isEmpty())))));
      });
    case 8:
      // The next byte, peeked, decides how much the step reads.
      return flat(many(bindG(lookAhead(getWord8()), [](Word8 b) {
        return b % 2 == 0 ? seqRight(getWord8(), widen(getWord16be())) : widen(getWord8());
      })));
    default:
      return cat(one(fmapG([](const lazy::ByteString& l) { return Word64(l.length()); },
                           bindG(getWord16le(), [](Word16 n) { return getLazyByteString(Int64(n % 300)); }))),
                 one(fmapG([](const lazy::ByteString& l) { return Word64(l.length()); },
                           getRemainingLazyByteString())));
  }
}

struct Result {
  bool ok;
  Int64 offset;
  String message;
  Out value;
  std::vector<Word8> rest;
  bool operator==(const Result&) const = default;
};

Result viaRunGetOrFail(const Get<Out>& g, const lazy::ByteString& in) {
  auto r = runGetOrFail(g, in);
  if (r.isLeft()) {
    const auto& [rest, off, msg] = r.left();
    return {false, off, msg, {}, rest.unpack()};
  }
  const auto& [rest, off, v] = r.right();
  return {true, off, {}, v, rest.unpack()};
}

Result viaPush(const Get<Out>& g, const std::vector<ByteString>& chunks) {
  Decoder<Out> d = runGetIncremental(g);
  for (const ByteString& c : chunks) {
    d = pushChunk(std::move(d), c);
    d = pushChunk(std::move(d), ByteString());
  }
  d = pushEndOfInput(std::move(d));
  if (d.isPartial()) __builtin_trap();  // end of input must settle every decoder
  if (d.isFail()) return {false, d.fail().offset, d.fail().message, {}, d.fail().input.unpack()};
  return {true, d.done().offset, {}, d.done().value, d.done().input.unpack()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Get<Out> g = program(data[0]);
  size_t cuts = data[1] % 8;
  size_t pos = 2;
  std::vector<size_t> sizes;
  for (size_t i = 0; i < cuts && pos < size; ++i) sizes.push_back(data[pos++] % 16);
  const Word8* body = data + pos;
  Int n = Int(size - pos);

  ByteString whole = ByteString::copy(body, n);
  std::vector<ByteString> chunks;
  Int at = 0;
  for (size_t s : sizes) {
    Int take = std::min<Int>(Int(s), n - at);
    chunks.push_back(ByteString::copy(body + at, take));
    at += take;
  }
  chunks.push_back(ByteString::copy(body + at, n - at));

  Result single = viaRunGetOrFail(g, lazy::ByteString::fromChunks({whole}));
  Result split = viaRunGetOrFail(g, lazy::ByteString::fromChunks(chunks));
  Result pushed = viaPush(g, chunks);
  if (!(single == split) || !(single == pushed)) __builtin_trap();
  if (single.offset < 0 || single.offset > n) __builtin_trap();
  if (Int(single.rest.size()) != n - single.offset && single.ok) __builtin_trap();
  return 0;
}
