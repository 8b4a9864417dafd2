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

// Builds small random values of two-parameter types and states the bitraversable laws as one
// template that takes such a generator and a seed. The generators draw from an Rng passed by
// reference, so the order of draws decides the values, and several keep an early draw in a local
// to fix that order. bitraversableLaws makes one Rng, calls the generator once per round and
// checks each law on the value it returns.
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
// The Maybe is drawn into a local first: the evaluation order of parenthesised constructor
// arguments is unspecified, so two inline draws could give different values under different
// compilers for one seed.
inline BiffPML genBiff(Rng& r) {
  Maybe<Int> m = genMaybe(r);
  return BiffPML(std::pair(m, genList(r)));
}
// The list holds the first parameter; the second occurs only in the type, so mapping or folding
// that side finds no element.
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
  // The count, 0 to 3, is drawn once in the initialiser; zero leaves an empty list, with nothing
  // to visit on either side.
  for (auto n = r() % 4; n > 0; --n) v.push_back(genEither2(r));
  return TannenLE(List<Either<Int, Int>>(v));
}
inline WrappedBifunctor<TyCon2<std::pair>, Int, Int> genWrappedBifunctor(Rng& r) {
  return WrappedBifunctor<TyCon2<std::pair>, Int, Int>(genPair2(r));
}
inline Join<TyCon2<std::pair>, Int> genJoin(Rng& r) { return Join<TyCon2<std::pair>, Int>(genPair2(r)); }

// The bitraversable laws, shared by the tables of two files (kept apart to
// keep each file's build short).
template <class Gen>
inline void bitraversableLaws(Gen gen, std::uint64_t seed) {
  Rng r(seed);
  // Fails on odd input, 4 giving Just 2 and 3 giving Nothing, so one odd element makes the whole
  // traversal Nothing.
  auto half = [](Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); };
  // Gives two results above 3 and one otherwise, so a pair (5, 2) traverses to two pairs, (5, 2)
  // and (-5, 2).
  auto spread = [](Int x) { return x > 3 ? List<Int>{x, -x} : List<Int>{x}; };
  for (int i = 0; i < kRounds; ++i) {
    auto p = gen(r);
    using P = decltype(p);
    ASSERT_EQ(bitraverse([](Int x) { return Identity(x); }, [](Int x) { return Identity(x); }, p), Identity<P>(p))
        << "identity";
    ASSERT_EQ(bitraverse([](Int x) { return Identity(f1(x)); }, [](Int x) { return Identity(g1(x)); }, p)
                  .runIdentity,
              bimap(f1, g1, p))
        << "bimap is bitraverse in Identity";
    // Effects run in order: a Const of the list of elements visited.
    using CL = Const<List<Int>, Int>;
    // Adding 100 marks the second side, so a pair (1, 2) must give [1, 102]; a swapped side or
    // order changes the list.
    ASSERT_EQ((bitraverseAt<TyCon<Const, List<Int>>>([](Int a) { return CL(List<Int>{a}); },
                                                     [](Int b) { return CL(List<Int>{100 + b}); }, p)
                   .getConst),
              bifoldMap([](Int a) { return List<Int>{a}; }, [](Int b) { return List<Int>{100 + b}; }, p))
        << "bifoldMap is bitraverse in Const";
    // Composition: one traversal in Compose equals the two nested.
    using C = Compose<TyMaybe, TyCon<List>, Int>;
    // half supplies the outer Maybe and spread the inner List. For a pair (8, 4) both routes give
    // Just [(4, 2), (-4, 2)].
    auto lhs = bitraverseAt<TyCon<Compose, TyMaybe, TyCon<List>>>([&](Int x) { return C(fmap(spread, half(x))); },
                                                                  [&](Int x) { return C(fmap(spread, half(x))); }, p);
    auto rhs = fmap([&](const P& u) { return bitraverse(spread, spread, u); }, bitraverse(half, half, p));
    ASSERT_EQ(lhs.getCompose, rhs) << "composition";
    // bimap first puts a Maybe in each visited place, and bisequenceA then turns the structure
    // inside out.
    ASSERT_EQ(bisequenceA(bimap(half, half, p)), bitraverse(half, half, p)) << "bisequenceA";
  }
}

}  // namespace strata::iface_laws
