// Actions, the monoid wrapper Alt, the generic representation forms, the
// bifunctor wrappers' Biapply, and the operands an operation must leave
// unread (passed as Lazy).
#include <gtest/gtest.h>

#include "strata/Data/Bifunctor/Apply.hpp"
#include "strata/Data/Functor/Apply.hpp"
#include "strata/Data/Functor/Bind.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Extend.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace sample_sg {
using namespace strata;
// Duo p = Duo p [p]: one constructor, a Par1 beside a Rec1.
template <class P>
struct Duo {
  // Declared in the same order as the two sides of the product in Rep; to1 fills the fields by
  // position.
  P one;
  List<P> many;
  friend bool operator==(const Duo&, const Duo&) = default;
};
// An empty type for the metadata positions of Rep; neither conversion reads it.
struct NoMeta {};

namespace g = generics;
struct DuoGen {
  // From the outside in: a datatype layer, a constructor layer, then a product whose two sides
  // each have a selector layer around the field.
  template <class P>
  using Rep = g::D1<NoMeta, g::C1<NoMeta, g::Product<g::S1<NoMeta, g::Par1<P>>, g::S1<NoMeta, g::Rec1<List<P>>>>>>;
  template <class P>
  static Rep<P> from1(const Duo<P>& x) {
    // The brace depth follows the layers of Rep, so adding or removing a layer there means
    // changing this line and the path in to1.
    return {{{{{x.one}}, {{x.many}}}}};
  }
  template <class P>
  static Duo<P> to1(const Rep<P>& r) {
    // The first two unM1 pass the datatype and constructor layers, and the third, inside each
    // side, passes the selector layer.
    return {r.unM1.unM1.first.unM1.unPar1, r.unM1.unM1.second.unM1.unRec1};
  }
};
}  // namespace sample_sg

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_forms {

using Str = String;
using IntFn = Function<Int(Int)>;
namespace g = generics;
using sample_sg::Duo;
using sample_sg::DuoGen;

// These checks run at compile time, so a missing instance stops the build instead of failing a
// test.
static_assert(sg::IsBind<TyIO> && sg::IsBind<syntax::TyQ> && sg::IsBind<TyCon<strata::Alt, TyCon<List>>>);
static_assert(sg::IsBind<g::TyU1> && sg::IsBind<g::TyV1> && sg::IsBind<g::TyPar1> &&
              sg::IsBind<g::TyRec1<TyCon<List>>>);
// Applying two constants has to combine them, which text can do by appending. Int has no single
// way to combine, so the second half checks that the instance is absent.
static_assert(sg::IsApply<g::TyK1<Str>> && !sg::IsApply<g::TyK1<Int>>);
static_assert(sg::IsBind<TyProxy> && sg::IsBind<TyIdentity> && sg::IsBind<TyCon<Either, Str>> && sg::IsExtend<TyProxy>);
static_assert(sg::IsApply<g::TyComp1<TyCon<List>, g::TyRec1<TyMaybe>>>);
// K1<Int> qualifies here although it has no Apply: extending leaves the constant alone and never
// needs to combine two.
static_assert(sg::IsExtend<g::TyU1> && sg::IsExtend<g::TyV1> && sg::IsExtend<g::TyK1<Int>> &&
              sg::IsExtend<g::TyRec1<TyCon<List>>>);

TEST(ApplyActions, IoRunsLeftFirstQSplicesInOrder) {
  std::vector<Str> log;
  // s and v are captured by value because the action runs after act has returned. log is captured
  // by reference and must outlive each action.
  auto act = [&log](Str s, Int v) { return io([&log, s, v] { log.push_back(s); return v; }); };
  int calls = 0;
  auto both = sg::liftF2([&calls](Int x, Int y) { ++calls; return x * 10 + y; }, act("a", 1), act("b", 2));
  EXPECT_EQ(calls, 0);  // building the action runs nothing
  // The result 1 * 10 + 2 = 12 shows the operand order, since swapped operands would give 21.
  EXPECT_EQ(runIO(both), 12);
  EXPECT_EQ(log, (std::vector<Str>{"a", "b"}));
  log.clear();
  // The first action yields 3, and only then does the continuation build the second one, which
  // yields 4.
  EXPECT_EQ(runIO(sg::bind(act("m", 3), [&](Int x) { return act("k", x + 1); })), 4);
  // pure logs nothing itself, so "inner" is the only entry this line adds.
  EXPECT_EQ(runIO(sg::join(pure<TyIO>(act("inner", 5)))), 5);
  EXPECT_EQ(log, (std::vector<Str>{"m", "k", "inner"}));

  log.clear();
  auto q = [&log](Str s, Int v) { return syntax::Q<Int>(Function<Int()>([&log, s, v] { log.push_back(s); return v; })); };
  // Logs "f" when the function is produced, not when it is called, so the log shows that the
  // function side runs before its argument.
  auto qf = syntax::Q<IntFn>(Function<IntFn()>([&log] { log.push_back("f"); return IntFn([](Int x) { return -x; }); }));
  EXPECT_EQ(runIO(syntax::runQ<TyIO>(sg::apply(qf, q("x", 4)))), -4);
  // Only the left result is kept, yet both sides run: the log below holds "l" and "r".
  EXPECT_EQ(sg::applyLeft(q("l", 1), q("r", 2)).unQ(), 1);
  EXPECT_EQ(sg::join(syntax::Q<syntax::Q<Int>>(Function<syntax::Q<Int>()>([&] { log.push_back("outer"); return q("in", 9); }))).unQ(), 9);
  EXPECT_EQ(log, (std::vector<Str>{"f", "x", "l", "r", "outer", "in"}));
}

TEST(ApplyWrappers, MonoidAltIsTheWrappedFunctors) {
  using A = strata::Alt<TyCon<List>, Int>;
  // The first operand varies slowest: 1 + 10, 1 + 20, 2 + 10, 2 + 20.
  auto r = sg::liftF2(std::plus<>{}, A(List<Int>{1, 2}), A(List<Int>{10, 20}));
  EXPECT_EQ(r.getAlt, (List<Int>{11, 21, 12, 22}));
  // Each element on the left contributes one copy of the right list, hence two sevens.
  EXPECT_EQ(sg::applyRight(A(List<Int>{1, 2}), A(List<Int>{7})).getAlt, (List<Int>{7, 7}));
  EXPECT_EQ(sg::bind(A(List<Int>{1, 2}), [](Int x) { return A(List<Int>{x, -x}); }).getAlt, (List<Int>{1, -1, 2, -2}));
  EXPECT_EQ(sg::join(strata::Alt<TyCon<List>, A>(List<A>{A(List<Int>{1}), A(List<Int>{2, 3})})).getAlt,
            (List<Int>{1, 2, 3}));
  // The function sees the list from each position to its end, so the lengths fall from 3 to 1.
  auto e = sg::extended([](const A& w) { return length(w.getAlt); }, A(List<Int>{5, 6, 7}));
  EXPECT_EQ(e.getAlt, (List<Int>{3, 2, 1}));
}

TEST(ApplyForms, ThroughTheRepresentation) {
  Duo<Int> a{1, List<Int>{1, 2}}, b{10, List<Int>{10, 20}};
  // The fields combine separately: one gives 1 + 10 = 11, and many pairs each element of the first
  // list with each of the second.
  EXPECT_EQ(sg::gliftF2<DuoGen>(std::plus<>{}, a, b), (Duo<Int>{11, List<Int>{11, 21, 12, 22}}));
  // Each argument gets its own decimal place, so a result such as 134 shows which three operands
  // met and in what order.
  auto f3 = [](Int x, Int y, Int z) { return x * 100 + y * 10 + z; };
  EXPECT_EQ(sg::gliftF3<DuoGen>(f3, Duo<Int>{1, List<Int>{1}}, Duo<Int>{2, List<Int>{2, 3}}, Duo<Int>{4, List<Int>{4}}),
            (Duo<Int>{124, List<Int>{124, 134}}));
  auto k = [](Int x) { return Duo<Int>{x * 10, List<Int>{x, x + 1}}; };
  // Each field binds on its own. one is k(1).one = 10; many joins k(1).many = {1, 2} and k(2).many
  // = {2, 3}.
  EXPECT_EQ(sg::gbind<DuoGen>(a, k), (Duo<Int>{10, List<Int>{1, 2, 2, 3}}));
  // the forms one by one
  EXPECT_EQ(sg::liftF2At<g::TyK1<Str>>([](Int, Int) -> Int { throw std::logic_error("called"); }, g::K1<Str>{"l"},
                                       g::K1<Str>{"r"}),
            (g::K1<Str>{"lr"}));
  EXPECT_EQ(sg::applyLeft(g::Par1<Int>{1}, g::Par1<Str>{"x"}), g::Par1<Int>{1});
  EXPECT_EQ(sg::join(g::Par1<g::Par1<Int>>{{4}}), g::Par1<Int>{4});
  using RM = g::Rec1<Maybe<Int>>;
  using C = g::Comp1<List<RM>>;
  // The outer lists pair up first, then the Maybes inside: 1 meets 10 and 20, and Nothing meets
  // both and gives two Nothings.
  auto c = sg::liftF2(std::plus<>{}, C{List<RM>{RM{Maybe<Int>(1)}, RM{Nothing}}}, C{List<RM>{RM{Maybe<Int>(10)}, RM{Maybe<Int>(20)}}});
  EXPECT_EQ(c.unComp1, (List<RM>{RM{Maybe<Int>(11)}, RM{Maybe<Int>(21)}, RM{Nothing}, RM{Nothing}}));
  using P = g::Product<g::Par1<Int>, g::Rec1<List<Int>>>;
  P p{{3}, {List<Int>{1, 2}}};
  // Each side is joined separately: the first keeps the 3 of p, the second joins the lists {1, 2}
  // and {9}. The 4 belongs to a first side inside the list, so it is dropped.
  auto pj = sg::join(g::Product<g::Par1<P>, g::Rec1<List<P>>>{{p}, {List<P>{p, P{{4}, {List<Int>{9}}}}}});
  EXPECT_EQ(pj, (P{{3}, {List<Int>{1, 2, 9}}}));
}

// Pair log: a bifunctor whose every application leaves its operands in view.
TEST(BiapplyWrappers, EachBuiltFromItsParts) {
  // inc and dbl both turn 1 into 2, so only the other inputs tell them apart: 2 becomes 3 or 4.
  IntFn inc([](Int x) { return x + 1; });
  IntFn dbl([](Int x) { return x * 2; });
  using PP = TyCon2<std::pair>;
  using L = TyCon<List>;
  // Clown over lists: only the first parameter's list matters
  auto cl = sg::biapply(Clown<L, IntFn, IntFn>(List<IntFn>{inc, dbl}), Clown<L, Int, Int>(List<Int>{1, 2}));
  // All of inc's results come before dbl's: 2, 3, then 2, 4.
  EXPECT_EQ(cl.runClown, (List<Int>{2, 3, 2, 4}));
  auto jk = sg::biapply(Joker<L, IntFn, IntFn>(List<IntFn>{inc, dbl}), Joker<L, Int, Int>(List<Int>{1, 2}));
  EXPECT_EQ(jk.runJoker, (List<Int>{2, 3, 2, 4}));
  EXPECT_EQ(sg::biapplyRight(Joker<L, Int, Int>(List<Int>{1, 2}), Joker<L, Str, Str>(List<Str>{"a"})).runJoker,
            (List<Str>{"a", "a"}));
  // Both operands are flipped alike, so the stored pairs still meet position by position: inc(1) =
  // 2 and dbl(2) = 4.
  auto fl = sg::biapply(Flip<PP, IntFn, IntFn>(std::pair<IntFn, IntFn>(inc, dbl)), Flip<PP, Int, Int>(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(fl.runFlip, (std::pair<Int, Int>(2, 4)));
  using BF = Biff<PP, TyMaybe, L, IntFn, IntFn>;
  // Each side combines in its own container: the Maybes give inc(5) = 6, and the lists give all
  // four pairings.
  auto bf = sg::biapply(BF(std::pair<Maybe<IntFn>, List<IntFn>>(Maybe<IntFn>(inc), List<IntFn>{inc, dbl})),
                        Biff<PP, TyMaybe, L, Int, Int>(std::pair<Maybe<Int>, List<Int>>(Maybe<Int>(5), List<Int>{1, 2})));
  EXPECT_EQ(bf.runBiff, (std::pair<Maybe<Int>, List<Int>>(Maybe<Int>(6), List<Int>{2, 3, 2, 4})));
  // The lists pair up outside and the pairs inside: {inc, dbl} on {1, 2} gives {2, 4}, and {dbl,
  // inc} gives {2, 3}.
  auto tn = sg::biapply(Tannen<L, PP, IntFn, IntFn>(List<std::pair<IntFn, IntFn>>{{inc, dbl}, {dbl, inc}}),
                        Tannen<L, PP, Int, Int>(List<std::pair<Int, Int>>{{1, 2}}));
  EXPECT_EQ(tn.runTannen, (List<std::pair<Int, Int>>{{2, 4}, {2, 3}}));
  // Both halves are applied independently; in the Const half only the first function counts, so
  // dbl(7) gives 14.
  auto pr = sg::biapply(bifunctor::Pair(std::pair<IntFn, IntFn>(inc, dbl), Const<IntFn, IntFn>(dbl)),
                        bifunctor::Pair(std::pair<Int, Int>(1, 2), Const<Int, Int>(7)));
  EXPECT_EQ(pr.fst, (std::pair<Int, Int>(2, 4)));
  EXPECT_EQ(pr.snd.getConst, 14);
  auto wb = sg::biapply(WrappedBifunctor<PP, IntFn, IntFn>(std::pair<IntFn, IntFn>(inc, dbl)),
                        WrappedBifunctor<PP, Int, Int>(std::pair<Int, Int>(3, 4)));
  EXPECT_EQ(wb.unwrapBifunctor, (std::pair<Int, Int>(4, 8)));
  // Tagged: the payloads meet, the tag is phantom
  auto tg = sg::biapply(tagged::Tagged<Str, IntFn>(inc), tagged::Tagged<Str, Int>(4));
  EXPECT_EQ(tg.unTagged, 5);
  // The operands differ in both tag and payload type, and the left payload is the one kept.
  EXPECT_EQ(sg::biapplyLeft(tagged::Tagged<Str, Int>(1), tagged::Tagged<Bool, Str>("x")).unTagged, 1);
  // Two functions are passed, but a Joker holds only second-parameter values: 1 + 2 and 1 + 3.
  EXPECT_EQ(sg::bilift2(std::plus<>{}, std::plus<>{}, Joker<L, Int, Int>(List<Int>{1}), Joker<L, Int, Int>(List<Int>{2, 3})).runJoker,
            (List<Int>{3, 4}));
}

// Operands an operation leaves unread: a Lazy that throws when forced.
template <class T>
Lazy<T> boom() {
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void.
  return Lazy<T>::delay([]() -> T { throw std::runtime_error("forced"); });
}
TEST(UnreadOperands, LazyOperandsStayUnforced) {
  using EI = Either<Int, Int>;
  using EF = Either<Int, IntFn>;
  // A Left on the left already settles the result, so this and the next two checks pass only if
  // the operand is never forced.
  EXPECT_EQ(sg::apply(EF(Left(Int(1))), boom<EI>()), EI(Left(Int(1))));
  EXPECT_EQ(sg::applyRight(EI(Left(Int(1))), boom<EI>()), EI(Left(Int(1))));
  EXPECT_EQ(sg::liftF2(std::plus<>{}, EI(Left(Int(1))), boom<EI>()), EI(Left(Int(1))));
  // A Right function does need its operand, so a ready one is passed and its Left comes through.
  EXPECT_EQ(sg::apply(EF(Right(IntFn([](Int x) { return x; }))), Lazy<EI>::ready(EI(Left(Int(2))))), EI(Left(Int(2))));
  // The opposite case: a Right on the left forces the operand. It also shows that boom really
  // throws, which the checks above depend on.
  EXPECT_THROW(sg::applyRight(EI(Right(Int(1))), boom<EI>()), std::runtime_error);
  EXPECT_EQ(sg::liftF2(std::plus<>{}, Maybe<Int>(), boom<Maybe<Int>>()), Maybe<Int>());
  EXPECT_EQ(sg::liftF2(std::plus<>{}, Maybe<Int>(1), Lazy<Maybe<Int>>::ready(Maybe<Int>(2))), Maybe<Int>(3));
  // Identity's <. and Par1's <. leave their second operand; Proxy and U1 read nothing
  EXPECT_EQ(sg::applyLeft(Identity<Int>(1), boom<Identity<Str>>()), Identity<Int>(1));
  EXPECT_EQ(sg::applyLeft(g::Par1<Int>{2}, boom<g::Par1<Str>>()), g::Par1<Int>{2});
  // Both operands would throw, so the result must be built without looking at either.
  EXPECT_EQ(sg::liftF2At<TyProxy>(std::plus<>{}, boom<Proxy<Int>>(), boom<Proxy<Int>>()), Proxy<Int>{});
  EXPECT_EQ(sg::Bind<TyProxy>::join(boom<Proxy<Proxy<Int>>>()), Proxy<Int>{});
  EXPECT_EQ(sg::liftF2At<g::TyU1>(std::plus<>{}, boom<g::U1>(), boom<g::U1>()), g::U1{});
  EXPECT_EQ(sg::Bind<g::TyU1>::join(boom<g::U1>()), g::U1{});
  EXPECT_EQ(sg::Extend<TyProxy>::duplicated(boom<Proxy<Int>>()), Proxy<Proxy<Int>>{});
  // MaybeApply: a pure operand hands back the other one unforced
  using L = TyCon<List>;
  using MA = sg::MaybeApply<L, Int>;
  // The result is still a Lazy, so the test can ask whether it was evaluated without forcing it;
  // dereferencing it would throw.
  auto kept = sg::Apply<TyCon<sg::MaybeApply, L>>::applyRight(sg::pureApply<L>(Int(1)), boom<MA>());
  EXPECT_FALSE(kept.isEvaluated());
  auto keptL = sg::Apply<TyCon<sg::MaybeApply, L>>::applyLeft(boom<MA>(), sg::pureApply<L>(Int(2)));
  EXPECT_FALSE(keptL.isEvaluated());
  // With effects on the left, the pure 9 replaces each of the two elements. Dereferencing eff
  // below forces the result.
  auto eff = sg::Apply<TyCon<sg::MaybeApply, L>>::applyRight(sg::effectful<L>(List<Int>{1, 2}),
                                                             Lazy<MA>::ready(sg::pureApply<L>(Int(9))));
  EXPECT_EQ(*eff, sg::effectful<L>(List<Int>{9, 9}));
  // Biapply: .>> of pairs, Const and Tagged never reads its first operand
  using PI = std::pair<Int, Int>;
  // The throwing operand comes first here, so only the right pair may be read.
  EXPECT_EQ(sg::Biapply<TyCon2<std::pair>>::biapplyRight(boom<PI>(), PI(3, 4)), PI(3, 4));
  EXPECT_EQ(sg::Biapply<TyCon2<Const>>::biapplyRight(boom<Const<Int, Int>>(), Const<Int, Int>(5)).getConst, 5);
  EXPECT_EQ(sg::Biapply<TyCon2<Const>>::biapplyLeft(Const<Int, Int>(6), boom<Const<Int, Int>>()).getConst, 6);
  // Complex parts are strict: a failing imaginary part fails the whole result
  using Z = Complex<Int>;
  // Fails only when y is 0. The real parts, 1 and 1, combine normally and the imaginary parts, 1
  // and 0, throw, so the exception must surface while the result is being built.
  auto bad = [](Int x, Int y) -> Int { if (y == 0) throw std::runtime_error("imag"); return x + y; };
  EXPECT_THROW(sg::liftF2(bad, Z(1, 1), Z(1, 0)), std::runtime_error);
}

}  // namespace test_semigroupoids_forms
}  // namespace strata
