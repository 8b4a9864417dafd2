// Generators of the two-parameter types, with Int in the two components the
// bifunctor interfaces range over, for test_iface_laws_bi*.cpp.
#pragma once

#include <array>

#include "strata/Data/Bitraversable.hpp"
#include "test_iface_laws.hpp"

namespace strata::iface_laws {

inline String smallString(Rng& r) { return String(r() % 3, char('a' + r() % 3)); }
inline std::pair<Int, Int> genPair2(Rng& r) {
  Int a = smallInt(r);
  return {a, smallInt(r)};
}
inline Either<Int, Int> genEither2(Rng& r) {
  if (r() % 2) return Left(smallInt(r));
  return Right(smallInt(r));
}
inline Const<Int, Int> genConst2(Rng& r) { return Const<Int, Int>(smallInt(r)); }
inline std::tuple<String, Int, Int> genTuple3(Rng& r) {
  String s = smallString(r);
  Int a = smallInt(r);
  return {s, a, smallInt(r)};
}
inline std::tuple<Bool, Char, Int, Int> genTuple4(Rng& r) {
  Bool b = r() % 2;
  Char c = Char('a' + r() % 26);
  Int a = smallInt(r);
  return {b, c, a, smallInt(r)};
}
inline std::tuple<Int, String, Int, Int, Int> genTuple5(Rng& r) {
  Int k = smallInt(r);
  String s = smallString(r);
  Int j = smallInt(r), a = smallInt(r);
  return {k, s, j, a, smallInt(r)};
}
inline std::tuple<Maybe<Int>, Int, Char, String, Int, Int> genTuple6(Rng& r) {
  Maybe<Int> m = genMaybe(r);
  Int k = smallInt(r);
  Char c = Char('a' + r() % 26);
  String s = smallString(r);
  Int a = smallInt(r);
  return {m, k, c, s, a, smallInt(r)};
}
inline std::tuple<Int, Int, Int, Int, Int, Int, Int> genTuple7(Rng& r) {
  std::array<Int, 7> v;
  for (Int& x : v) x = smallInt(r);
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

}  // namespace strata::iface_laws
