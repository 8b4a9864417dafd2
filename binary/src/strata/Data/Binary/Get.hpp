// Running decoders, and the primitive readers. runGetIncremental gives a
// Decoder that the caller feeds chunk by chunk; every outcome carries the byte
// offset at which the decoder stopped (bytes supplied minus bytes it still
// holds). runGet, runGetOrFail and runGetState run over a whole lazy byte
// string. The readers take their bytes from the current chunk when it holds
// them (inline) and join chunks only at chunk borders.
//
//   Word32 w = runGet(getWord32be(), input);                 // raises on failure
//   auto r = runGetOrFail(getWord16le(), input);             // Left (rest, offset, msg)
//   Decoder<Word64> d = pushChunk(runGetIncremental(getWord64host()), chunk);
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "strata/CpuFeatures.hpp"

#include "strata/Data/Binary/FloatCast.hpp"
#include "strata/Data/Binary/Get/Internal.hpp"
#include "strata/Control/Exception.hpp"

namespace strata::binary {

namespace lazy = bytestring::lazy;

template <class A>
class Decoder;

template <class A>
Decoder<A> walkPublic(internal::Decoder<A> d, Int64 total);

// The continuation of a public Partial: a chunk, or Nothing for end of input.
template <class A>
class PublicCont {
 public:
  PublicCont(internal::PartialCont<A> k, Int64 total) : k_(std::move(k)), total_(total) {}
  Decoder<A> operator()(const Maybe<ByteString>& chunk) const& {
    Int64 t = total_ + (chunk ? chunk->length() : 0);
    return binary::walkPublic(k_(chunk), t);
  }
  Decoder<A> operator()(const Maybe<ByteString>& chunk) && {
    Int64 t = total_ + (chunk ? chunk->length() : 0);
    return binary::walkPublic(std::move(k_)(chunk), t);
  }

 private:
  internal::PartialCont<A> k_;
  Int64 total_;
};

// The result of a public run: Fail, Partial, Done, in this order.
template <class A>
class Decoder {
 public:
  struct Fail {
    ByteString input;
    Int64 offset;
    String message;
  };
  struct Partial {
    PublicCont<A> k;
  };
  struct Done {
    ByteString input;
    Int64 offset;
    A value;
  };
  using Variant = std::variant<Fail, Partial, Done>;
  Decoder(Fail f) : v_(std::move(f)) {}
  Decoder(Partial p) : v_(std::move(p)) {}
  Decoder(Done d) : v_(std::move(d)) {}

  size_t index() const { return v_.index(); }
  bool isFail() const { return v_.index() == 0; }
  bool isPartial() const { return v_.index() == 1; }
  bool isDone() const { return v_.index() == 2; }
  const Fail& fail() const { return std::get<0>(v_); }
  Fail& fail() { return std::get<0>(v_); }
  const Partial& partial() const { return std::get<1>(v_); }
  Partial& partial() { return std::get<1>(v_); }
  const Done& done() const { return std::get<2>(v_); }
  Done& done() { return std::get<2>(v_); }
  const Variant& variant() const { return v_; }

 private:
  Variant v_;
};

template <class A>
Decoder<A> walkPublic(internal::Decoder<A> d, Int64 total) {
  while (d.isBytesRead()) {
    auto br = d.bytesRead();
    d = br.k(total - br.count);
  }
  if (d.isDone()) {
    auto& x = d.done();
    Int64 off = total - x.input.length();
    return typename Decoder<A>::Done{std::move(x.input), off, std::move(x.value)};
  }
  if (d.isFail()) {
    const auto& x = d.fail();
    return typename Decoder<A>::Fail{x.input, total - x.input.length(), x.message};
  }
  return typename Decoder<A>::Partial{PublicCont<A>(std::move(d.partial().k), total)};
}

// Runs g on input that the caller supplies.
template <class A>
Decoder<A> runGetIncremental(const Get<A>& g) {
  return binary::walkPublic(internal::runGetIncremental(g), 0);
}

// Feeds one chunk; Done and Fail keep it after their unconsumed input.
template <class A>
Decoder<A> pushChunk(Decoder<A> d, const ByteString& ch) {
  switch (d.index()) {
    case 1:
      return std::move(d.partial().k)(ch);
    case 2:
      d.done().input = bytestring::append(d.done().input, ch);
      return d;
    default:
      d.fail().input = bytestring::append(d.fail().input, ch);
      return d;
  }
}

// Feeds every chunk of lbs; with none, d is returned unchanged.
template <class A>
Decoder<A> pushChunks(Decoder<A> d, const lazy::ByteString& lbs) {
  auto it = lbs.chunks().begin(), end = lbs.chunks().end();
  while (it != end && d.isPartial()) {
    d = std::move(d.partial().k)(*it);
    ++it;
  }
  if (it == end) return d;
  std::vector<ByteString> rest;
  for (; it != end; ++it) rest.push_back(*it);
  ByteString& input = d.isDone() ? d.done().input : d.fail().input;
  rest.insert(rest.begin(), input);
  input = bytestring::concat(rest);
  return d;
}

template <class A>
Decoder<A> pushEndOfInput(Decoder<A> d) {
  if (d.isPartial()) return std::move(d.partial().k)(Maybe<ByteString>());
  return d;
}

// The first chunk, or Nothing for the empty string.
inline Maybe<ByteString> takeHeadChunk(const lazy::ByteString& lbs) {
  auto u = lbs.unconsChunk();
  if (!u) return Nothing;
  return u->first;
}

// Feeds the chunks of lbs until the decoder is done or failed; gives the
// final state and the chunks never fed.
template <class A>
std::pair<Decoder<A>, lazy::ByteString> feedAll(Decoder<A> d, lazy::ByteString lbs) {
  while (d.isPartial()) {
    auto u = lbs.unconsChunk();
    if (u) {
      d = std::move(d.partial().k)(Maybe<ByteString>(std::move(u->first)));
      lbs = std::move(u->second);
    } else {
      static const Maybe<ByteString> endOfInput;
      d = std::move(d.partial().k)(endOfInput);
    }
  }
  return {std::move(d), std::move(lbs)};
}

// The value at the start of lbs when its first chunk holds all of it and the
// decoder reads it in place: the whole run without a suspension. Gives the
// bytes consumed (or -1); `in` is left at the end of the value, `rest` holds
// the chunks after the first. Only for decoders that never take the current
// chunk as a value: a run starts on an empty chunk, this one on the first.
template <class A>
Int64 runFast(const Get<A>& g, const lazy::ByteString& lbs, Input& in, Slot<A>& out,
              lazy::ByteString* rest = nullptr) {
  auto u = lbs.unconsChunk();
  if (!u) return -1;
  in.set(u->first);
  if (!g.fast(in, out)) return -1;
  if (rest) *rest = std::move(u->second);
  return in.cur - u->first.data();
}

// A run over a whole input, as feeding every chunk of it to
// runGetIncremental gives it, in one loop over the steps (in the library,
// the same for every value type); the value goes to out.
struct WholeRun {
  StepCore step;           // Done or Fail
  ByteString input;        // the unconsumed part of the last chunk fed
  Int64 offset;            // the bytes consumed
  lazy::ByteString rest;   // the chunks never fed
};
WholeRun runWhole(const NodeBase& g, lazy::ByteString lbs, void* out);

[[noreturn]] void raiseRunGet(Int64 offset, const String& msg);
[[noreturn]] void raiseRunGetState(Int64 offset, const String& msg);

// The value; a failure raises "Data.Binary.Get.runGet at position N: msg".
template <class A>
A runGet(const Get<A>& g, const lazy::ByteString& lbs) {
  Slot<A> v;
  WholeRun r = binary::runWhole(*g.node(), lbs, &v);
  if (r.step.kind == StepKind::Fail) raiseRunGet(r.offset, r.step.msg);
  return std::move(*v);
}

// Left (rest, offset, message) or Right (rest, offset, value); rest is the
// unconsumed chunk (when non-empty) in front of the chunks never fed.
template <class A>
Either<std::tuple<lazy::ByteString, Int64, String>, std::tuple<lazy::ByteString, Int64, A>> runGetOrFail(
    const Get<A>& g, const lazy::ByteString& lbs) {
  using R = Either<std::tuple<lazy::ByteString, Int64, String>, std::tuple<lazy::ByteString, Int64, A>>;
  Slot<A> v;
  WholeRun r = binary::runWhole(*g.node(), lbs, &v);
  lazy::ByteString rest(std::move(r.input), std::move(r.rest));
  if (r.step.kind == StepKind::Fail) return R(std::in_place_index<0>, std::move(rest), r.offset, std::move(r.step.msg));
  return R(std::in_place_index<1>, std::move(rest), r.offset, std::move(*v));
}

// (value, rest, offset + start); a failure raises the runGetState error.
template <class A>
std::tuple<A, lazy::ByteString, Int64> runGetState(const Get<A>& g, const lazy::ByteString& lbs, Int64 start) {
  Slot<A> v;
  WholeRun r = binary::runWhole(*g.node(), lbs, &v);
  if (r.step.kind == StepKind::Fail) raiseRunGetState(r.offset, r.step.msg);
  return {std::move(*v), lazy::ByteString(std::move(r.input), std::move(r.rest)), r.offset + start};
}

// ---------------------------------------------------------------------------
// Fixed-width readers. Big- and little-endian reads assemble the value from
// bytes at any alignment; host reads are one native load. A run of them (a
// list or replicateM of one reader) is read a chunk at a time: one block
// copy of the chunk's values, their bytes then reversed in place for the
// big-endian ones.

namespace readers {
template <class W>
inline W load(const Word8* p) {
  W v;
  std::memcpy(&v, p, sizeof(W));
  return v;
}
template <class U>
inline U swapBE(U v) {
  if constexpr (sizeof(U) == 1) return v;
  else if constexpr (sizeof(U) == 2) return U(__builtin_bswap16(v));
  else if constexpr (sizeof(U) == 4) return U(__builtin_bswap32(v));
  else return U(__builtin_bswap64(v));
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

#if defined(STRATA_AVX2_DISPATCH)
// The same with a byte shuffle, 64 bytes a step, on machines that have one
// (chosen at run time); gives the bytes done. W is 2, 4 or 8. Compiled once,
// in the library, so that users' files need not read the AVX intrinsics.
template <size_t W>
__attribute__((target("avx2"))) size_t swapBlocksAvx2(Word8* dst, const Word8* src, size_t bytes);
extern template size_t swapBlocksAvx2<2>(Word8*, const Word8*, size_t);
extern template size_t swapBlocksAvx2<4>(Word8*, const Word8*, size_t);
extern template size_t swapBlocksAvx2<8>(Word8*, const Word8*, size_t);
#endif

// The n W-byte values at src with their bytes reversed, at dst (the same
// place, or one that does not overlap it): the whole of a list run, so it
// goes 32 or 64 bytes a step.
template <size_t W>
inline void swapRun(Word8* dst, const Word8* src, size_t n) {
  size_t i = 0;
  if constexpr (W == 1) {
    if (dst != src) std::memcpy(dst, src, n);
    return;
  }
  const size_t bytes = n * W;
#if defined(STRATA_AVX2_DISPATCH)
  if (bytes >= 64 && strata::kiln::cpuHasAvx2()) i = swapBlocksAvx2<W>(dst, src, bytes);
#endif
#if defined(__SSE2__)
  for (; i + 32 <= bytes; i += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), swapLanes<W>(a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 16), swapLanes<W>(b));
  }
  i /= W;
#endif
  using U = std::conditional_t<W == 2, Word16, std::conditional_t<W == 4, Word32, Word64>>;
  for (; i < n; ++i) {
    U v;
    std::memcpy(&v, src + i * W, W);
    v = swapBE(v);
    std::memcpy(dst + i * W, &v, W);
  }
}

template <class W>
inline W loadBE(const Word8* p) {
  return swapBE(load<W>(p));
}

// The read of a T from its sizeof(T) bytes, most significant first when BE
// (the host is little-endian), and of runs of them.
template <class T, bool BE>
struct Fixed {
  static_assert(std::is_trivially_copyable_v<T>);
  using Bits = std::conditional_t<sizeof(T) == 1, Word8,
                                  std::conditional_t<sizeof(T) == 2, Word16,
                                                     std::conditional_t<sizeof(T) == 4, Word32, Word64>>>;
  static T at(const Word8* p) {
    if constexpr (!BE) {
      return load<T>(p);
    } else {
      Bits b = loadBE<Bits>(p);
      T v;
      std::memcpy(&v, &b, sizeof(T));
      return v;
    }
  }
  T operator()(const Input& in) const { return at(in.cur); }
#if defined(STRATA_AVX2_DISPATCH)
  // Compiled for the byte shuffle, so that the insertion's copy loop, which
  // reads each value where it lies, becomes one.
  template <class V>
  __attribute__((target("avx2"))) static void appendSwappedAvx2(V& acc, const Word8* p, size_t k) {
    auto read = [](const Word8* q) { return at(q); };
    using Reads = SteppedReads<T, decltype(read), Int(sizeof(T))>;
    acc.insert(acc.end(), Reads{p, 0, &read}, Reads{p + k * sizeof(T), 0, &read});
  }
#endif
  // Appends the k values at p to acc, which has room for them.
  template <class V>
  static void appendRun(V& acc, const Word8* p, size_t k) {
#if defined(STRATA_AVX2_DISPATCH)
    if constexpr (BE && sizeof(T) > 1) {
      // One pass from the input into place; the copy then the reversal in
      // place go over every byte twice.
      if (k >= 8 && strata::kiln::cpuHasAvx2()) return appendSwappedAvx2(acc, p, k);
    }
#endif
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(T) == 0) {
      // Aligned input bytes are read as the values they hold: one block copy,
      // then (big-endian) the copy's bytes reversed in place.
      const T* src = reinterpret_cast<const T*>(p);
      size_t have = acc.size();
      acc.insert(acc.end(), src, src + k);
      if constexpr (BE && sizeof(T) > 1) {
        Word8* q = reinterpret_cast<Word8*>(acc.data() + have);
        swapRun<sizeof(T)>(q, q, k);
      }
    } else {
      binary::appendReads(acc, p, Int(sizeof(T)), k, [](const Word8* q) { return at(q); });
    }
  }
};
}  // namespace readers

// The reader of one T (see readers::Fixed).
template <class T, bool BE>
Get<T> fixedRunReader() {
  return binary::makeRead<T>(Int(sizeof(T)), Int(sizeof(T)), readers::Fixed<T, BE>{});
}

template <class T, class F>
Get<T> fixedReader(F f) {
  return binary::makeRead<T>(Int(sizeof(T)), Int(sizeof(T)), [f](const Input& in) { return f(in.cur); });
}

// The fixed-width readers, X(name, type, big-endian), each built once in the
// library (Get.cpp walks the same list).
#define STRATA_BINARY_FIXED_READERS(X) \
  X(getWord8, Word8, false) \
  X(getInt8, Int8, false) \
  X(getWord16be, Word16, true) \
  X(getWord16le, Word16, false) \
  X(getWord16host, Word16, false) \
  X(getInt16be, Int16, true) \
  X(getInt16le, Int16, false) \
  X(getInt16host, Int16, false) \
  X(getWord32be, Word32, true) \
  X(getWord32le, Word32, false) \
  X(getWord32host, Word32, false) \
  X(getInt32be, Int32, true) \
  X(getInt32le, Int32, false) \
  X(getInt32host, Int32, false) \
  X(getWord64be, Word64, true) \
  X(getWord64le, Word64, false) \
  X(getWord64host, Word64, false) \
  X(getInt64be, Int64, true) \
  X(getInt64le, Int64, false) \
  X(getInt64host, Int64, false) \
  X(getWordhost, Word, false) \
  X(getInthost, Int, false) \
  X(getFloatbe, Float, true) \
  X(getFloatle, Float, false) \
  X(getFloathost, Float, false) \
  X(getDoublebe, Double, true) \
  X(getDoublele, Double, false) \
  X(getDoublehost, Double, false)

#define STRATA_BINARY_READER(name, T, be) Get<T> name();
STRATA_BINARY_FIXED_READERS(STRATA_BINARY_READER)
#undef STRATA_BINARY_READER

// ---------------------------------------------------------------------------
// Byte-string readers and skipping.

// Takes n bytes (n <= 0: none) from a chunk, or asks for n - length more.
ConsumeResult<Int64> consumeBytes(Int64 n, const ByteString& chunk);
// Up to the first NUL (consumed, in neither part), or the whole chunk.
ConsumeResult<Unit> consumeUntilNul(Unit, const ByteString& chunk);
// Always wants the whole chunk and more.
ConsumeResult<Unit> consumeAll(Unit, const ByteString& chunk);

// n bytes as the gathered chunks themselves (not joined).
Get<lazy::ByteString> getLazyByteString(Int64 n);
// Every byte before the next NUL; the NUL is consumed.
Get<lazy::ByteString> getLazyByteStringNul();
// The current chunk and every chunk until end of input; never fails.
Get<lazy::ByteString> getRemainingLazyByteString();
// Drops n bytes.
Get<Unit> skip(Int n);

}  // namespace strata::binary

namespace strata {
template <class A>
  requires IsShow<A>
struct Show<binary::Decoder<A>> {
  static void showsPrec(Int, const binary::Decoder<A>& d, String& out) {
    switch (d.index()) {
      case 0: out += "Fail: "; out += d.fail().message; break;
      case 1: out += "Partial _"; break;
      default: out += "Done: "; Show<A>::showsPrec(0, d.done().value, out); break;
    }
  }
};
}  // namespace strata
