// Generators of the two-parameter types, with Int in the two components the
// bifunctor interfaces range over, and the bifunctor wrappers (whose
// one-parameter forms the functor and traversable tables use too).
#pragma once

#include <array>

#include "strata/Data/Bifunctor/Biff.hpp"
#include "strata/Data/Bifunctor/Clown.hpp"
#include "strata/Data/Bifunctor/Flip.hpp"
#include "strata/Data/Bifunctor/Join.hpp"
#include "strata/Data/Bifunctor/Joker.hpp"
#include "strata/Data/Bifunctor/Product.hpp"
#include "strata/Data/Bifunctor/Tannen.hpp"
#include "strata/Data/Bifunctor/Wrapped.hpp"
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


// The bifunctor wrappers, each over components whose shapes vary.
using BiffPML = Biff<TyCon2<std::pair>, TyMaybe, TyCon<List>, Int, Int>;
inline BiffPML genBiff(Rng& r) {
  Maybe<Int> m = genMaybe(r);
  return BiffPML(std::pair(m, genList(r)));
}
inline Clown<TyCon<List>, Int, Int> genClown(Rng& r) { return Clown<TyCon<List>, Int, Int>(genList(r)); }
inline Flip<TyCon2<Either>, Int, Int> genFlip(Rng& r) { return Flip<TyCon2<Either>, Int, Int>(genEither2(r)); }
inline Joker<TyMaybe, Int, Int> genJoker(Rng& r) { return Joker<TyMaybe, Int, Int>(genMaybe(r)); }
using ProductPE = bifunctor::Product<TyCon2<std::pair>, TyCon2<Either>, Int, Int>;
inline ProductPE genBiProduct(Rng& r) {
  std::pair<Int, Int> p = genPair2(r);
  return bifunctor::Pair(p, genEither2(r));
}
using TannenLE = Tannen<TyCon<List>, TyCon2<Either>, Int, Int>;
inline TannenLE genTannen(Rng& r) {
  std::vector<Either<Int, Int>> v;
  for (auto n = r() % 4; n > 0; --n) v.push_back(genEither2(r));
  return TannenLE(List<Either<Int, Int>>(v));
}
inline WrappedBifunctor<TyCon2<std::pair>, Int, Int> genWrappedBifunctor(Rng& r) {
  return WrappedBifunctor<TyCon2<std::pair>, Int, Int>(genPair2(r));
}
inline Join<TyCon2<std::pair>, Int> genJoin(Rng& r) { return Join<TyCon2<std::pair>, Int>(genPair2(r)); }

}  // namespace strata::iface_laws
