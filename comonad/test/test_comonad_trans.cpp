/*
 * Checks the comonad transformers on small integers and lists, with results that can be worked out
 * by hand. EnvT, StoreT and TracedT mostly sit over TyIdentity, so an expected value shows the
 * layer's own effect and not that of an inner structure. Lists serve as environment, position and
 * trace because appending them shows the order in which two were combined. Delayed values that
 * throw when computed show which operations leave a part untouched.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Control/Comonad/Trans/Env.hpp"
#include "strata/Control/Comonad/Trans/Identity.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"
#include "strata/Data/Distributive.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_trans {

using L = List<Int>;
using Acc = Function<Int(Int)>;

// The exception comes when the value is forced, not when it is built, so a test that holds one and
// finishes normally shows that nothing read it.
Lazy<Int> undefinedInt() {
  return Lazy<Int>::delay([]() -> Int { throw std::runtime_error("undefined"); });
}

TEST(EnvT, OperationsAndLaziness) {
  auto x = cm::env(Int(1), Int(5));
  EXPECT_EQ(cm::runEnv(x), (std::pair<Int, Int>(1, 5)));
  EXPECT_EQ(cm::extract(x), 5);
  EXPECT_EQ(cm::asks([](Int e) { return e + 1; }, cm::env(Int(3), Int(0))), 4);
  auto l = cm::local([](Int e) { return e + 1; }, cm::env(Int(3), Int(9)));
  EXPECT_EQ(cm::ask(l), 4);
  EXPECT_EQ(cm::extract(l), 9);
  auto d = cm::duplicate(x);
  EXPECT_EQ(cm::ask(d), 1);
  EXPECT_EQ(cm::runEnv(cm::extract(d)), (std::pair<Int, Int>(1, 5)));
  // The function sees the whole structure, so the value 5 is replaced by the environment 1 while
  // the environment itself stays 1.
  EXPECT_EQ(cm::runEnv(cm::extend([](const auto& y) { return cm::ask(y); }, x)), (std::pair<Int, Int>(1, 1)));
  // An undefined environment survives fmap and is raised only when asked.
  cm::EnvT<Int, TyIdentity, Int> u(undefinedInt(), Identity<Int>(2));
  auto mapped = fmap([](Int v) { return v * 3; }, u);
  EXPECT_EQ(cm::extract(mapped), 6);
  EXPECT_THROW(cm::ask(mapped), std::runtime_error);
}

TEST(EnvT, ApplyApplicativeFoldTraverse) {
  using E = cm::EnvT<L, TyIdentity, Int>;
  // ap joins the environments left to right, {1} then {2}, and applies the function to the value:
  // 4 + 1 = 5.
  cm::EnvT<L, TyIdentity, Acc> f(L{1}, Identity<Acc>([](Int v) { return v + 1; }));
  E a(L{2}, Identity<Int>(4));
  EXPECT_EQ(cm::runEnv(cm::ap(f, a)), (std::pair<L, Int>(L{1, 2}, 5)));
  // Only one value survives, yet both environments are still joined.
  EXPECT_EQ(cm::runEnv(cm::seqLeft(E(L{1}, Identity<Int>(1)), a)), (std::pair<L, Int>(L{1, 2}, 1)));
  EXPECT_EQ(cm::runEnv(cm::seqRight(E(L{1}, Identity<Int>(1)), a)), (std::pair<L, Int>(L{1, 2}, 4)));
  EXPECT_EQ(cm::runEnv(Applicative<TyCon<cm::EnvT, L, TyIdentity>>::ap(f, a)), (std::pair<L, Int>(L{1, 2}, 5)));
  EXPECT_EQ(cm::runEnv(pure<TyCon<cm::EnvT, L, TyIdentity>>(Int(7))), (std::pair<L, Int>(L{}, 7)));

  // The environment 0 is not an element: folds see just the inner list, here empty.
  cm::EnvT<Int, TyCon<List>, Int> empty(Int(0), L{});
  EXPECT_TRUE(null(empty));
  EXPECT_EQ(length(empty), 0);
  // Gives the message of an ErrorCall, or "no error" on a normal return. Other exceptions pass
  // through and fail the test.
  auto msg = [](auto act) {
    try {
      act();
    } catch (const ErrorCall& e) {
      return String(e.what());
    }
    return String("no error");
  };
  EXPECT_EQ(msg([&] { maximum(empty); }), "maximum: empty structure");
  EXPECT_EQ(msg([&] { minimum(empty); }), "minimum: empty structure");
  cm::EnvT<Int, TyCon<List>, Int> xs(Int(0), L{1, 2, 3});
  EXPECT_EQ(sum(xs), 6);
  // The left fold runs ((0 - 1) - 2) - 3 = -6.
  EXPECT_EQ(foldl([](Int acc, Int v) { return acc - v; }, Int(0), xs), -6);
  auto ok = traverse([](Int v) { return Just(v * 2); }, cm::EnvT<Int, TyCon<List>, Int>(Int(9), L{1, 2}));
  // An assertion that ends the test, since the next lines dereference the result.
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->inner, (L{2, 4}));
  EXPECT_EQ(cm::ask(*ok), 9);
  // The element 2 yields nothing, which empties the whole result although 1 succeeded.
  auto bad = traverse([](Int v) { return v == 2 ? Maybe<Int>() : Just(v); }, cm::EnvT<Int, TyCon<List>, Int>(Int(9), L{1, 2}));
  EXPECT_FALSE(bad.has_value());
}

TEST(StoreT, Operations) {
  Acc times10 = [](Int p) { return p * 10; };
  auto s = cm::store(times10, Int(5));
  EXPECT_EQ(cm::extract(s), 50);
  EXPECT_EQ(cm::peek(Int(7), s), 70);
  EXPECT_EQ(cm::peeks([](Int p) { return p + 1; }, s), 60);
  EXPECT_EQ(cm::pos(s), 5);
  EXPECT_EQ(cm::experiment([](Int p) { return L{p - 1, p + 1}; }, s), (L{40, 60}));
  // Each position of the duplicate holds a store focused on that same position, so peeking at 7
  // gives position 7, not 5.
  auto d = cm::peek(Int(7), cm::duplicate(s));
  EXPECT_EQ(cm::pos(d), 7);
  EXPECT_EQ(cm::extract(d), 70);
  auto ps = cm::extend([](const auto& y) { return cm::pos(y); }, s);
  EXPECT_EQ(cm::extract(ps), 5);
  EXPECT_EQ(cm::peek(Int(11), ps), 11);
  EXPECT_EQ(cm::lower(cm::store(times10, Int(3))), Identity<Int>(30));
  EXPECT_EQ(cm::extract(fmap([](Int v) { return v + 1; }, s)), 51);
  // From a store never computed: the position is there, the rest fails.
  auto never = Lazy<cm::StoreT<Int, TyIdentity, Int>>::delay(
      []() -> cm::StoreT<Int, TyIdentity, Int> { throw std::runtime_error("undefined"); });
  // seek replaces the position without reading the old one, whereas seeks below must compute the
  // new one from it and so forces the failing store.
  EXPECT_EQ(cm::pos(cm::seek(Int(3), never)), 3);
  auto moved = cm::seeks([](Int p) { return p + 1; }, never);
  EXPECT_THROW(cm::pos(moved), std::runtime_error);
  EXPECT_THROW(cm::extract(moved), std::runtime_error);
}

TEST(StoreT, ApplicativeAndApply) {
  using ST = cm::StoreT<L, TyIdentity, Int>;
  // Both functions read the same joined position. At {1,2} the value is 2 * 100 + 2 = 202, and at
  // {7} it is 100 + 1 = 101.
  Function<Acc(L)> ff = [](L p) { return Acc([p](Int v) { return v + Int(length(p)); }); };
  Function<Int(L)> fa = [](L p) { return Int(length(p)) * 100; };
  cm::StoreT<L, TyIdentity, Acc> sf(Identity<Function<Acc(L)>>(ff), L{1});
  ST sa(Identity<Function<Int(L)>>(fa), L{2});
  auto r = Applicative<TyCon<cm::StoreT, L, TyIdentity>>::ap(sf, sa);
  EXPECT_EQ(cm::pos(r), (L{1, 2}));
  EXPECT_EQ(cm::extract(r), 202);
  EXPECT_EQ(cm::peek(L{7}, r), 101);
  auto q = cm::ap(sf, sa);
  EXPECT_EQ(cm::pos(q), (L{1, 2}));
  EXPECT_EQ(cm::extract(q), 202);
  auto p = pure<TyCon<cm::StoreT, L, TyIdentity>>(Int(8));
  EXPECT_EQ(cm::pos(p), L{});
  EXPECT_EQ(cm::peek(L{3}, p), 8);
}

TEST(TracedT, Operations) {
  // Encodes both order and length, so swapped or dropped traces show: {1,2} gives 12 + 2000 =
  // 2012, {2,1} gives 2021 and the empty list gives 0.
  Function<Int(L)> f = [](L m) {
    Int r = 0;
    for (Int v : m) r = r * 10 + v;
    return r + 1000 * Int(length(m));
  };
  auto t = cm::traced(f);
  EXPECT_EQ(cm::extract(t), f(L{}));
  EXPECT_EQ(cm::trace(L{1, 2}, t), f(L{1, 2}));
  EXPECT_EQ(cm::lower(t), Identity<Int>(f(L{})));
  // The outer trace comes before the one used inside extend, hence {2,1}. With duplicate on the
  // next line, the trace applied first comes first.
  EXPECT_EQ(cm::trace(L{2}, cm::extend([](const auto& y) { return cm::trace(L{1}, y); }, t)), f(L{2, 1}));
  EXPECT_EQ(cm::trace(L{2}, cm::trace(L{1}, cm::duplicate(t))), f(L{1, 2}));
  EXPECT_EQ(cm::trace(L{3}, cm::listen(t)), (std::pair<Int, L>(f(L{3}), L{3})));
  EXPECT_EQ(cm::trace(L{3, 4}, cm::listens([](const L& m) { return Int(length(m)); }, t)),
            (std::pair<Int, Int>(f(L{3, 4}), 2)));
  EXPECT_EQ(cm::trace(L{1, 2}, cm::censor([](const L& m) { return reverse(m); }, t)), f(L{2, 1}));
  EXPECT_EQ(cm::runTraced(fmap([](Int v) { return -v; }, t))(L{5}), -f(L{5}));
  EXPECT_EQ(cm::extract(pure<TyCon<cm::TracedT, L, TyIdentity>>(Int(4))), 4);
}

TEST(TracedT, DistributeAndImap) {
  using T = cm::TracedT<L, TyIdentity, Int>;
  Function<Int(L)> f = [](L m) { return Int(length(m)); };
  // The empty case needs its own answer, as there is no first element to dereference.
  Function<Int(L)> g = [](L m) { return null(m) ? Int(-1) : *m.begin(); };
  // A list of traced values becomes one traced value yielding a list, with every function given
  // the same trace: {5,6} gives length 2 and first element 5.
  auto d = distributive::distribute(List<T>{cm::traced(f), cm::traced(g)});
  EXPECT_EQ(cm::runTraced(d)(L{5, 6}), (L{2, 5}));
  EXPECT_EQ(cm::extract(d), (L{0, -1}));

  using TL = cm::TracedT<L, TyCon<List>, Int>;
  TL two{List<Function<Int(L)>>{f, g}};
  // The index pairs the trace with the place in the inner list. For {7,8}, f at place 0 gives 200
  // + 0 + 2 and g at place 1 gives 200 + 10 + 7.
  auto ix = keywalk::FunctorWithIndex<TyCon<cm::TracedT, L, TyCon<List>>>::imap(
      [](const std::pair<L, Int>& i, Int v) { return Int(length(i.first)) * 100 + i.second * 10 + v; }, two);
  List<Int> at;
  for (const auto& h : ix.runTracedT) at = append(at, L{h(L{7, 8})});
  EXPECT_EQ(at, (L{200 + 0 + 2, 200 + 10 + 7}));
}

TEST(Transformers, LowerAndHoist) {
  IdentityT<TyCon<NonEmpty>, Int> it{NonEmpty<Int>{4, 5}};
  EXPECT_EQ(cm::lower(it).toList(), (L{4, 5}));
  // Generic because the element type differs by layer: the StoreT below holds functions in its
  // NonEmpty, so head picks a function, which is then applied to position 3.
  auto head = [](const auto& ne) { return Identity(ne.head()); };
  auto h = cm::cohoist<TyIdentity>(head, it);
  EXPECT_EQ(h.runIdentityT, Identity<Int>(4));
  cm::EnvT<Int, TyCon<NonEmpty>, Int> e(Int(1), NonEmpty<Int>{7, 8});
  auto he = cm::cohoist<TyIdentity>(head, e);
  EXPECT_EQ(cm::runEnv(he), (std::pair<Int, Int>(1, 7)));
  cm::StoreT<Int, TyCon<NonEmpty>, Int> s(NonEmpty<Acc>{Acc([](Int p) { return p; })}, Int(3));
  EXPECT_EQ(cm::extract(cm::cohoist<TyIdentity>(head, s)), 3);
}

}  // namespace test_comonad_trans
}  // namespace strata
