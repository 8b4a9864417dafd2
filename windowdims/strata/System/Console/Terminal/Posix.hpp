// The terminal window-size query of the operating system: CWin mirrors its
// 8-byte record (rows and columns as unsigned 16-bit counts, then two pixel
// counts never read or written), ioctl binds the system call, and fdSize,
// size and hSize ask it about a descriptor, standard output or a handle.
// A descriptor that is no terminal, or any failure of the call, gives no
// Window; exceptions other than I/O errors pass.
//
//   Maybe<Window<Int>> w = runIO(fdSize<Int>(1));
//   Maybe<Window<Word16>> v = runIO(hSize<Word16>(h));
#pragma once

#include <concepts>
#include <cstdint>

#include "strata/System/Console/Terminal/Common.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata::windowdims {

// The descriptor type of the platform.
using Fd = std::int32_t;

struct CWin {
  Word16 rows;
  Word16 columns;
  friend bool operator==(const CWin&, const CWin&) = default;
};

// The window-size request, TIOCGWINSZ.
inline constexpr unsigned long windowSizeRequest = 0x5413;

// The system call on a CWin record of 8 bytes; -1 with errno on failure.
Int32 ioctl(Fd fd, unsigned long request, Ptr<CWin> p);

// The counts of the terminal behind fd; none when it is no terminal or the
// call fails. Its I/O errors are caught; the others pass.
IO<Maybe<CWin>> fdCounts(Fd fd);
IO<Maybe<CWin>> handleCounts(const Handle& h);

// A count converted to N as an unbounded integer would be: N's own
// conversion (an Int8 receives 65535 as -1).
template <class N>
N fromCount(Word16 c) {
  if constexpr (std::integral<N>)
    return static_cast<N>(c);
  else
    return N(Integer(Int(c)));
}

template <class N>
Maybe<Window<N>> toWindow(const Maybe<CWin>& c) {
  if (!c) return std::nullopt;
  N h = fromCount<N>(c->rows);
  N w = fromCount<N>(c->columns);
  return Window<N>(std::move(h), std::move(w));
}

template <class N>
IO<Maybe<Window<N>>> fdSize(Fd fd) {
  return Functor<TyIO>::fmap([](const Maybe<CWin>& c) { return toWindow<N>(c); }, fdCounts(fd));
}
// fdSize of standard output.
template <class N>
IO<Maybe<Window<N>>> size() {
  return fdSize<N>(1);
}
// fdSize of the handle's descriptor, with the handle's lock held throughout;
// none for a handle over another kind of device.
template <class N>
IO<Maybe<Window<N>>> hSize(const Handle& h) {
  return Functor<TyIO>::fmap([](const Maybe<CWin>& c) { return toWindow<N>(c); }, handleCounts(h));
}

}  // namespace strata::windowdims

namespace strata {
// Rows at bytes 0-1, columns at 2-3, native order; bytes 4-7 untouched.
template <>
struct Storable<windowdims::CWin> : StorableDefaults<Storable<windowdims::CWin>, windowdims::CWin> {
  static constexpr Int sizeOf() noexcept { return 8; }
  static constexpr Int alignment() noexcept { return 2; }
  static windowdims::CWin peekElemOff(Ptr<windowdims::CWin> p, Int k) noexcept {
    auto q = plusPtr(p, k * 8);
    return {Storable<Word16>::peekByteOff(q, 0), Storable<Word16>::peekByteOff(q, 2)};
  }
  static void pokeElemOff(Ptr<windowdims::CWin> p, Int k, const windowdims::CWin& c) noexcept {
    auto q = plusPtr(p, k * 8);
    Storable<Word16>::pokeByteOff(q, 0, c.rows);
    Storable<Word16>::pokeByteOff(q, 2, c.columns);
  }
};
}  // namespace strata
