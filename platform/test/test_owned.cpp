// The wrappers' folds and traversals whose results are made on demand (a
// right fold's rest, a state run later, a lazily mapped list), forced after
// the function objects and the structure are gone.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Bifoldable.hpp"
#include "strata/Data/Bifunctor/Biff.hpp"
#include "strata/Data/Bifunctor/Tannen.hpp"
#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata {
namespace test_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using PairTag = TyCon2<std::pair>;
using BiffLL = Biff<PairTag, TyCon<List>, TyCon<List>, Int, Int>;
using TannenL = Tannen<TyCon<List>, PairTag, Int, Int>;
using St = strict::StateT<Int, TyIdentity, Int>;

// A state step: the element scaled by the held factor plus the state's count,
// which it moves on by one.
auto countingStep(Int by) {
  return [h = Held(by)](Int x) {
    Int k = *h;
    return St{[x, k](Int s) { return Identity<std::pair<Int, Int>>(std::pair<Int, Int>(x * k + s, s + 1)); }};
  };
}
template <class A>
A runFrom0(const strict::StateT<Int, TyIdentity, A>& m) {
  return strict::evalState(m, Int(0));
}
// The step of a right fold that keeps the fold's rest in the list it returns.
auto keepingRest(Int by) {
  return [h = Held(by)](Int x, const Lazy<L>& rest) { return cons(x * *h, L::lazy([rest] { return rest.force(); })); };
}

const strata_test::ForcedLaterCase cases[] = {
    // Biff defines bifoldMap only: bifoldr is the default, a list's right fold.
    {"BifoldrDefaultOfBiff", [] {
       auto r = builtApart([] {
         auto f = keepingRest(10);
         auto g = keepingRest(100);
         return bifoldr(f, g, L{}, BiffLL(std::pair(L{1, 2}, L{3})));
       });
       EXPECT_EQ(r, (L{10, 20, 300}));
     }},
    {"BifoldrDefaultOfTannen", [] {
       auto r = builtApart([] {
         auto f = keepingRest(10);
         auto g = keepingRest(100);
         return bifoldr(f, g, L{}, TannenL(List<std::pair<Int, Int>>{{1, 2}, {3, 4}}));
       });
       EXPECT_EQ(r, (L{10, 200, 30, 400}));
     }},
    {"BimapOfBiff", [] {
       auto r = builtApart([] {
         return bimap([h = Held(10)](Int x) { return x * *h; }, [h = Held(100)](Int x) { return x * *h; },
                      BiffLL(std::pair(L{1, 2}, L{3})));
       });
       EXPECT_EQ(r.runBiff, std::pair(L{10, 20}, L{300}));
     }},
    {"BimapOfTannen", [] {
       auto r = builtApart([] {
         return bimap([h = Held(10)](Int x) { return x * *h; }, [h = Held(100)](Int x) { return x * *h; },
                      TannenL(List<std::pair<Int, Int>>{{1, 2}, {3, 4}}));
       });
       EXPECT_EQ(r.runTannen, (List<std::pair<Int, Int>>{{10, 200}, {30, 400}}));
     }},
    {"BitraverseOfBiffInState", [] {
       auto r = builtApart([] { return bitraverse(countingStep(10), countingStep(100), BiffLL(std::pair(L{1, 2}, L{3}))); });
       EXPECT_EQ(runFrom0(r).runBiff, std::pair(L{10, 21}, L{302}));
     }},
    {"BitraverseOfTannenInState", [] {
       auto r = builtApart([] {
         return bitraverse(countingStep(10), countingStep(100), TannenL(List<std::pair<Int, Int>>{{1, 2}, {3, 4}}));
       });
       EXPECT_EQ(runFrom0(r).runTannen, (List<std::pair<Int, Int>>{{10, 201}, {32, 403}}));
     }},
    {"FoldrOfReverse", [] {
       auto r = builtApart([] { return foldr(keepingRest(10), L{}, Reverse<TyCon<List>, Int>(L{1, 2, 3})); });
       EXPECT_EQ(r, (L{30, 20, 10}));
     }},
    // Backwards runs the effects last to first: 3 sees the count 0.
    {"TraverseOfReverseInState", [] {
       auto r = builtApart([] {
         return Traversable<TyCon<Reverse, TyCon<List>>>::traverse<TyCon<strict::StateT, Int, TyIdentity>>(
             countingStep(10), Reverse<TyCon<List>, Int>(L{1, 2, 3}));
       });
       EXPECT_EQ(runFrom0(r).getReverse, (L{12, 21, 30}));
     }},
};
STRATA_FORCED_LATER_SUITE(Platform, cases);

}  // namespace test_owned
}  // namespace strata
