// Binary for the ten fixed-width integers: exactly their bytes, most
// significant first, two's complement for the signed ones. Int and Int64 (Word
// and Word64) write the same bytes. Lists of them move in runs: the writer
// byte-swaps each packed run of the list straight into the buffer, and the
// reader each input chunk straight into a part of the list it builds.
//
//   runPut(put(Int16(-32768)));                 // 80 00
//   runPut(putList(List<Word16>{1, 2}));        // count 2, then 00 01 00 02
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Data/Binary/Class.hpp"

namespace strata::binary {

namespace fixedwidth {

template <class T>
using Bits = std::make_unsigned_t<T>;

template <class U>
inline U swapBE(U v) {
  if constexpr (sizeof(U) == 1) return v;
  else if constexpr (sizeof(U) == 2) return U(__builtin_bswap16(v));
  else if constexpr (sizeof(U) == 4) return U(__builtin_bswap32(v));
  else return U(__builtin_bswap64(v));
}

template <class T>
inline Builder builderBE(T x) {
  return Builder::write(Word64(swapBE(Bits<T>(x))), sizeof(T), sizeof(T));
}

#if defined(__SSE2__)
// The bytes of each W-byte lane of x reversed. The baseline instruction set
// has no byte shuffle, so words are reordered first, then the bytes in each.
template <size_t W>
inline __m128i swapLanes(__m128i x) {
  if constexpr (W == 8) {
    x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x1B), 0x1B);
  } else if constexpr (W == 4) {
    x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
  }
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}
#endif

// The n W-byte values at src with their bytes reversed, at dst (the two do
// not overlap): the whole of a list run, so it goes 32 bytes a step.
template <size_t W>
inline void swapRun(Word8* dst, const Word8* src, size_t n) {
  size_t i = 0;
  if constexpr (W == 1) {
    std::memcpy(dst, src, n);
    return;
  }
#if defined(__SSE2__)
  const size_t bytes = n * W;
  for (; i + 32 <= bytes; i += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), swapLanes<W>(a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), swapLanes<W>(b));
  }
  i /= W;
#endif
  using U = Bits<std::conditional_t<W == 2, Int16, std::conditional_t<W == 4, Int32, Int64>>>;
  for (; i < n; ++i) {
    U v;
    std::memcpy(&v, src + i * W, W);
    v = swapBE(v);
    std::memcpy(dst + i * W, &v, W);
  }
}

// n elements of src, most significant byte first, at p.
template <class T>
inline void storeRunBE(Word8* p, const T* src, size_t n) {
  swapRun<sizeof(T)>(p, reinterpret_cast<const Word8*>(src), n);
}
template <class T>
inline void loadRunBE(T* dst, const Word8* p, size_t n) {
  swapRun<sizeof(T)>(reinterpret_cast<Word8*>(dst), p, n);
}

// The count, then the elements run by run: as many of a run as the buffer
// holds in one loop; a full buffer costs one node holding the rest.
template <class T>
class PutListBE final : public bytestring::BuilderNode {
 public:
  PutListBE(List<T> xs, bool counted) : xs_(std::move(xs)), counted_(counted) {}

  // state: 0 at the start; n + 1 once the count n is known but not written.
  Action exec(bytestring::BuildExec& ex, Word64 state) const override {
    Word8* cur = ex.cur;
    Word8* const end = ex.end;
    if (counted_ && !listwrite::putCount(ex, cur, state, xs_)) return Action::NeedSpace;
    for (auto it = xs_.begin(); it != xs_.end();) {
      std::span<const T> run = it.run();
      size_t n = std::min(run.size(), size_t(end - cur) / sizeof(T));
      storeRunBE(cur, run.data(), n);
      cur += n * sizeof(T);
      it.skip(n);
      if (n < run.size()) {
        ex.cur = cur;
        ex.push(Builder(std::make_shared<PutListBE>(it.rest(), false)));
        ex.needMin = Int(sizeof(T));
        return Action::NeedSpace;
      }
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  List<T> xs_;
  bool counted_;
};

// The element reader with a list reader's fast path: a chunk's worth of
// elements in one loop, into storage reserved for exactly those.
template <class T>
struct ReadBE final : GetNode<T> {
  explicit ReadBE(Get<T> one) : one_(std::move(one)) {}
  bool fast(Input& in, std::optional<T>& out) const override { return one_.node()->fast(in, out); }
  void fastMany(Input& in, std::vector<T>& acc, size_t n) const override {
    const size_t have = acc.size();
    if (have >= n) return;
    const size_t k = std::min(n - have, size_t(in.length()) / sizeof(T));
    if (k == 0) return;
    binary::reserveMore(acc, k, n);
    acc.resize(have + k);
    loadRunBE(acc.data() + have, in.cur, k);
    in.cur += k * sizeof(T);
  }
  Step<T> run(Input& in) const override { return one_.node()->run(in); }
  Get<T> one_;
};

template <class T>
Get<T> oneBE() {
  if constexpr (std::is_same_v<T, Word8>) return getWord8();
  else if constexpr (std::is_same_v<T, Int8>) return getInt8();
  else return binary::fixedReader<T>([](const Word8* p) { return T(readers::loadBE<Bits<T>>(p)); });
}
template <class T>
Get<T> readerBE() {
  static const Get<T> g(std::make_shared<const ReadBE<T>>(oneBE<T>()));
  return g;
}

template <class T>
struct Impl {
  static Put put(const T& x) { return Put(builderBE(x)); }
  static Get<T> get() { return readerBE<T>(); }
  static Put putList(const List<T>& xs) { return Put(Builder(std::make_shared<PutListBE<T>>(xs, true))); }
};

}  // namespace fixedwidth

template <> struct Binary<Int> : fixedwidth::Impl<Int> {};
template <> struct Binary<Word> : fixedwidth::Impl<Word> {};
template <> struct Binary<Int8> : fixedwidth::Impl<Int8> {};
template <> struct Binary<Int16> : fixedwidth::Impl<Int16> {};
template <> struct Binary<Int32> : fixedwidth::Impl<Int32> {};
template <> struct Binary<Int64> : fixedwidth::Impl<Int64> {};
template <> struct Binary<Word8> : fixedwidth::Impl<Word8> {};
template <> struct Binary<Word16> : fixedwidth::Impl<Word16> {};
template <> struct Binary<Word32> : fixedwidth::Impl<Word32> {};
template <> struct Binary<Word64> : fixedwidth::Impl<Word64> {};

}  // namespace strata::binary
