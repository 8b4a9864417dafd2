// Whether bytes are UTF-8 as a Text holds it: only the shortest form of each
// code point, no encoded surrogate (ED A0..BF ..), nothing above U+10FFFF and
// no sequence cut short at the end. One forward pass without allocation;
// 128 bytes a step where the processor has AVX-512BW, 64 with AVX2 (asked
// once, at run time), and a byte a step through a shift automaton elsewhere.
// Every path accepts exactly the same byte sequences.
//
//   if (text::isValidUtf8(b.data(), std::size_t(b.length()))) ...
#pragma once

#include <cstddef>
#include <cstdint>

namespace strata::text {

bool isValidUtf8(const std::uint8_t* p, std::size_t n) noexcept;

}  // namespace strata::text
namespace strata::platform::detail::text {
using namespace strata::text;
// The paths isValidUtf8 chooses from, for tests that hold them to one
// another. A vector path may run only where the processor has its
// instructions (cpuHasAvx2, cpuHasAvx512bw); elsewhere it answers through
// the scalar one.
bool isValidUtf8Scalar(const std::uint8_t* p, std::size_t n) noexcept;
bool isValidUtf8Avx2(const std::uint8_t* p, std::size_t n) noexcept;
bool isValidUtf8Avx512(const std::uint8_t* p, std::size_t n) noexcept;
}  // namespace strata::platform::detail::text
namespace strata::text {

}  // namespace strata::text
