#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Data/Functor/Alt.hpp"
// After the Alt interface, whose name inside the deliverable's namespace
// hides the monoid wrapper Alt: the wrapper's implementations below must
// still be for the wrapper.
#include "strata/Data/Functor/Contravariant/Conclude.hpp"
#include "strata/Data/Functor/Alt/Transformers.hpp"
#include "strata/Data/Semigroup/Traversable.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_alt {

static_assert(sg::IsTraversable1<TyCon<strata::Alt, TyCon<NonEmpty>>>);
static_assert(sg::IsConclude<TyCon<strata::Alt, TyCon<Predicate>>>);

using Str = String;

// Associativity and distribution of fmap over alt, on each value of a table.
template <class F>
void altLaws(const std::vector<App<F, Int>>& xs) {
  using A = sg::Alt<F>;
  auto f = [](Int x) { return x * 3 + 1; };
  for (const auto& a : xs)
    for (const auto& b : xs) {
      EXPECT_EQ(Functor<F>::fmap(f, A::alt(a, b)), A::alt(Functor<F>::fmap(f, a), Functor<F>::fmap(f, b)));
      for (const auto& c : xs) EXPECT_EQ(A::alt(A::alt(a, b), c), A::alt(a, A::alt(b, c)));
    }
}

TEST(AltLaws, BaseTypesAndContainers) {
  altLaws<TyMaybe>({Maybe<Int>(), Maybe<Int>(1), Maybe<Int>(2)});
  altLaws<TyCon<List>>({List<Int>(), List<Int>{1, 2}, List<Int>{3}});
  using M = map::Map<Int, Int>;
  altLaws<TyCon<map::Map, Int>>({M(), map::fromList(List<std::pair<Int, Int>>{{1, 10}, {2, 20}}),
                                 map::fromList(List<std::pair<Int, Int>>{{2, 99}, {3, 30}})});
}

[[noreturn]] Maybe<Int> boom() { throw std::runtime_error("boom"); }

TEST(AltBase, Choices) {
  EXPECT_EQ(sg::Alt<TyMaybe>::altLazy(Maybe<Int>(1), lazy([] { return boom(); })), Maybe<Int>(1));
  EXPECT_EQ(sg::alt(Maybe<Int>(), Maybe<Int>()), Maybe<Int>());
  using E = Either<Int, Int>;
  EXPECT_EQ(sg::alt(E(Left(1)), E(Left(2))), E(Left(2)));
  EXPECT_EQ(sg::alt(E(Right(1)), E(Left(2))), E(Right(1)));
  EXPECT_EQ(sg::alt(List<Int>{1, 2}, List<Int>{3}), (List<Int>{1, 2, 3}));
  EXPECT_EQ(take(3, sg::alt(strata::repeat(Int(7)), List<Int>{1})), (List<Int>{7, 7, 7}));
  NonEmpty<Int> ne = sg::Alt<TyCon<NonEmpty>>::altLazy(NonEmpty<Int>(1, List<Int>{2}), lazy([]() -> NonEmpty<Int> { throw std::runtime_error("x"); }));
  EXPECT_EQ(ne.head(), 1);
  using L = Lift<TyMaybe, Int>;
  EXPECT_EQ(sg::alt(L(Pure(Int(1))), L(Pure(Int(2)))).pure(), 1);
  EXPECT_EQ(sg::alt(L(Other(Maybe<Int>(5))), L(Pure(Int(2)))).pure(), 2);
  EXPECT_EQ(sg::alt(monoid::Last<Int>(Maybe<Int>(1)), monoid::Last<Int>(Nothing)).getLast, Maybe<Int>(1));
  EXPECT_EQ(take(3, sg::some(Identity<Int>(7)).runIdentity), (List<Int>{7, 7, 7}));
  EXPECT_EQ(sg::optional(Maybe<Int>()), Maybe<Maybe<Int>>(Maybe<Int>()));
  EXPECT_EQ(sg::optional(Maybe<Int>(3)), Maybe<Maybe<Int>>(Maybe<Int>(3)));
}

// The results of the repetition for values that fail, and those that never do.
TEST(AltBase, Repetition) {
  EXPECT_EQ(sg::some(List<Int>()), List<List<Int>>());
  EXPECT_EQ(sg::many(List<Int>()), List<List<Int>>{List<Int>()});
  EXPECT_EQ(sg::some(Maybe<Int>()), Maybe<List<Int>>());
  EXPECT_EQ(sg::many(Maybe<Int>()), Maybe<List<Int>>(List<Int>()));
  using E = Either<Str, Int>;
  EXPECT_EQ(sg::some(E(Left(Str("e")))), (Either<Str, List<Int>>(Left(Str("e")))));
  EXPECT_EQ(sg::many(E(Left(Str("e")))), (Either<Str, List<Int>>(Right(List<Int>()))));
  EXPECT_EQ(sg::many(monoid::Last<Int>(Maybe<Int>(4))).getLast, Maybe<List<Int>>(List<Int>()));
  EXPECT_EQ(sg::some(monoid::Last<Int>(Maybe<Int>(4))).getLast, Maybe<List<Int>>(List<Int>{4}));
  EXPECT_EQ(sg::many(monoid::First<Int>(Nothing)).getFirst, Maybe<List<Int>>(List<Int>()));
  EXPECT_EQ(take(2, sg::some(First<Int>(5)).getFirst), (List<Int>{5, 5}));
  EXPECT_EQ(sg::many(Last<Int>(5)).getLast, List<Int>());
  EXPECT_THROW(sg::many(Maybe<Int>(1)), std::exception);
  EXPECT_THROW(sg::some(List<Int>{1}), std::exception);
  EXPECT_EQ(sg::many(seq::Seq<Int>()).size(), 1);
}

// An action that succeeds n times, then raises.
IO<Int> counter(std::shared_ptr<Int> runs, Int n) {
  return io([runs, n] {
    if (*runs >= n) throw std::runtime_error("done");
    return ++*runs;
  });
}

TEST(AltIO, ChoiceAndRepetition) {
  IO<Int> bad = io([]() -> Int { throw std::runtime_error("bad"); });
  EXPECT_EQ(runIO(sg::alt(bad, Applicative<TyIO>::pure(Int(5)))), 5);
  EXPECT_EQ(runIO(sg::many(counter(std::make_shared<Int>(0), 3))), (List<Int>{1, 2, 3}));
  EXPECT_EQ(runIO(sg::many(counter(std::make_shared<Int>(0), 0))), List<Int>());
  EXPECT_THROW(runIO(sg::some(counter(std::make_shared<Int>(0), 0))), std::runtime_error);
  EXPECT_EQ(runIO(sg::some(counter(std::make_shared<Int>(0), 2))), (List<Int>{1, 2}));
  // a loop, not a handler per run
  EXPECT_EQ(length(runIO(sg::many(counter(std::make_shared<Int>(0), 1000000)))), 1000000);
  // the platform's deadline is not a failure of the first action
  IO<Int> late = io([]() -> Int { throw Timeout(7); });
  EXPECT_THROW(runIO(sg::alt(late, Applicative<TyIO>::pure(Int(5)))), Timeout);
  // an exception of any type is absorbed, a thrown Int too; the second's passes
  IO<Int> int42 = io([]() -> Int { throw 42; });
  EXPECT_EQ(runIO(sg::alt(int42, Applicative<TyIO>::pure(Int(5)))), 5);
  EXPECT_THROW(runIO(sg::alt(bad, int42)), int);
  auto runs = std::make_shared<Int>(0);
  IO<Int> twiceThen42 = io([runs]() -> Int {
    if (++*runs > 2) throw 42;
    return *runs;
  });
  EXPECT_EQ(runIO(sg::many(twiceThen42)), (List<Int>{1, 2}));
}

TEST(AltContainers, UnionsAndConcatenation) {
  auto m = [](List<std::pair<Int, Int>> kv) { return map::fromList(kv); };
  auto r = sg::alt(m({{1, 10}, {2, 20}}), m({{2, 99}, {3, 30}}));
  EXPECT_EQ(r, m({{1, 10}, {2, 20}, {3, 30}}));
  EXPECT_EQ(sg::alt(m({}), m({{1, 1}})), m({{1, 1}}));
  auto im = [](List<std::pair<Int, Int>> kv) { return intmap::fromList(kv); };
  EXPECT_EQ(sg::alt(im({{1, 10}, {2, 20}}), im({{2, 99}, {3, 30}})), im({{1, 10}, {2, 20}, {3, 30}}));
  auto hm = [](List<std::pair<Int, Int>> kv) { return hashmap::fromList(kv); };
  auto h = sg::alt(hm({{1, 10}, {2, 20}}), hm({{2, 99}, {3, 30}}));
  EXPECT_EQ(hashmap::lookup(Int(2), h), Maybe<Int>(20));
  EXPECT_EQ(hashmap::size(h), 3);
  auto s = sg::alt(seq::fromList(List<Int>{1, 2}), seq::fromList(List<Int>{3}));
  EXPECT_EQ(seq::toList(s), (List<Int>{1, 2, 3}));
  EXPECT_EQ(seq::toList(sg::alt(seq::Seq<Int>(), s)), (List<Int>{1, 2, 3}));
}

// The wrappers of one inner value choose as the inner type, operands in order.
TEST(AltCombinators, ChooseAsTheInnerType) {
  using C = Compose<TyCon<List>, TyMaybe, Int>;
  EXPECT_EQ(sg::alt(C(List<Maybe<Int>>{Maybe<Int>(1)}), C(List<Maybe<Int>>{Maybe<Int>()})).getCompose,
            (List<Maybe<Int>>{Maybe<Int>(1), Maybe<Int>()}));
  using R = Reverse<TyCon<List>, Int>;
  EXPECT_EQ(sg::alt(R(List<Int>{1}), R(List<Int>{2, 3})).getReverse, (List<Int>{1, 2, 3}));
  using B = Backwards<TyMaybe, Int>;
  EXPECT_EQ(sg::alt(B(Maybe<Int>()), B(Maybe<Int>(2))).forwards, Maybe<Int>(2));
  EXPECT_EQ(sg::alt(B(Maybe<Int>(1)), B(Maybe<Int>(2))).forwards, Maybe<Int>(1));
}

// A type with no deferred form still gives the defaults' value where v holds
// no result (cons <$> v never reads the rest); a lasting success raises.
TEST(AltRepetition, ValuesWhereTheRepetitionStops) {
  using LI = List<Int>;
  using LLI = List<LI>;
  using CM = Compose<TyMaybe, TyCon<List>, Int>;
  EXPECT_EQ(sg::many(CM(Maybe<LI>())).getCompose, Maybe<LLI>(LLI{LI()}));
  EXPECT_EQ(sg::some(CM(Maybe<LI>())).getCompose, Maybe<LLI>());
  EXPECT_THROW(sg::many(CM(Maybe<LI>(LI{1}))), std::exception);
  // over the empty list the outer layer defers: [[]] as well
  using CL = Compose<TyCon<List>, TyMaybe, Int>;
  EXPECT_EQ(sg::many(CL(List<Maybe<Int>>())).getCompose, (List<Maybe<LI>>{Maybe<LI>(LI())}));
  EXPECT_EQ(sg::some(CL(List<Maybe<Int>>())).getCompose, (List<Maybe<LI>>()));
  using P = functor::Product<TyMaybe, TyCon<Either, Str>, Int>;
  auto pm = sg::many(P(Maybe<Int>(), Either<Str, Int>(Left(Str("e")))));
  EXPECT_EQ(pm.fst, Maybe<LI>(LI()));
  EXPECT_EQ(pm.snd, (Either<Str, LI>(Right(LI()))));
  auto ps = sg::some(P(Maybe<Int>(), Either<Str, Int>(Left(Str("e")))));
  EXPECT_EQ(ps.snd, (Either<Str, LI>(Left(Str("e")))));
  // one part that holds a value repeats for ever
  EXPECT_THROW(sg::many(P(Maybe<Int>(), Either<Str, Int>(Right(Int(1))))), std::exception);
  // over lists of lists: [] and [[[]]] over the empty list; a lasting
  // success raises when the result is made, its rest needing itself
  using CLL = Compose<TyCon<List>, TyCon<List>, Int>;
  EXPECT_TRUE(sg::some(CLL(LLI())).getCompose.null());
  EXPECT_EQ(sg::many(CLL(LLI())).getCompose, (List<LLI>{LLI{LI()}}));
  auto endless = sg::some(CLL(LLI{LI{1}}));
  EXPECT_THROW((void)endless.getCompose.null(), ErrorCall);
  using B = Backwards<TyMaybe, Int>;
  EXPECT_EQ(sg::many(B(Maybe<Int>())).forwards, Maybe<LI>(LI()));
  using L = Lift<TyMaybe, Int>;
  auto lm = sg::many(L(Other(Maybe<Int>())));
  ASSERT_TRUE(lm.isPure());
  EXPECT_EQ(lm.pure(), LI());
  EXPECT_FALSE(sg::some(L(Other(Maybe<Int>()))).isPure());
  EXPECT_THROW(sg::many(L(Pure(Int(1)))), std::exception);
  using W = strict::WriterT<Str, TyMaybe, Int>;
  EXPECT_EQ(sg::many(W{Maybe<std::pair<Int, Str>>()}).runWriterT, (Maybe<std::pair<LI, Str>>(std::pair<LI, Str>(LI(), Str()))));
  EXPECT_EQ(sg::some(W{Maybe<std::pair<Int, Str>>()}).runWriterT, (Maybe<std::pair<LI, Str>>()));
}

}  // namespace test_semigroupoids_alt
}  // namespace strata
