/*
 * Checks the basic comonads, their apply forms and the fixed points wfix and cfix on small samples
 * with results worked out by hand. The law checks share one template that takes a sample, an
 * equality and a function from the structure to a value. The fixed-point tests build a value from
 * a lazy reference to itself: building it has to succeed, and the loop error is expected at the
 * point where a part that needs itself is forced. For that reason the cfix calls stand outside
 * expectLoop and just the forcing stands inside.
 */
#include <gtest/gtest.h>

#include "strata/Control/Comonad.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_core {

using L = List<Int>;

// Fails the test if f returns normally or if the ErrorCall has another text. An exception of
// another type is not caught here and goes on to the test framework.
template <class F>
void expectLoop(F f) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "<<loop>>");
  }
}

// Walks the whole list, so it needs a finite one; it cannot be used on the endless sample further
// down.
Int sumNE(const NonEmpty<Int>& xs) {
  Int s = 0;
  for (Int x : xs.toList()) s += x;
  return s;
}

// The five comonad laws, checked once per comonad over one sample and an
// equality that may read the structures at a few points.
template <class W, class WA, class Eq, class G>
void laws(const WA& w, Eq eq, G g) {
  using Cm = cm::Comonad<W>;
  EXPECT_TRUE(eq(Cm::extract(Cm::duplicate(w)), w)) << "extract . duplicate";
  // The conversion to ArgOf<WA> fixes the lambda's result type to the sample's own element type,
  // so that fmap gives back a WA that eq accepts.
  EXPECT_TRUE(eq(Functor<W>::fmap([](const WA& x) { return ArgOf<WA>(Cm::extract(x)); }, Cm::duplicate(w)), w))
      << "fmap extract . duplicate";
  auto dd = Cm::duplicate(Cm::duplicate(w));
  auto fd = Functor<W>::fmap([](const WA& x) { return Cm::duplicate(x); }, Cm::duplicate(w));
  // Both sides hold three layers. Two extracts bring each down to one WA, so eq compares the
  // structures at the focus.
  EXPECT_TRUE(eq(Cm::extract(Cm::extract(dd)), Cm::extract(Cm::extract(fd)))) << "duplicate . duplicate";
  EXPECT_TRUE(eq(Cm::extend([](const WA& x) { return ArgOf<WA>(Cm::extract(x)); }, w), w)) << "extend extract";
  EXPECT_EQ(Cm::extract(Cm::extend(g, w)), g(w)) << "extract . extend f";
}

TEST(ComonadLaws, BaseTypes) {
  auto eqv = [](const auto& a, const auto& b) { return a == b; };
  laws<TyCon<std::pair, String>>(std::pair<String, Int>("e", 4), eqv,
                                 [](const std::pair<String, Int>& p) { return p.second * 2; });
  laws<TyIdentity>(Identity<Int>(3), eqv, [](const Identity<Int>& i) { return i.runIdentity + 1; });
  auto neEq = [](const NonEmpty<Int>& a, const NonEmpty<Int>& b) { return a.toList() == b.toList(); };
  laws<TyCon<NonEmpty>>(NonEmpty<Int>{1, 2, 3}, neEq, sumNE);
  laws<TyCon<tagged::Tagged, Unit>>(tagged::Tagged<Unit, Int>(7), eqv,
                                    [](const tagged::Tagged<Unit, Int>& t) { return t.unTagged * 3; });
  auto argEq = [](const Arg<Int, Int>& a, const Arg<Int, Int>& b) { return a.arg == b.arg && a.val == b.val; };
  laws<TyCon<Arg, Int>>(Arg<Int, Int>(1, 9), argEq, [](const Arg<Int, Int>& a) { return a.val - a.arg; });
  // Functions from lists, compared at a few arguments.
  auto fnEq = [](const Function<Int(L)>& a, const Function<Int(L)>& b) {
    // Covers the empty list, one element and two, where len gives 0, 11 and 22, so both terms of
    // len are seen to matter.
    for (const L& m : {L{}, L{1}, L{2, 3}})
      if (a(m) != b(m)) return false;
    return true;
  };
  Function<Int(L)> len = [](L m) { return Int(length(m)) * 10 + (m.null() ? 0 : *m.begin()); };
  laws<TyConFn<L>>(len, fnEq, [](const Function<Int(L)>& f) { return f(L{5}); });
}

TEST(Comonad, NonEmptyAndTree) {
  auto d = cm::duplicate(NonEmpty<Int>{1, 2, 3});
  // Each position holds the list from there on: {1, 2, 3}, {2, 3} and {3}. Summing these suffixes
  // gives the 6, 5 and 3 expected from extend.
  ASSERT_EQ(length(d.toList()), 3);
  EXPECT_EQ(d.head().toList(), (L{1, 2, 3}));
  EXPECT_EQ(d.tail().begin()->toList(), (L{2, 3}));
  EXPECT_EQ(cm::extend(sumNE, NonEmpty<Int>{1, 2, 3}).toList(), (L{6, 5, 3}));
  // An endless list: the first three results are there.
  NonEmpty<Int> nat(0, rangeFrom(Int(1)));
  // Each result looks at two elements only, so a prefix can be read from an endless source: 0 + 1,
  // 1 + 2 and 2 + 3. The tail is read without a null test because it never ends here.
  auto firstTwo = cm::extend([](const NonEmpty<Int>& s) { return s.head() + *s.tail().begin(); }, nat);
  EXPECT_EQ(take(3, firstTwo.toList()), (L{1, 3, 5}));

  tree::Tree<Int> t(1, {tree::Tree<Int>(2), tree::Tree<Int>(3)});
  auto dt = cm::duplicate(t);
  EXPECT_EQ(dt.rootLabel.rootLabel, 1);
  EXPECT_EQ(length(dt.rootLabel.subForest), 2);
  L kids;
  // Adds the number of children to each label. The leaves have none, so the sums stay 2 and 3; a
  // child holding the wrong subtree would change them.
  for (const auto& k : dt.subForest) kids = append(kids, L{k.rootLabel.rootLabel + Int(length(k.rootLabel.subForest))});
  EXPECT_EQ(kids, (L{2, 3}));
}

TEST(ComonadApply, PairsFunctionsNonEmpty) {
  auto fp = std::pair<L, Function<Int(Int)>>(L{1}, [](Int x) { return x + 1; });
  // The first components are appended left to right, {1} then {2}, while the function meets the
  // value: 4 + 1 = 5. seqLeft and seqRight append in the same way and drop just one of the two
  // values.
  auto r = cm::ap(fp, std::pair<L, Int>(L{2}, 4));
  EXPECT_EQ(r, (std::pair<L, Int>(L{1, 2}, 5)));
  EXPECT_EQ(cm::seqLeft(std::pair<L, Int>(L{1}, 1), std::pair<L, Int>(L{2}, 2)), (std::pair<L, Int>(L{1, 2}, 1)));
  EXPECT_EQ(cm::seqRight(std::pair<L, Int>(L{1}, 1), std::pair<L, Int>(L{2}, 2)), (std::pair<L, Int>(L{1, 2}, 2)));

  Function<Int(L)> f = [](L m) { return Int(length(m)); };
  // The outer and inner arguments are joined before f sees them, so f measures a list of two
  // elements. extract then reads f at the empty list, giving 0.
  EXPECT_EQ(cm::duplicate(f)(L{1})(L{2}), 2);
  EXPECT_EQ(cm::extract(f), 0);

  using Fn = Function<Int(Int)>;
  NonEmpty<Fn> fs{Fn([](Int x) { return x * 10; }), Fn([](Int x) { return x + 1; })};
  // The functions form the outer loop: times ten over 1 and 2, then plus one over 1 and 2.
  EXPECT_EQ(cm::ap(fs, NonEmpty<Int>{1, 2}).toList(), (L{10, 20, 2, 3}));
  EXPECT_EQ(cm::seqRight(NonEmpty<Int>{1, 2}, NonEmpty<Int>{3, 4}).toList(), (L{3, 4, 3, 4}));
  EXPECT_EQ(cm::seqLeft(NonEmpty<Int>{1, 2}, NonEmpty<Int>{3, 4}).toList(), (L{1, 1, 2, 2}));
  EXPECT_EQ(cm::liftW2([](Int a, Int b) { return a * b; }, NonEmpty<Int>{2}, NonEmpty<Int>{3, 4}).toList(), (L{6, 8}));
  // Here the values form the outer loop: 1 goes through both functions, giving 10 and 2, before 2
  // gives 20 and 3. The order is what sets it apart from ap.
  EXPECT_EQ(cm::apFlipped(NonEmpty<Int>{1, 2}, fs).toList(), (L{10, 2, 20, 3}));
}

TEST(Comonad, SumIdentityTAndDerived) {
  using S = functor::Sum<TyIdentity, TyCon<NonEmpty>, Int>;
  S s = functor::InR(NonEmpty<Int>{1, 2});
  // Every structure handed to the function stays on the side of s, the right one with index 1, so
  // the -1 must not appear in the result.
  auto e = cm::extend([](const S& x) { return x.index() == 1 ? cm::extract(x) * 100 : -1; }, s);
  ASSERT_EQ(e.index(), 1u);
  EXPECT_EQ(e.inR().toList(), (L{100, 200}));

  IdentityT<TyCon<NonEmpty>, Int> it{NonEmpty<Int>{1, 2, 3}};
  auto ie = cm::extend([](const IdentityT<TyCon<NonEmpty>, Int>& x) { return sumNE(x.runIdentityT); }, it);
  EXPECT_EQ(ie.runIdentityT.toList(), (L{6, 5, 3}));
  EXPECT_EQ(cm::extract(cm::duplicate(it)).runIdentityT.toList(), (L{1, 2, 3}));

  auto inc = [](Int x) { return x + 1; };
  EXPECT_EQ(cm::liftW(inc, NonEmpty<Int>{1, 2}).toList(), (L{2, 3}));
  auto g = [](const NonEmpty<Int>& x) { return x.head() * 2; };
  // composeLR runs its first function first and composeRL its second. Either way sumNE is extended
  // to {6, 5, 3}, and g doubles the head, 6, to 12.
  auto lr = cm::composeLR(sumNE, g);
  auto rl = cm::composeRL(g, sumNE);
  EXPECT_EQ(lr(NonEmpty<Int>{1, 2, 3}), rl(NonEmpty<Int>{1, 2, 3}));
  EXPECT_EQ(lr(NonEmpty<Int>{1, 2, 3}), 12);
}

TEST(ComonadFix, WfixCfix) {
  using WL = NonEmpty<Lazy<Int>>;
  using Fn = Function<Int(WL)>;
  // Each position adds 1 to the result of its right neighbour. The null test ends the chain at the
  // last position, which gives 1, so three positions give 1, 2 and 3 from the right.
  Fn step = [](const WL& w) { return w.tail().null() ? Int(1) : 1 + **w.tail().begin(); };
  EXPECT_EQ(cm::wfix(NonEmpty<Fn>{step, step, step}), 3);

  // Endless ones: any prefix is there.
  auto ones = cm::cfix<TyIdentity, L>([](const Identity<Lazy<L>>& x) {
    // The read of x sits inside the lazy tail, so the first cell exists before the list asks for
    // itself. Reading x outside would demand a value still being made.
    return cons(Int(1), L::lazy([x] { return *x.runIdentity; }));
  });
  EXPECT_EQ(take(50, *ones.runIdentity), L(std::vector<Int>(50, 1)));
  auto three = cm::cfix<TyIdentity, L>([](const Identity<Lazy<L>>& x) {
    // One own element is followed by the first two of the same list. The take needs just the cells
    // already there, so the list ends after three elements.
    return cons(Int(1), L::lazy([x] { return take(2, *x.runIdentity); }));
  });
  EXPECT_EQ(*three.runIdentity, (L{1, 1, 1}));
  // Demanding its own element before producing it is a loop.
  auto self = cm::cfix<TyIdentity, Int>([](const Identity<Lazy<Int>>& x) { return *x.runIdentity + 1; });
  expectLoop([&] { (void)*self.runIdentity; });
}

// Over the other comonads whose extend leaves the shape alone: what the
// result's own shape needs is undefined, the rest is there.
TEST(ComonadFix, CfixBeyondIdentity) {
  // A pair's first component is its own: only the second may be demanded.
  using E = Lazy<String>;
  auto p = cm::cfix<TyCon<std::pair, E>, Int>([](const std::pair<E, Lazy<Int>>&) { return Int(7); });
  EXPECT_EQ(*p.second, 7);
  expectLoop([&] { (void)*p.first; });
  // The function asks for the first component, which the fixed point leaves undefined, so forcing
  // the second one ends in the loop error as well.
  auto q = cm::cfix<TyCon<std::pair, E>, Int>([](const std::pair<E, Lazy<Int>>& x) { return Int(x.first->size()); });
  expectLoop([&] { (void)*q.second; });

  // A non-empty list's head is there; its tail is the tail of itself.
  auto ne = cm::cfix<TyCon<NonEmpty>, Int>([](const NonEmpty<Lazy<Int>>&) { return Int(4); });
  EXPECT_EQ(*ne.head(), 4);
  expectLoop([&] { (void)ne.tail().null(); });

  // Functions from a monoid: every position is defined.
  using Fl = Function<Lazy<L>(L)>;
  // Reads the fixed point at another argument, L{7}. As the function ignores where it stands, the
  // same three ones come back at every argument.
  auto fx = cm::cfix<TyConFn<L>, L>([](const Fl& g) { return cons(Int(1), L::lazy([g] { return take(2, *g(L{7})); })); });
  EXPECT_EQ(*fx(L{}), (L{1, 1, 1}));
  EXPECT_EQ(*fx(L{5, 6}), (L{1, 1, 1}));
  // Needs its own result at L{1} before it can give one, so no argument yields a value, and the
  // read at L{} is expected to report the loop.
  auto fself = cm::cfix<TyConFn<L>, Int>([](const Function<Lazy<Int>(L)>& g) { return *g(L{1}) + 1; });
  expectLoop([&] { (void)*fself(L{}); });

  using It = IdentityT<TyIdentity, Lazy<L>>;
  auto it = cm::cfix<TyCon<IdentityT, TyIdentity>, L>([](const It& x) {
    return cons(Int(3), L::lazy([x] { return take(1, *x.runIdentityT.runIdentity); }));
  });
  EXPECT_EQ(*it.runIdentityT.runIdentity, (L{3, 3}));
}

}  // namespace test_comonad_core
}  // namespace strata
