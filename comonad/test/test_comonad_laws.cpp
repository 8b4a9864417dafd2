// The comonad laws over the composite comonads and transformers, each
// compared by reading the structures at a few points.
#include <gtest/gtest.h>

#include "strata/Control/Comonad/Env.hpp"
#include "strata/Control/Comonad/Identity.hpp"
#include "strata/Control/Comonad/Store.hpp"
#include "strata/Control/Comonad/Traced.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_laws {

using L = List<Int>;
using Acc = Function<Int(Int)>;

// Checks the laws on one sample w. obs turns a structure into a value that has ==, so structures
// holding functions can be compared too; two of them count as equal when their observations agree.
// g is any function from the structure to a comparable value.
template <class W, class WA, class Obs, class G>
void laws(const WA& w, Obs obs, G g) {
  using Cm = cm::Comonad<W>;
  auto same = [&](const WA& a, const WA& b) { return obs(a) == obs(b); };
  EXPECT_TRUE(same(Cm::extract(Cm::duplicate(w)), w)) << "extract . duplicate";
  // Extracting inside each position of the duplicate must rebuild w. ArgOf<WA> keeps the element
  // type, so the result is again a WA that obs can read.
  EXPECT_TRUE(same(Functor<W>::fmap([](const WA& x) { return ArgOf<WA>(Cm::extract(x)); }, Cm::duplicate(w)), w))
      << "fmap extract . duplicate";
  auto dd = Cm::duplicate(Cm::duplicate(w));
  auto fd = Functor<W>::fmap([](const WA& x) { return Cm::duplicate(x); }, Cm::duplicate(w));
  // dd duplicates from outside and fd inside each position. After two extracts a single WA is left
  // on either side, and obs compares those.
  EXPECT_TRUE(same(Cm::extract(Cm::extract(dd)), Cm::extract(Cm::extract(fd)))) << "duplicate . duplicate";
  EXPECT_TRUE(same(Cm::extend([](const WA& x) { return ArgOf<WA>(Cm::extract(x)); }, w), w)) << "extend extract";
  EXPECT_EQ(Cm::extract(Cm::extend(g, w)), g(w)) << "extract . extend f";
}

TEST(ComonadLaws, CompositesAndTransformers) {
  using Ne = NonEmpty<Int>;
  laws<TyCon<IdentityT, TyCon<NonEmpty>>>(IdentityT<TyCon<NonEmpty>, Int>{Ne{1, 2, 3}},
                                          [](const auto& x) { return x.runIdentityT.toList(); },
                                          [](const auto& x) { return x.runIdentityT.head() * 2; });
  // A tree of depth three, so that subtrees with and without children are both visited. The
  // function gives 3 at the root: label 1 plus two children.
  tree::Tree<Int> t(1, {tree::Tree<Int>(2, {tree::Tree<Int>(4)}), tree::Tree<Int>(3)});
  laws<TyCon<tree::Tree>>(t, [](const tree::Tree<Int>& x) { return toList(x); },
                          [](const tree::Tree<Int>& x) { return x.rootLabel + Int(length(x.subForest)); });
  using S = functor::Sum<TyIdentity, TyCon<NonEmpty>, Int>;
  // Tests the index first, since the sides have different types: Identity becomes a list of one
  // and the non-empty list is read whole. A sample from each side follows, because each side has
  // its own comonad underneath.
  auto sumObs = [](const S& s) { return s.index() == 0 ? L{s.inL().runIdentity} : s.inR().toList(); };
  laws<TyCon<functor::Sum, TyIdentity, TyCon<NonEmpty>>>(S(functor::InR(Ne{5, 6})), sumObs,
                                                         [](const S& s) { return Int(s.index()) + 1; });
  laws<TyCon<functor::Sum, TyIdentity, TyCon<NonEmpty>>>(S(functor::InL(Identity<Int>(9))), sumObs,
                                                         [](const S& s) { return Int(s.index()) + 1; });

  using E = cm::EnvT<String, TyCon<NonEmpty>, Int>;
  // The environment is observed with the list, so a law that lost it would fail. At the focus the
  // function gives 1 for the length of "e" plus the head 1, which is 2.
  laws<TyCon<cm::EnvT, String, TyCon<NonEmpty>>>(E(String("e"), Ne{1, 2}),
                                                 [](const E& x) { return std::pair(cm::ask(x), x.inner.toList()); },
                                                 [](const E& x) { return Int(cm::ask(x).size()) + x.inner.head(); });

  using St = cm::StoreT<Int, TyIdentity, Int>;
  // Reads the position, two other positions and the focus. For the sample p * p - p at 4 this
  // gives 4, 6, 6 and 12.
  auto stObs = [](const St& x) { return L{cm::pos(x), cm::peek(Int(-2), x), cm::peek(Int(3), x), cm::extract(x)}; };
  // Peeks one step right of the current position, so the result depends on where the store stands:
  // at 4 it reads 5 and gives 20.
  laws<TyCon<cm::StoreT, Int, TyIdentity>>(cm::store(Acc([](Int p) { return p * p - p; }), Int(4)), stObs,
                                           [](const St& x) { return cm::peek(cm::pos(x) + 1, x); });

  using Tr = cm::TracedT<L, TyIdentity, Int>;
  auto trObs = [](const Tr& x) {
    return L{cm::trace(L{}, x), cm::trace(L{1}, x), cm::trace(L{2, 3}, x)};
  };
  // Folds the list so that order counts: {2, 3} gives 2 * 7 + 3 = 17, while {3, 2} would give 23.
  // Lists joined the wrong way round can thus be told apart.
  Function<Int(L)> f = [](L m) {
    Int r = 0;
    for (Int v : m) r = r * 7 + v;
    return r;
  };
  laws<TyCon<cm::TracedT, L, TyIdentity>>(cm::traced(f), trObs, [](const Tr& x) { return cm::trace(L{4}, x); });
}

// ComonadApply: extract (a <@> b) = extract a (extract b), and <@>
// composes as applicatives do, checked where the type has a single focus.
TEST(ComonadApplyLaws, FocusAndComposition) {
  using FnI = Function<Int(Int)>;
  // tagArg carries just the type W, and mk wraps a plain value or a function in W. One generic
  // body can thus serve every comonad listed below.
  auto check = [](auto tagArg, auto mk) {
    using W = decltype(tagArg);
    using CA = cm::ComonadApply<W>;
    auto fw = mk(FnI([](Int x) { return x * 3; }));
    auto gw = mk(FnI([](Int x) { return x - 1; }));
    auto xw = mk(Int(5));
    EXPECT_EQ(cm::Comonad<W>::extract(CA::ap(fw, xw)), 15);
    // Lifts function composition into W, so that ap can feed it fw's function, then gw's, then the
    // value.
    auto comp = Functor<W>::fmap(
        [](const FnI& f) { return Function<FnI(FnI)>([f](const FnI& g) { return FnI([f, g](Int x) { return f(g(x)); }); }); },
        fw);
    // Both groupings take 5 to 4 and then to 12. Just the extracted values are compared, so lists
    // carried along by W play no part.
    EXPECT_EQ(cm::Comonad<W>::extract(CA::ap(CA::ap(comp, gw), xw)), cm::Comonad<W>::extract(CA::ap(fw, CA::ap(gw, xw))));
  };
  check(TyIdentity{}, [](auto v) { return Identity<decltype(v)>(v); });
  check(TyCon<std::pair, L>{}, [](auto v) { return std::pair<L, decltype(v)>(L{1}, v); });
  // One element keeps a single focus; with more, ap would pair every function with every value.
  check(TyCon<NonEmpty>{}, [](auto v) { return NonEmpty<decltype(v)>{v}; });
  check(TyCon<cm::EnvT, L, TyIdentity>{}, [](auto v) { return cm::EnvT<L, TyIdentity, decltype(v)>(L{2}, Identity<decltype(v)>(v)); });
  // The accessor ignores its position, so the value is v wherever the combined store ends up. The
  // traced sample below does the same with its argument.
  check(TyCon<cm::StoreT, L, TyIdentity>{}, [](auto v) {
    using V = decltype(v);
    return cm::StoreT<L, TyIdentity, V>(Identity<Function<V(L)>>([v](L) { return v; }), L{3});
  });
  check(TyCon<cm::TracedT, L, TyIdentity>{}, [](auto v) {
    using V = decltype(v);
    return cm::TracedT<L, TyIdentity, V>{Identity<Function<V(L)>>([v](L) { return v; })};
  });
}

TEST(ComonadFix, Kfix) {
  // Over Identity kfix is cfix of the one function.
  using WL = Identity<Lazy<L>>;
  using Fn = Function<L(WL)>;
  auto u = cm::kfix<TyIdentity, L>(Identity<Fn>(Fn([](const WL& x) {
    // The first 2 is made before the lazy tail asks for three more from the same list, which gives
    // four elements in all.
    return cons(Int(2), L::lazy([x] { return take(3, *x.runIdentity); }));
  })));
  EXPECT_EQ(*u.runIdentity, (L{2, 2, 2, 2}));
}

}  // namespace test_comonad_laws
}  // namespace strata
