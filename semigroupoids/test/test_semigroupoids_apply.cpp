/*
 * Checks that the Apply and Bind interfaces can be filled in from either half, and that the
 * library's own instances combine effects in the right order. Small box types each supply one
 * operation, and the defaults bases derive the others from it through the free functions in sg.
 * Static assertions settle which types count as complete, and the tests then compare results with
 * values worked out by hand. The counters in the two Bind instances are shared by the whole
 * program and never reset, so a test reads one first and checks the difference.
 */
#include <gtest/gtest.h>

#include "strata/Data/Bifunctor/Apply.hpp"
#include "strata/Data/Functor/Apply.hpp"
#include "strata/Data/Functor/Bind.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "box_functor.hpp"

#include <string>

namespace strata {
namespace sg = semigroupoids;

// Three one-value boxes: one gives liftF2 only, one apply only, one neither;
// the same for Bind.
template <class A>
struct ByLift {
  A v;
  friend bool operator==(const ByLift&, const ByLift&) = default;
};
template <class A>
struct ByApply {
  A v;
  friend bool operator==(const ByApply&, const ByApply&) = default;
};
template <class A>
struct ByNeither {
  A v;
};
// The derived operations need more than the one supplied here: bind for ByLift maps k over the box
// before joining, and that map comes from this instance.
template <>
struct Functor<TyCon<ByLift>> : BoxFunctor<ByLift> {};
template <>
struct Functor<TyCon<ByApply>> : BoxFunctor<ByApply> {};
template <>
struct Functor<TyCon<ByNeither>> : BoxFunctor<ByNeither> {};

// The base takes the derived instance as its first argument, so its defaults can call back into
// the liftF2 given here.
template <>
struct sg::Apply<TyCon<ByLift>> : sg::ApplyDefaults<sg::Apply<TyCon<ByLift>>, TyCon<ByLift>> {
  // The result type is computed for an lvalue Fn and const operands, because that is how invoke
  // sees them: g has a name, and both boxes are const.
  template <class Fn, class A, class B>
  static ByLift<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const ByLift<A>& a, const ByLift<B>& b) {
    return {std::invoke(g, a.v, b.v)};
  }
};
template <>
struct sg::Bind<TyCon<ByLift>> : sg::BindDefaults<sg::Bind<TyCon<ByLift>>, TyCon<ByLift>> {
  // Counts joins so that a test can see that bind really went through join rather than reaching
  // the same value another way.
  static inline int joins = 0;
  template <class A>
  static ByLift<A> join(const ByLift<ByLift<A>>& m) {
    ++joins;
    return m.v;
  }
};
template <>
struct sg::Apply<TyCon<ByApply>> : sg::ApplyDefaults<sg::Apply<TyCon<ByApply>>, TyCon<ByApply>> {
  // The function itself sits in a const box, so it must be callable as const; G is therefore
  // looked up as const G& in the result type.
  template <class G, class A>
  static ByApply<ResultOf<const G&, const A&>> apply(const ByApply<G>& f, const ByApply<A>& a) {
    return {std::invoke(f.v, a.v)};
  }
};
template <>
struct sg::Bind<TyCon<ByApply>> : sg::BindDefaults<sg::Bind<TyCon<ByApply>>, TyCon<ByApply>> {
  static inline int binds = 0;
  // The result is not wrapped again: k already returns a box, so its result type is the result
  // type of bind.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ByApply<A>& m, Fn&& k) {
    ++binds;
    return std::invoke(k, m.v);
  }
};
// Supplies neither operation, so the defaults have nothing to start from. The assertions below
// depend on this staying empty.
template <>
struct sg::Apply<TyCon<ByNeither>> : sg::ApplyDefaults<sg::Apply<TyCon<ByNeither>>, TyCon<ByNeither>> {};
template <>
struct sg::Bind<TyCon<ByNeither>> : sg::BindDefaults<sg::Bind<TyCon<ByNeither>>, TyCon<ByNeither>> {};

namespace test_semigroupoids_apply {

static_assert(sg::IsApply<TyCon<ByLift>> && sg::IsApply<TyCon<ByApply>>);
// The negated checks also require the concept to answer false for an incomplete instance instead
// of stopping the build.
static_assert(!sg::IsApply<TyCon<ByNeither>>, "an Apply giving neither apply nor liftF2 is incomplete");
static_assert(sg::IsBind<TyCon<ByLift>> && sg::IsBind<TyCon<ByApply>> && !sg::IsBind<TyCon<ByNeither>>);
static_assert(sg::IsBind<TyMaybe> && sg::IsBind<TyCon<List>> && sg::IsBind<TyCon<map::Map, Int>>);
// Combining two Const values means combining their constants. Strings can be appended, as "l" and
// "r" are further down, while Int is expected to offer no such operation.
static_assert(sg::IsApply<TyCon<Const, String>> && !sg::IsApply<TyCon<Const, Int>>);

using IntFn = Function<Int(Int)>;

TEST(ApplyDefaults, EachPairThroughTheOther) {
  // ByLift has no apply of its own, so the 40 below is the default apply working through liftF2.
  ByLift<IntFn> f{IntFn([](Int x) { return x * 10; })};
  EXPECT_EQ(sg::apply(f, ByLift<Int>{4}), ByLift<Int>{40});
  EXPECT_EQ(sg::applyRight(ByLift<Int>{1}, ByLift<String>{"r"}), ByLift<String>{"r"});
  EXPECT_EQ(sg::applyLeft(ByLift<Int>{1}, ByLift<String>{"r"}), ByLift<Int>{1});
  // Subtraction shows the operand order: 9 - 2 is 7, while swapped operands would give -7.
  EXPECT_EQ(sg::liftF2(std::minus<>{}, ByApply<Int>{9}, ByApply<Int>{2}), ByApply<Int>{7});
  EXPECT_EQ(sg::applyRight(ByApply<Int>{1}, ByApply<String>{"r"}), ByApply<String>{"r"});
  EXPECT_EQ(sg::applyLeft(ByApply<Int>{1}, ByApply<String>{"r"}), ByApply<Int>{1});
}

TEST(BindDefaults, EachPairThroughTheOther) {
  auto k = [](Int x) { return ByLift<Int>{x + 1}; };
  int before = sg::Bind<TyCon<ByLift>>::joins;
  // k turns the box of 1 into a box holding a box of 2, and a single join removes the outer layer.
  EXPECT_EQ(sg::bind(ByLift<Int>{1}, k), ByLift<Int>{2});  // maps, then joins
  EXPECT_EQ(sg::Bind<TyCon<ByLift>>::joins, before + 1);
  int binds = sg::Bind<TyCon<ByApply>>::binds;
  EXPECT_EQ(sg::join(ByApply<ByApply<Int>>{{5}}), ByApply<Int>{5});  // bind with the identity
  EXPECT_EQ(sg::Bind<TyCon<ByApply>>::binds, binds + 1);
}

using Str = String;

TEST(ApplyBase, EdgeCases) {
  EXPECT_EQ(sg::join(Maybe<Maybe<Int>>(Maybe<Int>())), Maybe<Int>());
  EXPECT_EQ(sg::liftF2(std::plus<>{}, Maybe<Int>(), Maybe<Int>(1)), Maybe<Int>());
  using ES = Either<Str, Str>;
  using EI = Either<Str, Int>;
  // The first Left met decides the result, whichever side's value would be kept: "e" stops
  // applyRight, and "f" on the right stops applyLeft although the left holds 1.
  EI e = Left(Str("e"));
  EXPECT_EQ(sg::applyRight(e, ES(Right(Str("b")))), ES(Left(Str("e"))));
  EXPECT_EQ(sg::applyLeft(EI(Right(Int(1))), ES(Left(Str("f")))), EI(Left(Str("f"))));
  // lists: the first list is the outer loop
  auto pairs = sg::liftF2([](Int a, Int b) { return std::pair<Int, Int>(a, b); }, List<Int>{1, 2}, List<Int>{3, 4});
  EXPECT_EQ(pairs, (List<std::pair<Int, Int>>{{1, 3}, {1, 4}, {2, 3}, {2, 4}}));
  // join of an endless list of lists is read lazily
  auto endless = list::map([](Int i) { return List<Int>{i, i}; }, iterate([](Int i) { return i + 1; }, Int(0)));
  // Five items need only {0, 0}, {1, 1} and the start of {2, 2}; a join that read the whole outer
  // list first would never return.
  EXPECT_EQ(take(5, sg::join(endless)), (List<Int>{0, 0, 1, 1, 2}));
  // pairs: the left output on the left of <>
  EXPECT_EQ(sg::applyRight(std::pair<Str, Int>("a", 1), std::pair<Str, Int>("b", 2)), (std::pair<Str, Int>("ab", 2)));
  // The outer "a" comes before the inner "b", the same order as when two pairs are applied.
  EXPECT_EQ(sg::join(std::pair<Str, std::pair<Str, Int>>("a", {"b", 3})), (std::pair<Str, Int>("ab", 3)));
  // NonEmpty and Seq: a .> b has length(a) * length(b) elements
  NonEmpty<Int> a(1, List<Int>{2, 3});
  NonEmpty<Int> b(7, List<Int>{8});
  EXPECT_EQ(sg::applyRight(a, b).toList(), (List<Int>{7, 8, 7, 8, 7, 8}));
  EXPECT_EQ(sg::applyLeft(a, b).toList(), (List<Int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(sg::applyRight(seq::Seq<Int>{1, 2, 3}, seq::Seq<Int>{7, 8}).size(), 6);
  // constants: the function is never called, the first constant on the left
  int calls = 0;
  auto counted = [&calls](Int x, Int y) { ++calls; return x + y; };
  EXPECT_EQ(sg::liftF2(counted, Const<Str, Int>("l"), Const<Str, Int>("r")).getConst, "lr");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sg::liftF2(counted, Proxy<Int>{}, Proxy<Int>{}), Proxy<Int>{});
  EXPECT_EQ(calls, 0);
  // functions from r
  Function<Int(Int)> inc([](Int r) { return r + 1; });
  Function<Int(Int)> dbl([](Int r) { return r * 2; });
  // Both functions get the same argument: inc(5) is 6, dbl(5) is 10, and their sum is 16.
  EXPECT_EQ(sg::liftF2(std::plus<>{}, inc, dbl)(5), 16);
  // bind passes 5 twice, first to inc, giving x = 6, then as r to the function returned: 6 * 100 +
  // 5 is 605.
  EXPECT_EQ(sg::bind(inc, [](Int x) { return Function<Int(Int)>([x](Int r) { return x * 100 + r; }); })(5), 605);
}

TEST(ApplyBase, MoreRows) {
  IntFn inc([](Int x) { return x + 1; });
  IntFn neg([](Int x) { return -x; });
  // NonEmpty [f, g] <.> [x, y, z]: every function, every value, functions outermost
  auto ne = sg::apply(NonEmpty<IntFn>(inc, List<IntFn>{neg}), NonEmpty<Int>(1, List<Int>{2, 3}));
  EXPECT_EQ(ne.toList(), (List<Int>{2, 3, 4, -1, -2, -3}));
  // ordered maps {1: f, 2: g} <.> {2: x, 3: y} is {2: g x}; .> and <. keep one side at key 2
  using MF = Map<Int, IntFn>;
  using M = Map<Int, Int>;
  EXPECT_EQ(sg::apply(MF{{1, inc}, {2, neg}}, M{{2, 5}, {3, 6}}), (M{{2, -5}}));
  EXPECT_EQ(sg::applyRight(M{{1, 0}, {2, 0}}, M{{2, 5}, {3, 6}}), (M{{2, 5}}));
  EXPECT_EQ(sg::applyLeft(M{{1, 7}, {2, 8}}, M{{2, 5}, {3, 6}}), (M{{2, 8}}));
  EXPECT_TRUE(map::null(sg::applyLeft(M(), M{{2, 5}})));
  // ("a", f) <.> ("b", x) over texts
  EXPECT_EQ(sg::apply(std::pair<Str, IntFn>("a", inc), std::pair<Str, Int>("b", 1)), (std::pair<Str, Int>("ab", 2)));
  // MaybeApply over lists: effectful functions with a pure value, and with effectful values
  using L = TyCon<List>;
  // The pure 1 meets each function in turn: inc gives 2 and neg gives -1.
  EXPECT_EQ(sg::apply(sg::effectful<L>(List<IntFn>{inc, neg}), sg::pureApply<L>(Int(1))),
            sg::effectful<L>(List<Int>{2, -1}));
  EXPECT_EQ(sg::apply(sg::effectful<L>(List<IntFn>{inc, neg}), sg::effectful<L>(List<Int>{1, 2})),
            sg::effectful<L>(List<Int>{2, 3, -1, -2}));
}

TEST(ApplyLifting, FreeFunctions) {
  auto triple = [](Int a, Int b, Int c) { return a * 100 + b * 10 + c; };
  // The first list varies slowest and the last fastest. The digits of each result name its
  // operands, so 146 came from 1, 4 and 6.
  EXPECT_EQ(sg::liftF3(triple, List<Int>{1, 2}, List<Int>{3, 4, 5}, List<Int>{6}),
            (List<Int>{136, 146, 156, 236, 246, 256}));
  List<IntFn> fs{IntFn([](Int x) { return x + 1; }), IntFn([](Int x) { return x * 10; })};
  // Here the values are the outer loop: 1 goes through both functions, giving 2 and 10, before 2
  // gives 3 and 20. Compare apDefault below, where the functions are outermost.
  EXPECT_EQ(sg::applyFlipped(List<Int>{1, 2}, fs), (List<Int>{2, 10, 3, 20}));
  EXPECT_EQ(sg::applyFlipped(Maybe<Int>(), Maybe<IntFn>(fs.head())), Maybe<Int>());
  EXPECT_EQ(sg::applyFlipped(Maybe<Int>(2), Maybe<IntFn>()), Maybe<Int>());
  auto f = [](Int x) { return List<Int>{x, x + 1}; };
  auto g = [](Int x) { return List<Int>{x * 10}; };
  // The two compositions must agree when their arguments are swapped. At 3, f gives {3, 4} and g
  // then gives {30, 40}.
  for (Int x : {0, 3}) EXPECT_EQ(sg::kleisliLR(f, g)(x), sg::kleisliRL(g, f)(x));
  auto kp = [](Int x) { return std::pair<Str, Int>("k", x + 1); };
  std::pair<Str, Int> m("m", 1);
  // Although the function is written first, the text of m still comes first: "m" then "k", with 1
  // + 1 as the value.
  EXPECT_EQ(sg::bindFlipped(kp, m), (std::pair<Str, Int>("mk", 2)));
  EXPECT_EQ(sg::returning(List<Int>{1, 2}, [](Int x) { return x * 3; }), (List<Int>{3, 6}));
  // apDefault: the functions' effects first
  List<IntFn> gs{IntFn([](Int x) { return x; }), IntFn([](Int x) { return -x; })};
  EXPECT_EQ(sg::apDefault(gs, List<Int>{1, 2}), (List<Int>{1, 2, -1, -2}));
}

}  // namespace test_semigroupoids_apply
}  // namespace strata
