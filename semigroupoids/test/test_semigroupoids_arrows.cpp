/*
 * Checks composition over many kinds of arrow: plain functions, Kleisli and Cokleisli arrows,
 * duals, isomorphisms and functions held in a container. The tests move from the associativity law
 * to single composites, identities and inverses, and then to the wider set of interfaces offered
 * by Static. Since functions cannot be compared, arrows are run at chosen inputs and their results
 * compared. The sample functions do not commute, so a wrong composition order shows up as a wrong
 * number.
 */
#include <gtest/gtest.h>

#include "strata/Data/Groupoid.hpp"
#include "strata/Data/Isomorphism.hpp"
#include "strata/Data/Semigroupoid.hpp"
#include "strata/Data/Semigroupoid/Categorical.hpp"
#include "strata/Data/Semigroupoid/Dual.hpp"
#include "strata/Data/Semigroupoid/Ob.hpp"
#include "strata/Data/Semigroupoid/Static.hpp"

#include <memory>
#include <stdexcept>
#include <string>

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_arrows {

using IntFn = Function<Int(Int)>;
// inc and dbl are told apart by order: at 3, inc after dbl is 7 and dbl after inc is 8. Many
// expected values below rest on that difference.
const IntFn inc([](Int x) { return x + 1; });
const IntFn dbl([](Int x) { return x * 2; });
const IntFn sq([](Int x) { return x * x; });

// o(f, o(g, h)) and o(o(f, g), h) agree on every input, read back by run.
template <class KA, class Run, class In>
void associative(const KA& f, const KA& g, const KA& h, Run run, const std::vector<In>& inputs) {
  // run turns a composite into something with ==, so one helper serves arrows of every shape used
  // below; it must accept both l and r.
  auto l = sg::o(f, sg::o(g, h));
  auto r = sg::o(sg::o(f, g), h);
  for (const In& x : inputs) EXPECT_EQ(run(l, x), run(r, x));
}

TEST(SemigroupoidLaws, CompositionIsAssociative) {
  auto callFn = [](const IntFn& k, Int x) { return k(x); };
  // At 3 both groupings square to 9, double to 18 and add one to reach 19.
  associative(inc, dbl, sq, callFn, std::vector<Int>{0, 3, -2});

  using KL = Kleisli<TyCon<List>, Int, Int>;
  // Each step returns a list, so grouping could change both the order and the number of results.
  // From 1, neg gives -1, step gives {-1, 0} and twice gives {-1, -1, 0, 0}.
  KL twice([](Int y) { return List<Int>{y, y}; }), step([](Int x) { return List<Int>{x, x + 1}; }), neg([](Int x) { return List<Int>{-x}; });
  associative(twice, step, neg, [](const KL& k, Int x) { return k(x).toVector(); }, std::vector<Int>{1, 4});

  using CK = comonad::Cokleisli<TyCon<NonEmpty>, Int, Int>;
  // These arrows consume a whole NonEmpty rather than one value. The input {5} covers the empty
  // tail, where total is the head alone.
  CK total{[](const NonEmpty<Int>& w) {
    Int s = w.head();
    for (Int x : w.tail()) s += x;
    return s;
  }};
  CK front{[](const NonEmpty<Int>& w) { return w.head() * 10; }};
  // The tail leaves out the head, hence the 1 added to its size.
  CK count{[](const NonEmpty<Int>& w) { return Int(w.tail().toVector().size() + 1); }};
  associative(total, front, count, [](const CK& k, const NonEmpty<Int>& w) { return k(w); },
              std::vector<NonEmpty<Int>>{NonEmpty<Int>{1, 2, 3}, NonEmpty<Int>{5}});

  using ST = sg::Static<TyCon<List>, Int, Int>;
  ST s1(List<IntFn>{inc, dbl}), s2(List<IntFn>{sq}), s3(List<IntFn>{dbl, inc});
  // Runs every function in the container at x and keeps their order, so the comparison covers the
  // number and order of composites as well as their values. The first one here is inc after sq
  // after dbl, which is 17 at 2.
  auto runList = [](const ST& s, Int x) {
    std::vector<Int> out;
    for (const IntFn& k : s.runStatic) out.push_back(k(x));
    return out;
  };
  associative(s1, s2, s3, runList, std::vector<Int>{2});

  using D = sg::dual::Dual<TyFunction, Int, Int>;
  associative(D(inc), D(dbl), D(sq), [](const D& d, Int x) { return d.getDual(x); }, std::vector<Int>{3});

  using C = sg::Categorical<TyFunction, Int, Int>;
  // Gives one handler for each case: the identity returns x untouched, and an embedded function is
  // called on x.
  auto runC = [](const C& c, Int x) {
    return sg::runCategorical([x](TypeEq<Int, Int>) { return x; }, [x](const IntFn& k) { return k(x); }, c);
  };
  C id = sg::Id, e1 = sg::Embed(inc), e2 = sg::Embed(dbl);
  // The identity is tried in each of the three positions, since each one meets a different pairing
  // of Id and Embed.
  associative(e1, id, e2, runC, std::vector<Int>{5});
  associative(id, e1, e2, runC, std::vector<Int>{5});
  associative(e1, e2, id, runC, std::vector<Int>{5});
}

TEST(Semigroupoids, EachImplementationsComposite) {
  EXPECT_EQ(sg::o(inc, dbl)(3), 7);  // the right one first
  // A pair composes by dropping the middle: the result takes true from the right operand and 2.5
  // from the left, while 1 and 7 disappear.
  EXPECT_EQ(sg::o(std::pair<Int, Double>(1, 2.5), std::pair<Bool, Int>(true, 7)), (std::pair<Bool, Double>(true, 2.5)));

  Kleisli<TyCon<List>, Int, Int> twice([](Int y) { return List<Int>{y, y}; }), step([](Int x) { return List<Int>{x, x + 1}; });
  // step runs first and gives {1, 2}; twice then repeats each item in place.
  EXPECT_EQ(sg::o(twice, step)(1).toVector(), (std::vector<Int>{1, 1, 2, 2}));

  Op<Int, Int> plus1(inc), times3(Function<Int(Int)>([](Int x) { return x * 3; }));
  // 2 + 1 is 3, and tripled it is 9; the other order would give 7.
  EXPECT_EQ(sg::o(plus1, times3).getOp(2), 9);  // the left operand's function first

  // Const keeps the right operand's constant, while Tagged on the next line keeps the left
  // operand's value. The operand types differ, so the 4 can only come from one side.
  EXPECT_EQ(sg::o(Const<String, Int>("left"), Const<Int, String>(4)).getConst, 4);
  EXPECT_EQ(sg::o(tagged::Tagged<String, Int>(4), tagged::Tagged<Bool, String>("right")).unTagged, 4);
  // Semi holds no function at all: composing appends the two values in operand order.
  EXPECT_EQ(sg::o(sg::Semi<String, Int, Int>("ab"), sg::Semi<String, Int, Int>("cd")).getSemi, "abcd");
  EXPECT_EQ((Category<TyCon2<sg::Semi, String>>::id<Int>().getSemi), "");

  auto w = sg::o(sg::WrapCategory<TyFunction, Int, Int>(inc), sg::WrapCategory<TyFunction, Int, Int>(dbl));
  EXPECT_EQ(w.unwrapCategory(3), 7);
  EXPECT_EQ((sg::o(Coercion<Int, Int>(), Coercion<Int, Int>())), (Coercion<Int, Int>()));
  EXPECT_EQ((sg::o(TypeEq<Int, Int>(Refl), TypeEq<Int, Int>(Refl))), (TypeEq<Int, Int>(Refl)));
  EXPECT_EQ((sg::inv(Coercion<Int, Int>())), (Coercion<Int, Int>()));
  EXPECT_EQ((sg::inv(HTypeEq<Int, Int>(HRefl))), (HTypeEq<Int, Int>(HRefl)));

  using D = sg::dual::Dual<TyFunction, Int, Int>;
  EXPECT_EQ(sg::o(D(inc), D(dbl)).getDual(3), sg::o(dbl, inc)(3));  // 8: inc first
  // The Category instance must agree with the free function o, including the reversed order.
  EXPECT_EQ((Category<TyCon2<sg::dual::Dual, TyFunction>>::compose(D(inc), D(dbl)).getDual(3)), 8);
}

TEST(Semigroupoids, IdentitiesAtOneObject) {
  EXPECT_EQ(sg::o(sg::semiid<TyFunction, Int>(), inc)(4), 5);
  // The identity depends on the arrow: for Kleisli it wraps the value in Just, and for Cokleisli
  // over NonEmpty it reads the head, so {6, 7} gives 6.
  auto r = sg::semiid<TyCon2<Kleisli, TyMaybe>, Int>();
  EXPECT_EQ(r(4), Just(Int(4)));
  auto e = sg::semiid<TyCon2<comonad::Cokleisli, TyCon<NonEmpty>>, Int>();
  EXPECT_EQ(e(NonEmpty<Int>{6, 7}), 6);
}

TEST(Semigroupoids, CategoricalAddsAnIdentity) {
  using C = sg::Categorical<TyFunction, Int, Int>;
  // Records whether the handler for embedded arrows ran, so Id is shown to take its own path and
  // not merely to return the right number.
  bool called = false;
  auto runC = [&called](const C& c) {
    return sg::runCategorical([](TypeEq<Int, Int>) { return Int(-1); },
                              [&called](const IntFn& k) {
                                called = true;
                                return k(10);
                              },
                              c);
  };
  C id = sg::Id;
  // -1 can only come from the identity handler, as the other one would give inc(10), which is 11.
  EXPECT_EQ(runC(id), -1);
  EXPECT_FALSE(called);
  EXPECT_EQ(runC(sg::Embed(inc)), 11);
  EXPECT_TRUE(called);
  // Two identities stay an Id, while an Id beside an embedded arrow leaves that arrow, so
  // embedded() can be read in the next two checks.
  EXPECT_TRUE(sg::o(id, id).isId());
  EXPECT_EQ(sg::o(id, sg::Embed(dbl)).embedded()(3), 6);
  EXPECT_EQ(sg::o(sg::Embed(dbl), id).embedded()(3), 6);
  EXPECT_EQ(sg::o(sg::Embed(inc), sg::Embed(dbl)).embedded()(3), 7);
  EXPECT_TRUE((Category<TyCon2<sg::Categorical, TyFunction>>::id<Int>().isId()));
}

TEST(Isomorphisms, InverseAndComposition) {
  using I = sg::Iso<TyFunction, Int, Int>;
  // The second function must undo the first; the round trips below hold only because x - 1
  // reverses x + 1.
  I f(inc, IntFn([](Int x) { return x - 1; }));
  I back = sg::inv(sg::inv(f));
  for (Int x : {0, 5}) {
    EXPECT_EQ(back.embed(x), f.embed(x));
    EXPECT_EQ(back.project(x), f.project(x));
    // Inverting swaps the two directions, so embed of the inverse is project of the original.
    EXPECT_EQ(sg::inv(f).embed(x), f.project(x));
  }
  // An iso after its inverse: both fields are embed after project.
  I round = sg::o(f, sg::inv(f));
  EXPECT_EQ(round.embed(7), 7);
  EXPECT_EQ(round.project(7), 7);
  // Integer halving undoes dbl only on even numbers. That is enough here because project is only
  // given values that embed produced: 3 goes to 4, 8, 9 and back through 8 and 4 to 3.
  I g(dbl, IntFn([](Int x) { return x / 2; }));
  associative(f, g, f, [](const I& i, Int x) { return std::pair(i.embed(x), i.project(i.embed(x))); }, std::vector<Int>{3});
  EXPECT_EQ((Category<TyCon2<sg::Iso, TyFunction>>::id<Int>().embed(4)), 4);
}

// --- Static arrows ------------------------------------------------------------------

using SM = sg::Static<TyMaybe, Int, Int>;
// Precondition: the container holds a function, since it is dereferenced without a check. Results
// that may be empty are tested with has_value instead.
Int at(const SM& s, Int x) { return (*s.runStatic)(x); }

TEST(StaticArrows, ComposeAndCombineInOperandOrder) {
  // The extra parentheses around the empty Maybe keep the compiler from reading none as a function
  // declaration.
  SM plus(Just(inc)), twice(Just(dbl)), none((Maybe<IntFn>()));
  EXPECT_EQ(at(sg::o(plus, twice), 3), 7);
  // One empty operand on either side empties the whole composite, as both containers' effects are
  // combined.
  EXPECT_FALSE(sg::o(plus, none).runStatic.has_value());
  EXPECT_FALSE(sg::o(none, twice).runStatic.has_value());
  EXPECT_EQ(at(Category<TyCon2<sg::Static, TyMaybe>>::compose(plus, twice), 3), 7);
  EXPECT_EQ(at(Category<TyCon2<sg::Static, TyMaybe>>::id<Int>(), 3), 3);

  using Ap = sg::Apply<TyCon<sg::Static, TyMaybe, Int>>;
  EXPECT_FALSE(Ap::applyRight(none, twice).runStatic.has_value());  // s's effect still counts
  EXPECT_EQ(at(Ap::applyRight(plus, twice), 5), 10);
  EXPECT_FALSE(Ap::applyLeft(plus, none).runStatic.has_value());
  EXPECT_EQ(at(Ap::applyLeft(plus, twice), 5), 6);
  // Both arrows see the same argument: inc(5) is 6 and dbl(5) is 10, subtracted in operand order.
  EXPECT_EQ(at(Ap::liftF2(std::minus<>{}, plus, twice), 5), 6 - 10);
  using Fns = sg::Static<TyMaybe, Int, IntFn>;
  Fns adder(Just(Function<IntFn(Int)>([](Int x) { return IntFn([x](Int y) { return x + y; }); })));
  // At 5, adder yields a function adding 5, and twice yields 10, so the result is 15.
  EXPECT_EQ(at(Ap::apply(adder, twice), 5), 15);
  EXPECT_EQ(at(Functor<TyCon<sg::Static, TyMaybe, Int>>::fmap([](Int y) { return y - 1; }, twice), 5), 9);

  // pure's function never looks at its argument.
  auto p = Applicative<TyCon<sg::Static, TyMaybe, Int>>::pure(Int(8));
  EXPECT_EQ(at(p, 0), 8);
}

TEST(StaticArrows, ArrowInterfaces) {
  using K = TyCon2<sg::Static, TyCon<List>>;
  // arr puts the function in the container once, so the list holds exactly one entry.
  auto a = Arrow<K>::arr<Int>([](Int x) { return x + 1; });
  ASSERT_EQ(a.runStatic.toVector().size(), 1u);
  EXPECT_EQ(a.runStatic.head()(1), 2);
  EXPECT_TRUE((ArrowZero<K>::zeroArrow<Int, Int>().runStatic.null()));
  // For lists, adding arrows joins their containers: one function and two functions make three.
  auto both = ArrowPlus<K>::arrowPlus(sg::Static<TyCon<List>, Int, Int>(List<IntFn>{inc}),
                                      sg::Static<TyCon<List>, Int, Int>(List<IntFn>{dbl, sq}));
  EXPECT_EQ(both.runStatic.toVector().size(), 3u);

  using M = TyCon2<sg::Static, TyMaybe>;
  SM g(Just(inc)), h(Just(dbl));
  // first changes only the Int and carries the String across; second does the same from the other
  // side.
  EXPECT_EQ((*Arrow<M>::first<String>(g).runStatic)(std::pair<Int, String>(1, "y")), (std::pair<Int, String>(2, "y")));
  EXPECT_EQ((*Arrow<M>::second<String>(g).runStatic)(std::pair<String, Int>("x", 1)), (std::pair<String, Int>("x", 2)));
  EXPECT_EQ((*Arrow<M>::parallel(g, h).runStatic)(std::pair<Int, Int>(1, 1)), (std::pair<Int, Int>(2, 2)));
  // fanin picks the function by side and drops the side: Left 3 goes through inc to 4, Right 3
  // through dbl to 6.
  auto choice = ArrowChoice<M>::fanin(g, h);
  EXPECT_EQ((*choice.runStatic)(Either<Int, Int>(Left(Int(3)))), 4);
  EXPECT_EQ((*choice.runStatic)(Either<Int, Int>(Right(Int(3)))), 6);
  auto l = ArrowChoice<M>::left<String>(g);
  EXPECT_EQ((*l.runStatic)(Either<Int, String>(Left(Int(3)))).left(), 4);
  // left leaves a Right value as it was, so "r" comes back unchanged.
  EXPECT_EQ((*l.runStatic)(Either<Int, String>(Right(String("r")))).right(), "r");
  // Unlike fanin, plus keeps the side, so the 6 must still be read with right().
  auto pl = ArrowChoice<M>::plus(g, h);
  EXPECT_EQ((*pl.runStatic)(Either<Int, Int>(Right(Int(3)))).right(), 6);
}

TEST(StaticArrows, ChoiceKeepsTheContainersOwn) {
  using T = TyCon<sg::Static, TyMaybe, Int>;
  SM plus(Just(inc)), twice(Just(dbl)), none((Maybe<IntFn>()));
  EXPECT_FALSE((sg::Plus<T>::zero<Int>().runStatic.has_value()));
  // The choice takes the first container that holds a function. With both filled, the left one
  // wins, giving 4 and not 6.
  EXPECT_EQ(at(sg::alt(none, twice), 3), 6);
  EXPECT_EQ(at(sg::alt(plus, twice), 3), 4);
  EXPECT_FALSE(sg::alt(none, sg::zero<T, Int>()).runStatic.has_value());
  // A right operand the choice passes over is never computed.
  Lazy<SM> boom = lazy([]() -> SM { throw std::logic_error("forced"); });
  EXPECT_EQ(at(sg::Alt<T>::altLazy(plus, boom), 3), 4);
  // With an empty left operand the right one is needed, so the same delayed value is now forced
  // and throws.
  EXPECT_THROW((void)sg::Alt<T>::altLazy(none, boom), std::logic_error);

  // Repetition: none of an empty container, and many's one result is the
  // function giving no items.
  EXPECT_FALSE(sg::some(none).runStatic.has_value());
  EXPECT_TRUE((*sg::many(none).runStatic)(3).null());
  // An endless repetition is read only as far as it is used.
  sg::Static<TyIdentity, Int, Int> once{Identity<IntFn>(inc)};
  // Identity can never come up empty, so the repetition has no end; take reads three results, each
  // inc(1).
  EXPECT_EQ(take(3, sg::some(once).runStatic.runIdentity(1)).toVector(), (std::vector<Int>{2, 2, 2}));
  using SL = sg::Static<TyCon<List>, Int, Int>;
  EXPECT_TRUE(sg::some(SL(List<IntFn>())).runStatic.null());
  auto m = sg::many(SL(List<IntFn>()));
  ASSERT_EQ(m.runStatic.toVector().size(), 1u);
  EXPECT_TRUE(m.runStatic.head()(5).null());

  // Over actions: the runs up to the first that raises, each function at x.
  auto runs = std::make_shared<int>(0);
  sg::Static<TyIO, Int, Int> step(IO<IntFn>([runs]() -> IntFn {
    int k = ++*runs;
    if (k > 3) throw std::runtime_error("done");
    // k is captured by value, so each function keeps the number of its own run: at 5 they give 51,
    // 52 and 53.
    return IntFn([k](Int x) { return x * 10 + k; });
  }));
  EXPECT_EQ(runIO(sg::many(step).runStatic)(5).toVector(), (std::vector<Int>{51, 52, 53}));
  *runs = 3;
  // With the count at 3, the very first run raises. some needs at least one result, so the
  // exception gets out instead of ending the list.
  EXPECT_THROW((void)runIO(sg::some(step).runStatic), std::runtime_error);
  *runs = 2;
  // With the count at 2, run 3 succeeds and gives 1 * 10 + 3; run 4 raises and merely ends the
  // repetition.
  EXPECT_EQ(runIO(sg::some(step).runStatic)(1).toVector(), (std::vector<Int>{13}));
}

TEST(StaticArrows, ExtendAndExtract) {
  using L = List<Int>;
  using SI = sg::Static<TyIdentity, L, Int>;
  SI len(Identity<Function<Int(L)>>(Function<Int(L)>([](const L& xs) { return Int(xs.toVector().size()); })));
  EXPECT_EQ((comonad::Comonad<TyCon<sg::Static, TyIdentity, L>>::extract(len)), 0);  // at the empty list
  // The new argument goes in front of the arguments h's container sees.
  auto grown = sg::Extend<TyCon<sg::Static, TyIdentity, L>>::extended(
      [](const SI& s) { return s.runStatic.runIdentity(L{9}); }, len);
  EXPECT_EQ(grown.runStatic.runIdentity(L{1, 2}), 3);
  auto viaComonad = comonad::Comonad<TyCon<sg::Static, TyIdentity, L>>::extend(
      [](const SI& s) { return s.runStatic.runIdentity(L{9, 9}); }, len);
  EXPECT_EQ(viaComonad.runStatic.runIdentity(L{1}), 3);
}

}  // namespace test_semigroupoids_arrows
}  // namespace strata
