// Filtering through the wrappers, MaybeT and the functor combinators.
#include "laws.hpp"

namespace strata::cullable {
namespace test_combinators {

using namespace test;
using TL = TyCon<List>;

// The shared list mixes signs, zero and multiples of three, so both stages of the composition law
// drop something: halfEven turns 6, -4, 12, 0, 8 into 3, -2, 6, 0, 4, and dropThrees then leaves
// -1 and 5.
TEST(CombinatorLaws, OverEachWrapper) {
  List<Int> xs{6, 3, -4, 9, 12, 1, 0, 8};
  auto asList = [](const auto& c) { return elems(c); };
  checkLaws(Compose<TL, TyMaybe, Int>{List<Maybe<Int>>{Just(Int(4)), Nothing, Just(Int(3)), Just(Int(6))}}, asList);
  checkLaws(functor::Product<TL, TyMaybe, Int>{xs, Just(Int(2))}, asList);
  // A Sum holds one side at a time, so InL and InR each need a run of their own.
  checkLaws(functor::Sum<TL, TyMaybe, Int>(functor::InL<List<Int>>{xs}), asList);
  checkLaws(functor::Sum<TL, TyMaybe, Int>(functor::InR<Maybe<Int>>{Just(Int(8))}), asList);
  checkLaws(MaybeT<TL, Int>{List<Maybe<Int>>{Just(Int(2)), Nothing, Just(Int(5))}}, asList);
  checkLaws(IdentityT<TL, Int>{xs}, asList);
  // checkLaws builds its expected log from the fold, so a wrapper passes only if its wither runs
  // effects in the same order as its fold presents elements.
  checkLaws(Backwards<TL, Int>{xs}, asList);
  checkLaws(ZipList<Int>{xs}, asList);
}

// Effects and structure are checked apart: the log shows the order in which elements were visited,
// the result the order in which they are stored.
TEST(CombinatorEffects, ReverseRunsFromTheLastProductLeftFirst) {
  List<Int> xs{1, 2, 3, 4};
  auto f = [](Int x) { return W<Maybe<Int>>(std::to_string(x), x % 2 == 0 ? Just(x) : Maybe<Int>()); };
  auto r = cullable::wither(f, Reverse<TL, Int>{xs});
  EXPECT_EQ(r.first, "4321");
  // Visiting from the end does not turn the list round: 2 and 4 survive in their stored order
  // although 4 was visited first.
  EXPECT_EQ(r.second.getReverse, (List<Int>{2, 4}));
  auto p = cullable::wither(f, functor::Product<TL, TL, Int>{xs, List<Int>{5, 6}});
  EXPECT_EQ(p.first, "123456");
  EXPECT_EQ(p.second.snd, (List<Int>{6}));
}

TEST(CombinatorEffects, WrappersKeepTheirComponentsLoops) {
  // IdentityT's witherM is the list's bind loop: it stops at the failure.
  int calls = 0;
  // The outer Maybe is the action and the inner one the verdict on the element. A negative x fails
  // the whole run, which differs from Just(Nothing), the way to drop one element.
  auto f = [&calls](Int x) -> Maybe<Maybe<Int>> {
    ++calls;
    if (x < 0) return Nothing;
    return Just(Just(x));
  };
  EXPECT_EQ(cullable::witherM(f, IdentityT<TL, Int>{List<Int>{1, -1, 2, 3}}), Nothing);
  // 1 succeeds and -1 fails, so 2 and 3 are not visited. A traversal that ran each action before
  // combining them would count 4.
  EXPECT_EQ(calls, 2);
  // So are the inner lists' of a Compose (the outer list through mapM), and
  // each component's of a Product: the first component's loop stops, the
  // second's still runs, as liftA2 of Maybe combines them.
  calls = 0;
  EXPECT_EQ(cullable::witherM(f, Compose<TL, TL, Int>{List<List<Int>>{{1, -1, 2}, {3}}}), Nothing);
  // The first inner list stops after 1 and -1, and the second still contributes its 3. Without the
  // inner stop the count would be 4.
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(cullable::witherM(f, functor::Product<TL, TL, Int>{List<Int>{-1, 2}, List<Int>{3, -2, 4}}), Nothing);
  // One call for -1 in the first component, then 3 and -2 in the second; the trailing 2 and 4 are
  // not reached.
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(cullable::witherM(f, functor::Sum<TL, TL, Int>(functor::InR<List<Int>>{List<Int>{3, -2, 4}})), Nothing);
  // Only the side that is held runs, and it stops at -2, before 4.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(cullable::witherM(f, functor::Sum<TL, TL, Int>(functor::InL<List<Int>>{List<Int>{5}})).value().inL(), (List<Int>{5}));
}

// A composite's index says where an element sits in each layer: a pair of outer and inner position
// for Compose, Left or Right of the component's own index for Product.
TEST(CombinatorIndices, PairsAndEithers) {
  Compose<TL, TL, Int> c{List<List<Int>>{{1, 2}, {3}, {4, 5, 6}}};
  auto diag = cullable::ifilter([](const std::pair<Int, Int>& ij, Int) { return ij.first == ij.second; }, c);
  // The elements at (0,0) and (2,2) are 1 and 6. The middle row has only (1,0), so it becomes
  // empty but stays in place: filtering a Compose drops elements, not rows.
  EXPECT_EQ(diag.getCompose, (List<List<Int>>{{1}, {}, {6}}));
  auto iw = cullable::iwither(
      [](const std::pair<Int, Int>& ij, Int x) {
        return W<Maybe<Int>>(std::to_string(ij.first) + std::to_string(ij.second), ij.second == 0 ? Just(x) : Maybe<Int>());
      },
      c);
  // The log is the index pairs 00, 01, 10, 20, 21, 22 run together. Dropped elements appear too,
  // since the effect runs before the verdict counts.
  EXPECT_EQ(iw.first, "000110202122");
  EXPECT_EQ(iw.second.getCompose, (List<List<Int>>{{1}, {3}, {4}}));
  functor::Product<TL, TL, Int> p{List<Int>{7, 8}, List<Int>{9}};
  using E = Either<Int, Int>;
  // Both components count from 0, and only the Either tells them apart: 7 is Left 0, 8 is Left 1
  // and 9 is Right 0, so just the 7 goes.
  auto rights = cullable::ifilter([](const E& e, Int) { return !e.isLeft() || e.left() == 1; }, p);
  EXPECT_EQ(rights.fst, (List<Int>{8}));
  EXPECT_EQ(rights.snd, (List<Int>{9}));
  // The index is the position in the wrapped list, not the order of visiting: 2 sits at 1 and is
  // kept. Counting from the end would keep the 1 instead.
  EXPECT_EQ(cullable::ifilter([](Int i, Int) { return i > 0; }, Reverse<TL, Int>{List<Int>{1, 2}}).getReverse, (List<Int>{2}));
}

}  // namespace test_combinators
}  // namespace strata::cullable

// A container whose own filtering operations count their calls, so a test
// sees whether a composite reached them or went through a default.
namespace strata::cullable {
namespace test_combinators {
// An aggregate with zero defaults, so assigning {} resets every counter at once.
struct Calls {
  int mapMaybe = 0, catMaybes = 0, filter = 0, ifilter = 0, witherM = 0, iwitherM = 0, ifilterA = 0, mapM = 0;
};
// Shared by every Tally whatever its element type, so a test must reset it before counting.
inline Calls calls;
template <class A>
struct Tally {
  using value_type = A;
  List<A> xs;
  friend bool operator==(const Tally&, const Tally&) = default;
};
using TT = TyCon<Tally>;
}  // namespace test_combinators
}  // namespace strata::cullable

namespace strata {
// Mapping is not counted; the counters concern filtering and mapM alone.
template <>
struct Functor<cullable::test_combinators::TT> : FunctorDefaults<Functor<cullable::test_combinators::TT>, cullable::test_combinators::TT> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const cullable::test_combinators::Tally<A>& t) {
    return cullable::test_combinators::Tally<ResultOf<Fn&, const A&>>{strata::fmap(std::forward<Fn>(f), t.xs)};
  }
};
template <>
struct Foldable<cullable::test_combinators::TT> : FoldableDefaults<Foldable<cullable::test_combinators::TT>, cullable::test_combinators::TT> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const cullable::test_combinators::Tally<A>& t) {
    return Foldable<TyCon<List>>::foldr(std::forward<Fn>(f), std::move(z), t.xs);
  }
};
template <>
struct Traversable<cullable::test_combinators::TT>
    : TraversableDefaults<Traversable<cullable::test_combinators::TT>, cullable::test_combinators::TT> {
  // The list does the traversal, and G's fmap puts the Tally back around the result, so no effects
  // are added or reordered.
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const cullable::test_combinators::Tally<A>& t) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const List<B>& ys) { return cullable::test_combinators::Tally<B>{ys}; },
                            Traversable<TyCon<List>>::template traverse<G>(std::forward<Fn>(f), t.xs));
  }
  // Counts the call, then hands over to the traverse above; it adds no early stop of its own.
  template <class M, class Fn, class A>
  static auto mapM(Fn&& f, const cullable::test_combinators::Tally<A>& t) {
    ++cullable::test_combinators::calls.mapM;
    return traverse<M>(std::forward<Fn>(f), t);
  }
};
}  // namespace strata

namespace strata::keywalk {
// The three indexed instances borrow the list's, so an element's index is its position in xs, from
// 0. All of them must keep the same Index type.
template <>
struct FunctorWithIndex<cullable::test_combinators::TT>
    : FunctorWithIndexDefaults<FunctorWithIndex<cullable::test_combinators::TT>, cullable::test_combinators::TT> {
  using Index = Int;
  template <class Fn, class A>
  static auto imap(Fn&& f, const cullable::test_combinators::Tally<A>& t) {
    return cullable::test_combinators::Tally<ResultOf<Fn&, const Int&, const A&>>{
        FunctorWithIndex<TyCon<List>>::imap(std::forward<Fn>(f), t.xs)};
  }
};
template <>
struct FoldableWithIndex<cullable::test_combinators::TT>
    : FoldableWithIndexDefaults<FoldableWithIndex<cullable::test_combinators::TT>, cullable::test_combinators::TT> {
  using Index = Int;
  template <class Fn, class A>
  static auto ifoldMap(Fn&& f, const cullable::test_combinators::Tally<A>& t) {
    return FoldableWithIndex<TyCon<List>>::ifoldMap(std::forward<Fn>(f), t.xs);
  }
};
template <>
struct TraversableWithIndex<cullable::test_combinators::TT>
    : TraversableWithIndexDefaults<TraversableWithIndex<cullable::test_combinators::TT>, cullable::test_combinators::TT> {
  using Index = Int;
  template <class G, class Fn, class A>
  static auto itraverse(Fn&& f, const cullable::test_combinators::Tally<A>& t) {
    using B = ArgOf<ResultOf<Fn&, const Int&, const A&>>;
    return Functor<G>::fmap([](const List<B>& ys) { return cullable::test_combinators::Tally<B>{ys}; },
                            TraversableWithIndex<TyCon<List>>::template itraverse<G>(std::forward<Fn>(f), t.xs));
  }
};
}  // namespace strata::keywalk

namespace strata::cullable {
// Each operation bumps its own counter and then calls the list's function directly, not a sibling
// here. One call therefore moves exactly one counter, which is what lets a test tell a direct
// filter from one routed through mapMaybe.
template <>
struct Filterable<test_combinators::TT> : FilterableDefaults<Filterable<test_combinators::TT>, test_combinators::TT> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const test_combinators::Tally<A>& t) {
    ++test_combinators::calls.mapMaybe;
    auto r = Filterable<TyCon<List>>::mapMaybe(std::forward<Fn>(f), t.xs);
    // The new element type is read off the list that came back, as f may change it.
    return test_combinators::Tally<ArgOf<decltype(r)>>{r};
  }
  template <class A>
  static test_combinators::Tally<A> catMaybes(const test_combinators::Tally<Maybe<A>>& t) {
    ++test_combinators::calls.catMaybes;
    return {strata::catMaybes(t.xs)};
  }
  template <class P, class A>
  static test_combinators::Tally<A> filter(P&& p, const test_combinators::Tally<A>& t) {
    ++test_combinators::calls.filter;
    return {strata::filter(std::decay_t<P>(p), t.xs)};
  }
};
template <>
struct Cullable<test_combinators::TT> : CullableDefaults<Cullable<test_combinators::TT>, test_combinators::TT> {
  template <class M, class Fn, class A>
  static auto witherM(Fn&& f, const test_combinators::Tally<A>& t) {
    ++test_combinators::calls.witherM;
    // Naming the defaults class explicitly is what keeps this from calling itself; the behaviour
    // stays the default's, with the count added.
    return CullableDefaults<Cullable<test_combinators::TT>, test_combinators::TT>::witherM<M>(std::forward<Fn>(f), t);
  }
};
template <>
struct FilterableWithIndex<test_combinators::TT>
    : FilterableWithIndexDefaults<FilterableWithIndex<test_combinators::TT>, test_combinators::TT> {
  template <class P, class A>
  static test_combinators::Tally<A> ifilter(P&& p, const test_combinators::Tally<A>& t) {
    ++test_combinators::calls.ifilter;
    return FilterableWithIndexDefaults<FilterableWithIndex<test_combinators::TT>, test_combinators::TT>::ifilter(std::forward<P>(p), t);
  }
};
// As with witherM, both members count and then pass to Base with the action type given explicitly.
template <>
struct CullableWithIndex<test_combinators::TT>
    : CullableWithIndexDefaults<CullableWithIndex<test_combinators::TT>, test_combinators::TT> {
  using Base = CullableWithIndexDefaults<CullableWithIndex<test_combinators::TT>, test_combinators::TT>;
  template <class M, class Fn, class A>
  static auto iwitherM(Fn&& f, const test_combinators::Tally<A>& t) {
    ++test_combinators::calls.iwitherM;
    return Base::iwitherM<M>(std::forward<Fn>(f), t);
  }
  template <class H, class P, class A>
  static auto ifilterA(P&& p, const test_combinators::Tally<A>& t) {
    ++test_combinators::calls.ifilterA;
    return Base::ifilterA<H>(std::forward<P>(p), t);
  }
};

namespace test_combinators {

Maybe<Int> positive(Int x) { return x > 0 ? Just(x) : Maybe<Int>(); }
// The action always succeeds; only the inner Maybe can drop an element.
Maybe<Maybe<Int>> positiveM(Int x) { return Just(positive(x)); }

TEST(CombinatorParts, EachPartsOwnOperation) {
  using P = std::pair<Int, Int>;
  auto pos = [](Int x) { return x > 0; };
  Tally<Int> t{List<Int>{3, -1, 2}};
  Tally<Maybe<Int>> tm{List<Maybe<Int>>{Just(Int(1)), Nothing}};
  // The counts below are totals since this reset, so adding or moving a call changes the expected
  // numbers.
  calls = {};
  EXPECT_EQ(cullable::filter(pos, Compose<TL, TT, Int>{List<Tally<Int>>{t, t}}).getCompose, (List<Tally<Int>>{{{3, 2}}, {{3, 2}}}));
  EXPECT_EQ(cullable::catMaybes(Compose<TL, TT, Maybe<Int>>{List<Tally<Maybe<Int>>>{tm}}).getCompose, (List<Tally<Int>>{{{1}}}));
  EXPECT_EQ(cullable::filter(pos, functor::Product<TT, TT, Int>{t, t}).snd, (Tally<Int>{{3, 2}}));
  EXPECT_EQ(cullable::catMaybes(functor::Product<TT, TT, Maybe<Int>>{tm, tm}).fst, (Tally<Int>{{1}}));
  EXPECT_EQ(cullable::filter(pos, functor::Sum<TL, TT, Int>(functor::InR<Tally<Int>>{t})).inR(), (Tally<Int>{{3, 2}}));
  EXPECT_EQ(cullable::catMaybes(functor::Sum<TT, TL, Maybe<Int>>(functor::InL<Tally<Maybe<Int>>>{tm})).inL(), (Tally<Int>{{1}}));
  auto rec = Filterable<generics::TyRec1<TT>>::catMaybes(generics::Rec1<Tally<Maybe<Int>>>{tm});
  EXPECT_EQ(rec.unRec1, (Tally<Int>{{1}}));
  // Two inner Tallies in the Compose, two components of the Product and one held side of the Sum.
  EXPECT_EQ(calls.filter, 5);
  // One inner Tally in the Compose, two Product components, one Sum side and one Rec1. These
  // totals are read before the indexed calls, whose defaults may go through other operations.
  EXPECT_EQ(calls.catMaybes, 5);
  EXPECT_EQ(calls.mapMaybe, 0);
  // The indexed forms of a Compose: the inner ones' own, indices paired.
  Compose<TL, TT, Int> c{List<Tally<Int>>{t, t}};
  auto diag = [](const P& ij, Int) { return ij.first == ij.second; };
  // Only positions matter here: (0,0) is 3 and (1,1) is -1, so a negative value is kept.
  EXPECT_EQ(cullable::ifilter(diag, c).getCompose, (List<Tally<Int>>{{{3}}, {{-1}}}));
  auto m = cullable::iwitherM([](const P& ij, Int x) { return Just(ij.second == 2 ? Just(x) : Maybe<Int>()); }, c);
  EXPECT_EQ(m.value().getCompose, (List<Tally<Int>>{{{2}}, {{2}}}));
  auto a = cullable::ifilterA([](const P& ij, Int) { return Just(ij.first == 1); }, c);
  // The predicate looks at the outer index alone, so the first Tally is emptied and the second
  // comes through whole.
  EXPECT_EQ(a.value().getCompose, (List<Tally<Int>>{{List<Int>()}, t}));
  // One call for each of the two inner Tallies, in each of the three operations.
  EXPECT_EQ(calls.ifilter, 2);
  EXPECT_EQ(calls.iwitherM, 2);
  EXPECT_EQ(calls.ifilterA, 2);
  // MaybeT's witherM runs through the base's mapM.
  MaybeT<TT, Int> mt{Tally<Maybe<Int>>{List<Maybe<Int>>{Just(Int(4)), Nothing, Just(Int(-4))}}};
  // Dropping inside MaybeT turns a slot to Nothing rather than removing it: three slots go in and
  // three come out, with -4 now Nothing beside the one that was empty already.
  EXPECT_EQ(cullable::witherM(positiveM, mt).value().runMaybeT, (Tally<Maybe<Int>>{{Just(Int(4)), Nothing, Nothing}}));
  EXPECT_EQ(calls.mapM, 1);
}

// A function name passed to a forwarding parameter deduces a reference to function, which cannot
// be stored by value until it decays to a pointer. Lambdas would not exercise that.
TEST(CombinatorParts, APlainFunctionAsTheElementFunction) {
  Compose<TL, TL, Int> c{List<List<Int>>{{1, -2}, {-3, 4}}};
  EXPECT_EQ(cullable::mapMaybe(positive, c).getCompose, (List<List<Int>>{{1}, {4}}));
  EXPECT_EQ(cullable::witherM(positiveM, c).value().getCompose, (List<List<Int>>{{1}, {4}}));
  EXPECT_EQ(cullable::wither(positiveM, c).value().getCompose, (List<List<Int>>{{1}, {4}}));
  functor::Product<TL, TyMaybe, Int> p{List<Int>{-1, 5}, Just(Int(2))};
  EXPECT_EQ(cullable::wither(positiveM, p).value().fst, (List<Int>{5}));
  EXPECT_EQ(cullable::witherM(positiveM, p).value().snd, Just(Int(2)));
  functor::Sum<TL, TyMaybe, Int> s(functor::InL<List<Int>>{List<Int>{-7, 7}});
  EXPECT_EQ(cullable::wither(positiveM, s).value().inL(), (List<Int>{7}));
  // The unary plus converts the captureless lambda to a function pointer, so filterA gets a plain
  // function as well.
  EXPECT_EQ(cullable::filterA(+[](Int x) { return Just(x < 0); }, s).value().inL(), (List<Int>{-7}));
  // Called on the instance itself, so the action type is spelled out as TyMaybe.
  auto r = Cullable<generics::TyRec1<TL>>::wither<TyMaybe>(positiveM, generics::Rec1<List<Int>>{List<Int>{2, -2}});
  EXPECT_EQ(r.value().unRec1, (List<Int>{2}));
}

}  // namespace test_combinators
}  // namespace strata::cullable
