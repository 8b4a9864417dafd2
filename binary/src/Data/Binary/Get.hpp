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
#include <cstring>
#include <tuple>

#include "Data/Binary/FloatCast.hpp"
#include "Data/Binary/Get/Internal.hpp"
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
Int64 runFast(const Get<A>& g, const lazy::ByteString& lbs, Input& in, std::optional<A>& out,
              lazy::ByteString* rest = nullptr) {
  auto u = lbs.unconsChunk();
  if (!u) return -1;
  in.set(u->first);
  if (!g.fast(in, out)) return -1;
  if (rest) *rest = std::move(u->second);
  return in.cur - u->first.data();
}

[[noreturn]] void raiseRunGet(Int64 offset, const String& msg);
[[noreturn]] void raiseRunGetState(Int64 offset, const String& msg);

// The value; a failure raises "Data.Binary.Get.runGet at position N: msg".
template <class A>
A runGet(const Get<A>& g, const lazy::ByteString& lbs) {
  auto [d, rest] = binary::feedAll(binary::runGetIncremental(g), lbs);
  if (d.isFail()) raiseRunGet(d.fail().offset, d.fail().message);
  return std::move(d.done().value);
}

// Left (rest, offset, message) or Right (rest, offset, value); rest is the
// unconsumed chunk (when non-empty) in front of the chunks never fed.
template <class A>
Either<std::tuple<lazy::ByteString, Int64, String>, std::tuple<lazy::ByteString, Int64, A>> runGetOrFail(
    const Get<A>& g, const lazy::ByteString& lbs) {
  auto [d, rest] = binary::feedAll(binary::runGetIncremental(g), lbs);
  if (d.isFail()) {
    auto& f = d.fail();
    return Left(std::tuple<lazy::ByteString, Int64, String>(lazy::ByteString(f.input, rest), f.offset, f.message));
  }
  auto& x = d.done();
  return Right(std::tuple<lazy::ByteString, Int64, A>(lazy::ByteString(x.input, rest), x.offset, std::move(x.value)));
}

// (value, rest, offset + start); a failure raises the runGetState error.
template <class A>
std::tuple<A, lazy::ByteString, Int64> runGetState(const Get<A>& g, const lazy::ByteString& lbs, Int64 start) {
  auto [d, rest] = binary::feedAll(binary::runGetIncremental(g), lbs);
  if (d.isFail()) raiseRunGetState(d.fail().offset, d.fail().message);
  auto& x = d.done();
  return {std::move(x.value), lazy::ByteString(x.input, rest), x.offset + start};
}

// ---------------------------------------------------------------------------
// Fixed-width readers. Big- and little-endian reads assemble the value from
// bytes at any alignment; host reads are one native load.

namespace readers {
template <class W>
inline W load(const Word8* p) {
  W v;
  std::memcpy(&v, p, sizeof(W));
  return v;
}
template <class W>
inline W loadBE(const Word8* p) {
  W v = load<W>(p);
  if constexpr (sizeof(W) == 2) return W(__builtin_bswap16(v));
  else if constexpr (sizeof(W) == 4) return W(__builtin_bswap32(v));
  else return W(__builtin_bswap64(v));
}
}  // namespace readers

template <class T, class F>
Get<T> fixedReader(F f) {
  return binary::makeRead<T>(Int(sizeof(T)), Int(sizeof(T)), [f](const Input& in) { return f(in.cur); });
}

#define STRATA_BINARY_READER(name, T, expr)                                       \
  inline Get<T> name() {                                                          \
    static const Get<T> g = binary::fixedReader<T>([](const Word8* p) -> T { return expr; }); \
    return g;                                                                     \
  }

STRATA_BINARY_READER(getWord8, Word8, *p)
STRATA_BINARY_READER(getInt8, Int8, Int8(*p))
STRATA_BINARY_READER(getWord16be, Word16, readers::loadBE<Word16>(p))
STRATA_BINARY_READER(getWord16le, Word16, readers::load<Word16>(p))
STRATA_BINARY_READER(getWord16host, Word16, readers::load<Word16>(p))
STRATA_BINARY_READER(getInt16be, Int16, Int16(readers::loadBE<Word16>(p)))
STRATA_BINARY_READER(getInt16le, Int16, Int16(readers::load<Word16>(p)))
STRATA_BINARY_READER(getInt16host, Int16, readers::load<Int16>(p))
STRATA_BINARY_READER(getWord32be, Word32, readers::loadBE<Word32>(p))
STRATA_BINARY_READER(getWord32le, Word32, readers::load<Word32>(p))
STRATA_BINARY_READER(getWord32host, Word32, readers::load<Word32>(p))
STRATA_BINARY_READER(getInt32be, Int32, Int32(readers::loadBE<Word32>(p)))
STRATA_BINARY_READER(getInt32le, Int32, Int32(readers::load<Word32>(p)))
STRATA_BINARY_READER(getInt32host, Int32, readers::load<Int32>(p))
STRATA_BINARY_READER(getWord64be, Word64, readers::loadBE<Word64>(p))
STRATA_BINARY_READER(getWord64le, Word64, readers::load<Word64>(p))
STRATA_BINARY_READER(getWord64host, Word64, readers::load<Word64>(p))
STRATA_BINARY_READER(getInt64be, Int64, Int64(readers::loadBE<Word64>(p)))
STRATA_BINARY_READER(getInt64le, Int64, Int64(readers::load<Word64>(p)))
STRATA_BINARY_READER(getInt64host, Int64, readers::load<Int64>(p))
STRATA_BINARY_READER(getWordhost, Word, readers::load<Word>(p))
STRATA_BINARY_READER(getInthost, Int, readers::load<Int>(p))
STRATA_BINARY_READER(getFloatbe, Float, wordToFloat(readers::loadBE<Word32>(p)))
STRATA_BINARY_READER(getFloatle, Float, wordToFloat(readers::load<Word32>(p)))
STRATA_BINARY_READER(getFloathost, Float, wordToFloat(readers::load<Word32>(p)))
STRATA_BINARY_READER(getDoublebe, Double, wordToDouble(readers::loadBE<Word64>(p)))
STRATA_BINARY_READER(getDoublele, Double, wordToDouble(readers::load<Word64>(p)))
STRATA_BINARY_READER(getDoublehost, Double, wordToDouble(readers::load<Word64>(p)))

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
