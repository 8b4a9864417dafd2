#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Data/Functor/Plus.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_plus {

// zero <!> x == x == x <!> zero.
template <class F>
void plusIdentity(const std::vector<App<F, Int>>& xs) {
  auto z = sg::zero<F, Int>();
  for (const auto& x : xs) {
    EXPECT_EQ(sg::Alt<F>::alt(z, x), x);
    EXPECT_EQ(sg::Alt<F>::alt(x, z), x);
  }
}

TEST(PlusLaws, Identity) {
  plusIdentity<TyMaybe>({Maybe<Int>(), Maybe<Int>(3)});
  plusIdentity<TyCon<List>>({List<Int>(), List<Int>{1, 2}});
  plusIdentity<TyCon<map::Map, Int>>({map::Map<Int, Int>(), map::fromList(List<std::pair<Int, Int>>{{1, 2}})});
}

TEST(PlusLaws, CarriersRunToTheInnerZero) {
  // the arguments of the function carriers are never looked at
  Lazy<Int> never = lazy([]() -> Int { throw std::runtime_error("looked at"); });
  EXPECT_EQ((sg::zero<TyCon<ReaderT, Int, TyMaybe>, Int>().runReaderT(1)), Maybe<Int>());
  EXPECT_EQ((sg::zero<TyCon<StateT, Int, TyCon<List>>, Int>().runStateT(never).null()), true);
  EXPECT_EQ((sg::zero<TyCon<strict::StateT, Int, TyMaybe>, Int>().runStateT(1)), (Maybe<std::pair<Int, Int>>()));
  EXPECT_EQ((sg::zero<TyCon<ExceptT, List<Int>, TyIdentity>, Int>().runExceptT.runIdentity),
            (Either<List<Int>, Int>(Left(List<Int>()))));
  EXPECT_EQ((sg::zero<TyCon<ErrorT, String, TyIdentity>, Int>().runErrorT.runIdentity), (Either<String, Int>(Left(String()))));
  EXPECT_EQ((sg::zero<TyCon<MaybeT, TyIdentity>, Int>().runMaybeT.runIdentity), Maybe<Int>());
  auto p = sg::zero<TyCon<functor::Product, TyMaybe, TyCon<List>>, Int>();
  EXPECT_EQ(p.fst, Maybe<Int>());
  EXPECT_TRUE(p.snd.null());
  using EX = ExceptT<List<Int>, TyIdentity, Int>;
  EX one{Identity<Either<List<Int>, Int>>(Right(Int(1)))};
  auto z = sg::zero<TyCon<ExceptT, List<Int>, TyIdentity>, Int>();
  EXPECT_EQ(sg::alt(z, one).runExceptT, one.runExceptT);
  EXPECT_EQ(sg::alt(one, z).runExceptT, one.runExceptT);
  using W = TyCon<WriterT, String, TyMaybe>;
  EXPECT_FALSE((sg::zero<W, Int>().runWriterT.has_value()));
}

TEST(Psum, ChoosesFromTheLeft) {
  EXPECT_EQ(sg::psum(List<Maybe<Int>>()), Maybe<Int>());
  EXPECT_EQ(sg::psum(List<Maybe<Int>>{Maybe<Int>(), Maybe<Int>(2), Maybe<Int>(3)}), Maybe<Int>(2));
  EXPECT_EQ(sg::psum(List<Maybe<Int>>{Maybe<Int>(), Maybe<Int>()}), Maybe<Int>());
  // an unbounded list holding a Just ends there
  auto endless = cons(Maybe<Int>(), cons(Maybe<Int>(4), strata::repeat(Maybe<Int>())));
  EXPECT_EQ(sg::psum(endless), Maybe<Int>(4));
  EXPECT_EQ(sg::psum(List<List<Int>>{List<Int>{1}, List<Int>{2, 3}}), (List<Int>{1, 2, 3}));
  // the loop of the types whose choice keeps a side, endless inputs included
  using MF = monoid::First<Int>;
  EXPECT_EQ(sg::psum(cons(MF(Nothing), cons(MF(Maybe<Int>(5)), strata::repeat(MF(Nothing))))).getFirst, Maybe<Int>(5));
  EXPECT_EQ(sg::psum(List<MF>{MF(Nothing)}).getFirst, Maybe<Int>());
}

TEST(Psum, IOZeroIsAnActionThatRaises) {
  IO<Int> z = sg::zero<TyIO, Int>();           // building it raises nothing
  IO<Int> both = sg::alt(z, sg::alt(z, z));    // nor does combining it
  try {
    runIO(both);
    ADD_FAILURE() << "zero ran without raising";
  } catch (const ErrorCall& e) {
    EXPECT_EQ(e.message(), "zero");
    ASSERT_TRUE(e.callStack().has_value());
    EXPECT_EQ(e.callStack()->front().second.srcLocModule, "Data.Functor.Plus");
    EXPECT_EQ(e.callStack()->front().second.srcLocStartLine, 128);
  }
  IO<Int> bad = io([]() -> Int { throw std::runtime_error("bad"); });
  EXPECT_THROW(runIO(sg::psum(List<IO<Int>>{bad, bad})), ErrorCall);
  EXPECT_THROW(runIO(sg::psum(List<IO<Int>>())), ErrorCall);
  EXPECT_EQ(runIO(sg::psum(List<IO<Int>>{bad, Applicative<TyIO>::pure(Int(6)), bad})), 6);
  // actions after the first success are never built, nor run
  IO<Int> int42 = io([]() -> Int { throw 42; });
  auto rest = cons(Applicative<TyIO>::pure(Int(7)), List<IO<Int>>::lazy([]() -> List<IO<Int>> { throw std::logic_error("built"); }));
  EXPECT_EQ(runIO(sg::psum(cons(int42, rest))), 7);
  using MT = MaybeT<TyIO, Int>;
  auto mrest = cons(MT{Applicative<TyIO>::pure(Maybe<Int>(8))}, List<MT>::lazy([]() -> List<MT> { throw std::logic_error("built"); }));
  EXPECT_EQ(runIO(sg::psum(cons(MT{Applicative<TyIO>::pure(Maybe<Int>())}, mrest)).runMaybeT), Maybe<Int>(8));
  // identity where the other action succeeds
  IO<Int> five = Applicative<TyIO>::pure(Int(5));
  EXPECT_EQ(runIO(sg::alt(z, five)), 5);
  EXPECT_EQ(runIO(sg::alt(five, z)), 5);
}

}  // namespace test_semigroupoids_plus
}  // namespace strata

namespace sample_two {
// A record of two list fields, through its generic representation.
template <class P>
struct Two {
  strata::List<P> xs;
  strata::List<P> ys;
  friend bool operator==(const Two&, const Two&) = default;
};
struct NoMeta {};
}  // namespace sample_two

template <>
struct strata::generics::Generic1<strata::TyCon<sample_two::Two>> {
  template <class P>
  using Rep1 = D1<sample_two::NoMeta, C1<sample_two::NoMeta, Product<Rec1<List<P>>, Rec1<List<P>>>>>;
  template <class P>
  static Rep1<P> from1(const sample_two::Two<P>& x) {
    return {{{{x.xs}, {x.ys}}}};
  }
  template <class P>
  static sample_two::Two<P> to1(const Rep1<P>& r) {
    return {r.unM1.unM1.first.unRec1, r.unM1.unM1.second.unRec1};
  }
};

namespace strata {
namespace test_semigroupoids_plus {
using TwoTag = TyCon<sample_two::Two>;

TEST(Generic, FieldByField) {
  sample_two::Two<Int> a{List<Int>{1}, List<Int>{2}}, b{List<Int>{3}, List<Int>()};
  EXPECT_EQ(sg::galt<TwoTag>(a, b), (sample_two::Two<Int>{List<Int>{1, 3}, List<Int>{2}}));
  EXPECT_EQ((sg::gzero<TwoTag, Int>()), (sample_two::Two<Int>{List<Int>(), List<Int>()}));
  EXPECT_EQ((sg::Plus<generics::TyK1<String>>::zero<Int>().unK1), String());
  EXPECT_EQ(sg::Alt<generics::TyK1<String>>::alt(generics::K1<String>{"a"}, generics::K1<String>{"b"}).unK1, "ab");
}

// The generic product and composition repeat as Product and Compose do:
// over empty lists, [] [] and [[]] [[]] for the product, [] and [[[]]] for
// the composition; where the repetition never stops, the divergence error.
namespace g = generics;
using TL = TyCon<List>;
using ProdForm = g::TyProduct<g::TyRec1<TL>, g::TyRec1<TL>>;
template <class A>
using ProdAt = App<ProdForm, A>;  // Rec1 [a] :*: Rec1 [a]
using CompForm = g::TyComp1<TL, g::TyRec1<TL>>;
template <class A>
using CompAt = App<CompForm, A>;  // Comp1 [Rec1 [a]]
// The forms' own applicative operations, the platform's records.
using ProdAp = Applicative<ProdForm>;
using CompAp = Applicative<CompForm>;

TEST(Generic, RepetitionAsProductAndCompose) {
  using LI = List<Int>;
  using LLI = List<LI>;
  using PA = sg::Alt<ProdForm>;
  ProdAt<Int> empties{{LI()}, {LI()}};
  auto ps = PA::some<ProdAp>(empties);
  EXPECT_TRUE(ps.first.unRec1.null());
  EXPECT_TRUE(ps.second.unRec1.null());
  auto pm = PA::many<ProdAp>(empties);
  auto twin = sg::many(functor::Product<TL, TL, Int>(LI(), LI()));
  EXPECT_EQ(pm.first.unRec1, LLI{LI()});
  EXPECT_EQ(pm.second.unRec1, LLI{LI()});
  EXPECT_EQ(pm.first.unRec1, twin.fst);
  EXPECT_EQ(pm.second.unRec1, twin.snd);
  EXPECT_THROW(PA::many<ProdAp>(ProdAt<Int>{{LI{1}}, {LI()}}), ErrorCall);  // one part holds a result

  using CA = sg::Alt<CompForm>;
  CompAt<Int> none{{}};
  EXPECT_TRUE(CA::some<CompAp>(none).unComp1.null());
  auto cm = CA::many<CompAp>(none).unComp1;
  EXPECT_EQ(cm, (List<g::Rec1<LLI>>{{LLI{LI()}}}));
  EXPECT_EQ(length(cm), length(sg::many(Compose<TL, TL, Int>(LLI())).getCompose));
  // A lasting success: the rest would be needed to make itself.
  auto endless = CA::many<CompAp>(CompAt<Int>{{{LI{1}}}});
  EXPECT_THROW((void)endless.unComp1.null(), ErrorCall);

  // A field under its metadata repeats as the field, with the field form's
  // applicative operations.
  using FieldForm = g::TyM1<g::S, sample_two::NoMeta, g::TyRec1<TyMaybe>>;
  using FA = sg::Alt<FieldForm>;
  App<FieldForm, Int> nothing{{Nothing}};
  EXPECT_EQ(FA::some<Applicative<FieldForm>>(nothing).unM1.unRec1, Maybe<LI>());
  EXPECT_EQ(FA::many<Applicative<FieldForm>>(nothing).unM1.unRec1, Just(LI()));
}

}  // namespace test_semigroupoids_plus
}  // namespace strata
