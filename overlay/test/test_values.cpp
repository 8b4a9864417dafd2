// Alignment of optional values, one-value wrappers, proxies, functions and
// rose trees; which interfaces each container type implements.
#include <stdexcept>

#include "laws.hpp"

#include "strata/Data/Crosswalk.hpp"
#include "strata/Data/Zip.hpp"

namespace strata::overlay::test {
namespace test_values {

using M = Maybe<Int>;
using T = tree::Tree<Int>;
using Fn = Function<Int(Int)>;
using Tag = tagged::Tagged<Char, Int>;

// The marks of the implementation table, one row per container type.
template <class F>
constexpr std::array<bool, 9> marks() {
  // The order of the marks is the column order of the table below, so a new mark has to be added
  // here, in the array size and in each row.
  return {IsOverlay<F>, IsAlign<F>, IsUnalign<F>, IsZip<F>, IsRepeat<F>, IsUnzip<F>,
          IsOverlayWithIndex<F>, IsZipWithIndex<F>, IsRepeatWithIndex<F>};
}
using Row = std::array<bool, 9>;
constexpr bool y = true, n = false;
static_assert(marks<TyCon<List>>() == Row{y, y, n, y, y, y, y, y, y});
static_assert(marks<TyZipList>() == Row{y, y, n, y, y, y, y, y, y});
// The second mark is false for the shapes with no empty value: NonEmpty, Identity, Tagged,
// functions and trees.
static_assert(marks<TyCon<NonEmpty>>() == Row{y, n, n, y, y, y, y, y, y});
// The fifth mark is false for sequences, and below for maps, vectors and streams.
static_assert(marks<TyCon<seq::Seq>>() == Row{y, y, n, y, n, y, y, y, n});
static_assert(marks<TyMaybe>() == Row{y, y, y, y, y, y, y, y, y});
static_assert(marks<TyIdentity>() == Row{y, n, n, y, y, y, y, y, y});
static_assert(marks<TyCon<tagged::Tagged, Char>>() == Row{y, n, n, y, y, y, y, y, y});
static_assert(marks<TyProxy>() == Row{y, y, y, y, y, y, y, y, y});
static_assert(marks<TyConFn<Int>>() == Row{y, n, n, y, y, n, y, y, y});
// Trees zip, repeat and unzip, but have none of the three indexed forms.
static_assert(marks<TyCon<tree::Tree>>() == Row{y, n, n, y, y, y, n, n, n});
static_assert(marks<TyCon<map::Map, Int>>() == Row{y, y, y, y, n, y, y, y, n});
static_assert(marks<TyCon<intmap::IntMap>>() == Row{y, y, y, y, n, y, y, y, n});
static_assert(marks<TyCon<hashmap::HashMap, Int>>() == Row{y, y, y, y, n, y, y, y, n});
static_assert(marks<TyCon<vector::Vector>>() == Row{y, y, n, y, n, y, y, y, n});
// A product has an operation when both components have it. List lacks unalign, so this row lacks
// it, while the row of two Maybes below has every mark.
static_assert(marks<TyCon<functor::Product, TyCon<List>, TyMaybe>>() == Row{y, y, n, y, y, y, y, y, y});
static_assert(marks<TyCon<functor::Product, TyMaybe, TyMaybe>>() == Row{y, y, y, y, y, y, y, y, y});
static_assert(marks<TyCon<Compose, TyCon<List>, TyMaybe>>() == Row{y, y, n, y, y, y, y, y, y});
// Streams and bundles align and zip but offer no unzip and no index.
static_assert(marks<TyCon<vector::Stream, TyIdentity>>() == Row{y, y, n, y, n, n, n, n, n});
static_assert(marks<TyCon<vector::Bundle, TyIdentity, TyCon<vector::Vector>>>() == Row{y, y, n, y, n, n, n, n, n});

// The zipping wrapper over lists, and over NonEmpty, which has no nil.
using TyZ = TyCon<Zippy, TyCon<List>>;
using ZS = Zippy<TyCon<List>, String>;
static_assert(IsFunctor<TyZ> && IsApplicative<TyZ> && semigroupoids::IsApply<TyZ>);
static_assert(IsSemigroup<ZS> && IsMonoid<ZS> && IsShow<ZS> && IsRead<ZS> && IsTypeable<ZS>);
static_assert(std::equality_comparable<ZS> && std::three_way_comparable<ZS>);
static_assert(!IsMonad<TyZ> && !IsAlternative<TyZ> && !IsFoldable<TyZ> && !IsTraversable<TyZ>);
// The element must be a semigroup, which plain Int is not. A monoid also needs a repeat of the
// neutral element, and the table shows none for sequences.
static_assert(!IsSemigroup<Zippy<TyCon<List>, Int>> && !IsMonoid<Zippy<TyCon<seq::Seq>, Sum<Int>>>);
// Combining two values needs no repeat, so a wrapped sequence is still a semigroup although it is
// not applicative.
static_assert(IsSemigroup<Zippy<TyCon<seq::Seq>, Sum<Int>>> && !IsApplicative<TyCon<Zippy, TyCon<seq::Seq>>>);
// The wrapper shows and names itself only through its element, and a function element supports
// neither.
static_assert(!IsShow<Zippy<TyCon<List>, Fn>> && !IsTypeable<Zippy<TyCon<List>, Fn>>);

// Traversals into an aligning shape.
static_assert(IsCrosswalk<TyIdentity> && IsCrosswalk<TyMaybe> && IsCrosswalk<TyCon<List>>);
static_assert(IsCrosswalk<TyCon<seq::Seq>> && IsCrosswalk<TyCon<vector::Vector>>);
static_assert(IsCrosswalk<TyCon<these::These, Char>> && IsCrosswalk<TyCon<std::pair, Char>>);
// Both layers of a composition must be crosswalkable. Functions are not, as the next line checks,
// so they rule out the whole.
static_assert(IsCrosswalk<TyCon<Compose, TyCon<List>, TyMaybe>> && !IsCrosswalk<TyCon<Compose, TyCon<List>, TyConFn<Int>>>);
static_assert(!IsCrosswalk<TyCon<NonEmpty>> && !IsCrosswalk<TyCon<map::Map, Int>> && !IsCrosswalk<TyConFn<Int>>);
static_assert(IsBicrosswalk<TyCon2<Either>> && IsBicrosswalk<TyCon2<these::These>>);
static_assert(!IsBicrosswalk<TyCon2<std::pair>> && !IsBicrosswalk<TyCon2<Const>>);

// Functions are compared at a few arguments.
struct AtPoints {
  template <class R>
  std::vector<R> operator()(const Function<R(Int)>& f) const {
    // Equality of functions cannot be decided, so the laws compare the results at 0, 1 and 5.
    return {f(0), f(1), f(5)};
  }
};

TEST(OverlayValues, Laws) {
  checkLaws<TyMaybe>(M(1), M(), Same{});
  checkLaws<TyMaybe>(M(1), M(2), Same{});
  checkLaws<TyIdentity>(Identity<Int>(1), Identity<Int>(2), Same{});
  // The projection lets the laws compare the bare values instead of the wrappers.
  checkLaws<TyCon<tagged::Tagged, Char>>(Tag(1), Tag(2), [](const auto& t) { return t.unTagged; });
  checkLaws<TyProxy>(Proxy<Int>{}, Proxy<Int>{}, Same{});
  checkLaws<TyConFn<Int>>(Fn([](Int x) { return x + 1; }), Fn([](Int x) { return x * x; }), AtPoints{});
  // The trees differ in the number of children and in depth, so the laws meet leftover subtrees.
  checkLaws<TyCon<tree::Tree>>(tree::Node(Int(1), {tree::Node(Int(2))}),
                               tree::Node(Int(5), {tree::Node(Int(6)), tree::Node(Int(7), {tree::Node(Int(8))})}), Same{});
}

TEST(OverlayValues, MaybeCases) {
  using TM = Maybe<TI>;
  EXPECT_EQ(overlay::align(M(1), M()), TM(This(Int(1))));
  EXPECT_EQ(overlay::align(M(), M()), TM());
  EXPECT_EQ(overlay::align(M(), M(2)), TM(That(Int(2))));
  EXPECT_EQ(overlay::zip(M(1), M()), Maybe<PI>());
  auto [l, r] = overlay::unalign(Maybe<TI>(TI(1, 2)));
  EXPECT_EQ(l, M(1));
  EXPECT_EQ(r, M(2));
  // An empty Maybe splits into two empty ones, so no side is invented.
  auto [l0, r0] = overlay::unalign(Maybe<TI>());
  EXPECT_EQ(l0, M());
  EXPECT_EQ(r0, M());
  auto unit = [](Unit, const TI& t) { return t; };
  EXPECT_EQ(overlay::ialignWith(unit, M(3), M()), TM(This(Int(3))));
  EXPECT_EQ(overlay::irepeat<TyMaybe>([](Unit) { return Int(4); }), M(4));
}

TEST(OverlayValues, OneValueWrappersAndProxies) {
  auto i = overlay::ialignWith([](Unit, const TI& t) { return t; }, Identity<Int>(1), Identity<Int>(2));
  EXPECT_EQ(i.runIdentity, TI(1, 2));
  // The difference shows the order of the arguments: 5 - 2 is 3, and swapped sides would give -3.
  auto t = overlay::izipWith([](Unit, Int a, Int b) { return a - b; }, Tag(5), Tag(2));
  EXPECT_EQ(t.unTagged, 3);
  // A Proxy holds no position: the function is never called.
  auto never = [](const Void&, const TI&) -> Int { throw std::logic_error("called"); };
  EXPECT_EQ(overlay::ialignWith(never, Proxy<Int>{}, Proxy<Int>{}), Proxy<Int>{});
}

TEST(OverlayValues, FunctionsTakeTheArgumentAsIndex) {
  Fn f([](Int x) { return x + 1; }), g([](Int x) { return x * 2; });
  auto h = overlay::ialignWith([](Int i, const TI& t) { return std::pair<Int, TI>(i, t); }, f, g);
  // At 5 the index is 5 itself, and the sides are 5 + 1 and 5 * 2.
  EXPECT_EQ(h(5), (std::pair<Int, TI>(5, TI(6, 10))));
  auto r = overlay::irepeat<TyConFn<Int>>([](Int x) { return x * 3; });
  EXPECT_EQ(r(4), 12);
  // At 3 this is (3 + 1) - (3 * 2).
  EXPECT_EQ(overlay::zipWith(std::minus<>{}, f, g)(3), -2);
}

TEST(OverlayValues, TreesAlignChildByChild) {
  using TT = tree::Tree<TI>;
  T one = tree::Node(Int(1), {tree::Node(Int(2))});
  T three = tree::Node(Int(10), {tree::Node(Int(20), {tree::Node(Int(21))}), tree::Node(Int(30)), tree::Node(Int(40))});
  // Children meet by place: 2 with 20. Node 21 has no partner under 2, and 30 and 40 have none
  // under the root, so they are kept as That.
  TT want = tree::Node(TI(1, 10), {tree::Node(TI(2, 20), {tree::Node(TI(That(Int(21))))}), tree::Node(TI(That(Int(30)))),
                                   tree::Node(TI(That(Int(40))))});
  EXPECT_EQ(overlay::align(one, three), want);
  // The endless tree of repeat zips to the shape of the other tree.
  auto z = overlay::zip(three, overlay::repeat<TyCon<tree::Tree>>(Int(0)));
  EXPECT_EQ(Functor<TyCon<tree::Tree>>::fmap(detail::First{}, z), three);
  auto [l, r] = overlay::unzip(z);
  EXPECT_EQ(l, three);
  EXPECT_EQ(r, Functor<TyCon<tree::Tree>>::fmap([](Int) { return Int(0); }, three));
  // Only places present in both trees remain: 1 + 10 at the root and 2 + 20 below it. Nodes 21, 30
  // and 40 are dropped.
  EXPECT_EQ(overlay::zipWith(std::plus<>{}, one, three), tree::Node(Int(11), {tree::Node(Int(22))}));
}

// repeat's tree is one node, the child at every place of every level: a
// walk of a million levels meets no other node (and nothing leaks once it
// goes).
TEST(OverlayValues, TreeRepeatIsOneNode) {
  T r = overlay::repeat<TyCon<tree::Tree>>(Int(5));
  // The check is on addresses, not values: equal labels would also be found in a tree that makes a
  // new node per place.
  const T* node = &r.subForest.head();
  EXPECT_EQ(&r.subForest.tail().tail().head(), node);
  const T* at = node;
  // The pointers refer into r, which must stay alive during the walk. A tree that built its levels
  // as they are read would grow by a million nodes here.
  for (Int level = 0; level < 1000000; ++level) at = &at->subForest.tail().head();
  EXPECT_EQ(at, node);
  EXPECT_EQ(at->rootLabel, 5);
  // Sharing one node does not disturb a zip: the shape comes from the other tree, with 5 added to
  // 1, 2 and 3.
  auto z = overlay::zipWith(std::plus<>{}, r, tree::Node(Int(1), {tree::Node(Int(2)), tree::Node(Int(3))}));
  EXPECT_EQ(z, tree::Node(Int(6), {tree::Node(Int(7)), tree::Node(Int(8))}));
}

}  // namespace test_values
}  // namespace strata::overlay::test
