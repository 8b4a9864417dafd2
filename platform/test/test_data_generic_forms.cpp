// One-argument representations as containers of their element: the laws over
// a representation with every form, folds that stop early, and consumers.
#include "strata/Kiln/Generics/Forms.hpp"

#include "strata/Data/List.hpp"
#include "test_iface_laws.hpp"

namespace sample_forms {
using namespace strata;
// Empty | Leaf Int p | Node [p] (Maybe [p]): a sum with a U1, a K1, a Par1,
// a Rec1 and a Comp1.
template <class P>
struct Shape {
  Int tag = 0;  // 0 Empty, 1 Leaf, 2 Node
  Int label = 0;
  P value{};
  List<P> kids;
  Maybe<List<P>> more;
  friend bool operator==(const Shape&, const Shape&) = default;
};
// An empty struct is enough as metadata here, since the tests of these representations never ask
// for a name or a fixity.
struct NoMeta {};
}  // namespace sample_forms

// Converts in one direction, which is all that the laws and folds below need. The tag field picks
// the constructor and is not itself stored in the representation; it survives as the choice of L1
// and R1.
template <>
struct strata::generics::Generic1<strata::TyCon<sample_forms::Shape>> {
  template <class P>
  using Leaf = C1<sample_forms::NoMeta, Product<K1<Int>, Par1<P>>>;
  template <class P>
  using Node = C1<sample_forms::NoMeta, Product<Rec1<List<P>>, Comp1<Maybe<Rec1<List<P>>>>>>;
  template <class P>
  using Rep1 = D1<sample_forms::NoMeta, Sum<C1<sample_forms::NoMeta, U1>, Sum<Leaf<P>, Node<P>>>>;
  template <class P>
  static Rep1<P> from1(const sample_forms::Shape<P>& x) {
    using Rest = Sum<Leaf<P>, Node<P>>;
    // Fields that do not belong to the chosen constructor are dropped, so an Empty with a label or
    // kids set still becomes a bare U1.
    if (x.tag == 0) return {L1{C1<sample_forms::NoMeta, U1>{}}};
    // The sum nests to the right: Leaf is R1 then L1, and Node is R1 then R1.
    if (x.tag == 1) return {R1{Rest(L1{Leaf<P>{{{x.label}, {x.value}}}})}};
    // Comp1 holds an outer container of inner representations, so each list inside the Maybe has
    // to be wrapped in Rec1 first. Nothing stays Nothing.
    auto more = strata::fmap([](const List<P>& l) { return Rec1<List<P>>{l}; }, x.more);
    return {R1{Rest(R1{Node<P>{{{x.kids}, {more}}}})}};
  }
};

namespace strata::iface_laws {
namespace test_data_generic_forms {

using generics::Comp1;
using generics::K1;
using generics::Par1;
using generics::Product;
using generics::Rec1;
using ShapeTag = TyCon<sample_forms::Shape>;
using R = generics::TyRep1<ShapeTag>;

// Applying the tag R to an element type gives the representation, and TagOf and ArgOf take that
// type apart again. The interface records are looked up by tag, so both directions have to agree.
static_assert(std::is_same_v<App<R, Int>, generics::Rep1<ShapeTag, Int>>);
static_assert(std::is_same_v<TagOf<generics::Rep1<ShapeTag, Int>>, R>);
static_assert(std::is_same_v<ArgOf<generics::Rep1<ShapeTag, Int>>, Int>);
static_assert(std::is_same_v<App<generics::TyComp1<TyMaybe, generics::TyRec1<TyCon<List>>>, Bool>,
                             Comp1<Maybe<Rec1<List<Bool>>>>>);

// Fills each field whatever the tag turns out to be and leaves it to from1 to keep those of the
// chosen constructor. About half the time more keeps its default, so a Node is tried with and
// without the composed list.
generics::Rep1<ShapeTag, Int> genShape(Rng& r) {
  sample_forms::Shape<Int> s;
  s.tag = Int(r() % 3);
  s.label = smallInt(r);
  s.value = smallInt(r);
  s.kids = genList(r);
  if (r() % 2) s.more = Just(genList(r));
  return generics::Generic1<ShapeTag>::from1(s);
}

TEST(DataGenericForms, Laws) {
  functorLaws(genShape, 31);
  traversableLaws(genShape, 32);
}

TEST(DataGenericForms, FoldsVisitFieldsInOrder) {
  // A Node with both fields filled: kids come first, then the list inside the Maybe, which gives
  // 1, 2, 3, 4.
  sample_forms::Shape<Int> s{2, 0, 0, List<Int>{1, 2}, Just(List<Int>{3, 4})};
  auto r = generics::Generic1<ShapeTag>::from1(s);
  EXPECT_EQ(toList(r), (List<Int>{1, 2, 3, 4}));
  EXPECT_EQ(length(r), 4);
  sample_forms::Shape<Int> leaf{1, 7, 5, {}, {}};
  EXPECT_EQ(toList(generics::Generic1<ShapeTag>::from1(leaf)), List<Int>{5});  // the K1 label is no element
  EXPECT_TRUE(null(generics::Generic1<ShapeTag>::from1(sample_forms::Shape<Int>{})));
}

TEST(DataGenericForms, RightFoldLeavesTheRestUntouched) {
  // The second field is endless: a fold that stops at the first element ends.
  Product<Par1<Int>, Rec1<List<Int>>> p{{1}, {rangeFrom(Int(2))}};
  // The callable ignores its lazy second argument, so the fold of the endless field is never
  // forced.
  Int first = foldr([](Int x, const Lazy<Int>&) { return x; }, Int(0), p);
  EXPECT_EQ(first, 1);
  // Here the endless list comes first, so the 0 in the Par1 after it must never be reached.
  Product<Rec1<List<Int>>, Par1<Int>> q{{rangeFrom(Int(10))}, {0}};
  // The rest is forced for 10 and 11, which are below 12. At 12 the callable returns without
  // touching it, and that ends the fold.
  auto firstThree = foldr([](Int x, const Lazy<List<Int>>& rest) { return x >= 12 ? List<Int>{x} : cons(x, *rest); },
                          List<Int>(), q);
  EXPECT_EQ(firstThree, (List<Int>{10, 11, 12}));
}

TEST(DataGenericForms, FormsWithoutTheElement) {
  // Reached through their tags; a fold names its monoid by the callable.
  EXPECT_EQ((Functor<generics::TyK1<String>>::fmap([](Int x) { return x + 1; }, K1<String>{"k"}).unK1), "k");
  // U1 has no element, so the callable is never run and its result type alone picks the monoid,
  // whose neutral value is 0. Sum here is the monoid with getSum; the generics form of the same
  // name is not among the using declarations above.
  auto m = Foldable<generics::TyU1>::foldMap([](Int x) { return Sum<Int>(x); }, generics::U1{});
  EXPECT_EQ(m.getSum, 0);
  // With no element to visit, the traversal has no effect to collect and wraps the K1 unchanged in
  // the Maybe.
  auto t = Traversable<generics::TyK1<Int>>::traverse<TyMaybe>([](Int x) { return Just(x); }, K1<Int>{4});
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->unK1, 4);
}

TEST(DataGenericForms, ConsumersAreContravariant) {
  using P = Product<K1<Int>, Rec1<Predicate<Int>>>;
  P p{{3}, {Predicate<Int>(Function<Bool(Int)>([](Int x) { return x > 0; }))}};
  // The function runs from the new input to the old one: "abc" becomes 3 - 2 = 1, which passes x >
  // 0, and "ab" becomes 0, which does not. The K1 field has no consumer in it and is carried over.
  auto q = contramap([](const String& s) { return Int(s.size()) - 2; }, p);
  static_assert(std::is_same_v<decltype(q), Product<K1<Int>, Rec1<Predicate<String>>>>);
  EXPECT_EQ(q.first.unK1, 3);
  EXPECT_TRUE(q.second.unRec1.getPredicate(String("abc")));
  EXPECT_FALSE(q.second.unRec1.getPredicate(String("ab")));
  // A container of consumers: the outer container is mapped, each consumer fed.
  Comp1<List<Rec1<Predicate<Int>>>> c{{p.second, p.second}};
  // Asking either predicate about true feeds it 1, so both answer true.
  auto d = contramap([](Bool b) { return b ? Int(1) : Int(-1); }, c);
  EXPECT_EQ(strata::fmap([](const Rec1<Predicate<Bool>>& x) { return x.unRec1.getPredicate(true); }, d.unComp1),
            (List<Bool>{true, true}));
}

// The applicative, choice and monad records the representation gives each
// form: the obvious ones, part by part where every part has them.
namespace g = generics;
using NoMeta = sample_forms::NoMeta;
using MaybeField = g::TyM1<g::S, NoMeta, g::TyRec1<TyMaybe>>;
static_assert(IsApplicative<g::TyU1> && IsAlternative<g::TyU1> && IsMonad<g::TyU1> && IsMonadPlus<g::TyU1>);
// Par1 always holds exactly one element, so it has no empty value to offer as an Alternative.
static_assert(IsApplicative<g::TyPar1> && IsMonad<g::TyPar1> && !IsAlternative<g::TyPar1>);
// Combining two K1 values means joining their constants, so the constant type must be a monoid:
// String is one, Int is not.
static_assert(IsApplicative<g::TyK1<String>> && !IsApplicative<g::TyK1<Int>> && !IsMonad<g::TyK1<String>> &&
              !IsAlternative<g::TyK1<String>>);
static_assert(IsMonadPlus<g::TyRec1<TyCon<List>>> && IsMonad<g::TyRec1<TyMaybe>> && !IsApplicative<g::TyRec1<TyCon<std::pair, Int>>>);
static_assert(IsMonadPlus<MaybeField> && !IsApplicative<g::TyM1<g::S, NoMeta, g::TyK1<Int>>>);
// A product has a record when both of its parts do, so a Par1 on one side is enough to rule out
// Alternative.
static_assert(IsMonadPlus<g::TyProduct<g::TyU1, g::TyRec1<TyCon<List>>>> && IsMonad<g::TyProduct<g::TyPar1, g::TyU1>> &&
              !IsAlternative<g::TyProduct<g::TyPar1, g::TyU1>>);
// For a composition, choice comes from the outer container. No Monad is given, since two monads do
// not compose into one in general.
static_assert(IsApplicative<g::TyComp1<TyCon<List>, g::TyPar1>> && IsAlternative<g::TyComp1<TyCon<List>, g::TyPar1>> &&
              !IsMonad<g::TyComp1<TyCon<List>, g::TyPar1>> && !IsAlternative<g::TyComp1<TyCon<std::pair, Int>, g::TyPar1>>);
// V1 has no values, so pure could not return one; a sum gives no rule for which side pure should
// pick.
static_assert(IsFunctor<g::TyV1> && !IsApplicative<g::TyV1> && !IsApplicative<g::TySum<g::TyU1, g::TyU1>>);
// Mapping, folding and traversing, where every functor a form holds has them.
using Fn = TyConFn<Int>;
using Pred = TyCon<Predicate>;
// A function can be mapped over its result, but its results cannot be listed, so one function
// inside a form rules out folding and traversing the whole.
static_assert(IsTraversable<g::TyProduct<g::TyK1<Int>, g::TyRec1<TyCon<List>>>> && IsFunctor<g::TyRec1<Fn>> &&
              !IsFoldable<g::TyRec1<Fn>> && !IsTraversable<g::TyComp1<Fn, g::TyPar1>> &&
              !IsFoldable<g::TyComp1<TyCon<List>, g::TyRec1<Fn>>>);
// A predicate takes its element as input, so a form holding one is mapped backwards by contramap
// and is no Functor.
static_assert(!IsFunctor<g::TyRec1<Pred>> && !IsFunctor<g::TySum<g::TyPar1, g::TyM1<g::S, NoMeta, g::TyRec1<Pred>>>> &&
              IsContravariant<g::TyRec1<Pred>>);

Product<Par1<Int>, Rec1<List<Int>>> genPair(Rng& r) { return {{smallInt(r)}, {genList(r)}}; }
Comp1<List<Par1<Int>>> genComp(Rng& r) {
  return {strata::fmap([](Int x) { return Par1<Int>{x}; }, genList(r))};
}

// genComp is left out of the monad laws because a composition has no Monad, as asserted above.
TEST(DataGenericForms, ApplicativeAndMonadLaws) {
  applicativeLaws(genPair, 41);
  monadLaws(genPair, 42);
  applicativeLaws(genComp, 43);
}

TEST(DataGenericForms, ApplicativeChoiceAndBindPartByPart) {
  // The callable is not used, as K1 holds no elements to give it; the result is the two constants
  // joined in argument order.
  auto k = Applicative<g::TyK1<String>>::liftA2([](Int, Int) { return Int(0); }, K1<String>{"a"}, K1<String>{"b"});
  EXPECT_EQ(k.unK1, "ab");
  // pure has no string to store, so it uses the monoid's empty one and drops the 1.
  EXPECT_EQ(Applicative<g::TyK1<String>>::pure(Int(1)).unK1, "");
  Comp1<List<Par1<Int>>> c{{{1}, {2}}}, d{{{10}, {20}}};
  // The left container varies slowest: 1 + 10, 1 + 20, 2 + 10, 2 + 20.
  auto sums = liftA2([](Int a, Int b) { return a + b; }, c, d);
  EXPECT_EQ(strata::fmap([](const Par1<Int>& p) { return p.unPar1; }, sums.unComp1), (List<Int>{11, 21, 12, 22}));
  Product<Par1<Int>, Rec1<List<Int>>> p{{2}, {List<Int>{1, 3}}};
  // Each part binds on its own and keeps the matching part of the callable's result. The first
  // part turns 2 into 20 and discards the list made for it; the second joins the lists made for 1
  // and 3 and discards the 10 and 30.
  auto q = strata::bind(p, [](Int x) { return Product<Par1<Int>, Rec1<List<Int>>>{{x * 10}, {List<Int>{x, -x}}}; });
  EXPECT_EQ(q.first.unPar1, 20);
  EXPECT_EQ(q.second.unRec1, (List<Int>{1, -1, 3, -3}));
  // Choice and repetition through the wrapped Maybe.
  using MF = g::S1<NoMeta, Rec1<Maybe<Int>>>;
  MF none{{Nothing}}, three{{Just(Int(3))}};
  EXPECT_EQ(strata::alt(none, three).unM1.unRec1, Just(Int(3)));
  // some needs at least one success, so it fails with none, while many accepts zero repetitions
  // and gives an empty list.
  EXPECT_EQ(strata::some(none).unM1.unRec1, Maybe<List<Int>>());
  EXPECT_EQ(strata::many(none).unM1.unRec1, Just(List<Int>()));
  EXPECT_EQ(Alternative<MaybeField>::empty<Int>().unM1.unRec1, Maybe<Int>());
  // Choice also goes part by part: U1 has nothing to choose, and for lists choice is joining.
  EXPECT_EQ(strata::alt(Product<g::U1, Rec1<List<Int>>>{{}, {List<Int>{1}}}, Product<g::U1, Rec1<List<Int>>>{{}, {List<Int>{2}}}).second.unRec1,
            (List<Int>{1, 2}));
}

}  // namespace test_data_generic_forms
}  // namespace strata::iface_laws
