// Filters whose results are made on demand (a list's cells, a state run
// later), forced after the function object and the container are gone.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/Cullable.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::cullable {
namespace test_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using M = Maybe<Int>;
using IntMapOf = map::Map<Int, Int>;
// Takes the result type last, so that St<M> and St<Bool> are actions over the same Int state.
template <class A>
using St = strict::StateT<Int, TyIdentity, A>;

// The returned function owns its multiplier through h instead of referring to the parameter, which
// is gone once this returns. With by = 10, 1 gives 10, 2 is dropped and 3 gives 30.
auto keepingOdd(Int by) {
  return [h = Held(by)](Int x) { return x % 2 != 0 ? Just(x * *h) : M(); };
}
// Keeps the element while the state (a count of the steps) is below 2.
auto whileYoung(Int by) {
  // The inner function copies h as well: it runs when the state is supplied, by which time the
  // outer function may no longer exist. The state grows by one whether or not the element is kept.
  return [h = Held(by)](Int x) {
    return St<M>{[x, h](Int s) { return Identity<std::pair<M, Int>>(std::pair<M, Int>(s < 2 ? Just(x * *h) : M(), s + 1)); }};
  };
}

// In each case the function object and the container are made inside the builder passed to
// builtApart, and the result is compared after that call returns. A result that still referred to
// either would then read something destroyed.
const strata_test::ForcedLaterCase cases[] = {
    {"MapMaybeOfAList", [] {
       auto r = builtApart([] { return cullable::mapMaybe(keepingOdd(10), L{1, 2, 3}); });
       EXPECT_EQ(r, (L{10, 30}));
     }},
    {"FilterOfAList", [] {
       auto r = builtApart([] { return cullable::filter([h = Held(2)](Int x) { return x % *h == 0; }, L{1, 2, 3, 4}); });
       EXPECT_EQ(r, (L{2, 4}));
     }},
    {"CatMaybesOfAList", [] {
       auto r = builtApart([] { return cullable::catMaybes(List<M>{Just(Int(1)), M(), Just(Int(3))}); });
       EXPECT_EQ(r, (L{1, 3}));
     }},
    {"ImapMaybeOfAList", [] {
       auto r = builtApart([] {
         // Positions count dropped elements: 3 keeps index 2 after index 1 is dropped, giving 3 *
         // 10 + 2 = 32.
         return cullable::imapMaybe([h = Held(10)](Int i, Int x) { return i != 1 ? Just(x * *h + i) : M(); }, L{1, 2, 3});
       });
       EXPECT_EQ(r, (L{10, 32}));
     }},
    {"IfilterOfAList", [] {
       // The test reads the position, not the value: 5 and 7 stay for being at 0 and 2.
       auto r = builtApart([] { return cullable::ifilter([h = Held(2)](Int i, Int) { return i % *h == 0; }, L{5, 6, 7}); });
       EXPECT_EQ(r, (L{5, 7}));
     }},
    {"MapMaybeOfAMap", [] {
       auto r = builtApart([] { return cullable::mapMaybe(keepingOdd(10), IntMapOf{{1, 1}, {2, 2}, {3, 3}}); });
       EXPECT_EQ(r, (IntMapOf{{1, 10}, {3, 30}}));
     }},
    {"FilterOfAMap", [] {
       auto r = builtApart([] { return cullable::filter([h = Held(2)](Int x) { return x % *h == 0; }, IntMapOf{{1, 1}, {2, 2}}); });
       EXPECT_EQ(r, (IntMapOf{{2, 2}}));
     }},
    {"MapMaybeOfAComposedList", [] {
       using C = Compose<TyCon<List>, TyCon<List>, Int>;
       // Filtering reaches the inner lists and leaves the outer one's length alone: {1, 2} becomes
       // {10}, {3} becomes {30}.
       auto r = builtApart([] { return cullable::mapMaybe(keepingOdd(10), C(List<L>{{1, 2}, {3}})); });
       EXPECT_EQ(r.getCompose, (List<L>{{10}, {30}}));
     }},
    {"WitherOfAListInState", [] {
       auto r = builtApart([] { return cullable::wither(whileYoung(10), L{1, 2, 3}); });
       // No step has run until here. From state 0 the elements see 0, 1 and 2, so 1 and 2 are kept
       // as 10 and 20, and 3 is dropped.
       EXPECT_EQ(strict::evalState(r, Int(0)), (L{10, 20}));
     }},
    {"WitherMOfAListInState", [] {
       auto r = builtApart([] { return cullable::witherM(whileYoung(10), L{1, 2, 3}); });
       EXPECT_EQ(strict::evalState(r, Int(0)), (L{10, 20}));
     }},
    {"FilterAOfAListInState", [] {
       auto r = builtApart([] {
         // The answer ignores the element and depends on the step count, so h must be copied into
         // the state function, which outlives p. States 0 and 1 pass, state 2 does not.
         auto p = [h = Held(2)](Int) { return St<Bool>{[h](Int s) { return Identity<std::pair<Bool, Int>>(std::pair<Bool, Int>(s < *h, s + 1)); }}; };
         return cullable::filterA(p, L{7, 8, 9});
       });
       EXPECT_EQ(strict::evalState(r, Int(0)), (L{7, 8}));
     }},
    {"OrdNubOfAList", [] {
       // The keys are 1, 1, 2, 2, 0, so 4 and 5 repeat earlier keys. The kept values are the
       // elements themselves, not their keys.
       auto r = builtApart([] { return cullable::ordNubOn([h = Held(3)](Int x) { return x % *h; }, L{1, 4, 2, 5, 3}); });
       EXPECT_EQ(r, (L{1, 2, 3}));
     }},
    {"HashNubOfAList", [] {
       auto r = builtApart([] { return cullable::hashNubOn([h = Held(3)](Int x) { return x % *h; }, L{1, 4, 2, 5, 3}); });
       EXPECT_EQ(r, (L{1, 2, 3}));
     }},
};
STRATA_FORCED_LATER_SUITE(Cullable, cases);

}  // namespace test_owned
}  // namespace strata::cullable
