/*
 * Reads and moves stacked comonads through ask, pos, peek, seek and trace, to check that each
 * request reaches the layer that can answer it. Samples are built in layers, such as an
 * environment over a store, and most results are compared with direct calls of g or of a traced
 * function. The last test sends a Maybe of a list into Compose and back.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Control/Comonad/Env.hpp"
#include "strata/Control/Comonad/Identity.hpp"
#include "strata/Control/Comonad/Store.hpp"
#include "strata/Control/Comonad/Traced.hpp"
#include "strata/Data/Functor/Composition.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_capabilities {

using L = List<Int>;
using Acc = Function<Int(Int)>;
using Store = cm::StoreT<Int, TyIdentity, Int>;
using EnvStore = cm::EnvT<String, TyCon<cm::StoreT, Int, TyIdentity>, Int>;

// Differs at the positions read below: g(5) is 26, g(6) is 37 and g(7) is 50, so a read at the
// wrong one shows.
Int g(Int p) { return p * p + 1; }

TEST(ComonadEnv, PairsArgAndLayers) {
  EXPECT_EQ(cm::ask(std::pair<Int, String>(3, "x")), 3);
  EXPECT_EQ(cm::ask(Arg<Int, String>(4, "y")), 4);
  EXPECT_EQ(cm::asks([](Int e) { return e * 2; }, cm::env(Int(5), String("z"))), 10);
  // Through a store and a traced layer over an environment.
  cm::StoreT<Int, TyCon<cm::EnvT, String, TyIdentity>, Int> s(
      cm::EnvT<String, TyIdentity, Acc>(String("env"), Identity<Acc>(Acc(g))), Int(2));
  EXPECT_EQ(cm::ask(s), "env");
  cm::TracedT<L, TyCon<cm::EnvT, Int, TyIdentity>, Int> t{
      cm::EnvT<Int, TyIdentity, Function<Int(L)>>(Int(8), Identity<Function<Int(L)>>([](L) { return Int(0); }))};
  EXPECT_EQ(cm::ask(t), 8);
  IdentityT<TyCon<std::pair, Int>, String> it{std::pair<Int, String>(6, "v")};
  EXPECT_EQ(cm::ask(it), 6);
}

TEST(ComonadStore, EnvOverStore) {
  EnvStore x(String("e"), cm::store(Acc(g), Int(5)));
  EXPECT_EQ(cm::pos(x), 5);
  EXPECT_EQ(cm::peek(Int(7), x), g(7));
  EXPECT_EQ(cm::peeks([](Int p) { return p + 1; }, x), g(6));
  // seek returns a new value and leaves x at 5, which the later reads of x rely on: doubling gives
  // 10, not 14.
  auto moved = cm::seek(Int(7), x);
  EXPECT_EQ(cm::ask(moved), "e");
  EXPECT_EQ(cm::extract(moved), g(7));
  EXPECT_EQ(cm::pos(moved), 7);
  auto moved2 = cm::seeks([](Int p) { return p * 2; }, x);
  EXPECT_EQ(cm::pos(moved2), 10);
  EXPECT_EQ(cm::ask(moved2), "e");
  // The positions 4, 5 and 6 made from 5 are each peeked, giving 17, 26 and 37 in the shape of the
  // list.
  EXPECT_EQ(cm::experiment([](Int p) { return L{p - 1, p, p + 1}; }, x), (L{g(4), g(5), g(6)}));
  EXPECT_EQ(cm::lowerPos(x), 5);
  EXPECT_EQ(cm::lowerPeek(Int(3), x), g(3));
}

TEST(ComonadStore, TracedAndIdentityOverStore) {
  // Every traced function read at mempty gives the store.
  using TS = cm::TracedT<L, TyCon<cm::StoreT, Int, TyIdentity>, Int>;
  using Fm = Function<Int(L)>;
  // The position comes first and the list second. At the empty list the extra term is 0, so peek
  // sees plain g; after the move to 9, tracing L{1} gives 82 + 1000 = 1082.
  TS t{cm::StoreT<Int, TyIdentity, Fm>(Identity<Function<Fm(Int)>>([](Int p) {
                                           return Fm([p](L m) { return g(p) + 1000 * Int(length(m)); });
                                         }),
                                         Int(4))};
  EXPECT_EQ(cm::pos(t), 4);
  EXPECT_EQ(cm::peek(Int(2), t), g(2));
  auto s = cm::seek(Int(9), t);
  EXPECT_EQ(cm::pos(s), 9);
  EXPECT_EQ(cm::extract(s), g(9));
  EXPECT_EQ(cm::trace(L{1}, s), g(9) + 1000);

  IdentityT<TyCon<cm::StoreT, Int, TyIdentity>, Int> i{cm::store(Acc(g), Int(1))};
  EXPECT_EQ(cm::pos(cm::seek(Int(3), i)), 3);
  EXPECT_EQ(cm::peek(Int(3), i), g(3));
}

TEST(ComonadTraced, FunctionsAndLayers) {
  // The null test guards the read of the first element. L{4, 5} gives 2 * 10 + 4 = 24.
  Function<Int(L)> f = [](L m) { return Int(length(m)) * 10 + (null(m) ? 0 : *m.begin()); };
  EXPECT_EQ(cm::trace(L{4, 5}, f), f(L{4, 5}));
  auto t = cm::traced(f);
  // The value extracted from t is f at the empty list, 0, so the list traced is L{0, 0} and the
  // result 20.
  EXPECT_EQ(cm::traces([](Int x) { return L{x, x}; }, t), f(L{0, 0}));
  cm::EnvT<Int, TyCon<cm::TracedT, L, TyIdentity>, Int> e(Int(1), t);
  EXPECT_EQ(cm::trace(L{3}, e), f(L{3}));
  // Store over traced: every accessor read at the position, then traced.
  using SF = Function<Function<Int(Int)>(L)>;
  cm::StoreT<Int, TyCon<cm::TracedT, L, TyIdentity>, Int> st(
      cm::traced(SF([](L m) { return Acc([m](Int p) { return p * 100 + Int(length(m)); }); })), Int(7));
  EXPECT_EQ(cm::trace(L{1, 1}, st), 702);
}

TEST(Composition, RoundTrip) {
  using C = Compose<TyMaybe, TyCon<List>, Int>;
  Maybe<L> y = Just(L{1, 2});
  using Co = cm::Composition<Compose>;
  C built = Co::compose<TyMaybe, TyCon<List>, Int>(y);
  EXPECT_EQ(Co::decompose(built), y);
  C x{Just(L{3})};
  C again = Co::compose<TyMaybe, TyCon<List>, Int>(Co::decompose(x));
  EXPECT_EQ(again, x);
}

}  // namespace test_comonad_capabilities
}  // namespace strata
