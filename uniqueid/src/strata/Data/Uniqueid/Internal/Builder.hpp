// Byte sinks and the sources that feed them. A byte sink of n bytes takes
// bytes one at a time and yields its function's result once the n-th arrives;
// a source of a fixed-width type feeds its bytes, most significant first, so
// one sink can be filled from words of mixed widths. A sink is a plain value
// holding the bytes so far: feeding allocates nothing.
//
//   auto sink = byteSink<4>([](const std::array<Word8, 4>& b) { return b[0] + b[3]; });
//   Int r = feed(feed(sink, Word16(0x0102)), Word16(0x0304));   // 1 + 4
//   auto half = feed(sink, Word8(9));                           // still takes 3
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <type_traits>

#include "strata/Basic.hpp"
#include "strata/Invoke.hpp"

namespace strata::uniqueid {

// The function F of Total bytes, with the first Total - N of them given.
template <std::size_t Total, std::size_t N, class F>
  requires(N >= 1 && N <= Total)
class ByteSink {
 public:
  static constexpr std::size_t remaining = N;

  constexpr ByteSink(F f, const std::array<Word8, Total>& bytes) : f_(std::move(f)), bytes_(bytes) {}

  // The sink after one more byte: one that takes N - 1 bytes, or F's result
  // when b was the last.
  constexpr auto take(Word8 b) const {
    std::array<Word8, Total> next = bytes_;
    next[Total - N] = b;
    if constexpr (N == 1) {
      return strata::invoke(f_, next);
    } else {
      return ByteSink<Total, N - 1, F>(f_, next);
    }
  }

 private:
  F f_;
  std::array<Word8, Total> bytes_;
};

// The sink that calls f on N bytes once it has them all.
template <std::size_t N, class F>
constexpr ByteSink<N, N, std::decay_t<F>> byteSink(F&& f) {
  return ByteSink<N, N, std::decay_t<F>>(std::forward<F>(f), std::array<Word8, N>{});
}

template <class S>
inline constexpr bool isByteSink = false;
template <std::size_t Total, std::size_t N, class F>
inline constexpr bool isByteSink<ByteSink<Total, N, F>> = true;

// A sink that still takes at least K bytes.
template <class S, std::size_t K>
concept ByteSinkOf = isByteSink<std::remove_cvref_t<S>> && std::remove_cvref_t<S>::remaining >= K;

// The interface of the types that feed a sink: `size` bytes, byte(x, i) the
// i-th of them in the order fed.
template <class T>
struct ByteSource;  // no primary: not a byte source

template <class T>
concept IsByteSource = requires(const T& x) {
  { ByteSource<T>::size } -> std::convertible_to<std::size_t>;
  { ByteSource<T>::byte(x, std::size_t(0)) } -> std::same_as<Word8>;
};

namespace detail {
template <std::size_t I, std::size_t K, class T, class Sink>
constexpr auto feedFrom(const Sink& s, const T& x) {
  if constexpr (I + 1 == K) {
    return s.take(ByteSource<T>::byte(x, I));
  } else {
    return detail::feedFrom<I + 1, K>(s.take(ByteSource<T>::byte(x, I)), x);
  }
}

// The width-byte big-endian form of the low 8 * width bits of an integer.
template <class T, std::size_t Width>
struct BigEndianSource {
  static constexpr std::size_t size = Width;
  static constexpr Word8 byte(const T& x, std::size_t i) noexcept {
    return Word8((static_cast<std::make_unsigned_t<T>>(x) >> (8 * (Width - 1 - i))) & 0xFF);
  }
};
}  // namespace detail

template <>
struct ByteSource<Word8> : detail::BigEndianSource<Word8, 1> {};
template <>
struct ByteSource<Word16> : detail::BigEndianSource<Word16, 2> {};
template <>
struct ByteSource<Word32> : detail::BigEndianSource<Word32, 4> {};
template <>
struct ByteSource<Word64> : detail::BigEndianSource<Word64, 8> {};
// A machine integer feeds its low 32 bits only, whatever its sign.
template <>
struct ByteSource<Int> : detail::BigEndianSource<Int, 4> {};

// The sink after x's bytes, in order: a sink of fewer bytes, or the sink's
// result when x's bytes were its last.
template <IsByteSource T, ByteSinkOf<ByteSource<T>::size> Sink>
constexpr auto feed(const Sink& sink, const T& x) {
  return detail::feedFrom<0, ByteSource<T>::size>(sink, x);
}

}  // namespace strata::uniqueid
