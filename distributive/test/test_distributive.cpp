// Distributive functors: each implementation turning a list (or an action)
// inside out, what stays unexamined, how often h runs, and the generic
// derivation.
#include "strata/Data/Distributive.hpp"
#include "strata/Data/Distributive/Generic.hpp"

#include <gtest/gtest.h>

#include "strata/Data/List.hpp"
#include "strata/System/IO.hpp"

namespace sample_dist {
using namespace strata;
template <class P>
struct Pair2 {
  P a;
  P b;
  friend bool operator==(const Pair2&, const Pair2&) = default;
};
template <class P>
struct Reader2 {  // a field that is a function of the element, and one of a record of it
  Function<P(Int)> direct;
  Function<Pair2<P>(Int)> nested;
};
template <class P>
struct Unit1 {};
struct NoMeta {};
}  // namespace sample_dist

namespace strata {
using sample_dist::NoMeta;
template <>
struct generics::Generic1<TyCon<sample_dist::Pair2>> {
  template <class P>
  using Rep1 = D1<NoMeta, C1<NoMeta, Product<Par1<P>, Par1<P>>>>;
  template <class P>
  static Rep1<P> from1(const sample_dist::Pair2<P>& x) {
    return {{{{x.a}, {x.b}}}};
  }
  template <class P>
  static sample_dist::Pair2<P> to1(const Rep1<P>& r) {
    return {r.unM1.unM1.first.unPar1, r.unM1.unM1.second.unPar1};
  }
};
template <>
struct Functor<TyCon<sample_dist::Pair2>> : FunctorDefaults<Functor<TyCon<sample_dist::Pair2>>, TyCon<sample_dist::Pair2>> {
  template <class Fn, class A>
  static sample_dist::Pair2<ResultOf<Fn&, const A&>> fmap(Fn&& f, const sample_dist::Pair2<A>& x) {
    return {std::invoke(f, x.a), std::invoke(f, x.b)};
  }
};
template <>
struct distributive::Distributive<TyCon<sample_dist::Pair2>>
    : DistributiveDefaults<Distributive<TyCon<sample_dist::Pair2>>, TyCon<sample_dist::Pair2>> {
  template <class H, class FA>
  static auto collect(H&& h, const FA& x) {
    return genericCollect<TyCon<sample_dist::Pair2>>(h, x);
  }
};
template <>
struct generics::Generic1<TyCon<sample_dist::Reader2>> {
  template <class P>
  using Rep1 = D1<NoMeta, C1<NoMeta, Product<Rec1<Function<P(Int)>>, Comp1<Function<Rec1<sample_dist::Pair2<P>>(Int)>>>>>;
  template <class P>
  static Rep1<P> from1(const sample_dist::Reader2<P>& x) {
    auto n = x.nested;
    return {{{{x.direct},
              {Function<Rec1<sample_dist::Pair2<P>>(Int)>([n](Int e) { return Rec1<sample_dist::Pair2<P>>{n(e)}; })}}}};
  }
  template <class P>
  static sample_dist::Reader2<P> to1(const Rep1<P>& r) {
    auto c = r.unM1.unM1.second.unComp1;
    return {r.unM1.unM1.first.unRec1, Function<sample_dist::Pair2<P>(Int)>([c](Int e) { return c(e).unRec1; })};
  }
};
template <>
struct generics::Generic1<TyCon<sample_dist::Unit1>> {
  template <class P>
  using Rep1 = D1<NoMeta, C1<NoMeta, U1>>;
  template <class P>
  static Rep1<P> from1(const sample_dist::Unit1<P>&) {
    return {};
  }
  template <class P>
  static sample_dist::Unit1<P> to1(const Rep1<P>&) {
    return {};
  }
};
}  // namespace strata

namespace strata::distributive {
namespace test_distributive {

using sample_dist::Pair2;

Lazy<Int> failing() {
  return lazy([]() -> Int { throw ErrorCall("examined"); });
}

TEST(Distributive, FunctionsReadersAndWrappers) {
  auto inc = Function<Int(Int)>([](Int x) { return x + 1; });
  auto twice = Function<Int(Int)>([](Int x) { return x * 2; });
  EXPECT_EQ(distribute(List<Function<Int(Int)>>{inc, twice})(5), (List<Int>{6, 10}));
  auto h = [&](Int k) { return Function<Int(Int)>([k](Int e) { return k * 100 + e; }); };
  EXPECT_EQ(collect(h, List<Int>{1, 2})(7), (List<Int>{107, 207}));
  // One-value wrappers: distributing then unwrapping is mapping with unwrap.
  EXPECT_EQ(distribute(List<Sum<Int>>{Sum<Int>(1), Sum<Int>(2)}), Sum<List<Int>>(List<Int>{1, 2}));
  EXPECT_EQ(distribute(List<Identity<Int>>{Identity(Int(3))}), Identity(List<Int>{3}));
  EXPECT_EQ(distribute(List<Max<Int>>{Max<Int>(4), Max<Int>(1)}).getMax, (List<Int>{4, 1}));
  using T = tagged::Tagged<Bool, Int>;
  EXPECT_EQ(distribute(List<T>{T(1), T(2)}).unTagged, (List<Int>{1, 2}));
  // Readers over Identity, and the wrappers of a distributive functor.
  using R = ReaderT<Int, TyIdentity, Int>;
  List<R> rs{R{[](Int e) { return Identity(e + 1); }}, R{[](Int e) { return Identity(e * 3); }}};
  EXPECT_EQ(distribute(rs).runReaderT(2).runIdentity, (List<Int>{3, 6}));
  using B = Backwards<TyIdentity, Int>;
  EXPECT_EQ(distribute(List<B>{B(Identity(Int(1))), B(Identity(Int(2)))}).forwards.runIdentity, (List<Int>{1, 2}));
  using RV = Reverse<TyIdentity, Int>;
  EXPECT_EQ(distribute(List<RV>{RV(Identity(Int(5)))}).getReverse.runIdentity, List<Int>{5});
  using IT = IdentityT<TyIdentity, Int>;
  EXPECT_EQ(distribute(List<IT>{IT{Identity(Int(8))}}).runIdentityT.runIdentity, List<Int>{8});
  using C = Compose<TyIdentity, TyConFn<Int>, Int>;
  List<C> cs{C(Identity(inc)), C(Identity(twice))};
  EXPECT_EQ(distribute(cs).getCompose.runIdentity(10), (List<Int>{11, 20}));
}

TEST(Distributive, ProductsLeaveTheOtherPartsAndApplyHOnce) {
  using P = functor::Product<TyIdentity, TyIdentity, Lazy<Int>>;
  List<P> xs{P(Identity(Lazy<Int>::ready(1)), Identity(failing())), P(Identity(Lazy<Int>::ready(2)), Identity(failing()))};
  auto d = distribute(xs);
  // The first side reads only the first parts; the failing second parts are moved, never forced.
  EXPECT_EQ(strata::fmap([](const Lazy<Int>& v) { return v.force(); }, d.fst.runIdentity), (List<Int>{1, 2}));
  EXPECT_THROW(d.snd.runIdentity.head().force(), ErrorCall);
  // h runs once per element even when both sides are used.
  int calls = 0;
  auto h = [&calls](Int k) {
    ++calls;
    return functor::Product<TyIdentity, TyIdentity, Int>(Identity(k), Identity(k * 10));
  };
  auto c = collect(h, List<Int>{1, 2, 3});
  EXPECT_EQ(c.fst.runIdentity, (List<Int>{1, 2, 3}));
  EXPECT_EQ(c.snd.runIdentity, (List<Int>{10, 20, 30}));
  EXPECT_EQ(calls, 3);
  // Complex: real parts, then imaginary parts.
  auto z = distribute(List<Complex<Int>>{Complex<Int>(1, 2), Complex<Int>(3, 4)});
  EXPECT_EQ(z.realPart, (List<Int>{1, 3}));
  EXPECT_EQ(z.imagPart, (List<Int>{2, 4}));
}

TEST(Distributive, ConstantsAndMonads) {
  // Proxy and U1 never examine their argument: the action that fails is not run.
  IO<Proxy<Int>> bad([]() -> Proxy<Int> { throw ErrorCall("run"); });
  EXPECT_EQ(distributeM(bad), Proxy<IO<Int>>{});
  EXPECT_EQ(Distributive<generics::TyU1>::distribute(List<generics::U1>{generics::U1{}}), generics::U1{});
  // cotraverse and comapM.
  EXPECT_EQ(cotraverse([](const List<Int>& l) { return sum(l); },
                       List<Identity<Int>>{Identity(Int(1)), Identity(Int(2)), Identity(Int(3))}),
            Identity(Int(6)));
  EXPECT_EQ(comapM([](const Maybe<Int>& m) { return m.value_or(0); }, Maybe<Identity<Int>>(Identity(Int(4)))),
            Identity(Int(4)));
  // distributeM of an action: a function whose result runs the action once it is applied.
  int runs = 0;
  IO<Function<Int(Int)>> act([&runs] {
    ++runs;
    return Function<Int(Int)>([](Int e) { return e + 1; });
  });
  auto f = distributeM(act);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(runIO(f(1)), 2);
  EXPECT_EQ(runs, 1);
  // collectM maps with the monad's bind and return first.
  auto g = collectM([](Int k) { return Identity(k * 3); }, Just(Int(2)));
  EXPECT_EQ(g.runIdentity, Just(Int(6)));
  EXPECT_EQ(collectM([](Int k) { return Identity(k); }, Maybe<Int>()).runIdentity, Maybe<Int>());
}

}  // namespace test_distributive
}  // namespace strata::distributive

// Gives neither operation: it has none, rather than two that call each other.
template <>
struct strata::distributive::Distributive<strata::TyCon<sample_dist::Unit1>>
    : DistributiveDefaults<Distributive<TyCon<sample_dist::Unit1>>, TyCon<sample_dist::Unit1>> {};

namespace strata::distributive {
namespace test_distributive {

struct MakeUnit {
  sample_dist::Unit1<Int> operator()(Int) const { return {}; }
};

template <class G>
concept HasDistribute = requires(const List<App<G, Int>>& x) { Distributive<G>::distribute(x); };
template <class G>
concept HasCollect = requires(const List<Int>& x, MakeUnit h) { Distributive<G>::collect(h, x); };

TEST(Distributive, MinimalCompleteDefinition) {
  static_assert(!HasDistribute<TyCon<sample_dist::Unit1>> && !HasCollect<TyCon<sample_dist::Unit1>>);
  static_assert(HasDistribute<TyIdentity>);
  static_assert(IsDistributive<TyIdentity> && IsDistributive<TyConFn<Int>> && IsDistributive<TyProxy>);
}

TEST(Distributive, GenericDistribution) {
  List<Pair2<Int>> ps{{1, 2}, {3, 4}};
  EXPECT_EQ(genericDistribute<TyCon<Pair2>>(ps), (Pair2<List<Int>>{{1, 3}, {2, 4}}));
  int calls = 0;
  auto h = [&calls](Int k) {
    ++calls;
    return Pair2<Int>{k, -k};
  };
  EXPECT_EQ(genericCollect<TyCon<Pair2>>(h, List<Int>{5, 6}), (Pair2<List<Int>>{{5, 6}, {-5, -6}}));
  EXPECT_EQ(calls, 2);
  // A field of the element unexamined: the second fields stay unforced.
  List<Pair2<Lazy<Int>>> lz{{Lazy<Int>::ready(1), failing()}};
  auto d = genericDistribute<TyCon<Pair2>>(lz);
  EXPECT_EQ(d.a.head().force(), 1);
  EXPECT_FALSE(d.b.head().isEvaluated());
  // Fields that are functions, of the element and of a record of it.
  using sample_dist::Reader2;
  List<Reader2<Int>> rs{{Function<Int(Int)>([](Int e) { return e + 1; }),
                         Function<Pair2<Int>(Int)>([](Int e) { return Pair2<Int>{e, e * 2}; })},
                        {Function<Int(Int)>([](Int e) { return e * 10; }),
                         Function<Pair2<Int>(Int)>([](Int e) { return Pair2<Int>{-e, 0}; })}};
  Reader2<List<Int>> r = genericDistribute<TyCon<Reader2>>(rs);
  EXPECT_EQ(r.direct(3), (List<Int>{4, 30}));
  EXPECT_EQ(r.nested(3), (Pair2<List<Int>>{{3, -3}, {6, 0}}));
  // A constructor without fields: the argument is not examined.
  auto u = genericDistribute<TyCon<sample_dist::Unit1>>(List<sample_dist::Unit1<Int>>());
  static_assert(std::is_same_v<decltype(u), sample_dist::Unit1<List<Int>>>);
}

}  // namespace test_distributive
}  // namespace strata::distributive
