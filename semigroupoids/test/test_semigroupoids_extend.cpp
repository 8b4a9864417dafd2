// Extend beyond the base types: IdentityT, the monoid Alt, functor and
// generic sums, the forms, the comonad transformers, MaybeApply, and the
// composition law of extended.
#include <gtest/gtest.h>

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Functor/Extend.hpp"

#include <string>
#include <vector>

namespace sample_sg_extend {
using namespace strata;
// Opt p = None | Some p: a sum of a U1 and a Par1.
template <class P>
struct Opt {
  Maybe<P> v;
  friend bool operator==(const Opt&, const Opt&) = default;
};
struct NoMeta {};

namespace g = generics;
struct OptGen {
  template <class P>
  using Rep = g::D1<NoMeta, g::Sum<g::C1<NoMeta, g::U1>, g::C1<NoMeta, g::Par1<P>>>>;
  template <class P>
  static Rep<P> from1(const Opt<P>& x) {
    using S = g::Sum<g::C1<NoMeta, g::U1>, g::C1<NoMeta, g::Par1<P>>>;
    if (!x.v) return {S(g::L1{g::C1<NoMeta, g::U1>{}})};
    return {S(g::R1{g::C1<NoMeta, g::Par1<P>>{{*x.v}}})};
  }
  template <class P>
  static Opt<P> to1(const Rep<P>& r) {
    if (r.unM1.isL1()) return {};
    return {Maybe<P>(r.unM1.r1().unM1.unPar1)};
  }
};
}  // namespace sample_sg_extend

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_extend {

using Str = String;
namespace g = generics;
using sample_sg_extend::Opt;
using sample_sg_extend::OptGen;

TEST(ExtendMore, WrappersSumsAndForms) {
  auto len = [](const auto& w) { return length(w.runIdentityT); };
  IdentityT<TyCon<List>, Int> it{List<Int>{4, 5, 6}};
  EXPECT_EQ(sg::extended(len, it).runIdentityT, (List<Int>{3, 2, 1}));
  EXPECT_EQ(sg::duplicated(it).runIdentityT.tail().head().runIdentityT, (List<Int>{5, 6}));
  using S = functor::Sum<TyCon<List>, TyMaybe, Int>;
  auto sumLen = [](const S& s) { return s.index() == 0 ? length(s.inL()) : Int(-1); };
  EXPECT_EQ(sg::extended(sumLen, S(functor::InL(List<Int>{1, 2}))), S(functor::InL(List<Int>{2, 1})));
  EXPECT_EQ(sg::extended(sumLen, S(functor::InR(Maybe<Int>(3)))), S(functor::InR(Maybe<Int>(-1))));
  auto tg = sg::duplicated(tagged::Tagged<Str, Int>(2));
  EXPECT_EQ(tg.unTagged.unTagged, 2);
  // the generic forms through a representation: a sum of U1 and Par1
  int calls = 0;
  auto f = [&calls](const Opt<Int>& o) { ++calls; return o.v ? *o.v * 2 : Int(0); };
  EXPECT_EQ(sg::gextended<OptGen>(f, Opt<Int>{Maybe<Int>(3)}), (Opt<Int>{Maybe<Int>(6)}));
  EXPECT_EQ(sg::gextended<OptGen>(f, Opt<Int>{}), Opt<Int>{});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sg::gduplicated<OptGen>(Opt<Int>{Maybe<Int>(3)}), (Opt<Opt<Int>>{Maybe<Opt<Int>>(Opt<Int>{Maybe<Int>(3)})}));
  EXPECT_EQ(sg::Extend<g::TyK1<Str>>::extended([&calls](const g::K1<Str>&) { ++calls; return Int(0); }, g::K1<Str>{"k"}), (g::K1<Str>{"k"}));
  EXPECT_EQ(calls, 1);
  auto rec = sg::extended([](const g::Rec1<List<Int>>& r) { return length(r.unRec1); }, g::Rec1<List<Int>>{List<Int>{1, 2}});
  EXPECT_EQ(rec.unRec1, (List<Int>{2, 1}));
}

TEST(ExtendMore, ComonadTransformers) {
  // EnvT keeps the environment on both layers
  comonad::EnvT<Str, TyCon<List>, Int> e(Str("env"), List<Int>{1, 2});
  auto de = sg::duplicated(e);
  EXPECT_EQ(*de.environment, "env");
  EXPECT_EQ(*de.inner.tail().head().environment, "env");
  EXPECT_EQ(de.inner.tail().head().inner, (List<Int>{2}));
  auto ee = sg::extended([](const comonad::EnvT<Str, TyCon<List>, Int>& w) { return length(w.inner); }, e);
  EXPECT_EQ(ee.inner, (List<Int>{2, 1}));
  // StoreT over Identity: the duplicate read at s1 is the store refocused at s1
  using St = comonad::StoreT<Int, TyIdentity, Int>;
  St s(Identity<Function<Int(Int)>>(Function<Int(Int)>([](Int p) { return p * p; })), Int(3));
  auto ds = sg::duplicated(s);
  EXPECT_EQ(*ds.position, 3);
  St at5 = ds.accessors->runIdentity(5);
  EXPECT_EQ(*at5.position, 5);
  EXPECT_EQ(at5.accessors->runIdentity(*at5.position), 25);
  auto es = sg::extended([](const St& w) { return w.accessors->runIdentity(*w.position + 1); }, s);
  EXPECT_EQ(es.accessors->runIdentity(*es.position), 16);
  // TracedT over Identity with texts: reading at "ab" then "cd" reads at "abcd"
  auto t = comonad::traced<Str>(Function<Str(Str)>([](const Str& m) { return "<" + m + ">"; }));
  auto dt = sg::duplicated(t);
  EXPECT_EQ(comonad::runTraced(comonad::runTraced(dt)("ab"))("cd"), "<abcd>");
  // extended f g over texts, read at "ab": f of (x -> g("ab" ++ x))
  Function<Str(Str)> shout([](const Str& s) { return s + "!"; });
  auto ef = sg::extended([](const Function<Str(Str)>& h) { return h("cd"); }, shout);
  EXPECT_EQ(ef("ab"), "abcd!");
  auto et = sg::extended([](const comonad::TracedT<Str, TyIdentity, Str>& w) { return comonad::runTraced(w)("x"); }, t);
  EXPECT_EQ(comonad::runTraced(et)("ab"), "<abx>");
}

TEST(ExtendMore, MaybeApplyExtendsAndExtracts) {
  using L = TyCon<List>;
  using MA = sg::MaybeApply<L, Int>;
  MA p = sg::pureApply<L>(Int(4));
  EXPECT_EQ(sg::duplicated(p), (sg::pureApply<L>(p)));
  EXPECT_EQ(comonad::extract(sg::MaybeApply<TyIdentity, Int>(sg::pureApply<TyIdentity>(Int(4)))), 4);
  MA eff = sg::effectful<L>(List<Int>{1, 2, 3});
  auto size = [](const MA& m) { return m.runMaybeApply.isLeft() ? length(m.runMaybeApply.left()) : Int(-1); };
  EXPECT_EQ(sg::extended(size, eff), (sg::effectful<L>(List<Int>{3, 2, 1})));
  EXPECT_EQ(sg::extended(size, p), (sg::pureApply<L>(Int(-1))));
  auto ne = sg::MaybeApply<TyCon<NonEmpty>, Int>(sg::effectful<TyCon<NonEmpty>>(NonEmpty<Int>(7, List<Int>{8})));
  EXPECT_EQ(comonad::extract(ne), 7);
  EXPECT_EQ(comonad::extract(comonad::duplicate(ne)), ne);
}

// The laws of Extend for two types: extended f . extended g = extended (f . extended g).
template <class WA, class F, class G>
void extendLaw(const std::vector<WA>& ws, F f, G g1) {
  for (const auto& w : ws)
    EXPECT_EQ(sg::extended(f, sg::extended(g1, w)), sg::extended([&](const WA& s) { return f(sg::extended(g1, s)); }, w));
}
TEST(ExtendLaws, MaybeAndNonEmpty) {
  extendLaw<Maybe<Int>>({Nothing, Maybe<Int>(3)}, [](const Maybe<Int>& m) { return m ? *m + 1 : Int(0); },
                        [](const Maybe<Int>& m) { return m ? *m * 2 : Int(-1); });
  using NE = NonEmpty<Int>;
  extendLaw<NE>({NE(1, List<Int>()), NE(1, List<Int>{2, 3})}, [](const NE& n) { return n.head() * 10 + length(n.toList()); },
                [](const NE& n) { return sum(n.toList()); });
}

}  // namespace test_semigroupoids_extend
}  // namespace strata
