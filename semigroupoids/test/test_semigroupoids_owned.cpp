/*
 * Checks that results of bind, apply, alt, repetition and traversal own what they need when they
 * are read late. Each case builds its result in a lambda given to builtApart, from local functions
 * and containers that end with that lambda, and reads it afterwards. The functions capture a Held
 * value and read it through *h, so a result that computes on demand must carry its own copy of the
 * function. Reader results go further: they compute only when at supplies the environment.
 */
#include <gtest/gtest.h>

#include "strata/Data/Functor/Alt/Transformers.hpp"
#include "strata/Data/Functor/Apply.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Semigroup/Bifoldable.hpp"
#include "strata/Data/Semigroup/Bitraversable.hpp"
#include "strata/Data/Semigroup/Foldable.hpp"
#include "strata/Data/Semigroup/Traversable.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using Ne = NonEmpty<Int>;
using PLM = functor::Product<TyCon<List>, TyMaybe, Int>;
using Reader = Function<Int(Int)>;
using tree::Tree;

// The reader effect run at r: what a traversal in it computes later.
template <class F>
auto at(const F& m, Int r) {
  // The plain auto return type yields a value, so the answer cannot be a reference into m.
  return m(r);
}

// Each entry pairs a test name with a captureless body that does its own building and checking, so
// the entries share no state.
const strata_test::ForcedLaterCase cases[] = {
    {"BindOfProductListMaybe", [] {
       auto r = builtApart([] {
         auto k = [h = Held(100)](Int x) { return PLM(L{x + *h}, Just(x + *h)); };
         PLM m(L{1, 2, 3}, Just(Int(1)));
         return sg::bind(m, k);
       });
       // Each part binds separately and keeps its own half of what k returns: the list part
       // collects k(1), k(2) and k(3) from fst, the Maybe part takes Just(101) from the snd of
       // k(1).
       EXPECT_EQ(r.fst, (L{101, 102, 103}));
       EXPECT_EQ(r.snd, Just(Int(101)));
     }},
    {"BindOfList", [] {
       auto r = builtApart([] {
         auto k = [h = Held(10)](Int x) { return L{x, x * *h}; };
         return sg::bind(L{1, 2}, k);
       });
       // k(1) gives {1, 10} and k(2) gives {2, 20}, joined in the order of the source list.
       EXPECT_EQ(r, (L{1, 10, 2, 20}));
     }},
    {"BindOfMap", [] {
       auto r = builtApart([] {
         auto k = [h = Held(100)](Int x) { return map::fromList(List<std::pair<Int, Int>>{{1, x + *h}, {2, x}}); };
         return sg::bind(map::fromList(List<std::pair<Int, Int>>{{1, 5}, {3, 7}}), k);
       });
       // Key 1 looks itself up in k(5) = {1: 105, 2: 5} and finds 105. Key 3 looks in k(7) = {1:
       // 107, 2: 7}, is absent there, and drops out.
       EXPECT_EQ(r, (map::fromList(List<std::pair<Int, Int>>{{1, 105}})));
     }},
    {"ApplyOfList", [] {
       auto r = builtApart([] {
         // Both functions copy h, so the local h may end before either is called.
         Held h(100);
         List<Reader> fs{Reader([h](Int x) { return x + *h; }), Reader([h](Int x) { return x * *h; })};
         return sg::apply(fs, L{1, 2});
       });
       // Functions form the outer loop: +100 over 1 and 2, then *100 over 1 and 2.
       EXPECT_EQ(r, (L{101, 102, 100, 200}));
     }},
    {"LiftF2OfList", [] {
       auto r = builtApart([] {
         auto g = [h = Held(100)](Int x, Int y) { return x * *h + y; };
         return sg::liftF2(g, L{1, 2}, L{3, 4});
       });
       // The first list varies slowest: 1 * 100 + 3, 1 * 100 + 4, then the same for 2.
       EXPECT_EQ(r, (L{103, 104, 203, 204}));
     }},
    {"LiftF2OfProductListMaybe", [] {
       auto r = builtApart([] {
         auto g = [h = Held(100)](Int x, Int y) { return x * *h + y; };
         return sg::liftF2(g, PLM(L{1, 2}, Just(Int(1))), PLM(L{3}, Just(Int(2))));
       });
       // The parts do not mix: the list part pairs 1 and 2 with 3, while the Maybe part computes 1
       // * 100 + 2.
       EXPECT_EQ(r.fst, (L{103, 203}));
       EXPECT_EQ(r.snd, Just(Int(102)));
     }},
    {"AltOfList", [] {
       auto r = builtApart([] {
         // Both lists are locals, so the joined list must keep their elements alive by itself.
         L a{1, 2}, b{3};
         return sg::alt(a, b);
       });
       EXPECT_EQ(r, (L{1, 2, 3}));
     }},
    // Repetition of a state step over Maybe: the carrier's loop runs later.
    {"ManyOfLazyStateOverMaybe", [] {
       using LS = StateT<Int, TyMaybe, Int>;
       auto r = builtApart([] {
         // From state 0 the step yields 0, 10 and 20 while raising the state to 3, where it
         // returns Nothing. That failure ends the repetition and keeps the last good state, 3.
         LS step{[h = Held(3)](Lazy<Int> s) -> Maybe<LazyPair<Int, Int>> {
           Int n = s.force();
           if (n >= *h) return Nothing;
           return LazyPair<Int, Int>(Lazy<Int>::ready(n * 10), Lazy<Int>::ready(n + 1));
         }};
         return sg::many(step);
       });
       auto out = runStateT(r, Int(0));
       // ASSERT leaves the case on Nothing, before out is dereferenced.
       ASSERT_TRUE(out.has_value());
       EXPECT_EQ(out->first.force(), (L{0, 10, 20}));
       EXPECT_EQ(out->second.force(), 3);
     }},
    {"SomeOfStrictRWSTOverMaybe", [] {
       using RW = strict::RWST<Int, String, Int, TyMaybe, Int>;
       auto r = builtApart([] {
         // With limit 3 and state 0 the step succeeds for 0, 1 and 2, appending each state as
         // text, and fails at 3. some needs at least one success, which this start gives it.
         RW tick{[h = Held(1)](Int limit, Int s) -> Maybe<std::tuple<Int, Int, String>> {
           if (s >= limit) return Nothing;
           return std::tuple<Int, Int, String>(s, s + *h, show(s));
         }};
         return sg::some(tick);
       });
       EXPECT_EQ(r.runRWST(3, 0), (Maybe<std::tuple<L, Int, String>>(std::tuple<L, Int, String>(L{0, 1, 2}, 3, "012"))));
     }},
    {"Traverse1OfComposeInAReader", [] {
       auto r = builtApart([] {
         auto f = [h = Held(100)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         return sg::traverse1(f, Compose<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>(NonEmpty<Ne>{Ne{1, 2}, Ne{3}}));
       });
       auto c = at(r, 5).getCompose;
       // The nesting survives the traversal: 1 and 2 stay together as 105 and 205, and 3 stays
       // alone as 305.
       EXPECT_EQ(fmap([](const Ne& n) { return n.toList(); }, c.toList()), (List<L>{L{105, 205}, L{305}}));
     }},
    {"Traverse1OfReverseInAReader", [] {
       auto r = builtApart([] {
         auto f = [h = Held(100)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         return sg::traverse1(f, Reverse<TyCon<NonEmpty>, Int>(Ne{1, 2}));
       });
       // A reader has no visible effect order, so this checks positions: 1 * 100 + 5 stays ahead
       // of 2 * 100 + 5.
       EXPECT_EQ(at(r, 5).getReverse.toList(), (L{105, 205}));
     }},
    {"Traverse1_OfATreeInAReader", [] {
       auto r = builtApart([] {
         auto f = [h = Held(1)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         return sg::traverse1_(f, Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, {})}));
       });
       // The element results are thrown away, but running the reader still goes through the
       // captured f after its builder has ended.
       EXPECT_EQ(at(r, 5), unit);
     }},
    {"FoldMap1DefaultOfATree", [] {
       auto r = builtApart([] {
         auto f = [h = Held(10)](Int x) { return L{x * *h}; };
         return sg::foldMap1Default(f, Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, {}), Tree<Int>(3, {})}));
       });
       // The root comes before its children, left to right, and the lists are concatenated in that
       // order.
       EXPECT_EQ(r, (L{10, 20, 30}));
     }},
    {"Bitraverse1OfTannenInAReader", [] {
       using T = Tannen<TyCon<NonEmpty>, TyCon2<std::pair>, Int, Int>;
       auto r = builtApart([] {
         auto f = [h = Held(100)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         auto g = [h = Held(1000)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         return sg::bitraverse1(f, g, T(NonEmpty<std::pair<Int, Int>>{{1, 2}, {3, 4}}));
       });
       // f handles first components and g second ones: 1 becomes 105 and 2 becomes 2005, then 3
       // becomes 305 and 4 becomes 4005.
       EXPECT_EQ(at(r, 5).runTannen.toList(), (List<std::pair<Int, Int>>{{105, 2005}, {305, 4005}}));
     }},
    {"Bitraverse1OfBiffInAReader", [] {
       using B = Biff<TyCon2<std::pair>, TyCon<NonEmpty>, TyCon<NonEmpty>, Int, Int>;
       auto r = builtApart([] {
         auto f = [h = Held(100)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         auto g = [h = Held(1000)](Int x) { return Reader([x, h](Int e) { return x * *h + e; }); };
         // f covers both elements of the first list and g the one in the second, giving 3 * 1000 +
         // 5 = 3005.
         return sg::bitraverse1(f, g, B(std::pair<Ne, Ne>(Ne{1, 2}, Ne{3})));
       });
       auto p = at(r, 5).runBiff;
       EXPECT_EQ(p.first.toList(), (L{105, 205}));
       EXPECT_EQ(p.second.toList(), (L{3005}));
     }},
};
// Hands the table above to the shared suite under the name Semigroupoids; a new case needs only a
// new entry.
STRATA_FORCED_LATER_SUITE(Semigroupoids, cases);

}  // namespace test_semigroupoids_owned
}  // namespace strata
