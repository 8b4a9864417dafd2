// The constructor-tag encoding: tags and applications, dispatch from a value,
// explicit tags, minimal complete definitions and defaults that go through
// the implementation's own operations.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/System/IO.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Proxy.hpp"

namespace strata {
namespace test_iface_encoding {

// --- Tags ------------------------------------------------------------------------

static_assert(std::is_same_v<App<TyCon<Either, String>, Int>, Either<String, Int>>);
static_assert(std::is_same_v<App<TyMaybe, Int>, Maybe<Int>>);
static_assert(std::is_same_v<App2<TyCon2<std::pair>, Int, Bool>, std::pair<Int, Bool>>);
static_assert(std::is_same_v<TagOf<Maybe<Int>>, TyMaybe>);
// const and the reference are stripped before the tag is found, so an argument deduced as const
// List<Int>& dispatches like a List<Int>.
static_assert(std::is_same_v<TagOf<const List<Int>&>, TyCon<List>>);
// The tag of a pair fixes the first component and leaves the second open, which is why ArgOf gives
// Int here and why fmap leaves the key alone. Tag2Of below leaves both open.
static_assert(std::is_same_v<TagOf<std::pair<String, Int>>, TyCon<std::pair, String>>);
static_assert(std::is_same_v<ArgOf<std::pair<String, Int>>, Int>);
static_assert(std::is_same_v<Tag2Of<std::pair<String, Int>>, TyCon2<std::pair>>);
// For a function the argument type is fixed and the result type is the open one, so mapping acts
// on results.
static_assert(std::is_same_v<TagOf<Function<Int(Bool)>>, TyConFn<Bool>>);
static_assert(std::is_same_v<TagOf<Compose<TyCon<List>, TyMaybe, Int>>, TyCon<Compose, TyCon<List>, TyMaybe>>);
static_assert(std::is_same_v<App<TagOf<IO<Int>>, Bool>, IO<Bool>>);

// Every type has each interface it should, found from a plain value type.
template <class T>
constexpr bool traversableMonad = IsTraversable<TagOf<T>> && IsMonad<TagOf<T>>;
static_assert(traversableMonad<Maybe<Int>> && traversableMonad<List<Int>> && traversableMonad<NonEmpty<Int>> &&
              traversableMonad<Either<String, Int>> && traversableMonad<std::pair<String, Int>> &&
              traversableMonad<Identity<Int>> && traversableMonad<Proxy<Int>>);
static_assert(IsTraversable<TagOf<Const<String, Int>>> && IsApplicative<TagOf<Const<String, Int>>>);
static_assert(IsTraversable<TagOf<Compose<TyCon<List>, TyMaybe, Int>>>);
static_assert(IsApplicative<TagOf<Compose<TyCon<List>, TyMaybe, Int>>>);
static_assert(IsTraversable<TagOf<functor::Product<TyMaybe, TyCon<List>, Int>>>);
static_assert(IsMonad<TagOf<functor::Product<TyMaybe, TyCon<List>, Int>>>);
static_assert(IsTraversable<TagOf<functor::Sum<TyMaybe, TyCon<List>, Int>>>);
// A combinator has a record only where both parts have it: a traversal of
// functions inside a list, or a product with a map's missing pure, is none.
static_assert(!IsTraversable<TyCon<Compose, TyConFn<Int>, TyMaybe>> && !IsTraversable<TyCon<Compose, TyMaybe, TyConFn<Int>>>);
static_assert(IsFoldable<TyCon<Compose, TyCon<List>, TyMaybe>> && !IsFoldable<TyCon<Compose, TyCon<List>, TyConFn<Int>>>);
// The pair over Int has no pure, as Int brings no monoid for its first component, so the product
// loses Applicative and Monad although Maybe has both.
static_assert(!IsApplicative<TyCon<functor::Product, TyMaybe, TyCon<std::pair, Int>>> &&
              !IsMonad<TyCon<functor::Product, TyMaybe, TyCon<std::pair, Int>>>);
static_assert(!IsTraversable<TyCon<functor::Sum, TyMaybe, TyConFn<Int>>> && IsFunctor<TyCon<functor::Sum, TyMaybe, TyConFn<Int>>>);
static_assert(IsMonad<TyIO> && IsMonad<TyConFn<Int>> && IsMonadIO<TyIO> && IsMonadFail<TyIO>);
static_assert(IsAlternative<TyMaybe> && IsAlternative<TyCon<List>>);
// A pair's first component needs a monoid before the pair is an applicative.
static_assert(IsApplicative<TyCon<std::pair, String>> && !IsApplicative<TyCon<std::pair, Int>>);
static_assert(IsBifunctor<TyCon2<std::pair>> && IsBifunctor<TyCon2<Either>> && IsBifunctor<TyCon2<Const>>);

// --- Dispatch from values, no tag named -------------------------------------------------

constexpr auto inc = [](Int x) { return x + 1; };

TEST(IfaceDispatch, FmapFindsTheTagFromTheValue) {
  EXPECT_EQ(fmap(inc, Just(Int(1))), Just(Int(2)));
  EXPECT_EQ(fmap(inc, List<Int>{1, 2}), (List<Int>{2, 3}));
  EXPECT_EQ(fmap(inc, NonEmpty<Int>{1, 2}), (NonEmpty<Int>{2, 3}));
  EXPECT_EQ(fmap(inc, Either<String, Int>(Right(Int(1)))).right(), 2);
  EXPECT_EQ(fmap(inc, Either<String, Int>(Left(String("no")))).left(), "no");
  EXPECT_EQ(fmap(inc, std::pair<String, Int>("k", 1)), (std::pair<String, Int>("k", 2)));
  EXPECT_EQ(fmap(inc, Identity(Int(1))), Identity(Int(2)));
  EXPECT_EQ(fmap(inc, Const<String, Int>(String("c"))).getConst, "c");
  EXPECT_EQ(fmap(inc, Proxy<Int>{}), Proxy<Int>{});
  // Mapping a function runs inc on its result: 2 * 10 = 20, then 21. Running inc first would give
  // 30.
  EXPECT_EQ(fmap(inc, Function<Int(Int)>([](Int x) { return x * 10; }))(2), 21);
  EXPECT_EQ(runIO(fmap(inc, pure<TyIO>(Int(1)))), 2);
  Compose<TyCon<List>, TyMaybe, Int> c(List<Maybe<Int>>{Just(Int(1)), Nothing});
  EXPECT_EQ(fmap(inc, c).getCompose, (List<Maybe<Int>>{Just(Int(2)), Nothing}));
  auto p = functor::Pair(Just(Int(1)), List<Int>{2, 3});
  EXPECT_EQ(fmap(inc, p).snd, (List<Int>{3, 4}));
  functor::Sum<TyMaybe, TyCon<List>, Int> s = functor::InR(List<Int>{5});
  EXPECT_EQ(fmap(inc, s).inR(), (List<Int>{6}));
}

TEST(IfaceDispatch, FoldsAndTraversalsOnEveryType) {
  EXPECT_EQ(sum(Just(Int(4))), 4);
  EXPECT_EQ(length(Maybe<Int>()), 0);
  // A Left and a Const hold no value of the open type, so their length is 0 even though a string
  // is stored.
  EXPECT_EQ(length(Either<String, Int>(Left(String("x")))), 0);
  EXPECT_EQ(sum(std::pair<String, Int>("k", 7)), 7);
  EXPECT_EQ(length(Const<String, Int>(String("c"))), 0);
  EXPECT_EQ(length(Proxy<Int>{}), 0);
  EXPECT_EQ(sum(functor::Pair(Just(Int(1)), List<Int>{2, 3})), 6);
  EXPECT_EQ(toList(Compose<TyCon<List>, TyMaybe, Int>(List<Maybe<Int>>{Just(Int(1)), Nothing, Just(Int(3))})),
            (List<Int>{1, 3}));
  auto pos = [](Int x) { return x > 0 ? Just(x) : Maybe<Int>(); };
  EXPECT_EQ(traverse(pos, List<Int>{1, 2}), Just(List<Int>{1, 2}));
  EXPECT_EQ(traverse(pos, List<Int>{1, -2}), Maybe<List<Int>>());
  EXPECT_EQ(traverse(pos, Identity(Int(3))), Just(Identity(Int(3))));
  EXPECT_EQ(sequenceA(List<Maybe<Int>>{Just(Int(1)), Just(Int(2))}), Just(List<Int>{1, 2}));
  EXPECT_EQ(traverse_(pos, List<Int>{1, 2}), Just(unit));
  EXPECT_EQ(maximum(NonEmpty<Int>{3, 9, 2}), 9);
  EXPECT_TRUE(elem(Int(9), NonEmpty<Int>{3, 9, 2}));
}

TEST(IfaceDispatch, EmptyStructureErrors) {
  try {
    // The call has to throw; if it returns, FAIL ends the test with an error. The text is compared
    // as a whole because it names the function that was called.
    maximum(Maybe<Int>());
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "maximum: empty structure");
  }
  try {
    minimum(Either<String, Int>(Left(String("x"))));
    FAIL();
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "minimum: empty structure");
  }
}

// A pair is a Functor over its second component and a Bifunctor over both;
// fmap and bimap pick the reading, bimapAt/fmapAt name the tag outright.
TEST(IfaceDispatch, PairAsFunctorOrBifunctor) {
  std::pair<Int, Int> p(1, 2);
  auto neg = [](Int x) { return -x; };
  EXPECT_EQ(fmap(neg, p), (std::pair<Int, Int>(1, -2)));
  EXPECT_EQ(bimap(neg, inc, p), (std::pair<Int, Int>(-1, 3)));
  EXPECT_EQ(bimapAt<TyCon2<std::pair>>(neg, inc, p), (std::pair<Int, Int>(-1, 3)));
  EXPECT_EQ(first(neg, p), (std::pair<Int, Int>(-1, 2)));
  EXPECT_EQ(second(neg, p), (fmapAt<TyCon<std::pair, Int>>(neg, p)));
  const Either<Int, String> e = Left(Int(1));
  EXPECT_EQ(first(inc, e).left(), 2);
  // Only the first function applies to a Const, so 1 becomes 2; applying both would give 3.
  EXPECT_EQ(bimap(inc, inc, Const<Int, Int>(Int(1))).getConst, 2);
}

// --- Minimal complete definitions ---------------------------------------------------------

template <class A>
struct Crate {
  std::vector<A> items;
};
template <class A>
struct Bag {
  std::vector<A> items;
};
// Its Foldable, Traversable and Applicative records below each lack a required operation, so the
// probes can be seen to reject them.
template <class A>
struct Nothing_ {
  A x;
};

}  // namespace test_iface_encoding
using namespace test_iface_encoding;

// Crate gives foldr only, Bag foldMap only; Nothing_ gives neither.
template <>
struct Foldable<TyCon<Crate>> : FoldableDefaults<Foldable<TyCon<Crate>>, TyCon<Crate>> {
  // Shared by every Crate element type and never reset by the record, so a test must set it to 0
  // before counting.
  static inline int calls = 0;
  // Copies the items into a List and lets the list's foldr do the work, so a step behaves as it
  // does on a list. The counter goes up once per fold, not once per element.
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Crate<A>& b) {
    ++calls;
    return strata::foldr(std::forward<Fn>(f), std::move(z), List<A>(b.items));
  }
};
template <>
struct Foldable<TyCon<Bag>> : FoldableDefaults<Foldable<TyCon<Bag>>, TyCon<Bag>> {
  // The monoid is the result type of the function. Starting from mempty and appending each new
  // result on the right keeps the order of the items, which matters for monoids such as List, and
  // an empty bag gives mempty.
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Bag<A>& b) {
    using M = ResultOf<Fn&, const A&>;
    M acc = Monoid<M>::mempty();
    for (const A& x : b.items) acc = Monoid<M>::mappend(acc, std::invoke(f, x));
    return acc;
  }
  // Replacing length must not change anything but length.
  template <class A>
  static Int length(const Bag<A>&) {
    // 42 is not the size of the bag under test, so getting 42 shows that this replacement ran, and
    // correct results from the other folds show that they do not rely on it.
    return 42;
  }
};
// With neither operation given, foldMap and foldr would each fall back on the other without end,
// so the concept has to turn this record away at compile time.
template <>
struct Foldable<TyCon<Nothing_>> : FoldableDefaults<Foldable<TyCon<Nothing_>>, TyCon<Nothing_>> {};

template <>
struct Functor<TyCon<Nothing_>> : FunctorDefaults<Functor<TyCon<Nothing_>>, TyCon<Nothing_>> {
  template <class Fn, class A>
  static Nothing_<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Nothing_<A>& x) {
    return {std::invoke(f, x.x)};
  }
};
template <>
struct Traversable<TyCon<Nothing_>> : TraversableDefaults<Traversable<TyCon<Nothing_>>, TyCon<Nothing_>> {};
// pure alone is given, so ap and liftA2 both keep their defaults, which is what the probes below
// look for.
template <>
struct Applicative<TyCon<Nothing_>> : ApplicativeDefaults<Applicative<TyCon<Nothing_>>, TyCon<Nothing_>> {
  template <class A>
  static Nothing_<A> pure(A x) {
    return {x};
  }
};

namespace test_iface_encoding {

static_assert(IsFoldable<TyCon<Crate>> && IsFoldable<TyCon<Bag>>);
static_assert(!IsFoldable<TyCon<Nothing_>>, "neither foldMap nor foldr: not a Foldable");
static_assert(!IsTraversable<TyCon<Nothing_>>, "neither traverse nor sequenceA: not a Traversable");
// Keeps means that the record still has the inherited default. One of the two may be kept, since
// it is built on the other; a record that keeps both defines nothing.
static_assert(!platform::detail::KeepsFoldr<Foldable<TyCon<Crate>>> && platform::detail::KeepsFoldMap<Foldable<TyCon<Crate>>>);
// The free functions refuse such a type instead of recursing at run time.
template <class T>
concept HasLength = requires(const T& x) { strata::length(x); };
// Asks only whether the call compiles, which is how a refusal by the free function becomes visible
// to a static_assert.
template <class T>
concept HasFoldMap = requires(const T& x) { strata::foldMap([](Int i) { return Sum<Int>(i); }, x); };
static_assert(!HasLength<Nothing_<Int>> && !HasFoldMap<Nothing_<Int>>);
static_assert(HasLength<Crate<Int>> && HasFoldMap<Bag<Int>>);
// An applicative with neither ap nor liftA2 is caught by the same probe.
static_assert(platform::detail::KeepsAp<Applicative<TyCon<Nothing_>>> && platform::detail::KeepsLiftA2<Applicative<TyCon<Nothing_>>>);
static_assert(!platform::detail::KeepsLiftA2<Applicative<TyMaybe>> && platform::detail::KeepsAp<Applicative<TyMaybe>>);

TEST(IfaceDefaults, EveryDefaultGoesThroughTheGivenOperation) {
  // The items are unsorted and distinct, so a default that visited them in the wrong order would
  // show up in the list and digit results.
  Crate<Int> b{{3, 1, 2}};
  Foldable<TyCon<Crate>>::calls = 0;
  EXPECT_EQ(sum(b), 6);
  EXPECT_EQ(length(b), 3);
  EXPECT_EQ(maximum(b), 3);
  EXPECT_EQ(toList(b), (List<Int>{3, 1, 2}));
  EXPECT_EQ(foldMap([](Int x) { return List<Int>{x, x}; }, b), (List<Int>{3, 3, 1, 1, 2, 2}));
  EXPECT_EQ(foldl([](Int acc, Int x) { return acc * 10 + x; }, Int(0), b), 312);
  // The right fold starts with the last item, so the digits come out reversed: 2, then 21, then
  // 213.
  EXPECT_EQ(foldrStrict([](Int x, Int acc) { return acc * 10 + x; }, Int(0), b), 213);
  // Seven folds were run above, from sum to foldrStrict. The check is a lower bound, so a default
  // may call foldr more than once.
  EXPECT_GE(Foldable<TyCon<Crate>>::calls, 7);  // each default went through foldr

  Bag<Int> g{{1, 2, 3}};
  EXPECT_EQ(foldr([](Int x, const Lazy<Int>& r) { return x - *r; }, Int(0), g), 2);  // 1 - (2 - 3)
  EXPECT_EQ(toList(g), (List<Int>{1, 2, 3}));
  EXPECT_EQ(length(g), 42);
  EXPECT_FALSE(null(g));
  EXPECT_EQ(sum(g), 6);
}

// An implementation that replaces fmap changes mapConst, which goes through it.
struct Counting {};
template <class A>
struct Tagged {
  A x;
  // Goes up by one with each fmap, which makes the route taken by other operations observable.
  Int maps;
};

}  // namespace test_iface_encoding
using namespace test_iface_encoding;

template <>
struct Functor<TyCon<Tagged>> : FunctorDefaults<Functor<TyCon<Tagged>>, TyCon<Tagged>> {
  template <class Fn, class A>
  static Tagged<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Tagged<A>& t) {
    return {std::invoke(f, t.x), t.maps + 1};
  }
};

namespace test_iface_encoding {

TEST(IfaceDefaults, MapConstGoesThroughFmap) {
  Tagged<Int> t{1, 0};
  // The payload changes type from Int to String, and maps going from 0 to 1 shows exactly one pass
  // through fmap.
  auto r = mapConst(String("z"), t);
  EXPECT_EQ(r.x, "z");
  EXPECT_EQ(r.maps, 1);
  EXPECT_EQ(void_(t).maps, 1);
  EXPECT_EQ(mapConstR(t, Int(5)).x, 5);
}

// Lazy right folds stop where the step stops, even on an endless list.
TEST(IfaceDefaults, LazyFoldrStopsEarly) {
  // r is forced only while x is at most 10. At 11 the step returns without touching it, so the
  // endless list is followed no further and the start value -1 is never used.
  auto firstBig = [](Int x, const Lazy<Int>& r) { return x > 10 ? x : *r; };
  EXPECT_EQ(foldr(firstBig, Int(-1), rangeFrom(Int(0))), 11);
  EXPECT_TRUE(any([](Int x) { return x == 1000; }, rangeFrom(Int(0))));
}

}  // namespace test_iface_encoding
using namespace test_iface_encoding;

// Show and Ix have their minimal complete definitions checked by the same
// probe: an implementation with neither showsPrec nor show, or neither index
// nor unsafeIndex, is none.
namespace test_iface_encoding {
struct ShowsNothing {};
struct ShowsByPrec {};
struct ShowsByShow {};
// Slots 0, 1, 2, ... as an index range, with one index operation or none.
template <int Which>
struct Slot {
  Int n;
  friend bool operator==(const Slot&, const Slot&) = default;
};
}  // namespace test_iface_encoding
using namespace test_iface_encoding;

template <>
struct Show<ShowsNothing> : ShowDefaults<Show<ShowsNothing>, ShowsNothing> {};
template <>
struct Show<ShowsByPrec> : ShowDefaults<Show<ShowsByPrec>, ShowsByPrec> {
  // Appends to out and does not clear it, as text already written by the caller must stay.
  static void showsPrec(Int d, const ShowsByPrec&, String& out) { out += d > 10 ? "(P)" : "P"; }
};
template <>
struct Show<ShowsByShow> : ShowDefaults<Show<ShowsByShow>, ShowsByShow> {
  static String show(const ShowsByShow&) { return "S"; }
};

// Common base for the slot records. It hands Ix<S>, not itself, to IxDefaults, so the defaults can
// find index or unsafeIndex in the final record, where each slot type supplies one, the other or
// neither.
template <class S>
struct SlotRange : IxDefaults<Ix<S>, S> {
  // Both ends are included, as in inRange: bounds 3 and 6 give slots 3, 4, 5 and 6.
  static List<S> range(const Bounds<S>& b) {
    return list::map([](Int k) { return S{k}; }, rangeFromTo(b.first.n, b.second.n));
  }
  static Bool inRange(const Bounds<S>& b, const S& i) { return b.first.n <= i.n && i.n <= b.second.n; }
};
template <>
struct Ix<Slot<0>> : SlotRange<Slot<0>> {};
template <>
struct Ix<Slot<1>> : SlotRange<Slot<1>> {
  static Int index(const Bounds<Slot<1>>& b, const Slot<1>& i) {
    // The check comes before the subtraction, since a slot outside the bounds would otherwise turn
    // into an offset that belongs to no slot.
    if (!inRange(b, i)) error("slot out of range");
    return i.n - b.first.n;
  }
};
template <>
struct Ix<Slot<2>> : SlotRange<Slot<2>> {
  // No bounds check: with bounds 3 to 6, slot 7 would give 4, past the last offset 3. The default
  // index must add the check, and the test relies on that for slot 7.
  static Int unsafeIndex(const Bounds<Slot<2>>& b, const Slot<2>& i) { return i.n - b.first.n; }
};
template <>
struct Eq1<TyCon<Crate>> : Eq1Defaults<Eq1<TyCon<Crate>>, TyCon<Crate>> {};

namespace test_iface_encoding {

template <class T>
concept HasShow = requires(const T& x, String& out) {
  strata::show(x);
  strata::showsPrec(0, x, out);
};
static_assert(!IsShow<ShowsNothing> && !HasShow<ShowsNothing>, "neither showsPrec nor show: not a Show");
static_assert(IsShow<ShowsByPrec> && IsShow<ShowsByShow>);

template <class T>
concept HasIndex = requires(const Bounds<T>& b, const T& i) { strata::index(b, i); };
static_assert(!IsIx<Slot<0>> && !HasIndex<Slot<0>>, "neither index nor unsafeIndex: not an Ix");
static_assert(IsIx<Slot<1>> && IsIx<Slot<2>>);

// Eq1's default needs a two-parameter form with Eq2; without one, an
// implementation that defines nothing is none.
static_assert(!IsEq1<TyCon<Crate>>);
static_assert(IsEq1<TyCon<Either, String>> && IsEq1<TyCon<std::pair, Int>>);

TEST(IfaceDefaults, ShowAndIxFillInFromEitherOperation) {
  EXPECT_EQ(show(ShowsByPrec{}), "P");
  String s;
  // show takes no precedence, so the default showsPrec ignores the 11 and writes S without
  // brackets.
  showsPrec(11, ShowsByShow{}, s);
  EXPECT_EQ(s, "S");
  EXPECT_EQ(show(List<ShowsByShow>{{}, {}}), "[S,S]");
  const Bounds<Slot<1>> b1{{3}, {6}};
  // The unchecked form is filled in from the checked index: 5 - 3 = 2. The size below counts both
  // ends: 6 - 3 + 1 = 4.
  EXPECT_EQ(unsafeIndex(b1, Slot<1>{5}), 2);
  EXPECT_EQ(rangeSize(b1), 4);
  const Bounds<Slot<2>> b2{{3}, {6}};
  EXPECT_EQ(index(b2, Slot<2>{5}), 2);
  EXPECT_EQ(rangeSize(b2), 4);
  EXPECT_THROW(index(b2, Slot<2>{7}), ErrorCall);
  EXPECT_TRUE(liftEq([](Int a, Int b) { return a == b; }, std::pair<Int, Int>(1, 2), std::pair<Int, Int>(1, 2)));
  // The supplied comparison accepts everything, yet the result is false: it applies only to the
  // right side, while Left values are compared by their own equality.
  EXPECT_FALSE(liftEq([](Int, Int) { return true; }, Either<String, Int>(Left(String("a"))),
                      Either<String, Int>(Left(String("b")))));
}

// A two-parameter type with Bifunctor and Bifoldable but no Bitraversable
// of its own: the trait asks for the traversal, not for the two it needs.
template <class A, class B>
struct Twin {
  A a;
  B b;
};

}  // namespace test_iface_encoding

template <>
struct Bifunctor<TyCon2<Twin>> : BifunctorDefaults<Bifunctor<TyCon2<Twin>>, TyCon2<Twin>> {
  template <class F, class G, class A, class B>
  static auto bimap(F&& f, G&& g, const Twin<A, B>& x) {
    return Twin<ResultOf<F&, const A&>, ResultOf<G&, const B&>>{std::invoke(f, x.a), std::invoke(g, x.b)};
  }
};
template <>
struct Bifoldable<TyCon2<Twin>> : BifoldableDefaults<Bifoldable<TyCon2<Twin>>, TyCon2<Twin>> {
  // Both functions must produce results for the same monoid, which is taken from the first one.
  // The field a is appended before b, so the order holds for monoids such as List.
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const Twin<A, B>& x) {
    using M = ResultOf<F&, const A&>;
    return Monoid<M>::mappend(std::invoke(f, x.a), std::invoke(g, x.b));
  }
};

namespace test_iface_encoding {

static_assert(IsBifunctor<TyCon2<Twin>> && IsBifoldable<TyCon2<Twin>> && !IsBitraversable<TyCon2<Twin>>);
static_assert(IsBitraversable<TyCon2<Arg>> && IsBitraversable<TyCon2<std::pair>> && IsBitraversable<TyCon2<Either>> &&
              IsBitraversable<TyCon2<Const>> && IsBitraversable<TyCon2<std::tuple, Int>>);

TEST(IfaceBitraversable, ArgRunsTheValueBeforeThePayload) {
  List<Int> seen;
  auto note = [&seen](Int x) {
    // The newest argument goes in front, so finding {2, 1} in seen means that 1 was visited before
    // 2.
    seen = cons(x, seen);
    return Just(x * 10);
  };
  EXPECT_EQ(bitraverse(note, note, Arg<Int, Int>(1, 2)), Just(Arg<Int, Int>(10, 20)));
  EXPECT_EQ(seen, (List<Int>{2, 1}));
  // The value side succeeds, yet the missing payload makes the whole result Nothing.
  auto noPayload = bitraverse([](Int x) { return Just(x); }, [](Int) { return Maybe<Int>(); }, Arg<Int, Int>(1, 2));
  EXPECT_EQ(noPayload, Nothing);
  EXPECT_EQ(bisequenceA(Arg<Maybe<Int>, Maybe<Bool>>(Just(Int(1)), Just(true))).value().val, true);
}

}  // namespace test_iface_encoding
}  // namespace strata
