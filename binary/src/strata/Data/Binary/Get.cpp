#include "strata/Data/Binary/Get.hpp"

#if defined(STRATA_AVX2_DISPATCH)
#include <immintrin.h>
#endif

namespace strata::binary {

namespace {
CallStack getCallSite(Int line) {
  return CallStack{{"error", SrcLoc{"binary", "Data.Binary.Get", "binary/src/Data/Binary/Get", line, 5, line, 10}}};
}

lazy::ByteString lazyOf(std::vector<ByteString> chunks) { return lazy::ByteString::fromChunks(chunks); }
}  // namespace

WholeRun runWhole(const NodeBase& g, lazy::ByteString lbs, void* out) {
  Input in;
  Int64 total = 0;  // the bytes fed so far
  bool closed = false;
  StepCore s = binary::runNode(g, in, out);
  for (;;) {
    binary::drive(in, s, out);
    if (s.kind == StepKind::Done || s.kind == StepKind::Fail) break;
    std::shared_ptr<const ResumeBase> k = std::move(s.k);
    if (s.kind == StepKind::BytesRead) {
      s = binary::resumeG(k, in, Answer{AnswerKind::Count, total - s.count}, false, out);
      continue;
    }
    if (!closed) {
      if (auto u = lbs.unconsChunk()) {
        total += u->first.length();
        in.set(u->first);
        lbs = std::move(u->second);
        s = binary::resumeG(k, in, Answer{AnswerKind::Chunk}, true, out);
        continue;
      }
      closed = true;  // from here on every request for input gets end of input
    }
    in.clear();
    s = binary::resumeG(k, in, Answer{AnswerKind::End}, false, out);
  }
  ByteString input = in.chunk();
  Int64 offset = total - input.length();
  return WholeRun{std::move(s), std::move(input), offset, std::move(lbs)};
}

#define STRATA_BINARY_READER(name, T, be)                    \
  Get<T> name() {                                            \
    static const Get<T> g = binary::fixedRunReader<T, be>(); \
    return g;                                                \
  }

STRATA_BINARY_FIXED_READERS(STRATA_BINARY_READER)

#undef STRATA_BINARY_READER

void raiseRunGet(Int64 offset, const String& msg) {
  error("Data.Binary.Get.runGet at position " + std::to_string(offset) + ": " + msg, getCallSite(345));
}

void raiseRunGetState(Int64 offset, const String& msg) {
  error("Data.Binary.Get.runGetState at position " + std::to_string(offset) + ": " + msg, getCallSite(306));
}

ConsumeResult<Int64> consumeBytes(Int64 n, const ByteString& chunk) {
  if (chunk.length() >= n) return chunk.splitAt(n);
  return Int64(n - chunk.length());
}

ConsumeResult<Unit> consumeUntilNul(Unit, const ByteString& chunk) {
  if (chunk.null()) return unit;
  const void* z = std::memchr(chunk.data(), 0, size_t(chunk.length()));
  if (!z) return unit;
  Int i = static_cast<const Word8*>(z) - chunk.data();
  return std::pair<ByteString, ByteString>(chunk.take(i), chunk.drop(i + 1));
}

ConsumeResult<Unit> consumeAll(Unit, const ByteString&) { return unit; }

Get<lazy::ByteString> getLazyByteString(Int64 n) {
  if (n <= 0) return pureG(lazy::ByteString());
  return withInputChunks(n, consumeBytes, lazyOf, failOnEOF<lazy::ByteString>);
}

Get<lazy::ByteString> getLazyByteStringNul() {
  static const Get<lazy::ByteString> g = withInputChunks(unit, consumeUntilNul, lazyOf, failOnEOF<lazy::ByteString>);
  return g;
}

Get<lazy::ByteString> getRemainingLazyByteString() {
  static const Get<lazy::ByteString> g = withInputChunks(
      unit, consumeAll, lazyOf, [](std::vector<ByteString> chunks) { return pureG(lazyOf(std::move(chunks))); });
  return g;
}

Get<Unit> skip(Int n) {
  if (n <= 0) return pureG(unit);
  return withInputChunks(Int64(n), consumeBytes, [](std::vector<ByteString>) { return unit; }, failOnEOF<Unit>);
}

#if defined(STRATA_AVX2_DISPATCH)
namespace readers {
template <size_t W>
__attribute__((target("avx2"))) size_t swapBlocksAvx2(Word8* dst, const Word8* src, size_t bytes) {
  const __m256i order = W == 8   ? _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5,
                                                    4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8)
                        : W == 4 ? _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1,
                                                    0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12)
                                 : _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3,
                                                    2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_shuffle_epi8(a, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 32), _mm256_shuffle_epi8(b, order));
  }
  return i;
}
template size_t swapBlocksAvx2<2>(Word8*, const Word8*, size_t);
template size_t swapBlocksAvx2<4>(Word8*, const Word8*, size_t);
template size_t swapBlocksAvx2<8>(Word8*, const Word8*, size_t);
}  // namespace readers
#endif

}  // namespace strata::binary
