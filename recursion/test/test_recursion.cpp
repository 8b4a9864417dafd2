// Fixed points: folds and unfolds on demand, the effect orders of the
// monadic schemes, text forms and readings, comparison, hashing and
// reflection, and depth bounded by memory rather than the stack.
#include "strata/Data/Recursion.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "strata/Data/Hashable.hpp"
#include "strata/System/IO.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::recursion {
namespace test_recursion {

// Naturals: Fix over Maybe (Nothing is zero).
using Nat = Fix<TyMaybe>;
Nat zero() { return wrapFix(Maybe<Nat>()); }
Nat succ(Nat n) { return wrapFix(Just(std::move(n))); }
Nat nat(Int n) {
  Nat x = zero();
  for (Int i = 0; i < n; ++i) x = succ(x);
  return x;
}
Int toInt(const Nat& n) {
  return foldFix([](const Maybe<Lazy<Int>>& l) { return l ? 1 + l->force() : Int(0); }, n);
}
// Streams: Fix over pairs (head, rest), always endless.
using PairTag = TyCon<std::pair, Int>;

TEST(Recursion, FoldsAndUnfoldsOnDemand) {
  EXPECT_EQ(toInt(nat(5)), 5);
  // An endless structure: only the head is ever folded.
  auto nats = unfoldFix([](Int n) { return std::pair<Int, Int>(n, n + 1); }, Int(7));
  EXPECT_EQ(foldFix([](const std::pair<Int, Lazy<Int>>& l) { return l.first; }, nats), 7);
  // The first three elements of the stream, taken by the algebra.
  auto take3 = foldFix<Function<List<Int>(Int)>>(
      [](const std::pair<Int, Lazy<Function<List<Int>(Int)>>>& l) {
        return Function<List<Int>(Int)>([l](Int k) { return k == 0 ? List<Int>() : cons(l.first, l.second.force()(k - 1)); });
      },
      nats);
  EXPECT_EQ(take3(3), (List<Int>{7, 8, 9}));
  // refold builds no structure: a countdown counted, and the head of an endless unfold.
  EXPECT_EQ(refold([](const Maybe<Lazy<Int>>& l) { return l ? 1 + l->force() : Int(0); },
                   [](Int n) { return n == 0 ? Maybe<Int>() : Just(n - 1); }, Int(4)),
            4);
  EXPECT_EQ(refold([](const std::pair<Int, Lazy<Int>>& l) { return l.first; },
                   [](Int n) { return std::pair<Int, Int>(n, n + 1); }, Int(3)),
            3);
  // Mu and Nu agree with Fix.
  auto coalg = [](Int n) { return n == 0 ? Maybe<Int>() : Just(n - 1); };
  auto count = [](const Maybe<Lazy<Int>>& l) { return l ? 1 + l->force() : Int(0); };
  EXPECT_EQ(foldMu(count, unfoldMu(coalg, Int(6))), 6);
  EXPECT_EQ(foldNu(count, unfoldNu(coalg, Int(6))), 6);
  EXPECT_EQ(foldMu(count, unwrapMu(unfoldMu(coalg, Int(6))).value()), 5);
  EXPECT_EQ(foldNu(count, unwrapNu(unfoldNu(coalg, Int(6))).value()), 5);
  EXPECT_EQ(foldMu(count, wrapMu(Just(unfoldMu(coalg, Int(2))))), 3);
  EXPECT_EQ(foldNu(count, wrapNu(Just(unfoldNu(coalg, Int(2))))), 3);
}

TEST(Recursion, HoistingChangesTheLayer) {
  // Maybe layers to list layers (a present child becomes a one-element list).
  auto toList = [](const auto& m) {
    using X = std::decay_t<decltype(*m)>;
    return m ? List<X>{*m} : List<X>();
  };
  auto depth = [](const List<Lazy<Int>>& l) {
    Int d = 0;
    for (const auto& c : l) d = std::max(d, 1 + c.force());
    return d;
  };
  EXPECT_EQ(foldFix(depth, hoistFix(toList, nat(4))), 4);
  EXPECT_EQ(foldFix(depth, hoistFixTarget(toList, nat(4))), 4);
  EXPECT_EQ(foldMu(depth, hoistMu(toList, unfoldMu([](Int n) { return n == 0 ? Maybe<Int>() : Just(n - 1); }, Int(3)))),
            3);
  EXPECT_EQ(foldNu(depth, hoistNu(toList, unfoldNu([](Int n) { return n == 0 ? Maybe<Int>() : Just(n - 1); }, Int(3)))),
            3);
}

TEST(Recursion, EffectOrders) {
  // A rose tree: each node a list of children; labels by position.
  using Rose = Fix<TyCon<List>>;
  Rose leaf = wrapFix(List<Rose>());
  Rose tree = wrapFix(List<Rose>{wrapFix(List<Rose>{leaf}), leaf});
  std::vector<std::string> log;
  auto alg = [&log](const List<Int>& kids) {
    return IO<Int>([&log, kids] {
      Int n = 1;
      for (Int k : kids) n += k;
      log.push_back("node " + std::to_string(n));
      return n;
    });
  };
  EXPECT_EQ(runIO(foldFixM(alg, tree)), 4);
  // Children before parents, siblings in order.
  EXPECT_EQ(log, (std::vector<std::string>{"node 1", "node 2", "node 1", "node 4"}));
  log.clear();
  // Seeds are depths: a node of seed n has n children of seed n - 1.
  auto coalg = [&log](Int n) {
    return IO<List<Int>>([&log, n] {
      log.push_back("seed " + std::to_string(n));
      return List<Int>(std::vector<Int>(std::size_t(n), n - 1));
    });
  };
  Rose built = runIO(unfoldFixM(coalg, Int(2)));
  EXPECT_EQ(log, (std::vector<std::string>{"seed 2", "seed 1", "seed 0", "seed 1", "seed 0"}));
  log.clear();
  EXPECT_EQ(runIO(refoldM(alg, coalg, Int(2))), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"seed 2", "seed 1", "seed 0", "node 1", "node 2", "seed 1", "seed 0",
                                           "node 1", "node 2", "node 5"}));
  EXPECT_EQ(built, wrapFix(List<Rose>{wrapFix(List<Rose>{leaf}), wrapFix(List<Rose>{leaf})}));
}

TEST(Recursion, TextFormsAndReadings) {
  Nat one = succ(zero());
  EXPECT_EQ(show(one), "Fix (Just (Fix Nothing))");
  String s;
  showsPrec(11, zero(), s);
  EXPECT_EQ(s, "(Fix Nothing)");
  auto coalg = [](const Nat& n) { return n.unFix(); };
  EXPECT_EQ(show(unfoldMu(coalg, one)), "unfoldMu unFix (Fix (Just (Fix Nothing)))");
  EXPECT_EQ(show(unfoldNu(coalg, one)), "unfoldNu unFix (Fix (Just (Fix Nothing)))");
  // Readings: blanks around tokens, any number of parentheses.
  for (const char* text : {" Fix Nothing ", "( Fix Nothing )", "(( Fix  Nothing ) )"})
    EXPECT_EQ(read<Nat>(text), zero()) << text;
  EXPECT_EQ(read<Nat>("Fix (Just (Fix Nothing))"), one);
  EXPECT_EQ(read<Mu<TyMaybe>>("unfoldMu unFix (Fix (Just (Fix Nothing)))"), unfoldMu(coalg, one));
  EXPECT_EQ(read<Nu<TyMaybe>>("(unfoldNu unFix (Fix (Just (Fix Nothing))))"), unfoldNu(coalg, one));
  // The Fix part of a Mu must be parenthesised; a bare Fix needs precedence 10 or less.
  EXPECT_EQ(readMaybe<Mu<TyMaybe>>("unfoldMu unFix Fix Nothing"), Nothing);
  EXPECT_EQ(readMaybe<Nat>("Fix Just (Fix Nothing)"), Nothing);
  EXPECT_EQ(read<Maybe<Nat>>("Just (Fix Nothing)"), Just(zero()));
  EXPECT_EQ(readMaybe<Maybe<Nat>>("Just Fix Nothing"), Nothing);
  EXPECT_EQ(read<List<Nat>>("[Fix Nothing,Fix (Just (Fix Nothing))]"), (List<Nat>{zero(), one}));
}

TEST(Recursion, ComparisonHashingAndReflection) {
  EXPECT_EQ(nat(3), nat(3));
  EXPECT_NE(nat(3), nat(4));
  EXPECT_LT(nat(2), nat(3));
  // Equal values: max yields the second, min the first.
  Nat a = nat(2), b = nat(2);
  EXPECT_EQ(&recursion::max(a, b), &b);
  EXPECT_EQ(&recursion::min(a, b), &a);
  // Two endless Nu streams compare at their first difference.
  auto ints = unfoldNu([](Int n) { return std::pair<Int, Int>(n, n + 1); }, Int(0));
  auto bumped = unfoldNu([](Int n) { return std::pair<Int, Int>(n == 5 ? 99 : n, n + 1); }, Int(0));
  EXPECT_FALSE(ints == bumped);
  EXPECT_LT(ints, bumped);
  // Hashing is the layer's lifted hash with the same salt; hash uses the default salt.
  Nat x = nat(3);
  Int lifted = hashable::Hashable1<TyMaybe>::liftHashWithSalt(hashable::HashWithSaltOf<Nat>{}, 42, x.unFix());
  EXPECT_EQ(hashable::hashWithSalt(42, x), lifted);
  EXPECT_EQ(hashable::hash(x), hashable::hashWithSalt(hashable::defaultSalt, x));
  // Reflection: one constructor "Fix" with the field "unFix"; the layer is the one child.
  EXPECT_EQ(showConstr(toConstr(x)), "Fix");
  EXPECT_EQ(dataTypeName(dataTypeOf(x)), "Data.Recursion.Fix");
  EXPECT_EQ(constrFields(toConstr(x)), (std::vector<String>{"unFix"}));
  EXPECT_EQ(gmapQ<Int>([](const auto& l) { return Int(l ? 1 : 0); }, x), List<Int>{1});
  EXPECT_THROW(gmapQi<Int>(1, [](const auto&) { return Int(0); }, x), ErrorCall);
  EXPECT_EQ(generics::to<Nat>(generics::from(x)), x);
}

// Built and destroyed is a loop: a million layers. Folded, compared,
// hashed, shown and deeply evaluated recurse once per layer: 10^5 (under
// the sanitizers each nested level costs one to two kilobytes).
TEST(Recursion, DepthIsBoundedByMemory) {
  constexpr Int kLoop = 1000000, kNested = 100000;
  auto countNu = [](const Maybe<Lazy<Int>>& l) { return l ? 1 + l->force() : Int(0); };
  strata_test::onHostStackEach({
      {"a million layers built and destroyed", [] { Nat big = nat(kLoop); }},
      {"fold, compare, hash, show and deep evaluation",
       [] {
         Nat x = nat(kNested), y = nat(kNested);
         EXPECT_EQ(toInt(x), kNested);
         EXPECT_TRUE(x == y);
         EXPECT_EQ(hashable::hash(x), hashable::hash(y));
         EXPECT_EQ(show(x).size(), show(y).size());
         rnf(x);
       }},
      {"foldNu of an unfold",
       [countNu] {
         EXPECT_EQ(foldNu(countNu, unfoldNu([](Int n) { return n == 0 ? Maybe<Int>() : Just(n - 1); }, Int(kNested))), kNested);
       }},
      {"foldNu over a chain of wraps",
       [countNu] {
         Nu<TyMaybe> n = wrapNu(Maybe<Nu<TyMaybe>>());
         for (Int i = 0; i < kNested; ++i) n = wrapNu(Just(n));
         EXPECT_EQ(foldNu(countNu, n), kNested);
       }},
  });
}

// The run-time type record is Fix's, applied to the layer functor's.
TEST(Recursion, TypeRecordOfFix) {
  TypeRep r = typeRep<Nat>();
  EXPECT_EQ(show(r), "Fix Maybe");
  EXPECT_EQ(tyConName(typeRepTyCon(r)), "Fix");
  EXPECT_EQ(tyConModule(typeRepTyCon(r)), "Data.Recursion");
  EXPECT_EQ(tyConPackage(typeRepTyCon(r)), "recursion");
  EXPECT_NE(r, typeRep<Fix<TyCon<List>>>());
}

}  // namespace test_recursion
}  // namespace strata::recursion
